// The board model: placing tiles, their positions and draw order, the free-tile rule, the visibility tests, the queries and clearing.
#include "BoardRig.h"

#include "board/Suit.h"
#include "board/TTile.h"
#include "play/TGame.h"
#include "progress/RandomSeed.h"
#include "widgets/TImage.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using boardtest::Cell;
using boardtest::Rig;
using boardtest::WithBoard;

namespace {

std::string Where(Cell c) {
    return "(" + std::to_string(c.layer) + ", " + std::to_string(c.column) + ", " + std::to_string(c.row) + ")";
}

// A board fixture: live tiles, removed tiles, and the cell asked about.
struct GridCase {
    const char* what;
    std::vector<Cell> live;
    std::vector<Cell> removed;
    // Build puts a live tile here as well, so the cell must not be repeated in live or removed:
    // AddTile refuses a taken cell and Place would fail the test.
    Cell asked;
    bool expected;
};

// Places the case's tiles (the asked cell first), removes the removed ones.
void Build(Rig& rig, const GridCase& c) {
    rig.Place(c.asked);
    for (Cell cell : c.live)
        rig.Place(cell);
    // A removed tile is placed first and then taken off, so its cell still holds a tile marked
    // removed. That is a different state from a cell that was never filled.
    for (Cell cell : c.removed)
        rig.Remove(rig.Place(cell));
}

void Clear(Rig& rig) {
    rig.mBoard->ClearLayout(true);
}

// Each case on a board of its own, asked through ask.
template <size_t N>
void ExpectEach(const GridCase (&cases)[N], const std::function<bool(const TTileManager&, Cell)>& ask) {
    // All cases share one engine and one rig. Clear empties the grid after each case; without it
    // the tiles of one case would block or cover those of the next.
    WithBoard([&](TPlatform*, TWindowManager*, Rig& rig) {
        for (const GridCase& c : cases) {
            Build(rig, c);
            EXPECT_EQ(ask(*rig.mBoard, c.asked), c.expected) << c.what << " at " << Where(c.asked);
            Clear(rig);
        }
    });
}

// A board's test at a cell.
std::function<bool(const TTileManager&, Cell)> Asking(bool (TTileManager::*test)(short, short, short) const) {
    // The member pointer is captured by value, so the returned function stays valid after Asking
    // returns. The casts bridge the int fields of Cell and the short parameters of the board's
    // tests.
    return [test](const TTileManager& board, Cell c) {
        return (board.*test)(short(c.layer), short(c.column), short(c.row));
    };
}

}  // namespace

