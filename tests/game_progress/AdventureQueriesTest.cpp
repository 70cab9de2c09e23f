// The course of the adventure from a profile's progress: the next level, location progress, due stories, tutorials and tips.
#include "ProgressTestSupport.h"

#include "progress/Blurb.h"
#include "progress/DisplayCase.h"
#include "progress/GameState.h"
#include "progress/Level.h"
#include "progress/RandomSeed.h"
#include "progress/StoryPoint.h"
#include "progress/Tutorial.h"
#include "prefs/TPrefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

using progresstest::OpenPrefs;
using progresstest::Rows;
using progresstest::RunProgress;

namespace {

// The tables for one test, over a profile-less record.
void WithProgress(const Rows& strings, const std::function<void(GameState&)>& body) {
    // RunProgress is handed the strings and runs the lambda, in which the static tables are built
    // first because the level, story, tutorial and tip queries of GameState answer from them.
    RunProgress(strings, [&] {
        GameState::CreateGameTables();
        {
            // The inner block ends the life of g and then of prefs before DeleteGameState runs.
            // The order of the two declarations matters as well: g is given the raw pointer of
            // prefs, and being declared later it is destroyed first.
            auto prefs = OpenPrefs();
            GameState g(prefs.get());
            body(g);
        }
        GameState::DeleteGameState();
    });
}

// Shorthand for tests that look up no display strings; it passes an empty Rows to the overload
// above.
void WithProgress(const std::function<void(GameState&)>& body) {
    WithProgress(Rows(), body);
}

// A null level becomes "(none)", so a missing level fails a path comparison with a readable
// message instead of being dereferenced.
std::string PathOf(const Level* level) {
    return level ? level->mPath.c_str() : "(none)";
}

// Taking the array by reference lets N be deduced, so the copy covers the whole array. As a vector
// it can be compared and printed by the test macros in one step, which shows stray writes in any
// entry.
template <int N>
std::vector<int32_t> Entries(const int32_t (&ids)[N]) {
    return std::vector<int32_t>(ids, ids + N);
}

}  // namespace

// The expected rows follow one rule. Once the tutorial is seen, a speed round comes up when the
// days won are a multiple of three and the speed rounds played are exactly one short of a third of
// them. With 6 won, 6 / 3 - 1 = 1, so 1 played gives speed_02, while 0 played gives level_007: a
// round that was skipped is not caught up. Otherwise the next story day is the days won plus one.
TEST(NextLevel, FollowsTheTutorialTheDaysWonAndTheSpeedRoundsPlayed) {
    WithProgress([](GameState& g) {
        struct Case {
            bool tutorialSeen;
            int beaten, speedPlayed;
            const char* path;
        } cases[] = {
            {false, 0, 0, "levels/tutorial/tutorial.xml"},
            {false, 3, 0, "levels/tutorial/tutorial.xml"},
            {false, 50, 9, "levels/tutorial/tutorial.xml"},
            {true, 0, 0, "levels/level_001.xml"},
            {true, 2, 0, "levels/level_003.xml"},
            {true, 3, 0, "levels/speed/speed_01.xml"},
            {true, 3, 1, "levels/level_004.xml"},
            {true, 4, 0, "levels/level_005.xml"},
            {true, 6, 0, "levels/level_007.xml"},
            {true, 6, 1, "levels/speed/speed_02.xml"},
            {true, 6, 2, "levels/level_007.xml"},
            {true, 9, 2, "levels/speed/speed_03.xml"},
            {true, 10, 3, "levels/level_011.xml"},
            {true, 45, 14, "levels/speed/speed_15.xml"},
            {true, 48, 14, "levels/level_049.xml"},
            {true, 48, 15, "levels/speed/speed_16.xml"},
            {true, 48, 16, "levels/level_049.xml"},
            {true, 49, 15, "levels/level_050.xml"},
            {true, 49, 16, "levels/level_050.xml"},
            // A count below the range in memory still gives a story day.
            {true, -1, 0, "levels/level_001.xml"},
        };
        for (const Case& c : cases) {
            // One GameState serves all the rows, so the three fields the choice depends on are set
            // afresh and no row leans on the one before.
            g.mTutorialSeen = c.tutorialSeen;
            g.mNumberBeaten = c.beaten;
            g.mSpeedLevelsPlayed = c.speedPlayed;
            const Level* level = g.GetLevel();
            std::string what = std::to_string(c.beaten) + " won, " + std::to_string(c.speedPlayed) + " speed played, " +
                               (c.tutorialSeen ? "tutorial seen" : "tutorial not seen");
            EXPECT_EQ(PathOf(level), c.path) << what;
            // The next check dereferences level, so a null one ends the test here; the path check
            // has by then reported the row as "(none)".
            ASSERT_TRUE(level) << what;
            // IsNextLevelSpeedRound must agree with the level GetLevel returns for the same
            // progress. The tutorial rows expect false, even with 3 days won and no speed round
            // played.
            EXPECT_EQ(g.IsNextLevelSpeedRound(), level->mType == kLevelSpeed) << what;
        }
    });
}

