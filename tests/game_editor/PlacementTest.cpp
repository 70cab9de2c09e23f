// The editor's grid: from a point to a cell, placing and removing by click and stroke, clearing and the even count.
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

using editortest::AdminScope;
using editortest::Cell;
using editortest::PointOf;
using editortest::RecordingEditor;

namespace {

// On layer 0 the board starts at (12, 72), and each layer up shifts it 6 pixels right and 7 up. On
// layer 2 the point (53, 132) is therefore 29 pixels in from the left instead of 41, which gives
// column 1 instead of 2. Left of or above the start both results are -1, even if only one
// coordinate is outside.
TEST(EditorPoint, PointsTurnIntoCellsOfTheCurrentLayer) {
    const struct {
        int layer;
        TPoint point;
        int column, row;
    } cases[] = {
        {0, TPoint(12 + 41, 72 + 60), 2, 2},
        {2, TPoint(12 + 41, 72 + 60), 1, 2},
        {0, TPoint(12, 72), 0, 0},
        {0, TPoint(32, 100), 0, 0},  // 20 and 28 pixels in: still the first cell
        {0, TPoint(33, 101), 1, 1},  // 21 and 29: the next
        {6, TPoint(48, 30), 0, 0},   // layer 6 starts 36 right and 42 up
        {0, TPoint(11, 100), -1, -1},
        {0, TPoint(100, 71), -1, -1},
        {6, TPoint(47, 100), -1, -1},
        {0, TPoint(904, 583), 43, 17},  // past the grid: not clipped here
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "layer " << c.layer << " at " << c.point.x << "," << c.point.y);
        RecordingEditor editor;
        editor.SetLayer(c.layer);
        // Start values that no case expects, so a result left unwritten would show.
        int column = 99, row = 99;
        editor.CalcTileXYFromPoint(c.point, column, row);
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(row, c.row);
    }
}

// One click on a prepared grid and what it must leave behind. A refused click has no events, and
// so does a change between tile and antique place, as neither alters the count.
struct PlaceCase {
    std::string what;
    bool admin;
    std::vector<Cell> before;
    Cell click;  // its value: the cell's value afterwards
    // Counted over all layers, including the tiles that were there before the click.
    int tilesAfter;
    const char* events;
};

// The cases for three rules. Above layer 0 a tile needs a foundation on the layer below, at most
// one column and one row away. Tiles of one layer must be two columns or two rows apart. Players
// are kept to columns 9 to 34 and rows 2 to 13, the administrator only to the grid.
std::vector<PlaceCase> PlacementCases() {
    std::vector<PlaceCase> cases = {
        {"on the empty floor", false, {}, {0, 20, 6, 1}, 1, "place counters"},
        {"no foundation two columns off", false, {{0, 22, 6, 1}}, {1, 20, 6, 0}, 1, ""},
        {"no foundation two columns left", false, {{0, 18, 6, 1}}, {1, 20, 6, 0}, 1, ""},
        {"no foundation two rows up", false, {{0, 20, 4, 1}}, {1, 20, 6, 0}, 1, ""},
        {"no foundation two rows down", false, {{0, 20, 8, 1}}, {1, 20, 6, 0}, 1, ""},
        {"no foundation at all", false, {}, {1, 20, 6, 0}, 0, ""},
        {"an antique place is a foundation", false, {{0, 21, 7, 7}}, {1, 20, 6, 1}, 2, "place counters"},
        {"overlap below right", false, {{0, 20, 6, 1}}, {0, 21, 7, 0}, 1, ""},
        {"overlap above left", false, {{0, 20, 6, 1}}, {0, 19, 5, 0}, 1, ""},
        {"overlap beside", false, {{0, 20, 6, 1}}, {0, 21, 6, 0}, 1, ""},
        {"two columns apart", false, {{0, 20, 6, 1}}, {0, 22, 6, 1}, 2, "place counters"},
        {"two rows apart", false, {{0, 20, 6, 1}}, {0, 20, 8, 1}, 2, "place counters"},
        {"two apart on a diagonal", false, {{0, 20, 6, 1}}, {0, 22, 8, 1}, 2, "place counters"},
        {"player: column 8", false, {}, {0, 8, 6, 0}, 0, ""},
        {"player: column 35", false, {}, {0, 35, 6, 0}, 0, ""},
        {"player: row 1", false, {}, {0, 20, 1, 0}, 0, ""},
        {"player: row 14", false, {}, {0, 20, 14, 0}, 0, ""},
        {"player: first corner of the area", false, {}, {0, 9, 2, 1}, 1, "place counters"},
        {"player: last corner of the area", false, {}, {0, 34, 13, 1}, 1, "place counters"},
        {"admin: column 8", true, {}, {0, 8, 6, 1}, 1, "place counters"},
        {"admin: column 35", true, {}, {0, 35, 6, 1}, 1, "place counters"},
        {"admin: row 1", true, {}, {0, 20, 1, 1}, 1, "place counters"},
        {"admin: row 14", true, {}, {0, 20, 14, 1}, 1, "place counters"},
        {"admin: the grid's corners", true, {{0, 0, 0, 1}}, {0, 37, 15, 1}, 2, "place counters"},
        {"admin: a tile becomes an antique place", true, {{0, 20, 6, 1}}, {0, 20, 6, 7}, 1, ""},
        {"admin: an antique place becomes a tile", true, {{0, 20, 6, 7}}, {0, 20, 6, 1}, 1, ""},
        {"player: a tile stays a tile", false, {{0, 20, 6, 1}}, {0, 20, 6, 1}, 1, ""},
        {"player: an antique place becomes a tile", false, {{0, 20, 6, 7}}, {0, 20, 6, 1}, 1, ""},
    };
    // Any of the nine cells below carries a tile of layer 1 at (20, 6).
    for (int column = 19; column <= 21; ++column)
        for (int row = 5; row <= 7; ++row)
            cases.push_back({"foundation at " + std::to_string(column) + "," + std::to_string(row), false,
                             {{0, column, row, 1}}, {1, 20, 6, 1}, 2, "place counters"});
    // The loop has added a case for each of the nine possible foundations, from (19, 5) to (21,
    // 7). Together with the cases two cells off above, they mark the exact reach of a foundation.
    return cases;
}

