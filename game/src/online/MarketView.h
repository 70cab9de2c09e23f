// MarketView: what the layout market's requests need of the market window: its list, its selection, its progress text, its polling and a round.
#pragma once
#include "core/str.h"

class Layout;

// The market window implements this; the tests' stand-in records it. Every
// call comes from the main thread, inside the window's animation tick or a
// command of its script.
class MarketView {
public:
    // The lists the window shows, as its list type holds them.
    enum EMarketList { kListUser = 0, kListGame = 1, kListPopular = 2, kListNewest = 3, kListRating = 4 };
    static constexpr int kMaxLayouts = 100;
    static bool IsServerList(int type) { return type >= kListPopular && type <= kListRating; }

    virtual ~MarketView() = default;

    // The list's kMaxLayouts slots, owned by the window: those below the
    // count hold records, the others are null. A reply puts new records in
    // and deletes those it drops.
    virtual Layout** GetLayouts() = 0;
    virtual int GetNumLayouts() const = 0;
    virtual void SetNumLayouts(int count) = 0;
    virtual int GetListType() const = 0;
    // The selected record, null when none; its row is its index less the
    // scroll position.
    virtual Layout* GetCurrentRecord() = 0;
    virtual int GetCurrentRow() const = 0;

    virtual void UpdateButtons() = 0;
    // Selects the record in that row (rows count from the top visible one).
    virtual void SetCurrentLayout(int row) = 0;
    virtual void RefreshScrollPos() = 0;
    // Sets the progress text child; false when there is no such text.
    virtual bool SetMessageText(const str& markup) = 0;
    // Starts the window's animation task: a tick every given milliseconds,
    // repeating, counted from now, without catching up missed ticks
    // (TWindow::StartWindowAnimation(ms, true, true, false)).
    virtual void StartPolling(int milliseconds) = 0;
    // The current record has just received its level data from the service
    // for a round: keep it playable and start the round.
    virtual void PlayFetchedLayout() = 0;
};
