// The window manager on the headless engine: routing and bubbling, focus, messages, the modal stack, deferred deletion, frame pacing.
#include "WindowsTestSupport.h"

#include "host/THeadlessHost.h"
#include "messages/TMessage.h"
#include "platform/TEvent.h"
#include "platform/TPlatform.h"
#include "platform/TPlatformData.h"
#include "tasks/TTask.h"
#include "tasks/TTaskList.h"
#include "ui/TWindowScript.h"
#include "windows/TModalWindow.h"
#include "windows/TScreen.h"
#include "windows/TWindowAnim.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using wintest::MakeEvent;
using wintest::RunEngine;
using wintest::TProbeWindow;

namespace {

typedef std::vector<std::string> Log;

// Records every untargeted message that reaches the listeners.
class RecordingListener : public TWindowManager::TMessageListener {
public:
    explicit RecordingListener(Log* log) : mLog(log) {}
    bool OnMessage(TMessage* message) override {
        mLog->push_back("listener:" + std::to_string(message->GetType()) + " " + message->GetName().c_str());
        return true;
    }

private:
    Log* mLog;
};

// Counts its runs in one pass kind.
class CountingTask : public TTask {
public:
    CountingTask(int* count, ETaskContext context) : mCount(count), mContext(context) {}
    bool Ready(ETaskContext context) override { return context == mContext; }
    bool DoTask() override {
        ++*mCount;
        return true;
    }

private:
    int* mCount;
    ETaskContext mContext;
};

std::string IdName(const TWindow* w) {
    char name[16];
    snprintf(name, sizeof(name), "%8x", unsigned(w->GetWindowId()));
    return name;
}

void Send(TWindowManager* wm, int32_t type, int32_t x = 0, int32_t y = 0, int32_t code = 0) {
    TEvent e = MakeEvent(type, x, y, code);
    wm->HandleEvent(&e);
}

// A full-screen modal over the screen with: back (0,0)-(400,400) holding
// leaf (10,10)-(100,100), and front (0,0)-(200,200) above both.
struct Scene {
    Log log;
    TModalWindow* modal = new TModalWindow;
    TProbeWindow* back = new TProbeWindow(&log, "back", TRect(0, 0, 400, 400));
    TProbeWindow* leaf = new TProbeWindow(&log, "leaf", TRect(10, 10, 100, 100));
    TProbeWindow* front = new TProbeWindow(&log, "front", TRect(0, 0, 200, 200));
    explicit Scene(TWindowManager* wm) {
        modal->SetName(str("modal"));
        wm->PushModal(modal);
        modal->AdoptChild(back, false);
        back->AdoptChild(leaf, false);
        modal->AdoptChild(front, false);
        wm->AddMessageListener(new RecordingListener(&log));
        log.clear();
        mId = IdName(modal);
        mManager = wm;
    }
    // The windows are popped while the log still exists.
    ~Scene() { mManager->PopModal(str(mId.c_str())); }
    std::string mId;
    TWindowManager* mManager = nullptr;
};

TEST(WindowManager, ScreenWindowIsMadeWithTheDisplay) {
    RunEngine([](TPlatform*, TWindowManager* wm) {
        ASSERT_NE(wm->GetScreen(), nullptr);
        EXPECT_EQ(wm->GetTopModalWindow(), wm->GetScreen());
        EXPECT_EQ(wm->GetScreen()->GetRect(), TRect(0, 0, 800, 600));
        EXPECT_EQ(wm->GetFocusWindow(), wm->GetScreen());
        EXPECT_FALSE(wm->GetScreen()->GetClock().IsPaused());
        ASSERT_NE(wm->GetScript(), nullptr);
        EXPECT_EQ(wm->GetScript()->GetCreationParent(), wm->GetScreen());
    });
}

TEST(WindowManager, UnhandledMouseUpFallsThroughToTheWindowBehindThenBubblesToTheModal) {
    RunEngine([](TPlatform*, TWindowManager* wm) {
        Scene s(wm);
        Send(wm, TEvent::kMouseUp, 50, 50);
        EXPECT_EQ(s.log, (Log{"front:up 50,50", "leaf:up 40,40", "back:up 50,50", "listener:4 mouse:up"}));
        EXPECT_EQ(wm->GetWindowUnderPointer(), s.front);

        s.log.clear();
        s.leaf->mHandleMouse = true;
        Send(wm, TEvent::kMouseUp, 50, 50);
        EXPECT_EQ(s.log, (Log{"front:up 50,50", "leaf:up 40,40"}));
    });
}

TEST(WindowManager, UnhandledKeyDownBecomesARawMessageAndMouseDownNothing) {
    RunEngine([](TPlatform*, TWindowManager* wm) {
        Scene s(wm);
        wm->SetFocusWindow(s.leaf);
        s.log.clear();
        Send(wm, TEvent::kKeyDown, 0, 0, 'a');
        EXPECT_EQ(s.log, (Log{"leaf:key a", "back:key a", "listener:4 raw:a"}));

        s.log.clear();
        Send(wm, TEvent::kMouseDown, 300, 300);
        EXPECT_EQ(s.log, (Log{"back:down 300,300"}));
        // A key with no focus window goes to the top modal.
        wm->SetFocusWindow(nullptr);
        s.log.clear();
        Send(wm, TEvent::kKeyDown, 0, 0, 'b');
        EXPECT_EQ(s.log, (Log{"listener:4 raw:b"}));
    });
}

TEST(WindowManager, MouseDownMovesTheFocusWhetherOrNotItIsHandled) {
    RunEngine([](TPlatform*, TWindowManager* wm) {
        Scene s(wm);
        s.back->TakeFocus();
        s.leaf->mHandleMouse = true;
        Send(wm, TEvent::kMouseDown, 300, 300);  // only back is there
        EXPECT_EQ(wm->GetFocusWindow(), s.back);
        // front is hit first and moves the focus to its modal; leaf behind it
        // handles the click, and the focus is not moved a second time.
        s.log.clear();
        Send(wm, TEvent::kMouseDown, 50, 50);
        EXPECT_EQ(s.log, (Log{"front:down 50,50", "leaf:down 40,40"}));
        EXPECT_EQ(wm->GetFocusWindow(), s.modal);
        Send(wm, TEvent::kMouseDown, 300, 300);
        EXPECT_EQ(wm->GetFocusWindow(), s.back);

        // With a default focus, the modal passes the focus on.
        s.modal->SetDefaultFocus(s.front);
        s.log.clear();
        Send(wm, TEvent::kMouseDown, 500, 500);
        EXPECT_EQ(wm->GetFocusWindow(), s.front);
        EXPECT_EQ(s.log, (Log{"front:focus from modal"}));
    });
}

TEST(WindowManager, CapturedWindowsGetMouseEventsInTheirOwnCoordinates) {
    RunEngine([](TPlatform*, TWindowManager* wm) {
        Scene s(wm);
        wm->AddMouseListener(s.leaf);
        wm->AddMouseListener(s.front);
        Send(wm, TEvent::kMouseMove, 150, 20);
        // front is first (added last); the pointer is outside leaf.
        EXPECT_EQ(s.log, (Log{"front:move 150,20", "back:move 150,20", "leaf:leave", "leaf:move 140,10",
                              "back:move 150,20"}));
    });
}

TEST(WindowManager, MessagesClimbTheParentChainAndEndAtTheScript) {
    RunEngine([](TPlatform*, TWindowManager* wm) {
        Scene s(wm);
        s.back->mHandleMessages = true;
        wm->PostWindowMessage(new TMessage(TMessage::kButtonPress, str("one"), s.leaf));
        wm->PostWindowMessage(new TMessage(TMessage::kButtonPress, str("two")));
        wm->PostWindowMessage(new TMessage(TMessage::kButtonPress, str("three"), s.front));
        wm->DispatchMessages();
        EXPECT_EQ(s.log, (Log{"leaf:msg 3 one", "back:msg 3 one", "listener:3 two", "front:msg 3 three"}));
        EXPECT_EQ(wm->GetQueuedMessageCount(), 0u);
        // "three" reached the script stand-in, which takes nothing: deleted,
        // as the sanitizer build checks.
    });
}

class Reposter : public TProbeWindow {
public:
    using TProbeWindow::TProbeWindow;
    bool OnMessage(TMessage* message) override {
        TProbeWindow::OnMessage(message);
        if (message->GetName() == str("first"))
            TWindowManager::GetInstance()->PostWindowMessage(new TMessage(1 + 6, str("posted"), this));
        return true;
    }
};

TEST(WindowManager, MessagePostedDuringDeliveryIsDeliveredInTheSameCall) {
    RunEngine([](TPlatform*, TWindowManager* wm) {
        Scene s(wm);
        Reposter* r = new Reposter(&s.log, "r");
        s.modal->AdoptChild(r, false);
        wm->PostWindowMessage(new TMessage(TMessage::kButtonPress, str("first"), r));
        wm->PostWindowMessage(new TMessage(TMessage::kButtonPress, str("second"), r));
        wm->DispatchMessages();
        EXPECT_EQ(s.log, (Log{"r:msg 3 first", "r:msg 3 second", "r:msg 7 posted"}));
    });
}

TEST(WindowManager, QuitMessageQuitsEvenWithATarget) {
    TPlatformData* data = nullptr;
    RunEngine([&](TPlatform* platform, TWindowManager* wm) {
        data = platform->GetPlatformData();
        Scene s(wm);
        s.front->mHandleMessages = true;
        EXPECT_FALSE(data->mQuit);
        wm->PostWindowMessage(new TMessage(TMessage::kQuitNow, str(), s.front));
        wm->DispatchMessages();
        EXPECT_TRUE(data->mQuit);
        EXPECT_TRUE(s.log.empty());
        TEvent e;
        platform->GetEvent(&e);
        EXPECT_EQ(e.type, TEvent::kQuit);
    });
}

TEST(WindowManager, EnterWithoutDefaultButtonSendsTheDefaultActionFromTheFocus) {
    RunEngine([](TPlatform*, TWindowManager* wm) {
        Scene s(wm);
        wm->SetFocusWindow(s.front);
        s.log.clear();
        Send(wm, TEvent::kChar, 0, 0, TEvent::kEnter);
        // Keys fall through at the point the platform gave them, here (0, 0),
        // where back lies behind front.
        EXPECT_EQ(s.log, (Log{"front:char \r", "back:char \r", "front:msg 2 "}));
        // Any other character ends unhandled at the modal, with no message.
        s.log.clear();
        Send(wm, TEvent::kChar, 0, 0, 'x');
        EXPECT_EQ(s.log, (Log{"front:char x", "back:char x"}));
    });
}

TEST(WindowManager, ModalStackPushPopAndClocks) {
    RunEngine([](TPlatform*, TWindowManager* wm) {
        wintest::DrivenTime time(5000);
        TScreen* screen = wm->GetScreen();
        TModalWindow* first = new TModalWindow;
        first->SetName(str("first"));
        TModalWindow* second = new TModalWindow;
        second->SetName(str("second"));
        wm->PushModal(first);
        EXPECT_TRUE(screen->GetClock().IsPaused());
        EXPECT_EQ(first->GetRect(), TRect(0, 0, 800, 600));  // took the parent's size
        wm->PushModal(second);
        EXPECT_EQ(second->GetParent(), first);
        EXPECT_EQ(first->GetParent(), screen);
        EXPECT_TRUE(first->GetClock().IsPaused());
        EXPECT_FALSE(second->GetClock().IsPaused());
        EXPECT_EQ(wm->GetFocusWindow(), second);
        EXPECT_EQ(wm->GetScript()->GetCreationParent(), second);

        // Only the top modal's tasks run on a frame.
        int firstRuns = 0, secondRuns = 0;
        first->AdoptTask(new CountingTask(&firstRuns, TTask::kLogicPass));
        second->AdoptTask(new CountingTask(&secondRuns, TTask::kLogicPass));
        Send(wm, TEvent::kFrame);
        EXPECT_EQ(firstRuns, 0);
        EXPECT_EQ(secondRuns, 1);

        // A name matching nothing pops nothing; the clock of the new top starts.
        wm->PopModal(str("nothing"));
        EXPECT_EQ(wm->GetModalCount(), 3u);
        EXPECT_EQ(wm->GetTopModalWindow(), second);

        Log log;
        TProbeWindow* child = new TProbeWindow(&log, "child");
        TProbeWindow* grandchild = new TProbeWindow(&log, "grandchild");
        first->AdoptChild(child, false);
        child->AdoptChild(grandchild, false);
        std::string firstId = IdName(first);
        std::string secondId = IdName(second);
        wm->PopModal(str(firstId.c_str()));
        EXPECT_EQ(wm->GetTopModalWindow(), screen);
        EXPECT_FALSE(screen->GetClock().IsPaused());
        EXPECT_EQ(wm->GetFocusWindow(), screen);
        EXPECT_EQ(wm->GetScript()->GetCreationParent(), screen);
        EXPECT_EQ(log, (Log{"grandchild:popped", "child:popped"}));

        // The next event deletes them; their closing messages follow.
        Log closed;
        wm->AddMessageListener(new RecordingListener(&closed));
        Send(wm, TEvent::kFrame);
        EXPECT_EQ(closed, (Log{"listener:6 " + secondId, "listener:6 " + firstId}));
    });
}

TEST(WindowManager, PopByNameOfTheSecondModalClosesTheTopTwoAndStartsTheThird) {
    RunEngine([](TPlatform*, TWindowManager* wm) {
        TModalWindow* a = new TModalWindow;
        a->SetName(str("a"));
        TModalWindow* b = new TModalWindow;
        TModalWindow* c = new TModalWindow;
        wm->PushModal(a);
        wm->PushModal(b);
        wm->PushModal(c);
        EXPECT_TRUE(a->GetClock().IsPaused());
        wm->PopModal(str(IdName(b).c_str()));
        EXPECT_EQ(wm->GetTopModalWindow(), a);
        EXPECT_FALSE(a->GetClock().IsPaused());
        // A close message to a modal pops down to the named one.
        wm->PostWindowMessage(new TMessage(TMessage::kCloseWindow, str("a")));
        wm->DispatchMessages();
        EXPECT_EQ(wm->GetTopModalWindow(), wm->GetScreen());
    });
}

TEST(WindowManager, ClosingMessageNamesTheIdInEightColumns) {
    char name[16];
    snprintf(name, sizeof(name), "%8x", 26u);
    EXPECT_STREQ(name, "      1a");
    RunEngine([](TPlatform*, TWindowManager* wm) {
        TModalWindow* m = new TModalWindow;
        wm->PushModal(m);
        std::string expected = IdName(m);
        EXPECT_EQ(expected.size(), 8u);
        Log closed;
        wm->AddMessageListener(new RecordingListener(&closed));
        wm->_PopModal();
        Send(wm, TEvent::kRedraw);
        EXPECT_EQ(closed, (Log{"listener:6 " + expected}));
    });
}

TEST(WindowManager, SwappingContentKeepsTheModalItsClockAndPlace) {
    RunEngine([](TPlatform*, TWindowManager* wm) {
        TModalWindow* m = new TModalWindow;
        wm->PushModal(m);
        int id = m->GetWindowId();
        bool deleted = false;
        TProbeWindow* old = new TProbeWindow(nullptr, "old");
        old->mDeleted = &deleted;
        m->AdoptChild(old, false);
        int runs = 0;
        m->AdoptTask(new CountingTask(&runs, TTask::kLogicPass));
        // What the window language's content swap does to the top modal.
        m->DestroyTasks();
        m->DestroyAllChildren();
        m->SetWindowPos(0, 0);
        m->SetWindowSize(0, 0);
        EXPECT_TRUE(m->GetChildren().empty());
        EXPECT_FALSE(deleted);
        Send(wm, TEvent::kFrame);
        EXPECT_TRUE(deleted);
        EXPECT_EQ(runs, 0);
        EXPECT_EQ(wm->GetTopModalWindow(), m);
        EXPECT_EQ(m->GetWindowId(), id);
        EXPECT_FALSE(m->GetClock().IsPaused());
    });
}

// Destroys itself on a click, as a dialog's close box would.
class SelfDestroying : public TProbeWindow {
public:
    using TProbeWindow::TProbeWindow;
    bool OnMouseDown(const TPoint& p) override {
        TProbeWindow::OnMouseDown(p);
        TWindowManager* wm = TWindowManager::GetInstance();
        wm->PostWindowMessage(new TMessage(TMessage::kButtonPress, str("late"), this));
        GetParent()->OrphanChild(this);
        wm->SafeDestroyWindow(this);
        // Still usable here: deletion waits for the next event.
        mLastPoint = TPoint(1, 1);
        return true;
    }
};

TEST(WindowManager, WindowDestroyedDuringAnEventIsFreedAtTheNextAndLosesItsMessages) {
    RunEngine([](TPlatform*, TWindowManager* wm) {
        Scene s(wm);
        bool deleted = false;
        SelfDestroying* box = new SelfDestroying(&s.log, "box", TRect(500, 500, 600, 600));
        box->mDeleted = &deleted;
        s.modal->AdoptChild(box, false);
        // A message queued for a window inside it, before it goes.
        TProbeWindow* inner = new TProbeWindow(&s.log, "inner", TRect(0, 0, 10, 10));
        box->AdoptChild(inner, false);
        wm->PostWindowMessage(new TMessage(TMessage::kButtonPress, str("early"), inner));
        s.log.clear();
        Send(wm, TEvent::kMouseDown, 550, 550);
        EXPECT_FALSE(deleted);
        // Both messages lost their target and went the untargeted way.
        EXPECT_EQ(s.log, (Log{"box:down 50,50", "listener:3 early", "listener:3 late"}));
        Send(wm, TEvent::kFrame);
        EXPECT_TRUE(deleted);
    });
}

TEST(WindowManager, DeletingAWindowClearsFocusCaptureAndMessageTargets) {
    RunEngine([](TPlatform*, TWindowManager* wm) {
        Scene s(wm);
        wm->SetFocusWindow(s.leaf);
        wm->AddMouseListener(s.leaf);
        s.modal->SetDefaultFocus(s.leaf);
        TMessage* queued = new TMessage(TMessage::kButtonPress, str("m"), s.leaf);
        wm->PostWindowMessage(queued);
        s.back->OrphanChild(s.leaf);
        delete s.leaf;
        EXPECT_EQ(wm->GetFocusWindow(), nullptr);
        EXPECT_EQ(s.modal->GetDefaultFocus(), nullptr);
        EXPECT_EQ(queued->GetTarget(), nullptr);
        s.log.clear();
        Send(wm, TEvent::kMouseMove, 50, 50);  // no captured window left to reach
        EXPECT_EQ(s.log.front(), "front:move 50,50");
    });
}

TEST(WindowManager, WindowAnimationRunsOnTheModalClockAndOutlivesTheWindowSafely) {
    RunEngine([](TPlatform*, TWindowManager* wm) {
        wintest::DrivenTime time(1000);
        Scene s(wm);
        s.front->mAnimationLimit = 100;
        s.front->StartWindowAnimation(10, true, true, false);
        TWindowAnim* anim = s.front->GetWindowAnim();
        ASSERT_NE(anim, nullptr);
        EXPECT_EQ(anim->GetClock(), &s.modal->GetClock());
        time.Advance(11);
        Send(wm, TEvent::kFrame);
        EXPECT_EQ(s.front->mAnimations, 1);
        // Another modal on top stops it.
        TModalWindow* over = new TModalWindow;
        wm->PushModal(over);
        time.Advance(50);
        Send(wm, TEvent::kFrame);
        EXPECT_EQ(s.front->mAnimations, 1);
        wm->_PopModal();
        s.modal->GetClock().Start();
        // The window goes; its task stays in the list and ends by itself.
        s.modal->OrphanChild(s.front);
        delete s.front;
        EXPECT_EQ(anim->GetWindow(), nullptr);
        time.Advance(50);
        Send(wm, TEvent::kFrame);
        Send(wm, TEvent::kFrame);
    });
}

TEST(WindowManager, FramesArePacedAndARefusedFrameKeepsTheScreenDirty) {
    RunEngine([](TPlatform* platform, TWindowManager* wm) {
        wintest::DrivenTime time(100000);
        int drawPasses = 0;
        wm->GetScreen()->AdoptTask(new CountingTask(&drawPasses, TTask::kDrawPass));
        struct Step {
            uint32_t time;
            int frames;  // frames so far
        };
        // 12 ms apart at least, on a 60 Hz cadence (frames may come 4 ms early).
        const Step steps[] = {{100000, 1}, {100005, 1}, {100011, 1}, {100012, 2}, {100026, 2},
                              {100029, 3}, {100045, 3}, {100046, 4}, {100500, 5}, {100512, 6}};
        for (const Step& step : steps) {
            time.Set(step.time);
            wm->InvalidateScreen();
            uint32_t before = wm->GetFrameCount();
            Send(wm, TEvent::kFrame);
            EXPECT_EQ(int(wm->GetFrameCount()), step.frames) << step.time;
            EXPECT_EQ(drawPasses, step.frames) << step.time;
            // A frame held back by the pacing leaves the screen dirty.
            EXPECT_EQ(wm->IsScreenDirty(), wm->GetFrameCount() == before) << step.time;
        }
        // Nothing changed: no frame, no draw-pass tasks.
        time.Advance(100);
        Send(wm, TEvent::kFrame);
        EXPECT_EQ(wm->GetFrameCount(), 6u);
        EXPECT_EQ(drawPasses, 6);

        // The renderer refuses the frame: it is drawn at the next chance.
        THeadlessHost* host = platform->GetPlatformData()->Headless();
        host->mHasWindow = false;
        wm->InvalidateScreen();
        time.Advance(100);
        Send(wm, TEvent::kFrame);
        EXPECT_EQ(wm->GetFrameCount(), 6u);
        EXPECT_TRUE(wm->IsScreenDirty());
        host->mHasWindow = true;
        time.Advance(100);
        Send(wm, TEvent::kFrame);
        EXPECT_EQ(wm->GetFrameCount(), 7u);
        EXPECT_FALSE(wm->IsScreenDirty());

        // In the background: at most once per 200 ms.
        platform->GetPlatformData()->mForeground = false;
        uint32_t start = wm->GetFrameCount();
        const Step background[] = {{102000, 1}, {102100, 1}, {102199, 1}, {102200, 2}, {102300, 2}, {102400, 3}};
        for (const Step& step : background) {
            time.Set(step.time);
            wm->InvalidateScreen();
            Send(wm, TEvent::kFrame);
            EXPECT_EQ(int(wm->GetFrameCount() - start), step.frames) << step.time;
        }
        platform->GetPlatformData()->mForeground = true;
    });
}

TEST(WindowManager, ShutDownDeletesModalsAndMessagesLeftBehind) {
    RunEngine([](TPlatform*, TWindowManager* wm) {
        // Modals left on the stack at shut-down are deleted with the manager.
        Scene s(wm);
        TModalWindow* dialog = new TModalWindow;
        wm->PushModal(dialog);
        dialog->AdoptChild(new TProbeWindow(nullptr, "x"), false);
        wm->PostWindowMessage(new TMessage(TMessage::kButtonPress, str("never")));
    });
}

}  // namespace