TEST(EditorPlacement, ClicksPlaceOnlyOnAFoundationApartFromOtherTilesInsideTheArea) {
    for (const PlaceCase& c : PlacementCases()) {
        SCOPED_TRACE(c.what);
        AdminScope admin(c.admin);
        RecordingEditor editor;
        // Put bypasses the placement rules, so a case can start with an antique place while the
        // player flag is in force.
        editor.Put(c.before);
        editor.SetLayer(c.click.layer);
        // The last argument chooses the action: true places, false removes.
        editor.UsePointToToggleTile(PointOf(c.click.layer, c.click.column, c.click.row), true);
        EXPECT_EQ(editor.GetCell(c.click.layer, c.click.column, c.click.row), c.click.value);
        EXPECT_EQ(editor.GetNumTiles(), c.tilesAfter);
        EXPECT_EQ(editor.TakeJoined(), c.events);
        // The clicked cell is left out because its value may have changed. All others must be as
        // they were.
        for (const Cell& b : c.before) {
            if (b.layer != c.click.layer || b.column != c.click.column || b.row != c.click.row) {
                EXPECT_EQ(editor.GetCell(b.layer, b.column, b.row), b.value);
            }
        }
    }
}

TEST(EditorPlacement, PointsOutsideTheGridAreIgnoredEvenForAdmin) {
    AdminScope admin(true);
    // Left of the board, above it, far past it, and just past its lower right corner, where 780
    // pixels in gives column 38 and the last one is 37. CalcTileXYFromPoint does not clip on the
    // right and at the bottom, so the range has to be checked before the grid is touched.
    for (TPoint point : {TPoint(11, 100), TPoint(100, 71), TPoint(904, 583), TPoint(12 + 780, 72 + 460)}) {
        SCOPED_TRACE(testing::Message() << point.x << "," << point.y);
        RecordingEditor editor;
        editor.UsePointToToggleTile(point, true);
        EXPECT_EQ(editor.GetNumTiles(), 0);
        EXPECT_EQ(editor.TakeJoined(), "");
    }
}

