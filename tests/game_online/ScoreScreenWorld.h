// ScoreScreenWorld: the shipped score screen on the headless engine, with the shipped settings and strings, driven as a player and a frame loop would.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class FakeScoreClient;
class ScoreClient;
class THiscore;
class THiscoreSubmit;
class TPlatform;
class TWindowManager;

namespace wintest {
class DrivenTime;
}

namespace onlinetest {

struct TScreenOptions {
    // Configuration values set after the shipped settings, before the
    // settings object (and its score client) is made.
    std::vector<std::pair<std::string, std::string>> config;
    // Put in place of the settings' score client; null keeps the real one.
    ScoreClient* client = nullptr;
    // Runs just before the settings object is made (files the client reads).
    std::function<void()> beforeSettings;
    // Frames advance a driven clock; off, they run on the real one.
    bool drivenTime = true;
};

// Scores online and named, the tests' cipher key, a game of the test's own
// (the loopback server seeds every game whose name starts with "seeded"),
// the real client, the real clock, and the server's address in
// "hiscoreserver.txt" beside the assets folder, where the client looks when
// the settings make it.
TScreenOptions Online(const std::string& url, const std::string& game);

class TScoreScreen {
public:
    // Opens "scripts/hiscore.lua" as the interface would (DoModal) and runs
    // body with the screen on top; takes everything down afterwards.
    static void Run(const TScreenOptions& options, const std::function<void(TScoreScreen&)>& body);

    // Null when the screen did not open.
    THiscore* Window() const;
    int State() const;
    // The press the named button reports when clicked (shown or not), then
    // the delivery of queued messages.
    void Press(const char* name);
    // Frame events: with the driven clock each is ms later than the last.
    void Frames(int count, uint32_t ms = 20);
    // Brings the screen to the state through the fake's answers, as the
    // player would: "viewlocal" (0), or "view" answered to that state; the
    // fake's polls then stay pending.
    void Reach(int state, FakeScoreClient& fake);
    // Frames until the state leaves 1 and 2 (or limitSeconds pass), each
    // timed against the network frame budget; the state then.
    int SettleOnline(double limitSeconds = 15);
    // A child's own visible flag; false when there is no such child.
    bool Shown(const char* name) const;
    // A text child's text (mark-up as set), "" when none.
    std::string Text(const char* name) const;
    // Which children of the list are shown, space separated, in list order.
    std::string ShownOf(const std::vector<const char*>& names) const;

    // The submission dialog when it is the top modal window, else null.
    THiscoreSubmit* Dialog() const;
    // Whether the dialog's child of that name can be seen (it and every
    // window up to the dialog visible).
    bool DialogShows(const char* name) const;
    // A text child's text in the dialog ("" when there is none).
    std::string DialogText(const char* name) const;
    // Puts text into one of the dialog's fields, as if typed.
    void SetField(const char* name, const char* text) const;
    // Frames until the dialog closes (0) or shows why it stopped (1), each
    // timed against the network frame budget; -1 when neither came.
    int SettleDialog(double limitSeconds = 15);

    TPlatform* mPlatform = nullptr;
    TWindowManager* mManager = nullptr;

private:
    wintest::DrivenTime* mTime = nullptr;
};

}  // namespace onlinetest
