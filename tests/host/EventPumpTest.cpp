// The event pump: queued records, the quit event, and the idle branch with its background sleep.
#include "HostTestSupport.h"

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

TEST(EventPump, IdleCallRunsPlatformTasksAndGivesFrame) {
    auto data = MakeHost();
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
    EXPECT_TRUE(data->Headless()->mSleeps.empty());  // in the foreground nothing sleeps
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

TEST(EventPump, BackgroundSleepGrowsByTenUpToOneSecondAndResets) {
    auto data = MakeHost();
    THeadlessHost* host = data->Headless();
    host->Push(Plain(THostEvent::kFocusLost));
    TEvent e;
    data->GetEvent(&e);
    ASSERT_EQ(e.type, TEvent::kActivate);
    ASSERT_EQ(e.code, 0);
    for (int i = 0; i < 120; ++i)
        data->GetEvent(&e);
    ASSERT_EQ(host->mSleeps.size(), 120u);
    EXPECT_EQ(host->mSleeps[0], 10u);
    EXPECT_EQ(host->mSleeps[1], 20u);
    EXPECT_EQ(host->mSleeps[2], 30u);
    EXPECT_EQ(host->mSleeps[98], 990u);
    EXPECT_EQ(host->mSleeps[99], 1000u);  // the hundredth idle call
    EXPECT_EQ(host->mSleeps[119], 1000u);

    host->Push(Plain(THostEvent::kFocusGained));
    data->GetEvent(&e);
    ASSERT_EQ(e.type, TEvent::kActivate);
    ASSERT_EQ(e.code, 1);
    data->GetEvent(&e);  // the first idle call after activation sleeps nothing
    EXPECT_EQ(host->mSleeps.size(), 120u);

    host->Push(Plain(THostEvent::kMinimized));
    data->GetEvent(&e);
    data->GetEvent(&e);
    ASSERT_EQ(host->mSleeps.size(), 121u);
    EXPECT_EQ(host->mSleeps.back(), 10u);  // starts again from the bottom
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