// With fifty or more days won the next level is a random draw from days 41 to 50, and a speed
// round no longer comes up.
TEST(NextLevel, WithEveryDayWonReplaysOneOfTheLastTen) {
    WithProgress([](GameState& g) {
        g.mTutorialSeen = true;
        // 50 is the first count with nothing left to win; 51 and 400 show that counts beyond the
        // table are handled the same way and do not become a level number.
        for (int beaten : {50, 51, 400}) {
            g.mNumberBeaten = beaten;
            std::set<std::string> paths;
            // A list of fixed seeds makes the draws repeatable, and 300 of them are plenty to meet
            // all ten levels: with an even draw, the chance of missing a given one is 0.9 to the
            // power 300.
            for (uint32_t seed = 0; seed < 300; ++seed) {
                RandomSeed::Scope fixed(seed);
                paths.insert(PathOf(g.GetLevel()));
                EXPECT_FALSE(g.IsNextLevelSpeedRound());
            }
            std::set<std::string> lastTen;
            // The days are all of two digits, so a single "0" in front gives the three-digit form
            // of the file names, such as level_041.
            for (int day = 41; day <= 50; ++day)
                lastTen.insert("levels/level_0" + std::to_string(day) + ".xml");
            // Comparing whole sets catches both a level that is not drawn and one from outside the
            // last ten.
            EXPECT_EQ(paths, lastTen) << beaten << " won";
        }
    });
}

// A win counts when the path is exactly that of a story level. The new entry goes at the index of
// the old count and holds the level's zero-based row: with 3 won, level_004 writes 3 at entry 3
// and the count becomes 4.
TEST(NextLevel, OnlyStoryWinsAreRecordedAndNeverPastTheFiftieth) {
    WithProgress([](GameState& g) {
        struct Case {
            const char* path;
            bool story;
            int beatenBefore;
            int beatenAfter;
            int recordedRow;  // at entry beatenBefore; -1 none
        } cases[] = {
            {"levels/level_004.xml", true, 3, 4, 3},
            {"levels/level_001.xml", true, 0, 1, 0},
            {"levels/level_050.xml", true, 49, 50, 49},
            // Replays with all fifty won leave the list whole.
            {"levels/level_045.xml", true, 50, 50, -1},
            {"levels/speed/speed_01.xml", false, 3, 3, -1},
            {"levels/tutorial/tutorial.xml", false, 0, 0, -1},
            {"levels/classic_pyramid.xml", false, 5, 5, -1},
            {"user:My board.xml", false, 5, 5, -1},
            {"LEVELS/LEVEL_004.XML", false, 3, 3, -1},
            {"", false, 3, 3, -1},
        };
        for (const Case& c : cases) {
            // -1 marks a free entry. Refilling the list for each row keeps an earlier win from
            // hiding a missing or misplaced write.
            std::fill(std::begin(g.mLevelsBeaten), std::end(g.mLevelsBeaten), -1);
            g.mNumberBeaten = c.beatenBefore;
            // The expectation is taken from the cleared list and changed in at most one place, so
            // the later comparison also proves that the other entries were left alone.
            std::vector<int32_t> expected = Entries(g.mLevelsBeaten);
            if (c.recordedRow >= 0)
                expected[size_t(c.beatenBefore)] = c.recordedRow;
            // LevelExists recognises story levels alone: speed rounds, the tutorial, classic and
            // user boards, an upper-case path and an empty path all give false, and SaveAsBeaten
            // then changes nothing.
            EXPECT_EQ(g.LevelExists(c.path), c.story) << c.path;
            g.SaveAsBeaten(c.path);
            EXPECT_EQ(g.mNumberBeaten, c.beatenAfter) << c.path;
            EXPECT_EQ(Entries(g.mLevelsBeaten), expected) << c.path;
        }
        // The number returned is the zero-based row in the level table, not the day in the file
        // name: level_017 gives 16.
        EXPECT_EQ(GameState::GetLevelNumber("levels/level_017.xml"), 16);
        g.mSpeedLevelsPlayed = 4;
        g.IncrementSpeedLevelsPlayed();
        EXPECT_EQ(g.mSpeedLevelsPlayed, 5);
    });
}

