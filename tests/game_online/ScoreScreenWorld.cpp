// ScoreScreenWorld: the engine, the shipped files and the settings around one opened score screen.
#include "ScoreScreenWorld.h"

#include "FakeScoreClient.h"
#include "NetTestSupport.h"
#include "OnlineTestSupport.h"
#include "UiTestSupport.h"
#include "WindowsTestSupport.h"

#include "app/GameWindowTypes.h"
#include "app/TSettings.h"
#include "online/ScoreClient.h"
#include "online/THiscore.h"
#include "platform/TEvent.h"
#include "platform/TPlatform.h"
#include "ui/TWindowScript.h"
#include "widgets/TButton.h"
#include "widgets/TText.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

namespace onlinetest {

void TScoreScreen::Run(const TScreenOptions& options, const std::function<void(TScoreScreen&)>& body) {
    wintest::RunEngine([&](TPlatform* platform, TWindowManager* wm) {
        wintest::UseAssets(platform, wm, TF_ASSETS_DIR, {"settings.xml", "strings.xml", "scripts/hiscore.lua"});
        for (const auto& value : options.config)
            TPlatform::SetConfig(str(value.first.c_str()), str(value.second.c_str()));
        if (options.beforeSettings)
            options.beforeSettings();
        TSettings::CreateSettings();
        RegisterGameWindowTypes(wm);
        ScoreClient::Replace(options.client);
        {
            std::unique_ptr<wintest::DrivenTime> time(options.drivenTime ? new wintest::DrivenTime : nullptr);
            TScoreScreen screen;
            screen.mPlatform = platform;
            screen.mManager = wm;
            screen.mTime = time.get();
            EXPECT_TRUE(uitest::StartCoroutine(wm->GetScript(), "function() DoModal('scripts/hiscore.lua') end"));
            body(screen);
            // The screen goes before the client it holds and the settings.
            TModalWindow* top = wm->GetTopModalWindow();
            if (top && top->GetName() == str("hiscore"))
                wm->PopModal(str("hiscore"));
            screen.Frames(1);
        }
        ScoreClient::Replace(nullptr);
        TSettings::DeleteSettings();
    });
}

THiscore* TScoreScreen::Window() const {
    TModalWindow* top = mManager->GetTopModalWindow();
    return top ? ZvCast<THiscore>(top->GetChildWindow(str("hiscore_window"), -1)) : nullptr;
}

int TScoreScreen::State() const {
    THiscore* window = Window();
    return window ? window->GetState() : -1;
}

void TScoreScreen::Press(const char* name) {
    onlinetest::Press(mManager, mManager->GetTopModalWindow(), name);
}

void TScoreScreen::Frames(int count, uint32_t ms) {
    onlinetest::Frames(mManager, mTime, count, ms);
}

void TScoreScreen::Reach(int state, FakeScoreClient& fake) {
    fake.mStatus = ScoreClient::kRequestPending;
    Press(state == THiscore::kLocal ? "viewlocal" : "view");
    if (state == THiscore::kScoresRequested || state == THiscore::kOnline || state == THiscore::kFailed) {
        fake.mStatus = state == THiscore::kFailed ? ScoreClient::kRequestFailed : ScoreClient::kRequestDone;
        Frames(state == THiscore::kOnline ? 2 : 1);
    }
    fake.mStatus = ScoreClient::kRequestPending;
    EXPECT_EQ(State(), state);
}

int TScoreScreen::SettleOnline(double limitSeconds) {
    const int kBusy = -1;
    return nettest::PollFrames("score screen frame", [&] {
        Frames(1);
        const int state = State();
        return state == THiscore::kTablesRequested || state == THiscore::kScoresRequested ? kBusy : state;
    }, kBusy, limitSeconds, true);
}

bool TScoreScreen::Shown(const char* name) const {
    return IsShown(Window(), name);
}

std::string TScoreScreen::Text(const char* name) const {
    return TextOf(Window(), name);
}

std::string TScoreScreen::ShownOf(const std::vector<const char*>& names) const {
    return onlinetest::ShownOf(Window(), names);
}

}  // namespace onlinetest
