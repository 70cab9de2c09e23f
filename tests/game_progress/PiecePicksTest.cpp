// Which pieces the progress hands out: a location's antiques, the speed-auction piece, the uncle's treasures and his recent gifts.
#include "ProgressTestSupport.h"
#include "TilePrint.h"

#include "prefs/TPrefs.h"
#include "progress/DisplayCase.h"
#include "progress/GameState.h"
#include "progress/RandomSeed.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

using progresstest::OpenPrefs;
using progresstest::RunProgress;

namespace {

// Runs each random pick under hundreds of fixed seeds and compares the set of faces that come out
// with the expected set, so a test states which pieces can be dealt without depending on the order
// of the draws. WithRecord supplies a GameState over a store with no profile, and the tests set
// ownership directly through its display case and collection slots. The speed-auction piece and
// the recent gifts involve no draw here, so those are compared value by value.
typedef std::set<std::pair<int, int>> Faces;

Faces FacesOf(const Tile* tiles, int count) {
    Faces faces;
    for (int i = 0; i < count; ++i)
        faces.insert({tiles[i].suit, tiles[i].index});
    return faces;
}

// Every result of a draw over many seeds.
Faces DrawnOver(const std::function<Tile()>& draw, uint32_t seeds = 400) {
    Faces faces;
    for (uint32_t seed = 0; seed < seeds; ++seed) {
        // The fixed seed lasts until the end of this pass, so it must be in place before draw()
        // runs. Seeds 0 to 399 are the same in each run, which makes the collected set repeatable.
        RandomSeed::Scope fixed(seed);
        Tile tile = draw();
        faces.insert({tile.suit, tile.index});
    }
    return faces;
}

void WithRecord(const std::function<void(GameState&)>& body) {
    RunProgress([&] {
        auto prefs = OpenPrefs();
        GameState g(prefs.get());
        body(g);
    });
}

// A pick with nothing left to deal returns an empty Tile, whose suit and index are both -1.
const Faces kNone = {{-1, -1}};

}  // namespace

TEST(AntiquePicks, DealOnlyPiecesOfTheLocationNotOwnedAndNotExcluded) {
    WithRecord([](GameState& g) {
        const Tile* attic = GameState::mGrammasAtticTiles;
        const Faces atticFaces = FacesOf(attic, 8);
        auto pick = [&g](int location, Tile excluded) {
            // The returned draw outlives the call to pick, so location and excluded are copied
            // into it. The record is held by reference, so a later draw sees what has been stored
            // since.
            return [&g, location, excluded] { return g.GetAntiqueTile(location, excluded); };
        };

        EXPECT_EQ(DrawnOver(pick(0, Tile())), atticFaces);
        int count = 0;
        const Tile* bidhalls = GameState::GetAntiqueList(6, &count);
        EXPECT_EQ(DrawnOver(pick(6, Tile())), FacesOf(bidhalls, count));
        EXPECT_EQ(DrawnOver(pick(7, Tile())), kNone);
        EXPECT_EQ(DrawnOver(pick(-1, Tile())), kNone);

        // Owned in the case or in an owned collection slot; a piece in a slot
        // not bought is not owned.
        for (int i = 0; i < 8; ++i) {
            // Two attic faces, 83/3 and 83/2, stay unowned so that there is something left to
            // deal.
            if (attic[i] == Tile(83, 3) || attic[i] == Tile(83, 2))
                continue;
            // Odd table positions go to the case and even ones to slots, which covers both kinds
            // of ownership. Slots 0 to 6 are among the ten a reset record has bought.
            if (i % 2)
                ASSERT_TRUE(g.mDisplayCase->StoreTile(attic[i].index, attic[i].suit));
            else
                g.mCollectionSlots[i] = attic[i];
        }
        // Slot 12 lies beyond the ten bought slots, so 83/2 still counts as not owned and stays in
        // the next draw.
        g.mCollectionSlots[12] = Tile(83, 2);
        EXPECT_EQ(DrawnOver(pick(0, Tile())), Faces({{83, 3}, {83, 2}}));
        // This overload takes the excluded face as index, then suit: 3, 83 means Tile(83, 3).
        EXPECT_EQ(DrawnOver([&g] { return g.GetAntiqueTile(0, 3, 83); }), Faces({{83, 2}}));
        EXPECT_EQ(DrawnOver(pick(0, Tile(83, 3))), Faces({{83, 2}}));
        // The exclusion is the face: same suit, other index is still dealt.
        EXPECT_EQ(DrawnOver(pick(0, Tile(83, 5))), Faces({{83, 3}, {83, 2}}));

        // StoreTile also takes the index first, so this owns 83/3 and leaves 83/2 as the only
        // candidate.
        g.mDisplayCase->StoreTile(3, 83);
        EXPECT_EQ(DrawnOver(pick(0, Tile())), Faces({{83, 2}}));
        EXPECT_EQ(DrawnOver(pick(0, Tile(83, 2))), kNone);
        g.mDisplayCase->StoreTile(2, 83);
        EXPECT_EQ(DrawnOver(pick(0, Tile())), kNone);
    });
}

