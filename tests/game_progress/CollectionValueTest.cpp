// The collection: owned slots, its value (complete suits once, lone pieces by their amount) and the rankings it earns.
#include "ProgressTestSupport.h"

#include "board/Suit.h"
#include "board/TTile.h"
#include "prefs/TPrefs.h"
#include "progress/DisplayCase.h"
#include "progress/GameState.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using progresstest::AddProfiles;
using progresstest::OpenPrefs;
using progresstest::Rows;
using progresstest::RunProgress;

namespace {

// Checks what the pieces in the collection slots are worth and which ranking that value earns.
// Amounts supplies the piece amounts as string rows for RunProgress, and GetCollectionValue adds
// them up for owned slots. CalculateRanking turns the value into a current and a highest ranking
// and stores both. The ranking rows come from static tables that CreateGameTables builds and
// DeleteGameState releases, so tests that build them also release them.
const int kChair = 83;   // eight faces
const int kCamera = 80;

// Builds the key from the tile's own name, so the rows follow TTile::GetTileName instead of
// repeating its names here.
std::string AmountKey(int suit, int index) {
    return std::string("appraisal_c_amount_") + TTile::GetTileName(suit, index).c_str();
}

// Chairs worth 1000, 2000, ... 8000 (36000 together); camera 0 worth 1000.
Rows Amounts() {
    Rows rows;
    // The amounts all differ, so a total shows which chair is missing: without the last one it is
    // 36000 - 8000 = 28000.
    for (int i = 0; i < Suit::mSuitSizes[kChair]; ++i)
        rows.push_back({AmountKey(kChair, i), std::to_string(1000 * (i + 1))});
    // Only one camera face gets an amount, as the tests use it just as a lone piece.
    rows.push_back({AmountKey(kCamera, 0), "1000"});
    return rows;
}

// Chair i goes to slot first + i * step. Nothing checks the range, so the caller must keep the
// last index inside the array.
void PutChairs(GameState& g, int first, int count, int step = 1) {
    for (int i = 0; i < count; ++i)
        g.mCollectionSlots[first + i * step] = Tile(kChair, i);
}

}  // namespace

TEST(CollectionSlots, OnlyTheOwnedSlotsHoldTheCollection) {
    RunProgress([] {
        auto prefs = OpenPrefs();
        GameState g(prefs.get());
        g.mCollectionSlots[0] = Tile(kChair, 0);
        g.mCollectionSlots[9] = Tile(kChair, 1);
        // Slots 10 and 24 are filled although only ten are owned. The loop then changes nothing
        // but mSlotsPurchased, so a piece comes into view or vanishes purely through the number
        // owned.
        g.mCollectionSlots[10] = Tile(kChair, 2);
        g.mCollectionSlots[24] = Tile(kChair, 3);
        struct Case {
            int owned, slot;
            Tile tile;
            bool inCollection;
        } cases[] = {
            {10, 0, Tile(kChair, 0), true},  {10, 9, Tile(kChair, 1), true},
            {10, 10, Tile(), false},         {11, 10, Tile(kChair, 2), true},
            {25, 24, Tile(kChair, 3), true}, {24, 24, Tile(), false},
            {25, -1, Tile(), false},         {25, 25, Tile(), false},
        };
        for (const Case& c : cases) {
            g.mSlotsPurchased = c.owned;
            EXPECT_EQ(g.GetTileFromSlot(c.slot), c.tile) << c.owned << " owned, slot " << c.slot;
            // Slots -1 and 25 are tried with GetTileFromSlot only; reading the array directly with
            // them would go out of bounds.
            if (c.slot >= 0 && c.slot < 25) {
                // Takes the piece from the array even where GetTileFromSlot gave an empty tile.
                // With 24 owned, slot 24 still contains chair 3, and IsTileInCollection must deny
                // exactly that piece.
                Tile stored = g.mCollectionSlots[c.slot];
                EXPECT_EQ(g.IsTileInCollection(stored.suit, stored.index), c.inCollection) << c.slot;
            }
        }
        // An empty owned slot does not hold "no tile".
        EXPECT_FALSE(g.IsTileInCollection(-1, -1));
    });
}

