// ScoreScreenWorld: the engine, the shipped files and the settings around one opened score screen.
#include "ScoreScreenWorld.h"

#include "FakeScoreClient.h"
#include "NetTestSupport.h"
#include "OnlineTestSupport.h"
#include "TestSupport.h"
#include "UiTestSupport.h"
#include "WindowsTestSupport.h"

#include "app/GameWindowTypes.h"
#include "app/TSettings.h"
#include "online/ScoreClient.h"
#include "online/THiscore.h"
#include "online/THiscoreSubmit.h"
#include "platform/TEvent.h"
#include "platform/TPlatform.h"
#include "progress/GameState.h"
#include "ui/TWindowScript.h"
#include "widgets/TButton.h"
#include "widgets/TText.h"
#include "widgets/TTextEdit.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

namespace onlinetest {

// The config list and the lambda keep their own copies of both strings, because Run reads them
// after this function has returned and the caller's temporaries may be gone.
TScreenOptions Online(const std::string& url, const std::string& game) {
    TScreenOptions options;
    options.drivenTime = false;
    options.config = {{"hiscorelocal", "0"},
                      {"hiscoreanon", "0"},
                      {"encryptionkey", nettest::kKey},
                      {"gamename", game}};
    // A failed write ends only this lambda. Run still goes on to build the settings, with the
    // failure recorded against the test.
    options.beforeSettings = [url] { ASSERT_TRUE(zvtest::WriteFile("hiscoreserver.txt", url + "\n")); };
    return options;
}

// Builds the world in dependency order and takes it down in reverse: tables, settings, client,
// then screen. The inner block makes the screen and its clock end while the client and the
// settings still exist.
void TScoreScreen::Run(const TScreenOptions& options, const std::function<void(TScoreScreen&)>& body) {
    wintest::RunEngine([&](TPlatform* platform, TWindowManager* wm) {
        wintest::UseAssets(platform, wm, TF_ASSETS_DIR, {"settings.xml", "strings.xml", "scripts/hiscore.lua",
                                                             "scripts/hiscoresubmit.lua", "scripts/hiscoreinfo.lua"});
        for (const auto& value : options.config)
            TPlatform::SetConfig(str(value.first.c_str()), str(value.second.c_str()));
        if (options.beforeSettings)
            options.beforeSettings();
        // As the game's start builds them, before the settings and their progress.
        GameState::CreateGameTables();
        TSettings::CreateSettings();
        RegisterGameWindowTypes(wm);
        // This has to follow CreateSettings, since the settings make the client that is being
        // replaced. A null client leaves that one in place.
        ScoreClient::Replace(options.client);
        {
            // Declared before the screen, which holds only a raw pointer to it, and alive until
            // the block ends, so the closing frame below still has its clock. It is null when the
            // test runs on the real clock.
            std::unique_ptr<wintest::DrivenTime> time(options.drivenTime ? new wintest::DrivenTime : nullptr);
            TScoreScreen screen;
            screen.mPlatform = platform;
            screen.mManager = wm;
            screen.mTime = time.get();
            // A failed start is recorded but does not stop the run, so body must be ready for
            // Window() to be null.
            EXPECT_TRUE(uitest::StartCoroutine(wm->GetScript(), "function() DoModal('scripts/hiscore.lua') end"));
            body(screen);
            // The screen, with any dialog over it, goes before the client it
            // holds and the settings.
            wm->PopModal(str("hiscore"));
            // The popped screen needs one more frame to be let go, and that must happen before the
            // client is withdrawn.
            screen.Frames(1);
        }
        ScoreClient::Replace(nullptr);
        TSettings::DeleteSettings();
        GameState::DeleteGameState();
    });
}

// Looks only inside the top modal window. While the submission dialog lies over the screen, this
// is null unless the dialog has a child of that name.
THiscore* TScoreScreen::Window() const {
    TModalWindow* top = mManager->GetTopModalWindow();
    return top ? ZvCast<THiscore>(top->GetChildWindow(str("hiscore_window"), -1)) : nullptr;
}

// With no window to ask, -1 stands for "no screen", which SettleOnline also reads as still busy.
int TScoreScreen::State() const {
    THiscore* window = Window();
    return window ? window->GetState() : -1;
}

// The press goes to whichever modal window is on top, so the same call serves the screen and a
// dialog over it. The namespace is spelled out because the member's name hides the free function.
void TScoreScreen::Press(const char* name) {
    onlinetest::Press(mManager, mManager->GetTopModalWindow(), name);
}

void TScoreScreen::Frames(int count, uint32_t ms) {
    onlinetest::Frames(mManager, mTime, count, ms);
}

// Steers by how many frames see an answer. The fake is pending before the press, so "view" stops
// at the table request. One answered frame moves on to the score request, and a second one reaches
// kOnline. For kFailed, the first request is refused.
void TScoreScreen::Reach(int state, FakeScoreClient& fake) {
    fake.mStatus = ScoreClient::kRequestPending;
    Press(state == THiscore::kLocal ? "viewlocal" : "view");
    if (state == THiscore::kScoresRequested || state == THiscore::kOnline || state == THiscore::kFailed) {
        fake.mStatus = state == THiscore::kFailed ? ScoreClient::kRequestFailed : ScoreClient::kRequestDone;
        Frames(state == THiscore::kOnline ? 2 : 1);
    }
    // Polls must be pending again before the test runs more frames. Otherwise a screen brought to
    // kScoresRequested would take the next answer and move on to kOnline.
    fake.mStatus = ScoreClient::kRequestPending;
    EXPECT_EQ(State(), state);
}

int TScoreScreen::SettleOnline(double limitSeconds) {
    const int kBusy = -1;
    return nettest::PollFrames("score screen frame", [&] {
        Frames(1);
        const int state = State();
        // Both waiting states become the single busy value, so a change from tables to scores does
        // not end the poll. A missing screen gives -1 as well, so it is polled until the limit and
        // not reported as settled.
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

// Null both when no modal window is open and when the top one is of another type, so callers need
// a single check.
THiscoreSubmit* TScoreScreen::Dialog() const {
    return dynamic_cast<THiscoreSubmit*>(mManager->GetTopModalWindow());
}

bool TScoreScreen::DialogShows(const char* name) const {
    THiscoreSubmit* dialog = Dialog();
    TWindow* window = dialog ? dialog->GetChildWindow(str(name), -1) : nullptr;
    return window && window->IsHittable();
}

std::string TScoreScreen::DialogText(const char* name) const {
    THiscoreSubmit* dialog = Dialog();
    // The marker keeps a closed dialog apart from a text child that is empty.
    return dialog ? TextOf(dialog, name) : "(no dialog)";
}

void TScoreScreen::SetField(const char* name, const char* text) const {
    THiscoreSubmit* dialog = Dialog();
    TTextEdit* field = dialog ? ZvCast<TTextEdit>(dialog->GetChildWindow(str(name), -1)) : nullptr;
    // Stops before the null field is used, but returns only from this function; the calling test
    // runs on with the failure recorded.
    ASSERT_NE(field, nullptr) << name;
    field->SetText(str(text));
}

// Waits for the score first and then, if the dialog has moved on, for the medals. Each wait gets
// the whole limitSeconds, so a call can last about twice that.
int TScoreScreen::SettleDialog(double limitSeconds) {
    const int kBusy = -1;
    const int kMedalsAsked = 2;
    // The frame in which an answer settles may save the client's score file
    // (the row marked sent, a login remembered); its time is kept apart, as
    // for a request polled alone. So each stage is a settling of its own.
    auto stage = [&](int busyStage) {
        return nettest::PollFrames("submission dialog frame", [&] {
            Frames(1);
            // Checked first because the calls below need a dialog. The error comes next, so a
            // dialog that stopped without leaving its stage gives 1 and is not polled until the
            // limit.
            if (!Dialog())
                return 0;
            if (DialogShows("submiterror"))
                return 1;
            return Dialog()->GetStage() == busyStage ? kBusy : kMedalsAsked;
        }, kBusy, limitSeconds, true);
    };
    const int result = stage(THiscoreSubmit::kScoreStage);
    // Only a score stage that was left with the dialog still open leads to the second wait. Closed
    // (0), stopped (1) and timed out (-1) are returned as they are.
    return result == kMedalsAsked ? stage(THiscoreSubmit::kMedalStage) : result;
}

}  // namespace onlinetest
