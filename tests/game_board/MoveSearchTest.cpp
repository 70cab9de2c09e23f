// The board's move search: a pair of free tiles, a pair that frees its own second tile, a run of a family or of an antique's copies, and boards with none.
#include "BoardRig.h"

#include "board/TTile.h"
#include "progress/RandomSeed.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using boardtest::Cell;
using boardtest::Rig;
using boardtest::WithBoard;

namespace {

// One tile of a fixture. Its position in the fixture's list is the number by which the expected
// results name it.
struct Placed {
    Cell cell;
    int suit, index;
};

// Places the tiles in list order, so out[i] is fixture tile i; Numbers and the removed lists
// depend on that. The count is taken once, after the last tile lies on the board.
std::vector<TTile*> Lay(Rig& rig, const std::vector<Placed>& tiles) {
    std::vector<TTile*> out;
    for (const Placed& p : tiles)
        out.push_back(rig.Place(p.cell, p.suit, p.index));
    rig.mBoard->RecalcNumTilesLeft(true);
    return out;
}

// The tiles by their numbers in the fixture, "-" for none.
std::string Numbers(const std::vector<TTile*>& tiles, const std::vector<TTile*>& found) {
    std::string s;
    for (TTile* t : found) {
        // Stays -1 for a null pointer or a tile that isn't in the fixture, and such an entry
        // prints as "-". An unset pair would therefore read "- -" and not as an empty result.
        int n = -1;
        for (size_t i = 0; i < tiles.size(); ++i)
            if (tiles[i] == t)
                n = int(i);
        s += (s.empty() ? "" : " ") + (n < 0 ? std::string("-") : std::to_string(n));
    }
    return s;
}

// A copy of the removed flags, taken before and after a search so that the two can be compared.
std::vector<bool> RemovedFlags(const std::vector<TTile*>& tiles) {
    std::vector<bool> flags;
    for (TTile* t : tiles)
        flags.push_back(t->mRemoved);
    return flags;
}

// Columns four apart on layer 0: free and far from each other.
Cell Free(int n) {
    return Cell{0, 4 * n, 2};
}

}  // namespace

