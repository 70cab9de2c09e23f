// The main loop at rest: on the headless host's driven clock it sleeps until input or the next due thing.
#include "WindowsTestSupport.h"

#include "host/THeadlessHost.h"
#include "platform/TEvent.h"
#include "platform/TPlatform.h"
#include "platform/TPlatformData.h"
#include "tasks/TAnimTask.h"
#include "windows/TScreen.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

#include <thread>

using namespace wintest;

namespace {

// Records when it fires, once.
class OneShot : public TAnimTask {
public:
    OneShot(uint32_t delay, std::vector<uint32_t>* fired) : TAnimTask(nullptr), mFired(fired) {
        SetDelay(delay, false, true, false);
    }
    bool Animate() override {
        mFired->push_back(GetTime());
        return false;
    }

private:
    std::vector<uint32_t>* mFired;
};

// One turn of a game's main loop; the event's type.
int32_t Turn(TPlatform* platform, TWindowManager* wm) {
    TEvent e;
    platform->GetEvent(&e);
    wm->HandleEvent(&e);
    return e.type;
}

// Turns until the loop asks to sleep until the next input; false if it never does.
bool Settle(TPlatform* platform, TWindowManager* wm, THeadlessHost* host) {
    for (int i = 0; i < 100; ++i) {
        Turn(platform, wm);
        if (!host->mWaits.empty() && host->mWaits.back().timeout == THost::kWaitForever)
            return true;
    }
    return false;
}

THostEvent MoveTo(int32_t x, int32_t y) {
    THostEvent e;
    e.kind = THostEvent::kMouseMove;
    e.x = x;
    e.y = y;
    return e;
}

TEST(IdleLoop, StillScreenSleepsUntilInputWhichWakesItAtOnce) {
    RunEngine([](TPlatform* platform, TWindowManager* wm) {
        THeadlessHost* host = platform->GetPlatformData()->Headless();
        host->DriveClock(10000);
        ASSERT_TRUE(Settle(platform, wm, host));
        uint32_t frames = wm->GetFrameCount();
        uint32_t now = platform->Timer();
        size_t waits = host->mWaits.size();
        // Nothing due: the next turn is one wait, ended by the input five seconds on.
        host->PushAt(now + 5000, MoveTo(40, 30));
        EXPECT_EQ(Turn(platform, wm), TEvent::kMouseMove);
        EXPECT_EQ(platform->Timer(), now + 5000);
        ASSERT_EQ(host->mWaits.size(), waits + 1);
        EXPECT_EQ(host->mWaits.back().timeout, THost::kWaitForever);
        EXPECT_TRUE(host->mWaits.back().event);
        EXPECT_EQ(wm->GetFrameCount(), frames);
        // The move invalidated the screen; the last frame is long past, so it draws now.
        EXPECT_EQ(Turn(platform, wm), TEvent::kFrame);
        EXPECT_EQ(host->mWaits.back().timeout, 0u);
        EXPECT_EQ(wm->GetFrameCount(), frames + 1);
        EXPECT_TRUE(Settle(platform, wm, host));
        EXPECT_EQ(wm->GetFrameCount(), frames + 1);
    });
}

TEST(IdleLoop, InvalidatedScreenDrawsAtEachFrameTimeWithNoWastedWake) {
    RunEngine([](TPlatform* platform, TWindowManager* wm) {
        THeadlessHost* host = platform->GetPlatformData()->Headless();
        host->DriveClock(20000);
        ASSERT_TRUE(Settle(platform, wm, host));
        host->Advance(1000);
        uint32_t start = platform->Timer();
        std::vector<uint32_t> drawn;
        // An animation that changes the screen every frame, for five frames.
        for (int turn = 0; turn < 20 && drawn.size() < 5; ++turn) {
            wm->InvalidateScreen();
            uint32_t before = wm->GetFrameCount();
            ASSERT_EQ(Turn(platform, wm), TEvent::kFrame);
            ASSERT_EQ(wm->GetFrameCount(), before + 1) << "a wake-up without a frame at " << platform->Timer();
            drawn.push_back(platform->Timer() - start);
        }
        // 12 ms at least, then the 60 Hz cadence (each frame may come 4 ms early).
        EXPECT_EQ(drawn, (std::vector<uint32_t>{0, 12, 29, 46, 62}));
    });
}

TEST(IdleLoop, TaskDueLaterRunsOnTimeAfterOneWait) {
    struct Case {
        const char* list;
        bool platformList;
    };
    const Case cases[] = {{"platform", true}, {"top modal", false}};
    for (const Case& c : cases) {
        RunEngine([&](TPlatform* platform, TWindowManager* wm) {
            THeadlessHost* host = platform->GetPlatformData()->Headless();
            host->DriveClock(30000);
            ASSERT_TRUE(Settle(platform, wm, host)) << c.list;
            uint32_t now = platform->Timer();
            std::vector<uint32_t> fired;
            OneShot* task = new OneShot(500, &fired);
            if (c.platformList)
                platform->AdoptTask(task);
            else
                wm->GetScreen()->AdoptTask(task);
            size_t waits = host->mWaits.size();
            EXPECT_EQ(Turn(platform, wm), TEvent::kFrame) << c.list;
            EXPECT_EQ(fired, (std::vector<uint32_t>{now + 500})) << c.list;
            ASSERT_EQ(host->mWaits.size(), waits + 1) << c.list;
            EXPECT_EQ(host->mWaits.back().timeout, 500u) << c.list;
            // Done: back to sleeping until input.
            EXPECT_TRUE(Settle(platform, wm, host)) << c.list;
            EXPECT_EQ(platform->Timer(), now + 500) << c.list;
        });
    }
}

TEST(IdleLoop, WakeFromAnotherThreadEndsTheWaitAtOnce) {
    RunEngine([](TPlatform* platform, TWindowManager* wm) {
        THeadlessHost* host = platform->GetPlatformData()->Headless();
        host->DriveClock(40000);
        ASSERT_TRUE(Settle(platform, wm, host));
        std::vector<uint32_t> fired;
        platform->AdoptTask(new OneShot(500, &fired));
        uint32_t now = platform->Timer();
        std::thread other([platform] { TPlatformData::WakeFromAnyThread(platform->GetPlatformData()); });
        other.join();
        EXPECT_EQ(Turn(platform, wm), TEvent::kFrame);
        EXPECT_EQ(platform->Timer(), now);
        EXPECT_TRUE(fired.empty());
        // The wake is spent: the next turn waits for the task again.
        Turn(platform, wm);
        EXPECT_EQ(fired, (std::vector<uint32_t>{now + 500}));
    });
}

}  // namespace