// A cell is free when no live tile of the next layer lies within one column and one row of it, and
// at least one side is open. A side is blocked by a live tile two columns away whose row differs
// by at most one. For (0, 2, 4), tiles at (0, 0, 3) and (0, 4, 5) block both sides, while rows 6
// and 2 are two rows off and block neither.
TEST(BoardRule, FreeTilesByTheGridAroundThem) {
    // The grid has layers 0 to 6, columns 0 to 37 and rows 0 to 15. The edge cases catch an index
    // that runs over into a neighbour: numbered as column * 16 + row, row -1 of column 11 would be
    // 175, the same number as row 15 of column 10. That is why (0, 9, 0) is asked with a tile at
    // (0, 10, 15).
    const GridCase cases[] = {
        {"column 0 has an open side whatever lies beyond", {{0, 2, 4}}, {}, {0, 0, 4}, true},
        {"column 36 has an open side whatever lies beyond", {{0, 34, 4}}, {}, {0, 36, 4}, true},
        {"column 2 blocked on both sides", {{0, 0, 4}, {0, 4, 4}}, {}, {0, 2, 4}, false},
        {"column 2 blocked by rows one above and below", {{0, 0, 3}, {0, 4, 5}}, {}, {0, 2, 4}, false},
        {"one side open", {{0, 4, 4}}, {}, {0, 2, 4}, true},
        {"two rows away does not block", {{0, 0, 6}, {0, 4, 2}}, {}, {0, 2, 4}, true},
        {"covered by a tile half a tile up and right", {{1, 11, 5}}, {}, {0, 10, 4}, false},
        {"the covering tile itself is free", {{0, 10, 4}}, {}, {1, 11, 5}, true},
        {"a tile of the layer above two columns away covers nothing", {{1, 12, 4}}, {}, {0, 10, 4}, true},
        {"layer 6 is never covered", {{5, 10, 4}}, {}, {6, 10, 4}, true},
        {"layer 6 still needs an open side", {{6, 8, 4}, {6, 12, 4}}, {}, {6, 10, 4}, false},
        // Cells outside the grid are empty, never the neighbouring column or layer.
        {"left of column 0 is not column 37", {{1, 37, 4}, {1, 37, 3}, {1, 37, 5}}, {}, {1, 0, 4}, true},
        {"right of column 37 is not the next layer's column 0", {{2, 0, 4}, {2, 0, 3}}, {}, {0, 37, 4}, true},
        {"above row 0 is not row 15 of the column before", {{1, 8, 15}, {1, 9, 15}, {1, 10, 15}}, {}, {0, 10, 0}, true},
        {"sides of row 0 are not row 15", {{0, 10, 15}, {0, 6, 15}}, {}, {0, 9, 0}, true},
        {"below row 15 is not row 0 of the next column", {{1, 11, 0}, {1, 12, 0}}, {}, {0, 10, 15}, true},
        {"sides of row 15 are not row 0", {{0, 13, 0}, {0, 9, 0}}, {}, {0, 10, 15}, true},
        {"a removed tile covers nothing", {}, {{1, 11, 5}}, {0, 10, 4}, true},
        {"a removed tile blocks no side", {{0, 4, 4}}, {{0, 0, 4}}, {0, 2, 4}, true},
    };
    ExpectEach(cases, [](const TTileManager& board, Cell c) {
        bool clear = board.IsSlotClear(short(c.layer), short(c.column), short(c.row));
        // The two answers agree here because the asked cell always holds a live tile. For a
        // removed tile they can differ, as ARemovedTileIsNeverClearWhateverSurroundsIt shows.
        EXPECT_EQ(board.GetTile(c.layer, c.column, c.row)->AmIClear(), clear) << "the tile asks the board";
        return clear;
    });
}

TEST(BoardRule, BringingARemovedTileBackCoversAndBlocksAgain) {
    WithBoard([](TPlatform*, TWindowManager*, Rig& rig) {
        TTile* lower = rig.Place({0, 10, 4});
        TTile* upper = rig.Place({1, 11, 5});
        TTile* left = rig.Place({0, 8, 4});
        rig.Place({0, 12, 4});
        // With the left neighbour gone one side is open, so until it returns the answer for the
        // lower tile depends on the cover alone.
        rig.Remove(left);
        EXPECT_FALSE(lower->AmIClear()) << "covered";
        rig.Remove(upper);
        EXPECT_TRUE(lower->AmIClear());
        rig.Restore(upper);
        EXPECT_FALSE(lower->AmIClear()) << "covered again";
        rig.Remove(upper);
        // Now the cover is off and both sides are taken, at columns 8 and 12, so only the sides
        // can make the tile blocked. The IsAboveClear check below confirms that nothing lies on
        // top.
        rig.Restore(left);
        EXPECT_FALSE(lower->AmIClear()) << "blocked again";
        EXPECT_TRUE(rig.mBoard->IsAboveClear(0, 10, 4));
    });
}

TEST(BoardRule, ARemovedTileIsNeverClearWhateverSurroundsIt) {
    WithBoard([](TPlatform*, TWindowManager*, Rig& rig) {
        TTile* alone = rig.Place({0, 10, 4});
        EXPECT_TRUE(alone->AmIClear());
        rig.Remove(alone);
        EXPECT_FALSE(alone->AmIClear());
        // IsSlotClear judges only the surroundings of a cell, while AmIClear also takes the tile's
        // own removed mark into account. Code that picks playable tiles can't rely on IsSlotClear
        // alone.
        EXPECT_TRUE(rig.mBoard->IsSlotClear(0, 10, 4)) << "the cell itself is open";
    });
}