// The three queries share mLocationWins. A location opens when the row before it has its required
// wins, while the days left and the current name come from the first row still short of them.
TEST(Locations, WinsPerRowOpenLocationsAndNameThePlaceBeingPlayed) {
    // The place names are looked up as strings under "citymap_", the key and "_friendly", so the
    // test supplies one for each of the eight places, in row order.
    Rows names;
    for (const char* key : {"grammasattic", "yardsale", "fleamarket", "antiqueshop", "estatesale", "texasauction",
                            "bidhalls", "endauction"})
        names.push_back({std::string("citymap_") + key + "_friendly", std::string("at ") + key});
    WithProgress(names, [](GameState& g) {
        struct Case {
            std::vector<int32_t> wins;  // rows 0..7
            std::set<int> open;
            // The wins still missing in the first unfinished row: with 9 and 3 wins, row 0 is full
            // and row 1 needs 7 - 3 = 4 more. Row 6 needs 8 rather than 7, so 7 wins there leave
            // 1. With no unfinished row the answer is 0 and the name is empty.
            int daysForNext;
            const char* current;
        } cases[] = {
            {{0, 0, 0, 0, 0, 0, 0, 0}, {0}, 7, "at grammasattic"},
            {{6, 0, 0, 0, 0, 0, 0, 0}, {0}, 1, "at grammasattic"},
            {{7, 0, 0, 0, 0, 0, 0, 0}, {0, 1}, 7, "at yardsale"},
            {{9, 3, 0, 0, 0, 0, 0, 0}, {0, 1}, 4, "at yardsale"},
            {{7, 7, 7, 7, 7, 7, 7, 0}, {0, 1, 2, 3, 4, 5, 6}, 1, "at bidhalls"},
            {{7, 7, 7, 7, 7, 7, 8, 0}, {0, 1, 2, 3, 4, 5, 6, 7}, 0, ""},
            // Rows are looked at on their own: a later full row opens its
            // location while the first unfinished row is still the one played.
            {{0, 0, 7, 0, 0, 0, 0, 0}, {0, 3}, 7, "at grammasattic"},
        };
        for (const Case& c : cases) {
            std::copy(c.wins.begin(), c.wins.end(), g.mLocationWins);
            std::set<int> open;
            // The loop goes one step past both ends, because -1 and 8 are no locations and must be
            // reported as closed.
            for (int location = -1; location <= 8; ++location) {
                if (g.CanAccessLocation(location))
                    open.insert(location);
            }
            std::string what = "wins at row 0: " + std::to_string(c.wins[0]) + ", row 2: " + std::to_string(c.wins[2]);
            EXPECT_EQ(open, c.open) << what;
            EXPECT_EQ(g.GetDaysForNextLocation(), c.daysForNext) << what;
            EXPECT_STREQ(g.GetNameOfCurrentLocation().c_str(), c.current) << what;
        }

        // Wins are counted for rows 0 to 7. Row 7 takes a win although it requires none, and the
        // calls with 8 and -1 must leave the array untouched.
        std::fill(std::begin(g.mLocationWins), std::end(g.mLocationWins), 0);
        g.AddWinToLocation(1);
        g.AddWinToLocation(1);
        g.AddWinToLocation(7);
        g.AddWinToLocation(8);
        g.AddWinToLocation(-1);
        EXPECT_EQ(Entries(g.mLocationWins), std::vector<int32_t>({0, 2, 0, 0, 0, 0, 0, 1}));
    });
}

