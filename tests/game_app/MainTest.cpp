// The game's start and loop on the headless host: quit requests, activation, full-screen changes, the title, the window types and a clean shut-down.
#include "AppTestSupport.h"
#include "TestSupport.h"
#include "UiTestSupport.h"
#include "WindowsTestSupport.h"

#include "app/GameWindowTypes.h"
#include "app/Metric.h"
#include "app/Main.h"
#include "app/TMainLoop.h"
#include "app/TSettings.h"
#include "files/TFile.h"
#include "host/THeadlessHost.h"
#include "host/THostEvent.h"
#include "platform/TEvent.h"
#include "platform/TPlatform.h"
#include "platform/TPlatformData.h"
#include "prefs/TPrefs.h"
#include "progress/GameState.h"
#include "tasks/TTask.h"
#include "ui/TWindowScript.h"
#include "widgets/TSlider.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

using apptest::RunWithShippedAssets;

namespace {

// The real loop over a script of steps. Each step fills the next event:
// from the platform (the idle work, the host's queue) or made by the test.
// When the steps run out the host is told the window was closed, which the
// platform turns into Exit and the quit event.
class TScriptedLoop : public TMainLoop {
public:
    // A step is handed the loop as well as the event, so it can either fill the event itself or
    // fetch one with FromPlatform.
    typedef std::function<void(TScriptedLoop&, TEvent*)> TStep;

    explicit TScriptedLoop(TPlatform* platform) : TMainLoop(platform) {}

    void Then(TStep step) { mSteps.push_back(std::move(step)); }
    // Queues steps that each fetch one platform event, which gives the platform time to act on
    // what earlier steps started.
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            Then([](TScriptedLoop& loop, TEvent* e) { loop.FromPlatform(e); });
    }
    // Makes the event without asking the platform, so it takes the place of that turn's platform
    // event. Starting from a fresh TEvent keeps fields of an earlier event out of it.
    void Send(int32_t type, int32_t code = 0) {
        Then([type, code](TScriptedLoop&, TEvent* e) {
            *e = TEvent();
            e->type = type;
            e->code = code;
        });
    }
    // The action runs inside GetEvent, before this turn's event is fetched. It therefore sees the
    // results of the events handled so far, and whatever it posts is in place when the platform is
    // asked next.
    void Do(std::function<void()> action) {
        Then([action](TScriptedLoop& loop, TEvent* e) {
            action();
            loop.FromPlatform(e);
        });
    }
    // Names the base class on purpose: a plain GetEvent call would come back to the override below
    // and use up the next step.
    void FromPlatform(TEvent* e) { TMainLoop::GetEvent(e); }

    // Counts what reached HandleEvent, not what was fetched; an event that the loop consumes
    // earlier gives 0 here.
    int Delivered(int32_t type) const {
        int n = 0;
        for (const TEvent& e : mDelivered)
            n += e.type == type;
        return n;
    }

    // Copies in order of arrival, still readable after RunGame has returned.
    std::vector<TEvent> mDelivered;
    int mExits = 0;
    // Counted where events are fetched, since the quit event is expected never to reach
    // HandleEvent.
    int mQuitEvents = 0;

protected:
    void GetEvent(TEvent* event) override {
        if (!mSteps.empty()) {
            // Copied out before the pop, which destroys the queued element; a step can then safely
            // call Then while it runs.
            TStep step = mSteps.front();
            mSteps.pop_front();
            step(*this, event);
        } else {
            // The close is posted once. If further events come before the quit event, later calls
            // only go on fetching from the platform.
            if (!mClosePosted) {
                THostEvent close;
                close.kind = THostEvent::kWindowClose;
                Platform()->GetPlatformData()->PostHostEvent(close);
                mClosePosted = true;
            }
            FromPlatform(event);
        }
        // The comparison adds 1 or 0, for scripted and platform events alike.
        mQuitEvents += event->type == TEvent::kQuit;
    }
    void Exit() override {
        ++mExits;
        TMainLoop::Exit();
    }
    void HandleEvent(TEvent* event) override {
        // Recorded before the base class handles the event, so the copy shows it as it was
        // fetched.
        mDelivered.push_back(*event);
        TMainLoop::HandleEvent(event);
    }

private:
    std::deque<TStep> mSteps;
    bool mClosePosted = false;
};

