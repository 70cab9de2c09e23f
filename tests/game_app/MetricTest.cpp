// Usage-metric lines: the event name, the local timestamp, the arguments, and the appending to the per-user file.
#include "AppTestSupport.h"
#include "TestSupport.h"

#include "app/Metric.h"
#include "files/TFile.h"
#include "platform/TPlatform.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace {

// FixedTime takes no arguments, so the time it has to give is kept here, where FixedClock sets it.
std::tm sFixedTime;

std::tm FixedTime() { return sFixedTime; }

// The timestamp's clock reads the given local time while this lives.
struct FixedClock {
    // Fills the shared time first and installs the source last. Only one FixedClock should live at
    // a time: they share sFixedTime, and the first one destroyed removes the source for both.
    FixedClock(int year, int month, int day, int hour, int minute, int second) {
        // Clears the fields that are not set below, such as the weekday, so nothing is left from
        // an earlier clock.
        sFixedTime = std::tm();
        // std::tm counts years from 1900 and months from 0: March 2007 is stored as 107 and 2.
        sFixedTime.tm_year = year - 1900;
        sFixedTime.tm_mon = month - 1;
        sFixedTime.tm_mday = day;
        sFixedTime.tm_hour = hour;
        sFixedTime.tm_min = minute;
        sFixedTime.tm_sec = second;
        Metric::SetClockSource(&FixedTime);
    }
    // Removes the source even when a failed ASSERT leaves the test early, so later tests do not
    // get the fixed time.
    ~FixedClock() { Metric::SetClockSource(nullptr); }
};

// Configuration values are strings, so the switch is stored as "1" or "0".
void StoreMetrics(bool on) {
    TPlatform::SetConfig(str("store_metrics"), str(on ? "1" : "0"));
}

// The per-user folder belongs to the running engine, so this is called only inside
// RunWithShippedAssets.
std::string MetricsFilePath() {
    return TFile::TranslateResource(Metric::METRIC_FILE, false).c_str();
}

std::string MetricsFile() {
    return zvtest::ReadFile(MetricsFilePath());
}

// Puts one argument of each kind on a line and compares the whole file, so separators, quoting and
// the final newline are checked together.
TEST(MetricLine, SessionLineStartsWithTheQuotedNameThenTimestampThenArguments) {
    apptest::RunWithShippedAssets([](TPlatform*, TWindowManager*) {
        StoreMetrics(true);
        FixedClock clock(2007, 3, 7, 15, 4, 5);
        Metric line(Metric::kSessionData);
        line.AddVersion();
        // The largest 32-bit unsigned value; written as signed it would come out as -1.
        line.AddArgument(4294967295u);
        line.AddArgument(int32_t(-3));
        line.AddArgument(true);
        line.AddArgument(false);
        // Holds both characters that matter to the format: the inner quotes must be doubled, and
        // the comma must stay inside the quoted text.
        line.AddArgument(str("Ann \"the Bold\", Esq."));
        // A string literal converts to bool more readily than to a class type, so this call must
        // have an overload of its own kind to give "" and not 1.
        line.AddArgument("");
        line.WriteMetric();
        std::string version = TPlatform::GetConfig(str(TPlatform::kGameVersion)).c_str();
        // With an empty version the comparison below could pass without showing that the version
        // was written.
        ASSERT_FALSE(version.empty());
        EXPECT_EQ(MetricsFile(), "\"SessionData\", 03/07/2007 03:04:05 PM, " + version +
                                     ", 4294967295, -3, 1, 0, \"Ann \"\"the Bold\"\", Esq.\", \"\"\n");
    });
}

// The hours around the changes of the twelve-hour clock: 12 stays 12 PM, 13 becomes 01 PM, but
// midnight is expected as 00 AM and not as 12 AM.
TEST(MetricLine, TimestampPrintsTwelveHourClockWithAmBeforeNoon) {
    apptest::RunWithShippedAssets([](TPlatform*, TWindowManager*) {
        const struct {
            int year, month, day, hour, minute, second;
            const char* stamp;
        } cases[] = {
            {2007, 3, 7, 0, 30, 0, "03/07/2007 00:30:00 AM"},
            {2007, 3, 7, 11, 59, 59, "03/07/2007 11:59:59 AM"},
            {2007, 3, 7, 12, 30, 0, "03/07/2007 12:30:00 PM"},
            {2007, 3, 7, 13, 0, 0, "03/07/2007 01:00:00 PM"},
            {2007, 3, 7, 23, 59, 1, "03/07/2007 11:59:01 PM"},
            {1999, 12, 31, 9, 8, 7, "12/31/1999 09:08:07 AM"},
            {2024, 1, 1, 0, 0, 0, "01/01/2024 00:00:00 AM"},
        };
        for (const auto& c : cases) {
            // Made anew for each row and destroyed at the end of it, which resets the source
            // between rows.
            FixedClock clock(c.year, c.month, c.day, c.hour, c.minute, c.second);
            Metric line(Metric::kProgress15);
            // GetText starts with a separator that the line in the file does not have, so the
            // expected text begins with a comma here.
            EXPECT_EQ(std::string(line.GetText().c_str()), std::string(", \"Progress-15\", ") + c.stamp);
        }
    });
}

