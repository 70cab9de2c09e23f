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

    TPlatform* mPlatform = nullptr;
    TWindowManager* mManager = nullptr;

private:
    wintest::DrivenTime* mTime = nullptr;
};

}  // namespace onlinetest