// The day is the sum of the wins required by the rows before the location: six rows of 7 give 42
// for location 6, and the 8 of row 6 brings location 7 to 50. Numbers outside the table get the
// full sum of 50.
TEST(Locations, EachOpensAfterTheWinsOfTheRowsBeforeIt) {
    WithProgress([](GameState&) {
        struct Case {
            int location, day;
        } cases[] = {{0, 0}, {1, 7}, {2, 14}, {3, 21}, {4, 28}, {5, 35}, {6, 42}, {7, 50}, {8, 50}, {-1, 50}};
        for (const Case& c : cases)
            EXPECT_EQ(GameState::GetMinimumLevelReq(c.location), c.day) << "location " << c.location;
    });
}

TEST(Stories, TheAtticWaitsForTheFirstPieceThenUnlocksAndDaysComeInTableOrder) {
    WithProgress([](GameState& g) {
        // Asking for the due story does not mark it as seen, so the same key comes back until
        // SaveStoryPointAsSeen is called with its id.
        auto due = [&g] {
            const StoryPoint* story = g.GetStoryPoint();
            return std::string(story ? story->mKey.c_str() : "(none)");
        };
        // With seven wins at the attic, the yard sale's story still waits
        // behind the attic's.
        g.mLocationWins[0] = 7;
        EXPECT_EQ(due(), "(none)");
        g.mLocationWins[0] = 0;
        EXPECT_EQ(due(), "(none)");

        // The piece is the first in the attic's antique list, Tile(83, 3), with the two numbers in
        // the opposite order here. Storing it in the display case is what makes the attic's story
        // due, even with no wins.
        ASSERT_TRUE(g.mDisplayCase->StoreTile(3, 83));
        EXPECT_EQ(due(), "story_unlock_grammasattic");
        g.SaveStoryPointAsSeen(g.GetStoryPoint()->mId);
        EXPECT_EQ(due(), "(none)");
        g.mLocationWins[0] = 7;
        EXPECT_EQ(due(), "story_unlock_yardsale");
        // 6 is the id of the yard sale's story, which is its index in the story table.
        g.SaveStoryPointAsSeen(6);

        // Seven wins at every row open every location; their stories come in
        // the table's order, not the map's.
        for (int row = 0; row < 6; ++row)
            g.mLocationWins[row] = 7;
        // The loop ends because each story is marked as seen before the next query; without that
        // call GetStoryPoint would keep returning the same one. The attic and the yard sale are
        // already recorded, which leaves five.
        std::vector<std::string> order;
        for (const StoryPoint* story = g.GetStoryPoint(); story; story = g.GetStoryPoint()) {
            order.push_back(story->mKey.c_str());
            g.SaveStoryPointAsSeen(story->mId);
        }
        EXPECT_EQ(order, std::vector<std::string>({"story_unlock_estatesale", "story_unlock_texasauction",
                                                   "story_unlock_fleamarket", "story_unlock_bidhalls",
                                                   "story_unlock_antiqueshop"}));
        // A day story is due when its day is the next to play, so day 50 comes up at 49 won and
        // not at 48.
        g.mNumberBeaten = 48;
        EXPECT_EQ(due(), "(none)");
        g.mNumberBeaten = 49;
        EXPECT_EQ(due(), "story_day_50");
        g.SaveStoryPointAsSeen(7);
        // With day 50 seen, the stories for day 60 and later stay back, since the next day is
        // still 50.
        EXPECT_EQ(due(), "(none)");
    });
}