// Needs no engine, as only the name lookup is used. Types 0 to 8 have names; 9, just past the end,
// 99 and -1 must give an empty one.
TEST(MetricLine, EventNamesFollowTheTableAndUnknownEventsHaveNone) {
    const struct {
        int type;
        const char* name;
    } cases[] = {
        {0, "SessionData"},       {1, "LevelCompleteAdventure"}, {2, "SpeedRoundAdventure"},
        {3, "PatternCreator"},    {4, "PatternLibrary"},         {5, "Progress-15"},
        {6, "Progress-30"},       {7, "Progress-40"},            {8, "Progress-59"},
        {9, ""},                  {99, ""},                      {-1, ""},
    };
    for (const auto& c : cases) {
        Metric line(static_cast<Metric::EEventType>(c.type));
        EXPECT_STREQ(line.GetEventType().c_str(), c.name) << c.type;
    }
}

// An editor action sets one of two flags and a market action one of four. The first market flag
// stays 0 in these rows: action 0 sets the second, action 2 the fourth. An action outside the
// range adds no arguments at all, rather than a row of zeros.
TEST(MetricLine, EditorAndMarketActionsCarryOneFlagEachAndOtherActionsNone) {
    apptest::RunWithShippedAssets([](TPlatform*, TWindowManager*) {
        FixedClock clock(2007, 3, 7, 15, 4, 5);
        const std::string stamp = "03/07/2007 03:04:05 PM";
        const struct {
            bool editor;
            int action;
            const char* arguments;
        } cases[] = {
            {true, 0, ", 1, 0"},         {true, 1, ", 0, 1"},         {true, 5, ""},
            {true, -1, ""},              {false, 0, ", 0, 1, 0, 0"},  {false, 1, ", 0, 0, 1, 0"},
            {false, 2, ", 0, 0, 0, 1"},  {false, 3, ""},              {false, -1, ""},
        };
        for (const auto& c : cases) {
            Metric line = c.editor ? Metric::ForEditorAction(c.action) : Metric::ForMarketAction(c.action);
            std::string name = c.editor ? "PatternCreator" : "PatternLibrary";
            EXPECT_EQ(std::string(line.GetText().c_str()), ", \"" + name + "\", " + stamp + c.arguments)
                << name << " " << c.action;
        }
    });
}

// The first line has no arguments and so ends right after its timestamp. The second must follow it
// without replacing it.
TEST(MetricFile, EachWriteAppendsOneWholeLine) {
    apptest::RunWithShippedAssets([](TPlatform*, TWindowManager*) {
        StoreMetrics(true);
        FixedClock clock(2007, 3, 7, 15, 4, 5);
        Metric first(Metric::kPatternCreator);
        first.WriteMetric();
        Metric second(Metric::kSpeedRoundAdventure);
        second.AddArgument(int32_t(2));
        second.WriteMetric();
        EXPECT_EQ(MetricsFile(),
                  "\"PatternCreator\", 03/07/2007 03:04:05 PM\n"
                  "\"SpeedRoundAdventure\", 03/07/2007 03:04:05 PM, 2\n");
    });
}

// Tries the shipped default and then an explicit "0", writing the same Metric object each time;
// neither may even create the file.
TEST(MetricFile, NothingIsWrittenWhileStoringIsOff) {
    apptest::RunWithShippedAssets([](TPlatform*, TWindowManager*) {
        // The shipped settings keep it off.
        EXPECT_FALSE(Metric::IsStoring());
        Metric line(Metric::kSessionData);
        line.WriteMetric();
        EXPECT_FALSE(TFile::Exists(Metric::METRIC_FILE));
        StoreMetrics(false);
        line.WriteMetric();
        EXPECT_FALSE(TFile::Exists(Metric::METRIC_FILE));
    });
}

TEST(MetricFile, UnwritableFileLosesTheLineSilently) {
    apptest::RunWithShippedAssets([](TPlatform*, TWindowManager*) {
        StoreMetrics(true);
        // A folder where the file should be: no opening can succeed.
        std::string path = MetricsFilePath();
        ASSERT_FALSE(path.empty());
        // The folder takes the exact path of the metrics file.
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        // Capturing starts before the line is built, so a message from any stage of it would be
        // caught.
        testing::internal::CaptureStderr();
        Metric line(Metric::kSessionData);
        line.WriteMetric();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        struct stat info;
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        // The write must also leave what stands at the path alone: it is still a folder.
        EXPECT_TRUE(S_ISDIR(info.st_mode));
    });
}

}  // namespace