// Can be null when no modal window is open. TopName turns that into an empty string, while the
// tests that use the result directly rely on the first screen being up.
TModalWindow* Top(TPlatform* p) {
    return p->GetWindowManager()->GetTopModalWindow();
}

std::string TopName(TPlatform* p) {
    TModalWindow* top = Top(p);
    return top ? top->GetName().c_str() : "";
}

// Lua run inside the waiting interface coroutine, as a screen's command is.
void InInterface(TPlatform* p, const std::string& body) {
    // Each call redefines the global gTestCommand and then runs it. Nothing is returned, so bodies
    // that produce a value leave it in a Lua global, which the test reads with uitest::Global. A
    // failed ASSERT_TRUE leaves only this helper, not the test that called it.
    TWindowScript* script = p->GetWindowManager()->GetScript();
    ASSERT_TRUE(uitest::Lua(script, "function gTestCommand() " + body + " end"));
    script->CallGlobal(str("gTestCommand"), {});
}

// One Exit and one quit event are expected from the request. The quit event is fetched but not
// handed to HandleEvent, so the close request must be the last event recorded there.
TEST(MainLoop, QuitRequestExitsOnceAndReachesTheWindowsBeforeTheQuitEventEnds) {
    RunWithShippedAssets([](TPlatform* p, TWindowManager*) {
        TScriptedLoop loop(p);
        loop.Frames(3);
        loop.Send(TEvent::kCloseRequest);
        RunGame(p, loop);
        EXPECT_EQ(loop.mExits, 1);
        EXPECT_EQ(loop.Delivered(TEvent::kCloseRequest), 1);
        EXPECT_EQ(loop.mQuitEvents, 1);
        EXPECT_EQ(loop.Delivered(TEvent::kQuit), 0);
        ASSERT_FALSE(loop.mDelivered.empty());
        EXPECT_EQ(loop.mDelivered.back().type, TEvent::kCloseRequest);
    });
}

// The clock runs for 400 ms, is paused by the deactivation and must ignore the 7000 ms that pass
// meanwhile. After activation it has to continue from the frozen value, so 100 ms more gives
// frozen + 100 and not frozen + 7100.
TEST(MainLoop, BackgroundPausesTheTopClockAndTheFrontResumesItFromTheFrozenTime) {
    RunWithShippedAssets([](TPlatform* p, TWindowManager*) {
        wintest::DrivenTime time(5000);
        TScriptedLoop loop(p);
        uint32_t frozen = 0;
        loop.Frames(3);
        loop.Do([&] { time.Advance(400); });
        loop.Send(TEvent::kActivate, 0);
        loop.Do([&] {
            EXPECT_TRUE(Top(p)->GetClock().IsPaused());
            frozen = Top(p)->GetClock().GetTime();
            time.Advance(7000);
        });
        loop.Send(TEvent::kActivate, 1);
        loop.Do([&] {
            EXPECT_FALSE(Top(p)->GetClock().IsPaused());
            EXPECT_EQ(Top(p)->GetClock().GetTime(), frozen);
            time.Advance(100);
            EXPECT_EQ(Top(p)->GetClock().GetTime(), frozen + 100);
        });
        RunGame(p, loop);
        // Activation events are used up by the loop before HandleEvent.
        EXPECT_EQ(loop.Delivered(TEvent::kActivate), 0);
        // Shows that the clock had really been running before the pause; with a frozen value of 0
        // the comparisons above would prove little.
        EXPECT_GT(frozen, 0u);
    });
}

