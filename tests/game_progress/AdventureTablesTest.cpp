// The adventure's built-in tables: levels and speed rounds, locations, antique lists, slot prices, stories, tutorials and tips.
#include "TestSupport.h"
#include "TilePrint.h"
#include "board/Suit.h"
#include "board/TTile.h"
#include "progress/Blurb.h"
#include "progress/GameState.h"
#include "progress/Level.h"
#include "progress/StoryPoint.h"
#include "progress/Tutorial.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

// Builds the tables for one test and frees them after it.
class AdventureTables : public ::testing::Test {
protected:
    void SetUp() override { GameState::CreateGameTables(); }
    // The framework calls TearDown even when an ASSERT has ended the test body early, so the
    // static tables do not leak into the next test.
    void TearDown() override { GameState::DeleteGameState(); }
};

}  // namespace

TEST_F(AdventureTables, LevelsNameTheirLayoutsAndTheModeToPlayThem) {
    // The rows copy pointers out of the static tables, so the array has to be built in the test
    // body, after SetUp has filled them.
    struct Case {
        const Level* level;
        const char* path;
        // The mode is derived from the level's type: 0 is classic, 1 is adventure, shared by the
        // story levels and the tutorial, and 2 is the speed round.
        int mode;
    } cases[] = {
        {GameState::mTutorialLevel, "levels/tutorial/tutorial.xml", 1},
        {GameState::mLevels[0], "levels/level_001.xml", 1},
        {GameState::mLevels[9], "levels/level_010.xml", 1},
        {GameState::mLevels[49], "levels/level_050.xml", 1},
        {GameState::mSpeedLevels[0], "levels/speed/speed_01.xml", 2},
        {GameState::mSpeedLevels[31], "levels/speed/speed_32.xml", 2},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.level) << c.path;
        EXPECT_STREQ(c.level->mPath.c_str(), c.path);
        EXPECT_EQ(c.level->GetGameModeRequired(), c.mode) << c.path;
    }
    // The loop covers the whole story table, where the rows above only sample its ends. Story
    // levels share one zone, 0 to 800, and carry no spawn interval, conveyor step or time limit.
    for (const Level* story : GameState::mLevels) {
        EXPECT_EQ(story->mType, kLevelStory);
        EXPECT_EQ(story->GetGameModeRequired(), 1);
        EXPECT_EQ(story->mSpeedZoneLeft, 0);
        EXPECT_EQ(story->mSpeedZoneRight, 800);
        EXPECT_EQ(story->mSpawnInterval + story->mConveyorStep + story->mTimeLimit, 0);
    }
    // A classic layout plays in classic mode; a type the tables never use, in adventure.
    EXPECT_EQ(Level("levels/classic_pyramid.xml", kLevelClassic, 0, 800, 0, 0, 0).GetGameModeRequired(), 0);
    EXPECT_EQ(Level("x.xml", ELevelType(7), 0, 800, 0, 0, 0).GetGameModeRequired(), 1);
}

