// The event pump: queued records, the quit event, and the idle branch with its background slowing.
#include "HostTestSupport.h"

#include "tasks/TAnimTask.h"

#include <gtest/gtest.h>

using namespace hosttest;

namespace {

class CountingTask : public TTask {
public:
    explicit CountingTask(int* runs) : mRuns(runs) {}
    bool DoTask() override {
        ++*mRuns;
        return true;
    }

private:
    int* mRuns;
};

// Due every millisecond on the platform timer.
class TickingTask : public TAnimTask {
public:
    TickingTask() : TAnimTask(nullptr) { SetDelay(1, true, false, false); }
    bool Animate() override { return true; }
};

std::vector<uint32_t> Timeouts(const THeadlessHost* host, size_t from) {
    std::vector<uint32_t> out;
    for (size_t i = from; i < host->mWaits.size(); ++i)
        out.push_back(host->mWaits[i].timeout);
    return out;
}

TEST(EventPump, IdleCallRunsPlatformTasksAndGivesFrame) {
    auto data = MakeHost();
    data->Headless()->DriveClock(1000);
    int runs = 0;
    data->mTaskList.AdoptTask(new CountingTask(&runs));
    data->Headless()->mModifiers = TEvent::kShift;
    TEvent e;
    e.type = 99;
    data->GetEvent(&e);
    EXPECT_EQ(e.type, TEvent::kFrame);
    EXPECT_EQ(e.code, 0);
    EXPECT_EQ(e.modifiers, TEvent::kShift);
    data->GetEvent(&e);
    EXPECT_EQ(runs, 2);
    // A task that is ready on every pass runs once a frame, never in a busy loop.
    EXPECT_EQ(Timeouts(data->Headless(), 0), (std::vector<uint32_t>{0, TPlatformData::kPassInterval}));
    EXPECT_EQ(data->Timer(), 1000 + TPlatformData::kPassInterval);
}

TEST(EventPump, InputIsNotIdle) {
    auto data = MakeHost();
    int runs = 0;
    data->mTaskList.AdoptTask(new CountingTask(&runs));
    data->Headless()->Push(Move(1, 1));
    TEvent e;
    data->GetEvent(&e);
    EXPECT_EQ(e.type, TEvent::kMouseMove);
    EXPECT_EQ(runs, 0);
}

TEST(EventPump, BackgroundIdleWorkSlowsByTenUpToOneSecondAndResets) {
    auto data = MakeHost();
    THeadlessHost* host = data->Headless();
    host->DriveClock(1000);
    // Work every millisecond: only the background's slowing spaces the passes.
    data->mTaskList.AdoptTask(new TickingTask);
    host->Push(Plain(THostEvent::kFocusLost));
    TEvent e;
    data->GetEvent(&e);
    ASSERT_EQ(e.type, TEvent::kActivate);
    ASSERT_EQ(e.code, 0);
    size_t from = host->mWaits.size();
    for (int i = 0; i < 120; ++i)
        data->GetEvent(&e);
    std::vector<uint32_t> waits = Timeouts(host, from);
    ASSERT_EQ(waits.size(), 120u);
    EXPECT_EQ(waits[0], 10u);
    EXPECT_EQ(waits[1], 20u);
    EXPECT_EQ(waits[2], 30u);
    EXPECT_EQ(waits[98], 990u);
    EXPECT_EQ(waits[99], 1000u);  // the hundredth idle call
    EXPECT_EQ(waits[119], 1000u);

    host->Push(Plain(THostEvent::kFocusGained));
    data->GetEvent(&e);
    ASSERT_EQ(e.type, TEvent::kActivate);
    ASSERT_EQ(e.code, 1);
    from = host->mWaits.size();
    data->GetEvent(&e);  // back in the foreground: the task's pass comes at the frame pace
    EXPECT_LE(Timeouts(host, from).at(0), TPlatformData::kPassInterval);

    host->Push(Plain(THostEvent::kMinimized));
    data->GetEvent(&e);
    from = host->mWaits.size();
    data->GetEvent(&e);
    EXPECT_EQ(Timeouts(host, from), (std::vector<uint32_t>{10}));  // starts again from the bottom
}

TEST(EventPump, QuitComesFirstAndOnceThenQueuedRecords) {
    auto data = MakeHost();
    data->Headless()->Push(Mouse(THostEvent::kMouseUp, THostEvent::kButtonLeft, 4, 4));
    TEvent e;
    data->GetEvent(&e);
    ASSERT_EQ(e.type, TEvent::kMouseUp);  // the move record is still queued
    data->Exit(0);
    data->GetEvent(&e);
    EXPECT_EQ(e.type, TEvent::kQuit);
    data->GetEvent(&e);
    EXPECT_EQ(e.type, TEvent::kMouseMove);
    data->GetEvent(&e);
    EXPECT_EQ(e.type, TEvent::kFrame);
    data->Exit(0);
    data->GetEvent(&e);
    EXPECT_EQ(e.type, TEvent::kFrame);
}

TEST(EventPump, CreateApplicationWindowComesBackAsFrame) {
    auto data = MakeHost();
    data->CreateApplicationWindow();
    EXPECT_EQ(data->Headless()->Pending(), 1u);
    std::vector<TEvent> got = Drain(data.get());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, TEvent::kFrame);
}

}  // namespace