// Two cases in one run. First the clock is already paused when the program goes to the back, so
// coming to the front must leave it paused. Then it is running, and two deactivations followed by
// a single activation must set it going again, so repeated reports may not stack.
TEST(MainLoop, ClockPausedByItsOwnerStaysPausedAcrossAnotherProgram) {
    RunWithShippedAssets([](TPlatform* p, TWindowManager*) {
        TScriptedLoop loop(p);
        loop.Frames(3);
        loop.Do([&] { EXPECT_FALSE(Top(p)->GetClock().Pause()); });  // an options panel, say
        loop.Send(TEvent::kActivate, 0);
        loop.Send(TEvent::kActivate, 0);
        loop.Send(TEvent::kActivate, 1);
        loop.Do([&] { EXPECT_TRUE(Top(p)->GetClock().IsPaused()); });
        // Its own pause, twice reported, is undone once.
        loop.Do([&] { Top(p)->GetClock().Start(); });
        loop.Send(TEvent::kActivate, 0);
        loop.Send(TEvent::kActivate, 0);
        loop.Send(TEvent::kActivate, 1);
        loop.Do([&] { EXPECT_FALSE(Top(p)->GetClock().IsPaused()); });
        RunGame(p, loop);
        EXPECT_EQ(loop.Delivered(TEvent::kActivate), 0);
    });
}

// SetFullscreen only queues the change, so two frames follow before the stored choice is checked.
// Unlike activation, this event is also expected in HandleEvent, exactly once.
TEST(MainLoop, FullScreenChangeIsStoredAndPassedOn) {
    RunWithShippedAssets([](TPlatform* p, TWindowManager*) {
        TScriptedLoop loop(p);
        loop.Frames(2);
        loop.Do([&] {
            EXPECT_TRUE(p->IsFullscreen());  // no stored choice: full screen
            // The host queues the change as a switch that happened.
            p->SetFullscreen(false);
        });
        loop.Frames(2);
        loop.Do([&] {
            // The default of -1 tells "nothing stored" apart from the 0 that stands for windowed.
            EXPECT_EQ(TSettings::GetInstance()->mPrefs->GetInt(str("fullscreen"), -9, -1), 0);
        });
        RunGame(p, loop);
        EXPECT_EQ(loop.Delivered(TEvent::kFullscreenChanged), 1);
    });
}

// The screen name and the settings pointer are sampled from inside the loop, because both are gone
// once RunGame returns. The title is kept by the headless host and can be read afterwards.
TEST(MainStart, TitleSettingsCursorAndTheFirstScreenComeUpInOrder) {
    RunWithShippedAssets([](TPlatform* p, TWindowManager* wm) {
        TScriptedLoop loop(p);
        std::string firstScreen;
        bool settings = false;
        loop.Frames(3);
        loop.Do([&] {
            firstScreen = TopName(p);
            settings = TSettings::GetInstance() != nullptr;
        });
        RunGame(p, loop);
        EXPECT_EQ(p->GetPlatformData()->Headless()->mTitle, "Tile Fair Journey");
        EXPECT_TRUE(settings);
        EXPECT_EQ(firstScreen, "mainmenu");
        // Nothing of the game outlives the loop.
        EXPECT_EQ(TSettings::GetInstance(), nullptr);
        // The one modal left is the base screen that was there below the game's first screen.
        EXPECT_EQ(wm->GetModalCount(), 1u);
    });
}

// Samples a few entries of the tables while the loop runs, then expects null pointers after
// RunGame, so the tables are both filled and released within that call.
TEST(MainStart, AdventureTablesLiveFromBeforeTheSettingsUntilAfterThem) {
    RunWithShippedAssets([](TPlatform* p, TWindowManager*) {
        TScriptedLoop loop(p);
        bool tables = false, settings = false;
        loop.Frames(2);
        loop.Do([&] {
            // The && chain turns the pointers into one bool, so no pointer into the tables is kept
            // past their release.
            tables = GameState::mLevels[0] && GameState::mTutorials[21] && GameState::mLocations[7];
            settings = TSettings::GetInstance() != nullptr;
        });
        RunGame(p, loop);
        EXPECT_TRUE(tables);
        EXPECT_TRUE(settings);
        EXPECT_EQ(GameState::mTutorialLevel, nullptr);
        EXPECT_EQ(GameState::mLevels[0], nullptr);
        EXPECT_EQ(GameState::mBlurbs[18], nullptr);
    });
}