// The list has 13 entries, one for each story id from 0 to 12. A new id goes into the first free
// entry, even one between used entries: 9 fills the gap after 4. An id already present changes
// nothing, and when no entry is free, the id is dropped and nothing is overwritten.
TEST(Stories, SeenIdsAreRecordedOnceInTheFreeEntries) {
    WithProgress([](GameState& g) {
        struct Case {
            std::vector<int32_t> before;
            int id;
            std::vector<int32_t> after;
        } cases[] = {
            {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, 4, {4, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
            {{4, -1, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, 9, {4, 9, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
            {{4, -1, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, 2, {4, -1, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
            // Ids of no story are not written: they would take a free entry.
            {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, 13, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
            {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, -1, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
            {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 99}, 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 99}},
        };
        for (const Case& c : cases) {
            std::copy(c.before.begin(), c.before.end(), g.mSeenStoryPoints);
            g.SaveStoryPointAsSeen(c.id);
            EXPECT_EQ(Entries(g.mSeenStoryPoints), c.after) << "id " << c.id;
        }
    });
}

// The key must match exactly: a title key, another case or an empty text gives -1. The id found is
// the tutorial's index in the table.
TEST(Tutorials, AreFoundByKeyAndGoneOnceSeen) {
    WithProgress([](GameState& g) {
        struct Case {
            const char* key;
            int id;
        } cases[] = {
            {"tutorial_normalpair", 0},
            {"tutorial_level_antiquesets", 11},
            {"tutorial_discover_editor_save", 21},
            {"tutorial_normalpair_title", -1},
            {"TUTORIAL_NORMALPAIR", -1},
            {"", -1},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(GameState::GetTutorialID(c.key), c.id) << c.key;
            // Free entries hold -1 too: an unknown key has not been seen.
            EXPECT_FALSE(g.HasSeenTutorial(c.key)) << c.key;
        }

        // GetTutorial hands out the table's own object, not a copy, so pointers can be compared.
        EXPECT_EQ(g.GetTutorial(GameState::GetTutorialID("tutorial_normalpair")), GameState::mTutorials[0]);
        g.SaveTutorialAsSeen(0);
        EXPECT_EQ(g.GetTutorial(0), nullptr);
        EXPECT_TRUE(g.HasSeenTutorial("tutorial_normalpair"));
        EXPECT_FALSE(g.HasSeenTutorial("tutorial_blockedpair"));
        EXPECT_EQ(g.GetTutorial(1), GameState::mTutorials[1]);
        // The valid ids run from 0 to 21; one step outside either end gives null, the same answer
        // as for a tutorial already seen.
        EXPECT_EQ(g.GetTutorial(-1), nullptr);
        EXPECT_EQ(g.GetTutorial(22), nullptr);

        // Stray ids never take an entry, so every tutorial can still be
        // recorded, each once.
        g.SaveTutorialAsSeen(22);
        g.SaveTutorialAsSeen(-1);
        g.SaveTutorialAsSeen(0);
        // Saving downwards, with 0 already recorded, leaves the entries out of numeric order,
        // which is why they are sorted before the comparison. The 22 entries suffice for 22
        // tutorials only if the stray and repeated calls took none.
        for (int id = 21; id >= 0; --id)
            g.SaveTutorialAsSeen(id);
        std::vector<int32_t> seen = Entries(g.mSeenTutorials);
        std::sort(seen.begin(), seen.end());
        std::vector<int32_t> all(22);
        for (int id = 0; id < 22; ++id)
            all[size_t(id)] = id;
        EXPECT_EQ(seen, all);
        for (int id = 0; id < 22; ++id)
            EXPECT_EQ(g.GetTutorial(id), nullptr) << id;
    });
}

// The newest tip goes to the front and the oldest drops off the end: after pushing 1 to 7, the
// five entries hold 7 down to 3.
TEST(Tips, NeverRepeatTheFiveRecentOnes) {
    WithProgress([](GameState& g) {
        for (int id = 1; id <= 7; ++id)
            g.PushBlurb(id);
        EXPECT_EQ(Entries(g.mRecentBlurbs), std::vector<int32_t>({7, 6, 5, 4, 3}));

        // The set has exactly five ids, which fill the whole recent list when copied. They include
        // the first and last tips of the table, 0 and 18, so a draw that mishandles either end
        // shows up.
        const std::set<int> recent = {0, 5, 13, 18, 7};
        std::copy(recent.begin(), recent.end(), g.mRecentBlurbs);
        std::set<int> drawn;
        for (uint32_t seed = 0; seed < 500; ++seed) {
            RandomSeed::Scope fixed(seed);
            // The recent list is set once before the loop, so this check relies on GetBlurb
            // leaving it alone; recording a shown tip is a separate call to PushBlurb.
            const Blurb* blurb = g.GetBlurb();
            ASSERT_TRUE(blurb);
            EXPECT_EQ(recent.count(blurb->mId), 0u) << "seed " << seed << " gave recent " << blurb->mId;
            drawn.insert(blurb->mId);
        }
        // Besides avoiding the recent tips, the draw must be able to reach all the others: 19 - 5
        // = 14 different ids over the 500 seeds.
        EXPECT_EQ(drawn.size(), 19u - recent.size());
    });
}