TEST(CollectionValue, CompleteSuitsCountOnceLonePiecesTheirAmountAndTheCaseNothing) {
    RunProgress(Amounts(), [] {
        auto prefs = OpenPrefs();
        struct Case {
            const char* what;
            std::function<void(GameState&)> arrange;
            int value;
        } cases[] = {
            {"nothing", [](GameState&) {}, 0},
            {"all eight chairs", [](GameState& g) { PutChairs(g, 0, 8); }, 36000},
            {"all eight chairs with gaps",
             [](GameState& g) {
                 // Chairs go to slots 1, 3, 5 and so on up to 15. With ten owned only the first
                 // five would count; twenty covers them all and shows that a suit need not lie in
                 // adjacent slots.
                 g.mSlotsPurchased = 20;
                 PutChairs(g, 1, 8, 2);
             },
             36000},
            {"seven chairs", [](GameState& g) { PutChairs(g, 0, 7); }, 28000},
            {"eight chairs and a camera",
             [](GameState& g) {
                 // The full suit gives 36000 and the camera adds 1000. Counting the chairs again
                 // as lone pieces would push the sum far above 37000.
                 PutChairs(g, 0, 8);
                 g.mCollectionSlots[8] = Tile(kCamera, 0);
             },
             37000},
            {"a camera in the case", [](GameState& g) { g.mDisplayCase->StoreTile(0, kCamera); }, 0},
            {"a chair beyond the owned slots",
             [](GameState& g) { PutChairs(g, 0, 7); g.mCollectionSlots[10] = Tile(kChair, 7); }, 28000},
            {"the same chair bought beyond them",
             [](GameState& g) { g.mSlotsPurchased = 11; PutChairs(g, 0, 7); g.mCollectionSlots[10] = Tile(kChair, 7); },
             36000},
        };
        for (const Case& c : cases) {
            // A new GameState for each row, so slots and counts set by one row do not carry over
            // in memory to the next.
            GameState g(prefs.get());
            c.arrange(g);
            EXPECT_EQ(g.GetCollectionValue(), c.value) << c.what;
        }
    });
}

// Most values sit on a row's minimum or one below it: 24999 is still row 0 and 25000 is row 1.
// Values below zero fall into the first row, and everything from 4000000 up stays in the last, 19.
TEST(Rankings, RowsFollowTheirMinimumValues) {
    struct Case {
        int value, row;
    } cases[] = {
        {INT_MIN, 0}, {-1, 0},        {0, 0},         {24999, 0},       {25000, 1}, {36999, 1},
        {37000, 2},   {999999, 11},   {1000000, 12},  {3999999, 18},    {4000000, 19}, {INT_MAX, 19},
    };
    // Runs before CreateGameTables is called here, so looking up a row number must not depend on
    // the tables being built.
    for (const Case& c : cases)
        EXPECT_EQ(GameState::GetRankingRowForValue(c.value), c.row) << c.value;

    // The one builder of the adventure's tables makes them, the rankings
    // last; building again starts the ids at 0 again.
    GameState::CreateGameTables();
    GameState::CreateGameTables();
    for (int i = 0; i < GameState::kNumRankings; ++i) {
        Ranking* row = GameState::GetRanking(i);
        EXPECT_EQ(row->mId, i);
        // Ids start at 0 but the string keys at 1, so row 0 uses ranking_1 and ranking_1_body.
        EXPECT_EQ(std::string(row->mNameKey.c_str()), "ranking_" + std::to_string(i + 1));
        EXPECT_EQ(std::string(row->mBodyKey.c_str()), "ranking_" + std::to_string(i + 1) + "_body");
        // A row's own minimum must lead back to that row. This fails if two rows share a minimum
        // or if the table and the lookup disagree.
        EXPECT_EQ(GameState::GetRankingRowForValue(row->mMinimumValue), i);
    }
    // An id out of range yields row 0 rather than a null pointer.
    for (int outside : {-1, 20, INT_MIN, INT_MAX})
        EXPECT_EQ(GameState::GetRanking(outside), GameState::GetRanking(0)) << outside;
    GameState::DeleteGameState();
}

