// Helpers of the online tests: the headless engine with the shipped settings and strings, a recording market window and notices, the sharing service's records.
#pragma once
#include "online/MarketNotices.h"
#include "online/MarketView.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Layout;
class TPlatform;
class TWindow;
class TWindowManager;

namespace wintest {
class DrivenTime;
}

namespace onlinetest {

// Runs body inside the headless engine (display set, temporary XDG folders)
// with the shipped settings.xml, strings.xml and notice script applied, the
// test cipher key, and the settings object made with one profile, "Ann".
void RunMarket(const std::function<void(TPlatform*, TWindowManager*)>& body);

// The market window as the requests see it, recording every call. It owns
// the records of its list, as the window does.
class RecordingView : public MarketView {
public:
    RecordingView();
    ~RecordingView() override;

    Layout** GetLayouts() override { return mSlots; }
    int GetNumLayouts() const override { return mCount; }
    void SetNumLayouts(int count) override { mCount = count; }
    int GetListType() const override { return mListType; }
    Layout* GetCurrentRecord() override;
    int GetCurrentRow() const override { return mCurrent - mScroll; }
    void UpdateButtons() override { mCalls.push_back("UpdateButtons"); }
    void SetCurrentLayout(int row) override;
    void RefreshScrollPos() override { mCalls.push_back("RefreshScrollPos"); }
    bool SetMessageText(const str& markup) override;
    void StartPolling(int milliseconds) override;
    void PlayFetchedLayout() override;

    // A record appended to the list, as a server list or the own list holds it.
    Layout* Add(int id, const char* title, const char* data = "");
    // Empties the list as the window's tab change does (records deleted).
    void Clear();

    Layout* mSlots[kMaxLayouts];
    int mCount = 0;
    int mListType = kListPopular;
    int mCurrent = 0;
    int mScroll = 0;
    bool mHasText = true;
    std::vector<std::string> mCalls;
    std::vector<std::string> mTexts;
    // The level data of the current record when a round was asked for.
    std::vector<std::string> mRounds;
};

// Every notice the requests opened: "body_key / title_key", or
// "messages title_key: markup".
class RecordingNotices : public MarketNotices {
public:
    void DisplayDialog(const str& bodyKey, const str& titleKey) override;
    void ShowMessages(const str& titleKey, const str& bodyMarkup) override;
    std::vector<std::string> mShown;
};

// A game name of its own for each call, so the service's records of one
// market are its alone.
std::string TestGameName();
// What the sharing service recorded for a game: its deciphered documents
// (or what was wrong with them), in order.
std::vector<std::string> Requests(const std::string& game);

// Helpers of the worlds that open a shipped screen (names found at any depth
// below root, the root itself included).
// Frame events, each ms later on the driven clock when there is one.
void Frames(TWindowManager* wm, wintest::DrivenTime* time, int count, uint32_t ms);
// Runs the named button's command as a click would, then delivers the queued
// messages; a test failure when there is no such button.
void Press(TWindowManager* wm, TWindow* root, const char* name);
// A window's own visible flag; false when there is none.
bool IsShown(TWindow* root, const char* name);
// A text window's text (mark-up as set), "" when there is none.
std::string TextOf(TWindow* root, const char* name);
// The names whose windows are shown, space separated, in the order given.
std::string ShownOf(TWindow* root, const std::vector<const char*>& names);

// The per-user folder's path of a "user:" file name.
std::string UserPath(const std::string& name);

}  // namespace onlinetest