TEST(EditorPlacement, TheTileAfterTheLastAllowedIsRefused) {
    AdminScope admin(true);
    // One tile below the limit and exactly at it: from 1329 the click makes 1330, from 1330 it
    // must change nothing.
    for (int already : {1329, 1330}) {
        SCOPED_TRACE(already);
        RecordingEditor editor;
        // Full layers 6 and 5 and the start of 4, far from the click.
        int n = 0;
        // A layer has 38 by 16 cells, which is 608, so two full layers give 1216 and the rest goes
        // into the first columns of layer 4. Each loop tests n as well, so filling stops at the
        // exact number.
        for (int layer = 6; layer >= 4 && n < already; --layer)
            for (int column = 0; column < kGridColumns && n < already; ++column)
                for (int row = 0; row < kGridRows && n < already; ++row, ++n)
                    editor.Put({{layer, column, row, 1}});
        ASSERT_EQ(editor.GetNumTiles(), already);
        // Layer 0 needs no foundation and the cells around are empty, so the limit is the only
        // thing that can refuse this click.
        editor.UsePointToToggleTile(PointOf(0, 20, 6), true);
        EXPECT_EQ(editor.GetCell(0, 20, 6), already < 1330 ? 1 : 0);
        EXPECT_EQ(editor.GetNumTiles(), 1330);
    }
}