// Leaves both notices open when the steps run out, so RunGame itself has to close them on its way
// out.
TEST(MainStart, QuittingWithTwoDialogsOpenClosesThemBeforeTheSettings) {
    RunWithShippedAssets([](TPlatform* p, TWindowManager* wm) {
        TScriptedLoop loop(p);
        size_t open = 0;
        std::string body;
        loop.Frames(3);
        loop.Do([&] {
            InInterface(p, "DisplayDialog{ 'scripts/ok.lua', title = 'application_title', body = 'mainmenu_quit' }");
        });
        // Lets the first notice come up before the second is opened over it.
        loop.Frames(2);
        loop.Do([&] { InInterface(p, "DisplayDialog{ 'scripts/ok.lua', title = 'ok_close', body = 'ok_close' }"); });
        loop.Frames(2);
        loop.Do([&] {
            // Sampled before the quit, while all four windows are still open.
            open = wm->GetModalCount();
            // Both notices have a label of this name. The second one's body key, ok_close, reads
            // "OK", so that result shows that the topmost notice answers.
            InInterface(p, "gBody = GetLabel('ok_body_text')");
            body = uitest::Global(wm->GetScript(), "gBody");
        });
        RunGame(p, loop);
        EXPECT_EQ(open, 4u);  // the screen, the first screen and two notices
        EXPECT_EQ(body, "OK");
        // Down from four to the base screen alone.
        EXPECT_EQ(wm->GetModalCount(), 1u);
        EXPECT_EQ(TSettings::GetInstance(), nullptr);
        // The game's script function is gone from Lua as well: the global reads as nil, which the
        // helper gives as the text "nil".
        EXPECT_EQ(uitest::Global(wm->GetScript(), "GetNumUsers"), "nil");
    });
}

// Opens the same notice script twice. The first time it gets a title and a body; the second time
// DoModal passes neither, and texts of the first must not show up again.
TEST(MainStart, NoticeOpenedWithoutItsOwnTableShowsNoLeftoverText) {
    RunWithShippedAssets([](TPlatform* p, TWindowManager* wm) {
        TScriptedLoop loop(p);
        std::string first, second;
        loop.Frames(3);
        loop.Do([&] { InInterface(p, "DisplayDialog{ 'scripts/ok.lua', title = 'ok_close', body = 'mainmenu_quit' }"); });
        loop.Frames(2);
        loop.Do([&] {
            // Read before the pop, since the label goes away with its window.
            InInterface(p, "gTitle = GetLabel('ok_title_text')");
            first = uitest::Global(wm->GetScript(), "gTitle");
            wm->PopModal(str("ok"));
        });
        // Gives the closed notice time to finish before the same script is opened again.
        loop.Frames(3);
        // As a screen that fills the body itself opens it.
        loop.Do([&] { InInterface(p, "DoModal('scripts/ok.lua')"); });
        loop.Frames(2);
        loop.Do([&] {
            InInterface(p, "gTitle = GetLabel('ok_title_text') .. '|' .. GetLabel('ok_body_text')");
            second = uitest::Global(wm->GetScript(), "gTitle");
        });
        RunGame(p, loop);
        EXPECT_EQ(first, "OK");
        // Only the separator is left, so both labels are empty. Lua's .. raises an error on nil,
        // so the labels did exist and gave strings.
        EXPECT_EQ(second, "|");
    });
}