// For inner cells a live tile of the next layer hides the asked one when it lies directly above or
// one step off, diagonals included; two steps off it doesn't count. At the edges tested here the
// neighbour one step off is skipped: (1, 11, 4) hides (0, 10, 4), yet (1, 1, 4) leaves (0, 0, 4)
// completely visible.
TEST(BoardVisibility, CompletelyVisibleAsTheLayerAboveLies) {
    const GridCase cases[] = {
        {"layer 6", {}, {}, {6, 10, 4}, true},
        {"nothing above", {{1, 12, 4}, {1, 10, 6}}, {}, {0, 10, 4}, true},
        {"directly under", {{1, 10, 4}}, {}, {0, 10, 4}, false},
        {"a column beside, inner column", {{1, 11, 4}}, {}, {0, 10, 4}, false},
        {"a row beside, inner row", {{1, 10, 5}}, {}, {0, 10, 4}, false},
        {"a diagonal, inner column and row", {{1, 11, 5}}, {}, {0, 10, 4}, false},
        {"a column beside at column 0 is not looked at", {{1, 1, 4}}, {}, {0, 0, 4}, true},
        {"a row beside at row 0 is not looked at", {{1, 10, 1}}, {}, {0, 10, 0}, true},
        {"a diagonal at column 37 is not looked at", {{1, 36, 5}}, {}, {0, 37, 4}, true},
        {"a removed tile above hides nothing", {}, {{1, 10, 4}}, {0, 10, 4}, true},
    };
    ExpectEach(cases, Asking(&TTileManager::IsCompletelyVisible));
}