// The rows name the first and last round of each group, so a boundary moved by one round fails.
// Rounds 6 to 9, for example, share the zone 250 to 550, and round 10 widens it to 150 to 650.
// From 16 to 17 the interval goes up from 1600 to 2100 while the step rises from 3 to 4.
TEST_F(AdventureTables, SpeedRoundsChangeTheirPaceInGroups) {
    struct Case {
        int round, left, right, interval, step;
    } cases[] = {
        {1, 150, 650, 2000, 3},  {2, 150, 650, 2000, 3},  {3, 200, 600, 1800, 3},  {5, 200, 600, 1800, 3},
        {6, 250, 550, 1800, 3},  {9, 250, 550, 1800, 3},  {10, 150, 650, 1800, 3}, {11, 150, 650, 1800, 3},
        {12, 150, 650, 1600, 3}, {14, 150, 650, 1600, 3}, {15, 200, 600, 1600, 3}, {16, 200, 600, 1600, 3},
        {17, 200, 600, 2100, 4}, {19, 200, 600, 2100, 4}, {20, 200, 600, 2000, 4}, {22, 200, 600, 2000, 4},
        {23, 250, 550, 2000, 4}, {24, 250, 550, 2000, 4}, {25, 150, 650, 1800, 4}, {26, 150, 650, 1800, 4},
        {27, 150, 650, 1600, 4}, {29, 150, 650, 1600, 4}, {30, 200, 600, 1600, 4}, {32, 200, 600, 1600, 4},
    };
    for (const Case& c : cases) {
        // Rounds count from 1, as in the file names, and the table from 0.
        const Level* l = GameState::mSpeedLevels[c.round - 1];
        SCOPED_TRACE(c.round);
        EXPECT_EQ(l->mType, kLevelSpeed);
        EXPECT_EQ(l->mSpeedZoneLeft, c.left);
        EXPECT_EQ(l->mSpeedZoneRight, c.right);
        EXPECT_EQ(l->mSpawnInterval, c.interval);
        EXPECT_EQ(l->mConveyorStep, c.step);
        // The time limit is in milliseconds and is the same one minute in all the groups.
        EXPECT_EQ(l->mTimeLimit, 60000);
    }
}

// The layout generator sizes each speed board to what its conveyor brings, so
// its table of speed rounds must be the game's.
TEST_F(AdventureTables, SpeedRoundsAreTheOnesTheLayoutGeneratorSizedItsBoardsFor) {
    // The script prints the time limit first and then a line for each round from 1 to 32, since
    // Python's range leaves out its end: the round, the left and right edges of the zone, the
    // interval and the step. The -B option keeps Python from writing bytecode files beside the
    // generator's sources.
    std::string command = std::string(TF_PYTHON3) + " -B -c \"import sys; sys.path.insert(0, '" TF_ASSETGEN_DIR
                          "'); import layoutrules as r; print(r.SPEED_TIME_MS); "
                          "[print(n, *r.speed_row(n)) for n in range(1, 33)]\"";
    zvtest::ChildRun run = zvtest::RunChild(command);
    // A child that did not start and one that ended with an error are told apart; in the second
    // case its output becomes the failure message.
    ASSERT_TRUE(run.started);
    ASSERT_EQ(run.status, 0) << run.output;
    std::istringstream lines(run.output);
    int limit = 0;
    lines >> limit;
    int rounds = 0;
    int n, left, right, interval, step;
    // Reading stops at the end of the output or at the first text that is not a number, so cut or
    // garbled output simply ends the loop early. The count of rounds after it turns that into a
    // failure.
    while (lines >> n >> left >> right >> interval >> step) {
        // The round comes from another program, so it is checked before n - 1 is used as an index.
        ASSERT_TRUE(n >= 1 && n <= GameState::kNumSpeedLevels) << n;
        const Level* l = GameState::mSpeedLevels[n - 1];
        EXPECT_EQ(l->mSpeedZoneLeft, left) << "speed_" << n;
        EXPECT_EQ(l->mSpeedZoneRight, right) << "speed_" << n;
        EXPECT_EQ(l->mSpawnInterval, interval) << "speed_" << n;
        EXPECT_EQ(l->mConveyorStep, step) << "speed_" << n;
        // The generator has one limit for all its rounds, so the single value read at the start is
        // compared with every row.
        EXPECT_EQ(l->mTimeLimit, limit) << "speed_" << n;
        ++rounds;
    }
    EXPECT_EQ(rounds, GameState::kNumSpeedLevels);
}