// Asking for a script that does not exist must neither add a window nor remove one: the count
// stays at 2, the base screen and the main menu.
TEST(MainStart, ModalOfAMissingScriptLeavesTheFirstScreenOnTop) {
    RunWithShippedAssets([](TPlatform* p, TWindowManager* wm) {
        TScriptedLoop loop(p);
        size_t before = 0, after = 0;
        std::string top;
        loop.Frames(3);
        loop.Do([&] {
            before = wm->GetModalCount();
            // tostring makes a nil result into a string that can be stored and compared.
            InInterface(p, "gResult = tostring(DoModal('scripts/nothing_here.lua'))");
        });
        loop.Frames(3);
        loop.Do([&] {
            after = wm->GetModalCount();
            top = TopName(p);
        });
        RunGame(p, loop);
        EXPECT_EQ(before, 2u);
        EXPECT_EQ(after, 2u);
        EXPECT_EQ(top, "mainmenu");
        EXPECT_EQ(uitest::Global(wm->GetScript(), "gResult"), "nil");
    });
}

// Checks the type table from two sides: as a list that must be registered in full, and through
// Lua, where naming a type may or may not produce a window.
TEST(MainStart, EveryWindowTypeIsRegisteredAndOnlyBuiltClassesCreateWindows) {
    RunWithShippedAssets([](TPlatform* p, TWindowManager* wm) {
        size_t count = 0;
        const TGameWindowType* types = GameWindowTypes(&count);
        // Stops here on a wrong count, before the fixed indexes below are used; with 31 entries,
        // 30 is the last.
        ASSERT_EQ(count, 31u);
        EXPECT_STREQ(types[0].mName, "GameWindow");
        EXPECT_STREQ(types[5].mName, "Slider");
        EXPECT_STREQ(types[30].mName, "RLayoutInfo");
        TScriptedLoop loop(p);
        std::string made;
        loop.Frames(3);
        loop.Do([&] {
            // Slider and MainMenu are both named in one dialog, but only the slider is expected to
            // become a child window. The last part reads a name that is no window type, which Lua
            // sees as an undefined global.
            InInterface(p, "MakeDialog{ Slider{ name = 's', x = 0, y = 0, w = 100, h = 10 }, "
                           "MainMenu{ name = 'm', x = 0, y = 0, w = 10, h = 10 } } "
                           "gMade = tostring(GetWindowDepth()) .. ' ' .. type(NoSuchWindowType)");
            TWindow* slider = Top(p)->GetChildWindow(str("s"), -1);
            // The cast checks that the child is a real TSlider and not merely a window named "s".
            made = std::string(slider && ZvCast<TSlider>(slider) ? "slider" : "none") + " " +
                   (Top(p)->GetChildWindow(str("m"), -1) ? "menu" : "none") + " " +
                   uitest::Global(wm->GetScript(), "gMade");
        });
        RunGame(p, loop);
        for (size_t i = 0; i < count; ++i) {
            EXPECT_TRUE(wm->GetWindowTypes().HasType(str(types[i].mName))) << types[i].mName;
            // An entry without a class function is still a known type, but its class id has to be
            // 0.
            TClassId want = types[i].mClassId ? types[i].mClassId() : 0;
            EXPECT_EQ(wm->GetWindowTypes().GetClassId(str(types[i].mName)), want) << types[i].mName;
        }
        EXPECT_EQ(wm->GetWindowTypes().GetClassId(str("Slider")), TSlider::ClassId());
        // In order: the slider was made, no menu window was found, the window depth was 2, and the
        // unknown type name was nil.
        EXPECT_EQ(made, "slider none 2 nil");
    });
}

// Watches the real game from the platform's task list, as the end-to-end
// driver does, and closes the window after a few passes.
class TWatcher : public TTask {
public:
    // The equality holds on one pass only, so the close is posted once even if the task runs again
    // before the loop ends. The name is taken first, while the screen is still up.
    bool DoTask() override {
        TPlatform* p = TPlatform::GetInstance();
        if (++mPasses == 5) {
            mTop = TopName(p);
            THostEvent close;
            close.kind = THostEvent::kWindowClose;
            p->GetPlatformData()->PostHostEvent(close);
        }
        return true;
    }
    int mPasses = 0;
    std::string mTop;
};