// Runs each fixture through GetMatch under four seeds, then GetRun, then the loss check, on one
// board without resetting it in between. A search that changed the board would upset the ones
// after it.
TEST(MoveSearch, PairsAndRunsOfBoardFixtures) {
    struct Case {
        const char* what;
        std::vector<Placed> tiles;
        std::vector<int> removed;  // taken off the board before the search
        // A set, because the seed decides which tile of a pair comes first: two free equal tiles
        // may give "0 2" or "2 0". Stacked tiles allow one order, since the lower tile can't go
        // before the upper.
        std::set<std::string> pairs;  // the results GetMatch may give ("" for none)
        std::string run;              // GetRun's tiles ("" for none)
    };
    // Cells with the same column and row on layers 0 and 1 form a stack. With equal tiles at {0,
    // 10, 4} and {1, 10, 4}, taking tile 1 uncovers tile 0, hence "1 0". With another face on top,
    // tile 0 stays covered and the free copy elsewhere has no partner.
    const Case cases[] = {
        {"two free equal tiles", {{Free(0), 30, 1}, {Free(1), 31, 0}, {Free(2), 30, 1}}, {}, {"0 2", "2 0"}, ""},
        {"two equal tiles stacked: the upper one first",
         {{{0, 10, 4}, 30, 1}, {{1, 10, 4}, 30, 1}, {Free(0), 31, 0}}, {}, {"1 0"}, ""},
        {"an equal tile that is covered is no pair",
         {{{0, 10, 4}, 30, 1}, {{1, 10, 4}, 32, 0}, {Free(0), 30, 1}}, {}, {""}, ""},
        {"a removed tile is no partner", {{Free(0), 30, 1}, {Free(1), 30, 1}, {Free(2), 31, 0}}, {1}, {""}, ""},
        {"three of suit 20 with three indices", {{Free(0), 20, 0}, {Free(1), 20, 1}, {Free(2), 20, 2}}, {}, {""},
         "0 1 2"},
        {"two of a family are no run", {{Free(0), 20, 0}, {Free(1), 20, 1}, {Free(2), 21, 2}}, {}, {""}, ""},
        {"a run whose third tile frees when the second goes",
         {{Free(0), 20, 0}, {{0, 20, 4}, 20, 1}, {{1, 20, 4}, 20, 2}}, {}, {""}, "0 2 1"},
        {"a crowded antique: three free copies never pair, they are a run",
         {{Free(0), 80, 0}, {Free(1), 80, 0}, {Free(2), 80, 0}}, {}, {""}, "0 1 2"},
        {"four copies are a run of four",
         {{Free(0), 80, 0}, {Free(1), 80, 0}, {Free(2), 80, 0}, {Free(3), 80, 0}}, {}, {""}, "0 1 2 3"},
        {"two free of three copies, the third covered: nothing",
         {{Free(0), 80, 0}, {Free(1), 80, 0}, {{0, 20, 4}, 80, 0}, {{1, 20, 4}, 31, 0}}, {}, {""}, ""},
        {"two antique copies are a pair, and their run", {{Free(0), 80, 0}, {Free(1), 80, 0}, {Free(2), 31, 0}}, {},
         {"0 1", "1 0"}, "0 1"},
        {"a crowded antique with one copy gone: the two left are a run",
         {{Free(0), 80, 0}, {Free(1), 80, 0}, {Free(2), 80, 0}}, {2}, {""}, "0 1"},
        {"a lone antique is nothing", {{Free(0), 80, 0}, {Free(1), 31, 0}}, {}, {""}, ""},
        {"an empty board", {}, {}, {""}, ""},
    };
    for (const Case& c : cases) {
        WithBoard([&](TPlatform*, TWindowManager*, Rig& rig) {
            std::vector<TTile*> tiles = Lay(rig, c.tiles);
            for (int n : c.removed)
                rig.Remove(tiles[size_t(n)]);
            // Removal comes after the count in Lay. Two antique copies left over from three expect
            // no pair, while two laid alone do, so a fixture with the third copy simply left out
            // would test something else.
            rig.mBoard->RecalcNumTilesLeft(false);
            // Taken after the fixture's own removals, so those count as part of the state the
            // search must preserve.
            std::vector<bool> before = RemovedFlags(tiles);
            for (uint32_t seed : {1u, 2u, 3u, 4u}) {
                RandomSeed::Scope scope(seed);
                RMatch match;
                bool found = rig.mBoard->GetMatch(&match);
                std::string got = found ? Numbers(tiles, {match.first, match.second}) : "";
                EXPECT_EQ(found, !got.empty()) << c.what;
                EXPECT_TRUE(c.pairs.count(got)) << c.what << ": GetMatch gave \"" << got << "\"";
                // A failed search must leave both pointers null, so that a caller never gets half
                // a pair.
                if (!found) {
                    EXPECT_TRUE(match.first == nullptr && match.second == nullptr) << c.what;
                }
            }
            ::Run run;  // the board's, not the test's Run
            bool found = rig.mBoard->GetRun(&run);
            // Null slots of the run are skipped and the order of the rest is kept, so runs of two,
            // three and four tiles compare with the same kind of string.
            std::vector<TTile*> runTiles;
            for (TTile* t : run.tiles)
                if (t)
                    runTiles.push_back(t);
            EXPECT_EQ(found, !c.run.empty()) << c.what;
            EXPECT_EQ(Numbers(tiles, runTiles), c.run) << c.what;
            EXPECT_EQ(RemovedFlags(tiles), before) << c.what << ": the search leaves the board as it was";
            // A loss needs tiles in the fixture, at least one still lying there, and neither a
            // pair nor a run. Two tiles of suit 20 beside one of suit 21 are a loss; an empty
            // board isn't.
            bool noMove = !c.tiles.empty() && c.pairs.count("") && c.run.empty() &&
                          c.removed.size() < c.tiles.size();
            EXPECT_EQ(rig.mBoard->LossConditionExists(), noMove) << c.what;
        });
    }
}

// Tiles 0 and 2 match, as do 1 and 3; tiles 4 and 5 have no partner and must not turn up in a
// result.
TEST(MoveSearch, ARandomPairIsDrawnAmongTheFreePairs) {
    WithBoard([](TPlatform*, TWindowManager*, Rig& rig) {
        std::vector<TTile*> tiles = Lay(rig, {{Free(0), 30, 1}, {Free(1), 31, 0}, {Free(2), 30, 1},
                                              {Free(3), 31, 0}, {Free(4), 32, 0}, {Free(5), 33, 3}});
        std::set<std::string> seen;
        for (uint32_t seed = 1; seed <= 64; ++seed) {
            RandomSeed::Scope scope(seed);
            RMatch match;
            // A failed assertion leaves just the lambda, which is enough to keep the null pointers
            // out of the set.
            ASSERT_TRUE(rig.mBoard->GetMatch(&match));
            seen.insert(Numbers(tiles, {match.first, match.second}));
        }
        // The partner is the last other free tile of the face.
        EXPECT_EQ(seen, (std::set<std::string>{"0 2", "2 0", "1 3", "3 1"}));
        RandomSeed::Scope again(7u);
        RMatch a, b;
        rig.mBoard->GetMatch(&a);
        RandomSeed::Scope same(7u);
        rig.mBoard->GetMatch(&b);
        EXPECT_TRUE(a.first == b.first && a.second == b.second) << "the same seed draws the same pair";
    });
}