// Each row unlocks the next location, and the remainder makes the last row wrap round: (7 + 1) % 8
// = 0. The wins required add up to the fifty story days, so a change to one row has to be balanced
// in another.
TEST_F(AdventureTables, LocationsOpenOneAfterAnotherOverFiftyDays) {
    int wins = 0;
    for (int row = 0; row < kNumLocations; ++row) {
        const LocationRecord* r = GameState::mLocations[row];
        ASSERT_TRUE(r);
        EXPECT_EQ(r->location, row);
        EXPECT_EQ(r->unlocks, (row + 1) % kNumLocations);
        wins += r->winsRequired;
    }
    EXPECT_EQ(wins, 50);
    EXPECT_EQ(GameState::mLocations[6]->winsRequired, 8);
    // The last row needs no wins and opens the attic: it is always reachable.
    EXPECT_EQ(GameState::mLocations[7]->winsRequired, 0);
    EXPECT_EQ(GameState::mLocations[7]->unlocks, kLocationGrammasAttic);
}

// The map counts how often each piece occurs over all seven lists. That is how a piece put into a
// second location's list by mistake is found.
TEST_F(AdventureTables, EachLocationDealsItsOwnAntiques) {
    const int sizes[] = {8, 10, 12, 13, 15, 19, 23};
    std::map<std::pair<int, int>, int> seen;
    for (int location = 0; location < 7; ++location) {
        // Starting from -1 shows that GetAntiqueList itself writes the count.
        int count = -1;
        const Tile* list = GameState::GetAntiqueList(location, &count);
        ASSERT_TRUE(list);
        EXPECT_EQ(count, sizes[location]) << "location " << location;
        for (int i = 0; i < count; ++i) {
            const Tile& t = list[i];
            SCOPED_TRACE(testing::Message() << "location " << location << " entry " << i);
            EXPECT_TRUE(t.suit >= 78 && t.suit <= 118) << t.suit;
            // The order of the conditions matters: the suit is checked against its bounds before
            // it is used to index mSuitSizes.
            EXPECT_TRUE(t.index >= 0 && t.suit >= 0 && t.suit < Suit::kNumSuits && t.index < Suit::mSuitSizes[t.suit]);
            // A piece without a picture path could not be shown, so an empty path counts as an
            // error in the list.
            EXPECT_GT(TTile::GetTilePath(t.suit, t.index).length(), 0);
            ++seen[{t.suit, t.index}];
        }
    }
    for (const auto& s : seen) {
        // Piece (116, 0) is the one permitted duplicate, listed twice; all the others must occur
        // exactly once.
        bool helmet = s.first == std::make_pair(116, 0);
        EXPECT_EQ(s.second, helmet ? 2 : 1) << "(" << s.first.first << ", " << s.first.second << ")";
    }
    EXPECT_EQ(GameState::mGrammasAtticTiles[0], Tile(83, 3));
    // Index 22 is the last of the bidhalls' 23 entries. Together with the attic's first entry it
    // pins down the two ends of the lists.
    EXPECT_EQ(GameState::mBidhallsTiles[22], Tile(92, 2));
    // The count is set back to -1 to show that a location without antiques writes 0 and does not
    // leave the caller's old value. Location 7 is a real location but has no list, so it is
    // answered like the invalid -1.
    int count = -1;
    EXPECT_EQ(GameState::GetAntiqueList(7, &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(GameState::GetAntiqueList(-1, &count), nullptr);
}

TEST_F(AdventureTables, SpeedAuctionPiecesAndSlotPrices) {
    const Tile pieces[] = {{128, 0}, {128, 1}, {128, 2}, {128, 3}, {127, 0}, {127, 1}, {129, 0}};
    // The pieces are compared in order, so rearranging the table fails the test as much as
    // changing a piece does.
    for (int i = 0; i < GameState::kNumSpeedAuctionTiles; ++i)
        EXPECT_EQ(GameState::mSpeedAuctionTiles[i], pieces[i]) << i;
    struct Case {
        int owned, price;
    } cases[] = {{10, 50}, {11, 500}, {13, 1000}, {17, 2500}, {22, 5000}, {24, 7500}};
    // The price list starts at kFirstSlotsOwned slots, so the number of slots owned is shifted
    // down by that amount to get the index.
    for (const Case& c : cases)
        EXPECT_EQ(GameState::mCollectionSlotPrices[c.owned - GameState::kFirstSlotsOwned], c.price) << c.owned;
}

// An id is the story's index in the table, and the progress keeps these ids to remember what was
// seen. Inserting or moving a row would therefore change which stories count as seen.
TEST_F(AdventureTables, StoryPointsInTableOrderWithTheirIds) {
    struct Case {
        EStoryPointType type;
        // The two kinds of story use different fields: a location story has day 0 and names its
        // location, and a day story has its day and location -1.
        int day;
        const char* key;
        int location;
    } cases[] = {
        {kStoryLocationUnlock, 0, "story_unlock_estatesale", 4}, {kStoryLocationUnlock, 0, "story_unlock_texasauction", 5},
        {kStoryLocationUnlock, 0, "story_unlock_fleamarket", 2}, {kStoryLocationUnlock, 0, "story_unlock_bidhalls", 6},
        {kStoryLocationUnlock, 0, "story_unlock_antiqueshop", 3}, {kStoryLocationUnlock, 0, "story_unlock_grammasattic", 0},
        {kStoryLocationUnlock, 0, "story_unlock_yardsale", 1},   {kStoryDay, 50, "story_day_50", -1},
        {kStoryDay, 60, "story_day_60", -1},                     {kStoryDay, 70, "story_day_70", -1},
        {kStoryDay, 80, "story_day_80", -1},                     {kStoryDay, 90, "story_day_90", -1},
        {kStoryDay, 95, "story_day_95", -1},
    };
    for (int id = 0; id < GameState::kNumStoryPoints; ++id) {
        const StoryPoint* s = GameState::mStoryPoints[id];
        SCOPED_TRACE(id);
        EXPECT_EQ(s->mId, id);
        EXPECT_EQ(s->mType, cases[id].type);
        EXPECT_EQ(s->mDay, cases[id].day);
        EXPECT_STREQ(s->mKey.c_str(), cases[id].key);
        EXPECT_EQ(s->mLocation, cases[id].location);
    }
}

// As with the stories, the id is the index in the table and is what gets recorded as seen, so the
// order of the rows is part of the check.
TEST_F(AdventureTables, TutorialsWithTheirIdsFlagsAndDueCounts) {
    struct Case {
        const char* key;
        ETutorialType type;
        // -1 stands for no due count; just three tutorials have one, at 9, 4 and 13.
        int dueAt, context;
        bool optional;
    } cases[] = {
        {"tutorial_normalpair", kTutorialStep, -1, 0, false},
        {"tutorial_blockedpair", kTutorialStep, -1, 0, false},
        {"tutorial_threeofakind", kTutorialStep, -1, 0, false},
        {"tutorial_fourofafamily", kTutorialStep, -1, 0, false},
        {"tutorial_hintpair", kTutorialStep, -1, 0, false},
        {"tutorial_antiquepair", kTutorialStep, -1, 0, false},
        {"tutorial_end", kTutorialStep, -1, 0, false},
        {"tutorial_discover_shuffle", kTutorialDiscovery, -1, 1, true},
        {"tutorial_discover_appraisal", kTutorialDiscovery, -1, 1, true},
        {"tutorial_level_unclebramo", kTutorialDiscovery, 9, 0, true},
        {"tutorial_level_multipleantiques", kTutorialLevel, 4, 0, true},
        {"tutorial_level_antiquesets", kTutorialLevel, 13, 0, true},
        {"tutorial_discover_notreasuresleft", kTutorialDiscovery, -1, 0, false},
        {"tutorial_discover_speedauction", kTutorialDiscovery, -1, 0, false},
        {"tutorial_discover_treasuregallery", kTutorialDiscovery, -1, 0, true},
        {"tutorial_discover_treasuregallery2", kTutorialDiscovery, -1, 0, true},
        {"tutorial_discover_endtreasuregallery", kTutorialDiscovery, -1, 0, false},
        {"tutorial_discover_editor_initial", kTutorialDiscovery, -1, 0, true},
        {"tutorial_discover_editor_move", kTutorialDiscovery, -1, 0, true},
        {"tutorial_discover_editor_layer", kTutorialDiscovery, -1, 0, true},
        {"tutorial_discover_editor_delete", kTutorialDiscovery, -1, 0, true},
        {"tutorial_discover_editor_save", kTutorialDiscovery, -1, 0, true},
    };
    for (int id = 0; id < GameState::kNumTutorials; ++id) {
        const Tutorial* t = GameState::mTutorials[id];
        const Case& c = cases[id];
        SCOPED_TRACE(c.key);
        EXPECT_EQ(t->mId, id);
        EXPECT_STREQ(t->mKey.c_str(), c.key);
        // The title key is the tutorial's own key with "_title" added, so a renamed tutorial needs
        // both of its strings renamed.
        EXPECT_EQ(std::string(t->mTitleKey.c_str()), std::string(c.key) + "_title");
        EXPECT_EQ(t->mType, c.type);
        EXPECT_EQ(t->mDueAt, c.dueAt);
        EXPECT_EQ(int(t->mContext), c.context);
        EXPECT_EQ(t->mOptional, c.optional);
        // All the tutorials start from the same position.
        EXPECT_EQ(t->mPosition, TPoint(241, 195));
    }
    EXPECT_STREQ(GameState::mTutorials[11]->mKey.c_str(), "tutorial_level_antiquesets");
}

TEST_F(AdventureTables, ThirteenTipsThenSixFacts) {
    for (int id = 0; id < GameState::kNumBlurbs; ++id) {
        const Blurb* b = GameState::mBlurbs[id];
        // The names count from 1 within each kind while the ids run on: id 12 is blurb_tip_13, and
        // id 13 gives 13 - 12 = 1, blurb_fact_1. The last id, 18, is blurb_fact_6.
        std::string key = id < 13 ? "blurb_tip_" + std::to_string(id + 1) : "blurb_fact_" + std::to_string(id - 12);
        EXPECT_EQ(b->mId, id);
        EXPECT_EQ(std::string(b->mKey.c_str()), key);
        EXPECT_EQ(b->mType, id < 13 ? Blurb::kTip : Blurb::kFact) << key;
    }
    EXPECT_STREQ(GameState::mBlurbs[13]->mKey.c_str(), "blurb_fact_1");
}

// This test stands outside the fixture because it has to decide for itself when the tables are
// built and deleted.
TEST(AdventureTablesLifetime, BuildingAgainStartsTheIdsAtZeroAndDeletingClearsEveryPointer) {
    GameState::CreateGameTables();
    // The second build comes without a delete in between. If the ids kept counting from the first
    // build, the first story would get 13 instead of 0.
    GameState::CreateGameTables();
    EXPECT_EQ(GameState::mStoryPoints[0]->mId, 0);
    EXPECT_EQ(GameState::mTutorials[21]->mId, 21);
    EXPECT_EQ(GameState::mBlurbs[18]->mId, 18);
    GameState::DeleteGameState();
    // Null pointers are what later code can test for, so deleting must clear each table as well as
    // free its objects.
    EXPECT_EQ(GameState::mTutorialLevel, nullptr);
    for (const Level* l : GameState::mLevels)
        EXPECT_EQ(l, nullptr);
    for (const Level* l : GameState::mSpeedLevels)
        EXPECT_EQ(l, nullptr);
    for (const LocationRecord* r : GameState::mLocations)
        EXPECT_EQ(r, nullptr);
    for (const StoryPoint* s : GameState::mStoryPoints)
        EXPECT_EQ(s, nullptr);
    for (const Tutorial* t : GameState::mTutorials)
        EXPECT_EQ(t, nullptr);
    for (const Blurb* b : GameState::mBlurbs)
        EXPECT_EQ(b, nullptr);
    // Deleting twice is harmless.
    GameState::DeleteGameState();
}
