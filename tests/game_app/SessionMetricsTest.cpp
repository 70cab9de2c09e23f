// The session's usage metrics: play-time milestones over a driven timer, the summary and progress lines, and the stored total play time.
#include "AppTestSupport.h"
#include "TestSupport.h"
#include "WindowsTestSupport.h"

#include "app/Metric.h"
#include "app/TSessionMetrics.h"
#include "app/TSettings.h"
#include "board/TTile.h"
#include "files/TFile.h"
#include "platform/TPlatform.h"
#include "tasks/TTaskList.h"
#include "prefs/TPrefs.h"
#include "progress/GameState.h"
#include "progress/Ranking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using apptest::RunWithShippedAssets;

namespace {

// Drives the session metrics with a hand-set timer and a fixed wall clock, so that due times,
// stored totals and whole output lines can be compared exactly. A test makes a MetricsWorld, which
// saves the earlier total and the storing switch before the settings exist, then a TSessionMetrics
// that reads them. Milestone tests call Start, move the timer and call Pass; the total is tested
// through Finish, and the line tests build a line without starting a session. Configuration, clock
// source and settings instance are shared state, so the world sets them up for each case and takes
// the last two down again.
std::tm FixedTime() {
    std::tm t = std::tm();
    // tm_year counts from 1900 and tm_mon from 0, so 107 and 2 mean March 2007. The lines print
    // this time as 03/07/2007 03:04:05 PM.
    t.tm_year = 2007 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 7;
    t.tm_hour = 15;
    t.tm_min = 4;
    t.tm_sec = 5;
    return t;
}

// The settings, a fixed timestamp and metrics on or off around a test body.
struct MetricsWorld {
    // The total play time of earlier sessions is saved before the settings come.
    explicit MetricsWorld(bool storing, int storedTotal = 0) {
        // Written for both values, because the cases of a table share one engine run and a "1"
        // from the case before would otherwise still be set.
        TPlatform::SetConfig(str("store_metrics"), str(storing ? "1" : "0"));
        Metric::SetClockSource(&FixedTime);
        {
            // The block closes this store before CreateSettings opens the one the tests use, so
            // the settings start from the saved total.
            TPrefs earlier(true);
            // User index -1 is the place for values that belong to no profile; StoredTotal reads
            // the same index back.
            earlier.SetInt(str("metric_totaltime"), storedTotal, -1, true);
        }
        TSettings::CreateSettings();
    }
    ~MetricsWorld() {
        TSettings::DeleteSettings();
        // The clock source is static and would otherwise stay set for whatever runs after this
        // world.
        Metric::SetClockSource(nullptr);
    }
    // Goes through the instance on each call, so it may be used only while the settings made by
    // the constructor exist.
    TPrefs* Prefs() const { return TSettings::GetInstance()->mPrefs; }
    // The fallback -999 is no possible total, so a missing key cannot pass for a stored 0.
    int StoredTotal() const { return Prefs()->GetInt(str("metric_totaltime"), -999, -1); }
};

// Collects the event names of the lines instead of writing them.
struct Recorder {
    std::vector<std::string> events;
    TSessionMetrics::TWriter Writer() {
        // The writer holds a pointer to this Recorder, which must therefore outlive the metrics
        // and stay where it is. The tests declare it before the metrics, so it is destroyed after
        // them. The name is copied into a std::string, and nothing refers to the line afterwards.
        return [this](Metric& line) { events.push_back(line.GetEventType().c_str()); };
    }
};

std::string Version() {
    // Read from the configuration, so the expected lines hold for whatever version the assets
    // carry.
    return TPlatform::GetConfig(str(TPlatform::kGameVersion)).c_str();
}

TEST(SessionMilestones, EachPassWritesAtMostTheFirstMilestoneReachedAndNotYetPassed) {
    const struct {
        const char* what;
        int stored;
        bool storing;
        // The milestones fall at 900, 1800, 2700 and 3540 s of stored time plus session time. With
        // 1000 s stored, Progress-30 needs 1800 - 1000 = 800 s, so a pass at 799999 ms writes
        // nothing and one at 800000 ms writes it. At 1699999 ms the sum is still just short of
        // 2700 s.
        std::vector<uint32_t> passMs;        // the timer at each pass
        std::vector<std::string> written;   // the event written by each pass, "" for none
    } cases[] = {
        {"1000 s stored: 15 passed, 30 in the pass past 1799 s", 1000, true,
         {0, 799000, 799999, 800000, 800500, 1699999},
         {"", "", "", "Progress-30", "", ""}},
        {"4000 s stored: every milestone passed", 4000, true, {0, 1000000, 4000000}, {"", "", ""}},
        {"0 stored, the timer jumps past two: one line a pass, rising", 0, true,
         {0, 2000000, 2000001, 2000002, 2700000, 3539999, 3540000, 3600000},
         {"", "Progress-15", "Progress-30", "", "Progress-40", "", "Progress-59", ""}},
        {"899 s stored: 15 is not yet passed", 899, true, {0, 999, 1000}, {"", "", "Progress-15"}},
        {"900 s stored: 15 is passed", 900, true, {0, 899999, 900000}, {"", "", "Progress-30"}},
        {"3539 s stored: only the last one left", 3539, true, {0, 1000, 2000}, {"", "Progress-59", ""}},
        {"metrics off", 0, false, {0, 1000000, 2000000, 3000000, 4000000}, {"", "", "", "", ""}},
    };
    RunWithShippedAssets([&](TPlatform*, TWindowManager*) {
        for (const auto& c : cases) {
            // Each case starts again at timer 0, before Start takes the beginning of the session.
            wintest::DrivenTime time(0);
            MetricsWorld world(c.storing, c.stored);
            Recorder recorder;
            TSessionMetrics metrics(recorder.Writer());
            metrics.Start();
            EXPECT_EQ(metrics.StoredTotal(), c.stored) << c.what;
            // Start itself writes nothing, even with 4000 s stored, where every milestone already
            // lies behind.
            EXPECT_TRUE(recorder.events.empty()) << c.what;
            std::vector<std::string> written;
            for (uint32_t ms : c.passMs) {
                time.Set(ms);
                size_t before = recorder.events.size();
                metrics.Pass();
                // A jump past two milestones must not write both in one pass: at 2000000 ms from 0
                // stored, 15 and 30 are both reached, but 30 has to wait for the next pass.
                ASSERT_LE(recorder.events.size(), before + 1) << c.what;
                // One entry goes in for each pass, "" where nothing was written, so the two
                // vectors line up by pass and a difference shows which one went wrong.
                written.push_back(recorder.events.size() > before ? recorder.events.back() : "");
            }
            EXPECT_EQ(written, c.written) << c.what;
        }
    });
}

TEST(SessionMilestones, NextMilestoneWakesTheRestingEventPumpWhenItFallsDue) {
    const struct {
        int stored;
        bool storing;
        uint32_t nowMs;
        // Milliseconds left at nowMs, 0 when overdue and -1 when no milestone is left or metrics
        // are off. With 3539 s stored the last one falls at 1000 ms, so at 1500 ms the answer is 0
        // and not -500.
        int32_t due;       // before the pass at nowMs
        // For 1000 s stored, 2700 s is reached at timer 1700000 ms; seen from 800000 ms that
        // leaves 900000.
        int32_t dueAfter;  // after it
    } cases[] = {
        {1000, true, 0, 800000, 800000},
        {1000, true, 799999, 1, 1},
        {1000, true, 800000, 0, 900000},  // 30 written: 40 is next, at 2700 s
        {0, true, 0, 900000, 900000},
        {3539, true, 1500, 0, -1},         // the last one written: nothing more to wake for
        {4000, true, 0, -1, -1},
        {1000, false, 0, -1, -1},
    };
    RunWithShippedAssets([&](TPlatform* p, TWindowManager*) {
        for (const auto& c : cases) {
            wintest::DrivenTime time(0);
            MetricsWorld world(c.storing, c.stored);
            Recorder recorder;
            // Taken before the metrics exist, as the yardstick for what they add to the task list
            // and for its state once they are gone.
            int32_t before = p->GetTaskList()->TimeUntilDue();
            {
                TSessionMetrics metrics(recorder.Writer());
                metrics.Start();
                time.Set(c.nowMs);
                EXPECT_EQ(metrics.TimeUntilNextMilestone(), c.due) << c.stored << " at " << c.nowMs;
                // The platform's tasks, which the pump sleeps for, are due no later.
                if (c.due >= 0) {
                    // A negative reading means that no task was waiting. It must stay out of
                    // std::min, where it would win over any real due time.
                    EXPECT_EQ(p->GetTaskList()->TimeUntilDue(), before < 0 ? c.due : std::min(before, c.due));
                }
                metrics.Pass();
                EXPECT_EQ(metrics.TimeUntilNextMilestone(), c.dueAfter) << c.stored << " at " << c.nowMs;
            }
            // Gone with its owner.
            EXPECT_EQ(p->GetTaskList()->TimeUntilDue(), before);
        }
    });
}

TEST(SessionTotal, FinishAddsTheSessionsWholeSecondsOnlyWhileStoring) {
    const struct {
        bool storing;
        int stored;
        // Part seconds are dropped: 62999 ms count as 62 s, giving 1000 + 62 = 1062, and 999 ms
        // add nothing though the line is still written. In the last case 4000 s would overrun the
        // 647 s left below the int limit.
        uint32_t sessionMs;
        int total;
        size_t lines;
    } cases[] = {
        {true, 1000, 62999, 1062, 1},
        {true, 0, 999, 0, 1},
        {false, 1000, 62999, 1000, 0},
        {true, 2147483000, 4000000, 2147483647, 1},  // a total at its limit stays there
    };
    RunWithShippedAssets([&](TPlatform*, TWindowManager*) {
        for (const auto& c : cases) {
            wintest::DrivenTime time(0);
            MetricsWorld world(c.storing, c.stored);
            Recorder recorder;
            TSessionMetrics metrics(recorder.Writer());
            metrics.Start();
            time.Set(c.sessionMs);
            // Pass is not called here, so a recorded line can come from Finish alone, even for the
            // session that runs beyond several milestones.
            metrics.Finish();
            EXPECT_EQ(world.StoredTotal(), c.total) << c.stored;
            ASSERT_EQ(recorder.events.size(), c.lines);
            if (c.lines) {
                EXPECT_EQ(recorder.events[0], "SessionData");
            }
            // The total is on disk: a fresh store reads it back.
            TPrefs reread(false);
            EXPECT_EQ(reread.GetInt(str("metric_totaltime"), -999, -1), c.total) << c.stored;
        }
    });
}

TEST(SessionLines, SummaryCarriesTheCurrentProfilesSessionTimesAndTheSettingsFlags) {
    RunWithShippedAssets([](TPlatform*, TWindowManager*) {
        // Starts at an odd value to make the timer field easy to recognise: it appears in the line
        // as 754321, in milliseconds, while the profile times appear in seconds.
        wintest::DrivenTime time(754321);
        MetricsWorld world(true);
        TSettings* settings = TSettings::GetInstance();
        settings->CreateNewUser(str("Ann"));
        settings->CreateNewUser(str("Bob"));
        const struct {
            const char* key;
            // Milliseconds, shown as whole seconds: Ann's 61999, 2500, 999 and 125000 become 61,
            // 2, 0 and 125. Bob has 5000 throughout, so a value taken from the wrong profile
            // stands out.
            int ann, bob;
        } counters[] = {
            {"metric_adventure_sessiontime", 61999, 5000},
            {"metric_classic_sessiontime", 2500, 5000},
            {"metric_help_sessiontime", 999, 5000},
            {"metric_menu_sessiontime", 125000, 5000},
        };
        for (const auto& c : counters) {
            world.Prefs()->SetInt(str(c.key), c.ann, 0, false);
            world.Prefs()->SetInt(str(c.key), c.bob, 1, false);
        }
        // Creating Bob made him current, so Ann has to be chosen again. The flags are set after
        // the switch, so nothing the switch does can change them.
        settings->SetCurrentUser(0);
        settings->mSfxMuted = true;
        settings->mMusicMuted = false;
        settings->mTutorialsOn = true;

        Metric line = TSessionMetrics().SummaryLine();
        // After the timer come adventure and classic seconds, the effects mute, music mute and
        // tutorials flags, a 0 that this test does not vary, then help and menu seconds.
        EXPECT_EQ(std::string(line.GetText().c_str()),
                  ", \"SessionData\", 03/07/2007 03:04:05 PM, " + Version() + ", 754321, 61, 2, 1, 0, 1, 0, 0, 125");

        settings->SetCurrentUser(1);
        settings->mSfxMuted = false;
        settings->mMusicMuted = true;
        settings->mTutorialsOn = false;
        line = TSessionMetrics().SummaryLine();
        EXPECT_EQ(std::string(line.GetText().c_str()),
                  ", \"SessionData\", 03/07/2007 03:04:05 PM, " + Version() + ", 754321, 5, 5, 0, 1, 0, 0, 5, 5");
    });
}

TEST(SessionLines, ProgressLineCarriesTheCurrentProfilesRecordInOrder) {
    RunWithShippedAssets([](TPlatform*, TWindowManager*) {
        MetricsWorld world(true);
        GameState::BuildRankings();
        TSettings* settings = TSettings::GetInstance();
        settings->CreateNewUser(str("Ann"));
        const struct {
            const char* key;
            int value;
        } counters[] = {
            {"metric_adventure_playtime", 3601000},
            {"metric_classic_playtime", 59999},
            {"metric_appraisalsbought", 3},
            {"metric_patternscreated", 4},
            {"metric_patternsshared", 5},
            {"metric_patternsdownloaded", 6},
            {"metric_patternsplayed", 7},
        };
        for (const auto& c : counters)
            world.Prefs()->SetInt(str(c.key), c.value, 0, false);
        GameState* progress = settings->mGameState;
        // The profile's record is dereferenced next, so a null one has to end the test here.
        ASSERT_NE(progress, nullptr);
        progress->mNumberBeaten = 12;
        progress->mCurrentRanking = 2;
        // Shows as 3 in the expected line: ten of the slots are not counted as purchases.
        progress->mSlotsPurchased = 13;
        const int kCamera = 80;
        progress->mCollectionSlots[0] = Tile(kCamera, 0);
        int amount = TTile::GetAppraisalAmount(kCamera, 0);
        // With an amount of 0 the line would look the same whether or not the filled slot was
        // counted.
        ASSERT_GT(amount, 0);
        std::string ranking = GameState::GetRanking(2)->GetName().c_str();
        ASSERT_FALSE(ranking.empty());

        Metric line = TSessionMetrics().ProgressLine(Metric::kProgress40);
        // The play times are cut to whole seconds, 3601000 to 3601 and 59999 to 59. The values 3
        // to 7 at the end differ from each other, so two swapped counters would fail.
        EXPECT_EQ(std::string(line.GetText().c_str()), ", \"Progress-40\", 03/07/2007 03:04:05 PM, 12, 3601, 59, \"" +
                                                           ranking + "\", " + std::to_string(amount) +
                                                           ", 3, 3, 4, 5, 6, 7");

        // A profile that has not earned a ranking yet shows the first one.
        progress->mCurrentRanking = -1;
        line = TSessionMetrics().ProgressLine(Metric::kProgress15);
        std::string first = GameState::GetRanking(0)->GetName().c_str();
        EXPECT_NE(std::string(line.GetText().c_str()).find(", 12, 3601, 59, \"" + first + "\", "), std::string::npos)
            << line.GetText().c_str();
    });
}

TEST(SessionLines, DefaultWriterAppendsToTheMetricsFile) {
    RunWithShippedAssets([](TPlatform*, TWindowManager*) {
        wintest::DrivenTime time(0);
        MetricsWorld world(true);
        TSessionMetrics metrics;
        metrics.Start();
        // Nothing is stored, so 900000 ms is exactly the first milestone and the one Pass writes
        // Progress-15.
        time.Set(900000);
        metrics.Pass();
        metrics.Finish();
        std::string file = zvtest::ReadFile(TFile::TranslateResource(Metric::METRIC_FILE, false).c_str());
        // rfind with position 0 matches at the start alone, so the file must begin with this line.
        // The leading ", " of GetText is absent in the file.
        EXPECT_EQ(file.rfind("\"Progress-15\", 03/07/2007 03:04:05 PM, ", 0), 0u) << file;
        // The newline in the pattern requires the summary to start a line of its own after the
        // milestone.
        size_t summary = file.find("\n\"SessionData\", ");
        ASSERT_NE(summary, std::string::npos) << file;
        // The first newline after the summary is the file's last character, so the summary is the
        // last line and is properly ended.
        EXPECT_EQ(file.find('\n', summary + 1), file.size() - 1) << file;
    });
}

}  // namespace