// The cases fix an order of tests. An open place two columns left or two rows down in the tile's
// own layer settles the answer as visible, even under a stack. Otherwise the tile is hidden when
// the tile directly above is itself covered, when both column neighbours or both row neighbours
// above are taken, or when all four diagonals are. One neighbour, or three diagonals, still leaves
// it somewhat visible.
TEST(BoardVisibility, SomewhatVisibleAsWritten) {
    // Neighbours that make the own-layer tests fail: two columns left, two rows down.
    const std::vector<Cell> hemmed = {{0, 8, 4}, {0, 10, 6}};
    // Each call builds a new list, so hemmed stays unchanged and every case that uses it starts
    // with the same two own-layer neighbours.
    auto with = [&](std::vector<Cell> more) {
        std::vector<Cell> all = hemmed;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    // The edges differ from each other. From row 14 the look down reaches row 16, which is outside
    // the grid and counts as open, so the answer is true. From row 15 that look is not made and
    // the stack above decides, giving false. Column 2 likewise gets no look to the left, although
    // column 0 exists.
    const GridCase cases[] = {
        {"layer 6", {}, {}, {6, 10, 4}, true},
        {"open two columns left", {{0, 10, 6}, {1, 10, 4}, {2, 10, 4}}, {}, {0, 10, 4}, true},
        {"open two rows down", {{0, 8, 4}, {1, 10, 4}, {2, 10, 4}}, {}, {0, 10, 4}, true},
        {"row 14: two rows down lies outside the grid", {{0, 8, 14}, {1, 10, 14}, {2, 10, 14}}, {}, {0, 10, 14}, true},
        {"row 15: no look two rows down", {{0, 8, 15}, {1, 10, 15}, {2, 10, 15}}, {}, {0, 10, 15}, false},
        {"column 2: no look two columns left", {{0, 2, 6}, {1, 2, 4}, {2, 2, 4}}, {}, {0, 2, 4}, false},
        {"under a covered tile", with({{1, 10, 4}, {2, 10, 4}}), {}, {0, 10, 4}, false},
        {"under a free tile", with({{1, 10, 4}}), {}, {0, 10, 4}, true},
        {"under a removed tile whose place is free", with({}), {{1, 10, 4}}, {0, 10, 4}, true},
        {"both columns beside covered", with({{1, 9, 4}, {1, 11, 4}}), {}, {0, 10, 4}, false},
        {"one column beside covered", with({{1, 9, 4}}), {}, {0, 10, 4}, true},
        {"both rows beside covered", with({{1, 10, 3}, {1, 10, 5}}), {}, {0, 10, 4}, false},
        {"all four diagonals covered", with({{1, 9, 3}, {1, 11, 3}, {1, 9, 5}, {1, 11, 5}}), {}, {0, 10, 4}, false},
        {"three diagonals covered", with({{1, 9, 3}, {1, 11, 3}, {1, 9, 5}}), {}, {0, 10, 4}, true},
        {"column 0 shows past its diagonals", {{0, 0, 6}, {1, 1, 3}, {1, 1, 5}}, {}, {0, 0, 4}, true},
    };
    ExpectEach(cases, Asking(&TTileManager::IsSomewhatVisible));
}

TEST(BoardGeometry, TilesStandAtTheirCellsPositionLayerByLayer) {
    // A column is 20 pixels wide and a row 28 high, counted from (12, 72). For (3, 10, 5) that
    // gives 12 + 200 + 19 = 231 and 72 + 140 - 22 = 190, the last terms being the shift of layer
    // 3.
    EXPECT_EQ(TTileManager::CellPosition(3, 10, 5), TPoint(231, 190));
    // Each layer shifts a tile 6.5 pixels right and 7.5 up, with the fraction cut off towards
    // zero: layer 3 gives 19.5 and -22.5, hence 19 and -22.
    const int dx[] = {0, 6, 13, 19, 26, 32, 39};
    const int dy[] = {0, -7, -15, -22, -30, -37, -45};
    for (int layer = 0; layer < 7; ++layer)
        EXPECT_EQ(TTileManager::CellPosition(layer, 0, 0), TPoint(12 + dx[layer], 72 + dy[layer])) << layer;
    EXPECT_EQ(TTileManager::CellPosition(0, 37, 15), TPoint(752, 492));

    WithBoard([](TPlatform*, TWindowManager*, Rig& rig) {
        TTile* tile = rig.Place({3, 10, 5}, 58, 0);
        EXPECT_EQ(tile->GetParent(), rig.mGame);
        // The size of 47 by 64 is that of the full-size body pictures in TilePictures(), so a
        // change to those fixtures changes this rectangle too.
        EXPECT_EQ(tile->GetRect(), TRect(231, 190, 231 + 47, 190 + 64));
        EXPECT_EQ(tile->mHomePos, TPoint(231, 190));
        EXPECT_EQ(tile->mLayer, 3);
        EXPECT_EQ(tile->mColumn, 10);
        EXPECT_EQ(tile->mRow, 5);
        EXPECT_EQ(tile->mSuit, 58);
        EXPECT_FALSE(tile->mOffBoard);
        EXPECT_EQ(rig.mBoard->GetTile(3, 10, 5), tile);
        // AddTile keeps the count itself; no RecalcNumTilesLeft is needed after placing.
        EXPECT_EQ(rig.mBoard->mTilesLeft, 1);
        // A tile answers as an image window.
        EXPECT_EQ(TWindow::GetCast<TImage>(tile), tile);
    });
}

TEST(BoardGeometry, AddTileRefusesOutsideTheGridNegativeFacesAndTakenCells) {
    const struct {
        const char* what;
        short layer, column, row;
        int suit, index;
    } cases[] = {
        {"column 38", 0, 38, 0, 1, 0}, {"row 16", 0, 0, 16, 1, 0},      {"layer 7", 7, 0, 0, 1, 0},
        {"column -1", 0, -1, 0, 1, 0}, {"row -1", 0, 0, -1, 1, 0},      {"layer -1", -1, 0, 0, 1, 0},
        {"suit -1", 0, 0, 0, -1, 0},   {"index -1", 0, 0, 0, 1, -1},    {"a taken cell", 0, 10, 4, 36, 0},
    };
    WithBoard([&](TPlatform*, TWindowManager*, Rig& rig) {
        // This tile fills the cell that the last case tries to take with suit 36. The suit check
        // after the loop shows that the refused call didn't replace it.
        TTile* first = rig.Place({0, 10, 4}, 1, 0);
        // Taken after the first tile is in, so the number must stay the same through all the
        // refusals. A refused tile that had already been hung in the window tree would show up
        // here.
        size_t children = rig.mGame->GetChildren().size();
        for (const auto& c : cases) {
            EXPECT_EQ(rig.mBoard->AddTile(c.layer, c.column, c.row, c.suit, c.index), nullptr) << c.what;
            EXPECT_EQ(rig.mBoard->mTilesLeft, 1) << c.what;
            EXPECT_EQ(rig.mBoard->GetTiles().size(), 1u) << c.what;
            EXPECT_EQ(rig.mGame->GetChildren().size(), children) << c.what;
        }
        EXPECT_EQ(rig.mBoard->GetTile(0, 10, 4), first);
        EXPECT_EQ(first->mSuit, 1);
        // An empty cell inside the grid and a cell outside it give the same answer, so nullptr
        // doesn't tell a caller which of the two it was.
        EXPECT_EQ(rig.mBoard->GetTile(0, 37, 15), nullptr);
        EXPECT_EQ(rig.mBoard->GetTile(0, 38, 0), nullptr);
        EXPECT_EQ(rig.mBoard->GetTile(7, 0, 0), nullptr);
    });
}

TEST(BoardGeometry, DrawOrderRunsLayerByLayerAlongTheDiagonalsInFrontOfTheGalleryButton) {
    WithBoard([](TPlatform*, TWindowManager*, Rig& rig) {
        // Plain windows are enough here, since RefreshTiles needs only their place among the
        // children. Each later one adopted this way stands in front of the earlier ones, so the
        // drawer starts in front and the background at the back.
        TWindow* background = new TWindow;
        background->SetName(str("game_background_image"));
        rig.mGame->AdoptChild(background, false);
        TWindow* button = new TWindow;
        button->SetName(str("game_gallery_button"));
        rig.mGame->AdoptChild(button, false);
        TWindow* drawer = new TWindow;
        drawer->SetName(str("game_set_drawer"));
        rig.mGame->AdoptChild(drawer, false);
        // Placed in an order unlike the draw order.
        TTile* upper = rig.Place({1, 11, 4});
        TTile* rightUp = rig.Place({0, 12, 2});
        TTile* leftDown = rig.Place({0, 10, 6});
        TTile* removed = rig.Place({0, 20, 4});
        // A removed tile is out of the window tree and has to stay out: RefreshTiles reorders the
        // live tiles and must not hang this one back in, which the expected list would reveal.
        rig.Remove(removed);
        rig.mBoard->RefreshTiles();
        // The higher layer comes first. Within layer 0 the tile further left and down, (10, 6),
        // stands in front of (12, 2), whatever the order of placing.
        std::vector<TWindow*> expected = {drawer, upper, leftDown, rightUp, button, background};
        std::vector<TWindow*> order(rig.mGame->GetChildren().begin(), rig.mGame->GetChildren().end());
        EXPECT_EQ(order, expected) << "front to back";

        // Without the button the tiles go to the back, in the same order.
        rig.mGame->OrphanChild(button);
        // Orphaning takes the button out of the tree without deleting it, so the test has to free
        // it.
        delete button;
        rig.mBoard->RefreshTiles();
        order.assign(rig.mGame->GetChildren().begin(), rig.mGame->GetChildren().end());
        // With no button to stand in front of, the tiles end up even behind the background, so a
        // game window that shows its tiles needs the button among its children.
        expected = {drawer, background, upper, leftDown, rightUp};
        EXPECT_EQ(order, expected) << "front to back";
    });
}

TEST(BoardCounts, TilesLeftSkipRemovedTilesWhileCopiesAndTreasuresCountThem) {
    WithBoard([](TPlatform*, TWindowManager*, Rig& rig) {
        TTile* a = rig.Place({0, 2, 2}, 80, 0);
        TTile* b = rig.Place({0, 4, 2}, 80, 0);
        TTile* c = rig.Place({0, 6, 2}, 80, 0);
        TTile* other = rig.Place({0, 8, 2}, 1, 0);
        EXPECT_EQ(rig.mBoard->mTilesLeft, 4);
        // Three tiles share suit 80 and index 0, just enough for more than two; the single tile of
        // suit 1 is the counterexample.
        EXPECT_TRUE(rig.mBoard->IsMoreThanTwo(a));
        EXPECT_FALSE(rig.mBoard->IsMoreThanTwo(other));
        rig.Remove(b);
        rig.Remove(c);
        rig.mBoard->RecalcNumTilesLeft(false);
        // Four placed less two removed leaves a and other.
        EXPECT_EQ(rig.mBoard->mTilesLeft, 2);
        EXPECT_TRUE(rig.mBoard->IsMoreThanTwo(a)) << "removed copies still count";
        EXPECT_TRUE(rig.mBoard->DoTreasuresExist());
        // DoesContain goes by the face and not by the tile asked about: c itself is removed, but a
        // shows the same suit and index and is still live.
        EXPECT_TRUE(rig.mBoard->DoesContain(c)) << "a live copy of the face is on the board";
        rig.Remove(a);
        EXPECT_TRUE(rig.mBoard->DoTreasuresExist()) << "removed antiques count";
        EXPECT_FALSE(rig.mBoard->DoesContain(a)) << "only removed copies";
        // The other value of the flag skips removed tiles as well, leaving just the tile of suit
        // 1.
        rig.mBoard->RecalcNumTilesLeft(true);
        EXPECT_EQ(rig.mBoard->mTilesLeft, 1);
        // Removed tiles still count as treasures, so only clearing the layout brings
        // DoTreasuresExist back to false.
        rig.mBoard->ClearLayout(true);
        rig.Place({0, 2, 2}, 1, 0);
        EXPECT_FALSE(rig.mBoard->DoTreasuresExist());
    });
}

TEST(BoardQueries, MatchingTilesAreTheFirstLiveFreeOnesInGridOrder) {
    WithBoard([](TPlatform*, TWindowManager*, Rig& rig) {
        // The tiles at columns 2 and 6 block this one on both sides. It and the removed tile at
        // column 10 come first in grid order, so a search that forgot either check would return
        // one of them.
        TTile* blocked = rig.Place({0, 4, 4}, 36, 1);
        rig.Place({0, 2, 4}, 1, 0);
        rig.Place({0, 6, 4}, 1, 0);
        TTile* removed = rig.Place({0, 10, 4}, 36, 1);
        rig.Remove(removed);
        TTile* freeLater = rig.Place({0, 14, 4}, 36, 2);
        TTile* freeLast = rig.Place({1, 20, 4}, 36, 1);
        // Without an index any face of the suit matches. Layer 0 is searched before layer 1, so
        // column 14 there wins over column 20 above.
        EXPECT_EQ(rig.mBoard->GetMatchingTile(36), freeLater);
        // Three tiles carry index 1, but one is blocked and one removed, which leaves the one on
        // layer 1.
        EXPECT_EQ(rig.mBoard->GetMatchingTile(36, 1), freeLast);
        EXPECT_EQ(rig.mBoard->GetMatchingTile(36, 3), nullptr);
        EXPECT_EQ(rig.mBoard->GetMatchingTile(58), nullptr);
        (void)blocked;
    });
}

TEST(BoardQueries, RandomTilesAreLiveAndComeFromTheSeed) {
    WithBoard([](TPlatform*, TWindowManager*, Rig& rig) {
        EXPECT_EQ(rig.mBoard->GetRandomTile(), nullptr) << "an empty board";
        std::vector<TTile*> live;
        // Five tiles side by side, at columns 0 to 8. The three inner ones are blocked on both
        // sides, yet the set compared below includes them: GetRandomTile asks only that a tile is
        // live, not that it is free.
        for (int c = 0; c < 10; c += 2)
            live.push_back(rig.Place({0, c, 4}));
        TTile* removed = rig.Place({0, 20, 4});
        rig.Remove(removed);
        std::set<TTile*> drawn;
        for (uint32_t seed = 1; seed <= 200; ++seed) {
            // The scope sets the seed for both draws. The second draw must give the same tile, so
            // a call may not move the random sequence on for the next one.
            RandomSeed::Scope scope(seed);
            TTile* tile = rig.mBoard->GetRandomTile();
            EXPECT_NE(tile, removed);
            drawn.insert(tile);
            EXPECT_EQ(rig.mBoard->GetRandomTile(), tile) << "one seed, one tile";
        }
        // The seeds are fixed, so the outcome repeats from run to run. It shows that each of the
        // five live tiles can be drawn and that nullptr never comes up while one is left.
        EXPECT_EQ(drawn, std::set<TTile*>(live.begin(), live.end()));
        for (TTile* tile : live)
            rig.Remove(tile);
        EXPECT_EQ(rig.mBoard->GetRandomTile(), nullptr) << "every tile removed";
    });
}

TEST(BoardClearing, ClearingKeepsOrDeletesTheWindowsAndFreesTheRemovedOnes) {
    WithBoard([](TPlatform*, TWindowManager*, Rig& rig) {
        size_t before = rig.mGame->GetChildren().size();
        TTile* kept = rig.Place({0, 2, 4});
        TTile* removed = rig.Place({0, 4, 4});
        rig.Remove(removed);
        rig.mBoard->SelectTile(kept, 0, 2, 4);
        // With false the board forgets its tiles but leaves the live windows to the game window,
        // which still owns them as children.
        rig.mBoard->ClearLayout(false);
        EXPECT_EQ(rig.mBoard->mTilesLeft, 0);
        EXPECT_TRUE(rig.mBoard->GetTiles().empty());
        EXPECT_EQ(rig.mBoard->GetTile(0, 2, 4), nullptr);
        // The live window stays in the tree, no longer of this board; the
        // removed one was deleted (the leak check of the sanitizer build
        // sees it otherwise).
        ASSERT_EQ(rig.mGame->GetChildren().size(), before + 1);
        EXPECT_EQ(rig.mGame->GetChildren().front(), kept);
        EXPECT_EQ(kept->mTileManager, nullptr);
        // Cut off from its board, the tile has no grid to ask and answers that it isn't clear.
        EXPECT_FALSE(kept->AmIClear());
        EXPECT_EQ(rig.mBoard->mNumSelected, 1) << "a tile that stays keeps its selection";
        // The kept tile's selection has to be dropped by hand, or it would still be counted when
        // mNumSelected is checked after the second clearing.
        rig.mBoard->ClearSelections();

        // The board can be dealt again on the same cells.
        TTile* again = rig.Place({0, 2, 4});
        rig.mGame->mPreviewTile = again;
        rig.mBoard->SelectTile(again, 0, 2, 4);
        rig.mBoard->ClearLayout(true);
        // The one extra child is the window kept from the first deal; the tile of the second deal
        // was deleted.
        EXPECT_EQ(rig.mGame->GetChildren().size(), before + 1);
        // The game held a plain pointer to the deleted tile, so clearing has to reset it along
        // with the selection, or both would dangle.
        EXPECT_EQ(rig.mGame->mPreviewTile, nullptr);
        EXPECT_EQ(rig.mBoard->mNumSelected, 0);
        EXPECT_EQ(rig.mBoard->GetSelection(), nullptr);
    });
}

TEST(BoardSounds, MissingSoundsAreSkippedAndEveryCallIsSeen) {
    WithBoard([](TPlatform*, TWindowManager*, Rig& rig) {
        // The fixture holds no sounds: every handle is empty.
        EXPECT_FALSE(rig.mBoard->mRolloverSound);
        for (int s = 0; s < TTileManager::kNumSounds; ++s) {
            rig.mBoard->PlaySound(TTileManager::ESound(s));
            rig.mBoard->KillSound(TTileManager::ESound(s));
        }
        // Ten sounds, each played and killed once, make twenty entries. The observer is told of
        // each call even though the handle is empty, which lets the rig test sounds without sound
        // files.
        EXPECT_EQ(rig.mSounds.size(), 20u);
        // The first 25 characters hold exactly the first two entries with their commas, which also
        // ties the first name in SoundName to the enum's value 0.
        EXPECT_EQ(rig.TakeSounds().substr(0, 25), "play select, kill select,");
    });
}