// Main builds its own loop, so no steps can be scripted; the watcher in the platform's task list
// is the way to look in and to end the run.
TEST(MainStart, TheRealLoopRunsTheFirstScreenUntilTheWindowCloses) {
    RunWithShippedAssets([](TPlatform* p, TWindowManager*) {
        TWatcher* watcher = new TWatcher;
        p->AdoptTask(watcher);
        Main(p, "tilefairjourney ");
        EXPECT_EQ(watcher->mTop, "mainmenu");
        EXPECT_EQ(TSettings::GetInstance(), nullptr);
        // Taken off the task list before the delete, so the platform does not keep a pointer to a
        // destroyed task.
        p->OrphanTask(watcher);
        delete watcher;
    });
}

}  // namespace

// The session's usage metrics through the real loop.

TEST(MainMetrics, MilestoneLinesComeFromTheLoopAndTheSummaryAndTotalFollowIt) {
    // Starts from a stored total of 898 s, two seconds short of the 900 s (15 minutes) at which
    // the Progress-15 line is due. Whole seconds count: 1999 ms adds 1 and gives 899, 2000 ms adds
    // 2 and gives 900.
    RunWithShippedAssets([](TPlatform* p, TWindowManager*) {
        wintest::DrivenTime time(0);
        // Storing is off in the shipped settings, so it is switched on for this run.
        TPlatform::SetConfig(str("store_metrics"), str("1"));
        {
            // The inner block ends this object's life before the game opens its preferences.
            TPrefs earlier(true);
            earlier.SetInt(str("metric_totaltime"), 898, -1, true);
        }
        TScriptedLoop loop(p);
        loop.Frames(2);
        loop.Do([&time] { time.Set(1999); });  // 899 s in all
        loop.Frames(2);
        loop.Do([&time] { time.Set(2000); });  // 900 s
        loop.Frames(2);
        // Sets the session's final length: 3500 ms.
        loop.Do([&time] { time.Set(3500); });
        RunGame(p, loop);

        std::string file = zvtest::ReadFile(TFile::TranslateResource(Metric::METRIC_FILE, false).c_str());
        std::vector<std::string> events;
        for (size_t at = 0; at < file.size();) {
            size_t end = file.find('\n', at);
            // Each line must end in a newline. Without this stop, npos + 1 would wrap to 0 and the
            // loop would start over at the top of the file.
            ASSERT_NE(end, std::string::npos) << file;
            std::string line = file.substr(at, end - at);
            // Keeps the text before the first comma, the event name with its quotes.
            events.push_back(line.substr(0, line.find(',')));
            at = end + 1;
        }
        EXPECT_EQ(events, (std::vector<std::string>{"\"Progress-15\"", "\"SessionData\""})) << file;
        // The separators on both sides keep 3500 from matching inside a longer number.
        EXPECT_NE(file.find(", 3500, "), std::string::npos) << file;  // the session's length
        TPrefs after(false);
        // 898 stored seconds plus 3 whole seconds of the 3500 ms session.
        EXPECT_EQ(after.GetInt(str("metric_totaltime"), -1, -1), 901);
    });
}

// The same stored total, but with storing left off as shipped.
TEST(MainMetrics, WithMetricsOffTheLoopWritesNothingAndKeepsTheTotal) {
    RunWithShippedAssets([](TPlatform* p, TWindowManager*) {
        wintest::DrivenTime time(0);
        {
            TPrefs earlier(true);
            earlier.SetInt(str("metric_totaltime"), 898, -1, true);
        }
        TScriptedLoop loop(p);
        loop.Frames(2);
        // 5000 s, far beyond the 900 s mark, so a milestone line would be due if storing were on.
        loop.Do([&time] { time.Set(5000000); });
        loop.Frames(2);
        RunGame(p, loop);
        EXPECT_FALSE(TFile::Exists(Metric::METRIC_FILE));
        TPrefs after(false);
        // Still the stored value: the session's time was not added.
        EXPECT_EQ(after.GetInt(str("metric_totaltime"), -1, -1), 898);
    });
}