TEST(SpeedAuctionPiece, ComesWithEveryOddRoundInTableOrderUntilAllAreOwned) {
    WithRecord([](GameState& g) {
        struct Case {
            int played, owned;  // the first `owned` pieces of the table
            Tile piece;
        } cases[] = {
            {0, 0, Tile()},        {1, 0, Tile(128, 0)}, {2, 0, Tile()},       {3, 0, Tile(128, 0)},
            {1, 1, Tile(128, 1)},  {5, 4, Tile(127, 0)}, {7, 6, Tile(129, 0)}, {1, 7, Tile()},
            {-1, 0, Tile()},
        };
        for (const Case& c : cases) {
            // The record is shared by all cases, so pieces stored for the previous one must go
            // first.
            g.mDisplayCase->ClearCase();
            for (int i = 0; i < c.owned; ++i)
                g.mDisplayCase->StoreTile(GameState::mSpeedAuctionTiles[i].index, GameState::mSpeedAuctionTiles[i].suit);
            g.mSpeedLevelsPlayed = c.played;
            // The piece follows from what is owned, not from the round number: rounds 1 and 3 with
            // nothing owned both give 128/0, while round 7 with six owned gives the seventh,
            // 129/0. A count of -1 gives nothing although it is odd.
            EXPECT_EQ(g.GetNextSpeedAuctionTile(), c.piece) << c.played << " played, " << c.owned << " owned";
        }
    });
}

TEST(UncleTreasures, OnlyThoseNotOwnedAreGiven) {
    WithRecord([](GameState& g) {
        Faces all;
        for (int suit = 119; suit <= 126; ++suit)
            all.insert({suit, 0});
        EXPECT_TRUE(g.AnyJarvoTreasuresLeft());
        EXPECT_EQ(DrawnOver([&g] { return g.GetJarvoTreasure(); }), all);

        // Seven of the eight treasures go into the case, leaving only suit 126.
        for (int suit = 119; suit <= 125; ++suit)
            ASSERT_TRUE(g.mDisplayCase->StoreTile(0, suit));
        EXPECT_TRUE(g.AnyJarvoTreasuresLeft());
        EXPECT_EQ(DrawnOver([&g] { return g.GetJarvoTreasure(); }), Faces({{126, 0}}));

        // The last treasure sits in a bought slot instead of the case, and that counts as owned
        // too.
        g.mCollectionSlots[3] = Tile(126, 0);
        EXPECT_FALSE(g.AnyJarvoTreasuresLeft());
        EXPECT_EQ(DrawnOver([&g] { return g.GetJarvoTreasure(); }), kNone);
    });
}

TEST(UncleGifts, TheTenNewestAreRecent) {
    WithRecord([](GameState& g) {
        for (int i = 0; i < 12; ++i)
            g.PushJarvoTile(1 + i, 0);
        // Suits 1 to 12 were pushed in that order and the newest comes first, so the ten entries
        // run from suit 12 down to suit 3.
        for (int k = 0; k < GameState::kNumJarvoTiles; ++k)
            EXPECT_EQ(g.mJarvoTiles[k], Tile(12 - k, 0)) << "entry " << k;
        // Gifts 0 and 1, suits 1 and 2, have been pushed out by the two newest.
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(g.IsRecentJarvoTile(1 + i, 0), i >= 2) << "gift " << i;
        // Suit and index must both match: suit 12 was given only with index 0, and swapping the
        // two numbers finds nothing.
        EXPECT_FALSE(g.IsRecentJarvoTile(12, 1));
        EXPECT_FALSE(g.IsRecentJarvoTile(0, 12));
    });
}