TEST(Rankings, CurrentRankingFollowsTheValueAndTheHighestNeverFalls) {
    RunProgress(Amounts(), [] {
        auto prefs = OpenPrefs();
        AddProfiles(*prefs, {"Ann"}, 0);
        GameState g(prefs.get());
        struct Step {
            const char* what;
            std::function<void(GameState&)> change;
            int current, highest;
        } steps[] = {
            {"nothing owned", [](GameState&) {}, 0, 0},
            {"eight chairs and a camera: 37000",
             [](GameState& g) {
                 PutChairs(g, 0, 8);
                 g.mCollectionSlots[8] = Tile(kCamera, 0);
             },
             2, 2},
            {"the camera goes: 36000", [](GameState& g) { g.mCollectionSlots[8] = Tile(); }, 1, 2},
            {"a chair goes: 28000", [](GameState& g) { g.mCollectionSlots[7] = Tile(); }, 1, 2},
            {"everything goes", [](GameState& g) { for (Tile& t : g.mCollectionSlots) t = Tile(); }, 0, 2},
        };
        // Unlike the tables above, these steps build on each other in one GameState, so their
        // order matters. The value goes 0, 37000, 36000, 28000, 0 and the current row 0, 2, 1, 1,
        // 0, while the highest stays at 2 once reached.
        for (const Step& s : steps) {
            s.change(g);
            g.CalculateRanking();
            EXPECT_EQ(g.mCurrentRanking, s.current) << s.what;
            EXPECT_EQ(g.mHighestRanking, s.highest) << s.what;
            // Read from the store right after CalculateRanking, with no Save in between, so that
            // call has to write both numbers itself.
            EXPECT_EQ(prefs->GetInt(str("tf_currentranking"), -9, 0), s.current) << s.what;
            EXPECT_EQ(prefs->GetInt(str("tf_highestranking"), -9, 0), s.highest) << s.what;
        }
        // Read back after a restart.
        GameState again(prefs.get());
        EXPECT_EQ(again.mCurrentRanking, 0);
        // The current ranking has fallen to 0 by now, so the 2 can only come from the stored
        // highest ranking.
        EXPECT_EQ(again.mHighestRanking, 2);
    });
}

TEST(Rankings, EveryRowHasANameAndABodyInTheShippedStrings) {
    std::string shipped = zvtest::ReadFile(std::string(ZV_TEST_SOURCE_DIR) + "/../assets/strings.xml");
    // Stops here when the file could not be read, instead of reporting every row's text as a
    // failure.
    ASSERT_FALSE(shipped.empty());
    zvtest::RunHeadlessEngine({{"strings.xml", shipped}}, [](TPlatform*) {
        GameState::CreateGameTables();
        for (int i = 0; i < GameState::kNumRankings; ++i) {
            const Ranking* row = GameState::GetRanking(i);
            for (const str& text : {row->GetName(), row->GetBody()}) {
                std::string t = text.c_str();
                EXPECT_FALSE(t.empty()) << i;
                EXPECT_EQ(t.find("#####"), std::string::npos) << i;
                // The usage metrics put the name between double quotes.
                EXPECT_EQ(t.find('"'), std::string::npos) << i;
            }
        }
        // The first and last row must differ, which catches a lookup that returns the same text
        // for each row.
        EXPECT_NE(GameState::GetRanking(0)->GetName(), GameState::GetRanking(19)->GetName());
        GameState::DeleteGameState();
    });
}
