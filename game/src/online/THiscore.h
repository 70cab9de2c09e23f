// THiscore: the score screen: the local table of the current game mode or an online table, its requests, paging and submission outcome.
#pragma once
#include "core/Math.h"
#include "core/str.h"
#include "script/TLuaBindings.h"
#include "windows/TWindow.h"

class ScoreClient;
class TImage;
class TText;

class THiscore;
ZV_DECLARE_FACTORY(THiscore, TWindow)

// Script type "HiscoreWindow". Its screen script provides the children it
// finds by name (a missing one is skipped): the row texts "name1".."name10",
// "score1".."score10" and "1".."10" (ranks), the marks "p1_1".."p1_10",
// the texts "gamemode", "category", "error", "congratulations", "dnq" and
// "yourrank", and the windows "leftpanel", "rightpanel", "rightpanelsmall",
// "local", "global", "topplayers", "eligible", "eligibleasterisk", "info",
// "server", "yourrankglobalinfo", "rankvalue", "scrollup" and "scrolldown".
// The script defines the Lua function UpdateButtons() before it creates the
// window: the window calls it whenever the script's own buttons should
// follow the state. Button presses the window acts on travel on to the
// script as well, unless the table of OnMessage says otherwise.
//
// Requests are polled every 20 ms on the modal window's clock, so only while
// the screen is on top, and a poll never waits for the network.
class THiscore : public TWindow {
public:
    enum EState {
        kLocal = 0,            // the local table is shown
        kTablesRequested = 1,  // the list of online tables is on its way
        kScoresRequested = 2,  // the rows of table mCategory are on their way
        kOnline = 4,           // an online table is shown
        kFailed = 5,           // a request failed; mErrorText says why
    };
    enum ESubmitResult { kNoSubmission = 0, kAccepted = 1, kDidNotQualify = 2 };
    static const int kRows = 10;
    // Names and table names are read through buffers of this size.
    static const unsigned int kNameBuffer = 256;

    // Uses ScoreClient::Current(), selects the adventure mode (the global
    // game mode, with its score table) and binds GetState, ScoreAvailable and
    // UpdateText.
    THiscore();
    ZV_DECLARE_CLASS()
    ~THiscore() override;
    void PostChildrenInit(TWindowStyle& style) override;
    bool OnTaskAnimate() override;
    // Button presses (type 3) by the pressing button's name; true for the
    // mode and table arrows it acted on, false for everything else, so
    // "view", "viewlocal", the paging buttons and "submit" reach the script.
    // Table arrows change nothing before a list of tables has arrived;
    // "submit" opens the submission dialog (THiscoreSubmit::Open).
    bool OnMessage(TMessage* message) override;

    // The submission dialog's report when it closes itself: fetches the
    // online tables anew and marks the outcome until the next mode change or
    // "view".
    void SubmissionDone(bool accepted);
    void UpdateText();
    void HideAllText();
    void UpdateScoresTable();
    // Runs the screen script's UpdateButtons().
    void UpdateButtons();
    // The whole screen; false for a null rectangle.
    virtual bool OnDirtyRect(TRect* rect);

    int GetState() const { return mState; }
    // Whether the current player has a local score of the current mode that
    // has not been submitted.
    bool ScoreAvailable();

private:
    TWindow* Child(const char* name);
    void Show(const char* name, bool shown);
    static void Show(TWindow* window, bool shown);
    void ShowRow(int row, int entry, bool local, bool marks);
    // Mode presses: the next mode that way round, wrapping.
    void StepGameMode(int step);
    void StepCategory(int step);

    int mState = kLocal;
    int mSubmitResult = kNoSubmission;
    ScoreClient* mScoreClient = nullptr;
    str mErrorText;
    int mCategory = 1;
    int mScrollPos = 0;
    TText* mNameTexts[kRows] = {};
    TText* mScoreTexts[kRows] = {};
    TText* mRankTexts[kRows] = {};
    TImage* mPlayerIcons[kRows] = {};
    TText* mGameModeText = nullptr;
    TLuaBindings mBindings;
};