// A tile covers its anchor and the cells to the right, below and diagonally below right. A click
// on (21, 7) therefore has to find the anchor at (20, 6), while (19, 6) and (22, 6) miss it.
// Removal is refused if a tile above would lose its last foundation.
TEST(EditorRemoval, ClicksOnAnyQuarterOfATileRemoveItUnlessATileAboveRestsOnItAlone) {
    // In "one of two foundations" the upper tile at (21, 7) rests on (20, 6) and (22, 8), so the
    // first can go. With (20, 6) alone below it, it cannot.
    const struct {
        const char* what;
        bool admin;
        std::vector<Cell> before;
        Cell click;      // layer and cell clicked
        Cell gone;       // the anchor emptied; layer -1 when nothing is
        const char* events;
    } cases[] = {
        {"the anchor", false, {{0, 20, 6, 1}}, {0, 20, 6, 0}, {0, 20, 6, 0}, "delete counters"},
        {"the right half", false, {{0, 20, 6, 1}}, {0, 21, 6, 0}, {0, 20, 6, 0}, "delete counters"},
        {"the lower half", false, {{0, 20, 6, 1}}, {0, 20, 7, 0}, {0, 20, 6, 0}, "delete counters"},
        {"the lower right quarter", false, {{0, 20, 6, 1}}, {0, 21, 7, 0}, {0, 20, 6, 0}, "delete counters"},
        {"left of the tile", false, {{0, 20, 6, 1}}, {0, 19, 6, 0}, {-1, 0, 0, 0}, ""},
        {"above the tile", false, {{0, 20, 6, 1}}, {0, 20, 5, 0}, {-1, 0, 0, 0}, ""},
        {"past its right edge", false, {{0, 20, 6, 1}}, {0, 22, 6, 0}, {-1, 0, 0, 0}, ""},
        {"an antique place", false, {{0, 20, 6, 7}}, {0, 20, 6, 0}, {0, 20, 6, 0}, "delete counters"},
        {"the only foundation of a tile above", false, {{0, 20, 6, 1}, {1, 21, 7, 1}}, {0, 20, 6, 0},
         {-1, 0, 0, 0}, ""},
        {"one of two foundations", false, {{0, 20, 6, 1}, {0, 22, 8, 1}, {1, 21, 7, 1}}, {0, 20, 6, 0},
         {0, 20, 6, 0}, "delete counters"},
        {"the tile above itself", false, {{0, 20, 6, 1}, {1, 21, 7, 1}}, {1, 21, 7, 0}, {1, 21, 7, 0},
         "delete counters"},
        {"admin: a carrying antique place stays", true, {{0, 20, 6, 7}, {1, 20, 6, 1}}, {0, 21, 6, 0},
         {-1, 0, 0, 0}, ""},
        {"on the wrong layer", false, {{0, 20, 6, 1}}, {1, 20, 6, 0}, {-1, 0, 0, 0}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AdminScope admin(c.admin);
        RecordingEditor editor;
        editor.Put(c.before);
        // Taken before the click, so the check below needs no count written into each case.
        int tiles = editor.GetNumTiles();
        editor.SetLayer(c.click.layer);
        editor.UsePointToToggleTile(PointOf(c.click.layer, c.click.column, c.click.row), false);
        for (const Cell& b : c.before) {
            bool gone = b.layer == c.gone.layer && b.column == c.gone.column && b.row == c.gone.row;
            EXPECT_EQ(editor.GetCell(b.layer, b.column, b.row), gone ? 0 : b.value)
                << b.layer << "," << b.column << "," << b.row;
        }
        // The comparison counts as 1 when a tile is expected to go and as 0 when the layer is -1.
        EXPECT_EQ(editor.GetNumTiles(), tiles - (c.gone.layer >= 0));
        EXPECT_EQ(editor.TakeJoined(), c.events);
        // Must hold after both outcomes: no tile may be left without a foundation, whether the
        // removal was done or refused.
        EXPECT_TRUE(editor.IsStructurallySound());
    }
}

// A point a few pixels into the cell, so several points share one cell.
TPoint Nudged(TPoint p, int dx) {
    return TPoint(p.x + dx, p.y);
}

// For the administrator a placing click on a tile switches it between 1 and 7. A drag sends many
// moves within one cell, so a stroke must act on each cell only once.
TEST(EditorStroke, AdminDragOverATileFlipsItOnce) {
    AdminScope admin(true);
    RecordingEditor editor;
    editor.Put({{0, 20, 6, 1}});
    // The press already flips the tile to 7, and the nine small moves that follow stay in the same
    // cell.
    editor.BeginStroke(PointOf(0, 20, 6));
    for (int dx = -4; dx <= 4; ++dx)
        editor.ContinueStroke(Nudged(PointOf(0, 20, 6), dx));
    editor.ContinueStroke(PointOf(0, 21, 6));  // the tile's right half: nothing to place there
    editor.EndStroke();
    // If each call flipped it, the press and nine moves would make ten flips and end on 1 again.
    // Expecting 7 shows that there was just one.
    EXPECT_EQ(editor.GetCell(0, 20, 6), 7);
    EXPECT_EQ(editor.GetNumTiles(), 1);
    // A second stroke flips it back.
    editor.BeginStroke(PointOf(0, 20, 6));
    // The moves of the second stroke are held back in the same way, so only its press counts.
    editor.ContinueStroke(Nudged(PointOf(0, 20, 6), 3));
    editor.EndStroke();
    EXPECT_EQ(editor.GetCell(0, 20, 6), 1);
}

TEST(EditorStroke, DragsPaintAndEraseLinesAndStopWhenTheButtonIsUp) {
    RecordingEditor editor;
    // Main button across columns 10 to 17 of row 6: every second cell takes a tile.
    editor.BeginStroke(PointOf(0, 10, 6));
    // Starts again at column 10, where the press has already placed a tile, so this first move
    // must add nothing.
    for (int column = 10; column <= 17; ++column)
        editor.ContinueStroke(PointOf(0, column, 6));
    // Ends the stroke, so the later move to column 20 finds no button held and places nothing.
    editor.EndStroke();
    EXPECT_EQ(editor.TakeJoined(),
              "place counters place counters place counters place counters");
    for (int column = 10; column <= 17; ++column)
        EXPECT_EQ(editor.GetCell(0, column, 6), column % 2 == 0 ? 1 : 0) << column;
    // Moves without a button do nothing.
    editor.ContinueStroke(PointOf(0, 20, 6));
    EXPECT_EQ(editor.GetNumTiles(), 4);

    // The other button erases; a point outside the board is passed over.
    editor.BeginErasingStroke(PointOf(0, 11, 7));
    editor.ContinueStroke(TPoint(905, 100));
    // The right half of the tile at 12. The stroke goes on after the point outside the board, and
    // the press before it already took the tile at 10 by its lower right quarter.
    editor.ContinueStroke(PointOf(0, 13, 6));
    // The main button pressed while the other is held erases too.
    editor.BeginStroke(PointOf(0, 15, 7));
    editor.EndStroke();
    // Both buttons are up from here, so the move onto the tile at 16 that follows must leave it
    // alone.
    editor.EndErasingStroke();
    editor.ContinueStroke(PointOf(0, 17, 6));
    // Three removals, of the tiles at columns 10, 12 and 14. The tile at 16 is the one left.
    EXPECT_EQ(editor.TakeJoined(), "delete counters delete counters delete counters");
    EXPECT_EQ(editor.GetNumTiles(), 1);
    EXPECT_EQ(editor.GetCell(0, 16, 6), 1);

    // Delete mode: the main button removes; off again, it places.
    editor.SetDeleteMode(true);
    editor.BeginStroke(PointOf(0, 16, 6));
    editor.EndStroke();
    editor.SetDeleteMode(false);
    editor.BeginStroke(PointOf(0, 30, 10));
    editor.EndStroke();
    EXPECT_EQ(editor.TakeJoined(), "delete counters place counters");
    EXPECT_EQ(editor.GetCell(0, 30, 10), 1);
    EXPECT_EQ(editor.GetNumTiles(), 1);
}

// Clearing a layer is refused as soon as the layer above holds any tile, wherever it stands.
// Layers therefore have to be cleared from the top down.
TEST(EditorClear, LayersClearUnlessTheLayerAboveHoldsATile) {
    AdminScope admin(true);
    RecordingEditor editor;
    // Two tiles on layer 0 and one each on layers 1, 5 and 6, five in all. The tiles on 5 and 6
    // have no foundation below them, which Put allows.
    editor.Put({{0, 20, 6, 1}, {0, 22, 6, 7}, {1, 21, 6, 1}, {5, 10, 3, 1}, {6, 10, 3, 1}});
    editor.SetLayer(0);
    EXPECT_FALSE(editor.ClearLayer());
    EXPECT_EQ(editor.GetNumTiles(), 5);
    // A refusal is silent and leaves the counters as they are.
    EXPECT_EQ(editor.TakeJoined(), "");
    // Layer 2 is empty, so layer 1 may go, and once it has, layer 0 may go as well.
    editor.SetLayer(1);
    EXPECT_TRUE(editor.ClearLayer());
    EXPECT_EQ(editor.GetCell(1, 21, 6), 0);
    EXPECT_EQ(editor.GetNumTiles(), 4);
    editor.SetLayer(0);
    EXPECT_TRUE(editor.ClearLayer());
    EXPECT_EQ(editor.GetNumTiles(), 2);
    editor.SetLayer(5);
    EXPECT_FALSE(editor.ClearLayer());
    // No layer above the top one: it always clears.
    editor.SetLayer(6);
    EXPECT_TRUE(editor.ClearLayer());
    // Only the tile on layer 5 is left, as its own clearing was refused while layer 6 was still
    // full.
    EXPECT_EQ(editor.GetNumTiles(), 1);
    EXPECT_EQ(editor.TakeJoined(), "counters counters counters");
}

TEST(EditorClear, ClearAllEmptiesTheGridAndClearAntiquesMakesEveryPlaceATile) {
    AdminScope admin(true);
    RecordingEditor editor;
    // Includes the last cell of the grid, at layer 6, column 37 and row 15, so a loop that stops
    // one short would leave a 7 behind.
    editor.Put({{0, 20, 6, 7}, {0, 22, 6, 1}, {1, 21, 6, 7}, {6, 37, 15, 7}});
    editor.ClearAntiques();
    EXPECT_EQ(editor.GetCell(0, 20, 6), 1);
    EXPECT_EQ(editor.GetCell(0, 22, 6), 1);
    EXPECT_EQ(editor.GetCell(1, 21, 6), 1);
    EXPECT_EQ(editor.GetCell(6, 37, 15), 1);
    EXPECT_EQ(editor.GetNumTiles(), 4);
    // Turning antique places into tiles does not change how many there are, so no counter update
    // is expected.
    EXPECT_EQ(editor.TakeJoined(), "");

    // Moved away from layer 0 first, so the check below can tell that ClearAll goes back to it.
    editor.SetLayer(3);
    editor.ClearAll();
    // An all-zero grid to compare with, covering all cells of all layers at once.
    LayoutGrid empty = {};
    EXPECT_EQ(memcmp(editor.Grid(), empty, sizeof empty), 0);
    EXPECT_EQ(editor.GetCurrentLayer(), 0);
    EXPECT_EQ(editor.GetNumTiles(), 0);
    EXPECT_EQ(editor.TakeJoined(), "counters");
}

// Zero is refused although it divides by two, and so are odd counts. Only 2 and 8 pass.
TEST(EditorCount, OnlyAPositiveEvenCountMaySave) {
    const struct {
        int tiles;
        bool even;
    } cases[] = {{0, false}, {1, false}, {7, false}, {8, true}, {2, true}};
    for (const auto& c : cases) {
        RecordingEditor editor;
        // Tiles go to every second column of the top row, so eight of them reach column 14 without
        // overlapping.
        for (int i = 0; i < c.tiles; ++i)
            editor.Put({{0, 2 * i, 0, 1}});
        EXPECT_EQ(editor.EvenTiles(), c.even) << c.tiles;
    }
}

}  // namespace
