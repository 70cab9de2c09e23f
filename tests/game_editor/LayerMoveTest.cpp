// The editor's layers: changing the current one, the player's move tests, shifting a layer and undoing unsound moves.
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using editortest::AdminScope;
using editortest::Cell;
using editortest::RecordingEditor;

namespace {

// Presses nine times each way, more than either limit allows, so the layer must stop at its end
// instead of running past it. The highest index is 4 for players and 6 for the administrator.
TEST(EditorLayers, LayersGoUpToFourForPlayersAndSixForAdminAndDownToZero) {
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "admin" : "player");
        AdminScope admin(on);
        RecordingEditor editor;
        for (int i = 0; i < 9; ++i)
            editor.LayerUp();
        EXPECT_EQ(editor.GetCurrentLayer(), on ? 6 : 4);
        for (int i = 0; i < 9; ++i)
            editor.LayerDown();
        EXPECT_EQ(editor.GetCurrentLayer(), 0);
        // The counters follow every press, also at the ends.
        EXPECT_EQ(editor.TakeEvents().size(), 18u);
    }
}

// Each test looks at the outermost tile on the side the layer would move towards and asks whether
// one more step keeps it within columns 9 to 34 and rows 2 to 13. Right from column 33 ends on 34
// and is allowed, while right from 34 is not. An empty layer has no tile to stop it.
TEST(EditorLayers, PlayersMayMoveALayerOnlyWhileItsOutermostTileStaysInTheArea) {
    const struct {
        const char* what;
        std::vector<Cell> cells;  // on layer 0
        bool up, down, left, right;
    } cases[] = {
        {"empty layer", {}, true, true, true, true},
        {"in the middle", {{0, 20, 6, 1}}, true, true, true, true},
        {"at column 34", {{0, 34, 6, 1}}, true, true, true, false},
        {"at column 33", {{0, 33, 6, 1}}, true, true, true, true},
        {"at column 9", {{0, 9, 6, 1}}, true, true, false, true},
        {"at column 10", {{0, 10, 6, 1}}, true, true, true, true},
        {"at row 2", {{0, 20, 2, 1}}, false, true, true, true},
        {"at row 3", {{0, 20, 3, 1}}, true, true, true, true},
        {"at row 13", {{0, 20, 13, 1}}, true, false, true, true},
        {"at row 12", {{0, 20, 12, 1}}, true, true, true, true},
        {"at the grid's edges", {{0, 0, 0, 1}, {0, 37, 15, 1}}, false, false, false, false},
        // Only the first tile met from that side is asked.
        {"first from the right at 34", {{0, 34, 8, 1}, {0, 20, 6, 1}}, true, true, true, false},
        {"first from the right at 32", {{0, 32, 8, 1}, {0, 10, 6, 1}}, true, true, true, true},
        {"first from above at row 2", {{0, 20, 2, 1}, {0, 24, 12, 1}}, false, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingEditor editor;
        // Put sets cells directly, without the rules for clicks, so tiles can start outside the
        // player's area, as at column 0 or 37.
        editor.Put(c.cells);
        EXPECT_EQ(editor.CanMoveLayerUp(), c.up);
        EXPECT_EQ(editor.CanMoveLayerDown(), c.down);
        EXPECT_EQ(editor.CanMoveLayerLeft(), c.left);
        EXPECT_EQ(editor.CanMoveLayerRight(), c.right);
    }
}

// ShiftTiles is the bare move: it knows the grid's edges but neither the player's area nor
// foundations. It returns false and leaves the grid alone when the layer is empty or any tile
// would leave the grid, so one tile at column 37 also holds back the one at column 20.
TEST(EditorLayers, ShiftingMovesEveryCellOfTheLayerAndEmptiesTheEdgeLeftBehind) {
    const struct {
        // The 7 in the middle of each run shows a walk in the wrong direction. Moving 1, 7, 1
        // right from the left end would write the first 1 over the 7 before it was read.
        const char* what;
        std::vector<Cell> before;
        int dx, dy;
        bool moved;
        std::vector<Cell> after;  // the grid's whole content afterwards
    } cases[] = {
        // Neighbouring cells (as a file may hold them) survive an in-place walk.
        {"a run of cells right", {{0, 10, 6, 1}, {0, 11, 6, 7}, {0, 12, 6, 1}}, 1, 0, true,
         {{0, 11, 6, 1}, {0, 12, 6, 7}, {0, 13, 6, 1}}},
        {"a run of cells left", {{0, 10, 6, 1}, {0, 11, 6, 7}, {0, 12, 6, 1}}, -1, 0, true,
         {{0, 9, 6, 1}, {0, 10, 6, 7}, {0, 11, 6, 1}}},
        {"a column of cells down", {{0, 10, 6, 1}, {0, 10, 7, 7}, {0, 10, 8, 1}}, 0, 1, true,
         {{0, 10, 7, 1}, {0, 10, 8, 7}, {0, 10, 9, 1}}},
        {"a column of cells up", {{0, 10, 6, 1}, {0, 10, 7, 7}, {0, 10, 8, 1}}, 0, -1, true,
         {{0, 10, 5, 1}, {0, 10, 6, 7}, {0, 10, 7, 1}}},
        {"off the grid's edge column", {{0, 0, 5, 1}}, 1, 0, true, {{0, 1, 5, 1}}},
        {"from the first row", {{0, 4, 0, 1}}, 0, 1, true, {{0, 4, 1, 1}}},
        {"past the right edge", {{0, 37, 5, 1}, {0, 20, 5, 1}}, 1, 0, false, {{0, 37, 5, 1}, {0, 20, 5, 1}}},
        {"past the left edge", {{0, 0, 5, 1}}, -1, 0, false, {{0, 0, 5, 1}}},
        {"past the top", {{0, 5, 0, 1}}, 0, -1, false, {{0, 5, 0, 1}}},
        {"past the bottom", {{0, 5, 15, 1}}, 0, 1, false, {{0, 5, 15, 1}}},
        {"an empty layer", {}, 1, 0, false, {}},
        {"an empty layer under a full one", {{1, 10, 6, 1}}, 1, 0, false, {{1, 10, 6, 1}}},
        {"only the current layer moves", {{0, 10, 6, 1}, {1, 10, 6, 1}}, 1, 0, true, {{0, 11, 6, 1}, {1, 10, 6, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingEditor editor;
        editor.Put(c.before);
        EXPECT_EQ(editor.ShiftTiles(c.dx, c.dy), c.moved);
        // The expected grid is built the same way and compared byte by byte, so the emptied edge,
        // the other layers and stray copies are all covered.
        RecordingEditor expected;
        expected.Put(c.after);
        EXPECT_EQ(memcmp(editor.Grid(), expected.Grid(), sizeof(LayoutGrid)), 0);
    }
}

// MoveLayer adds the rules on top of the shift. A player's move is first checked against the area,
// which the administrator skips. After the shift every tile must still have a foundation at most
// one column and one row away, or the move is undone.
TEST(EditorLayers, MovesThatAreRefusedOrLeaveATileHangingPlayTheNegativeSoundAndChangeNothing) {
    const struct {
        // In "moved off its foundation" the upper tile goes from column 21 to 22 over a tile at
        // 20. Two columns apart is one too many, so the shift is taken back. Moving the lower tile
        // away from under the upper one fails in the same way. A step off the grid by the
        // administrator fails without a sound.
        const char* what;
        bool admin;
        int layer;
        std::vector<Cell> before;
        int dx, dy;
        std::vector<Cell> after;  // empty: as before
        const char* events;
    } cases[] = {
        {"a player's allowed move", false, 0, {{0, 20, 6, 1}}, 1, 0, {{0, 21, 6, 1}}, ""},
        {"a player's move out of the area", false, 0, {{0, 34, 6, 1}}, 1, 0, {}, "negative"},
        {"admin: out of the area", true, 0, {{0, 34, 6, 1}}, 1, 0, {{0, 35, 6, 1}}, ""},
        {"admin: off the grid does nothing", true, 0, {{0, 37, 6, 1}}, 1, 0, {}, ""},
        {"still resting on the tile below", false, 1, {{0, 20, 6, 1}, {1, 20, 6, 1}}, 1, 0,
         {{0, 20, 6, 1}, {1, 21, 6, 1}}, ""},
        {"moved off its foundation", false, 1, {{0, 20, 6, 1}, {1, 21, 6, 1}}, 1, 0, {}, "negative"},
        {"the foundation moved away", false, 0, {{0, 20, 6, 1}, {1, 19, 6, 1}}, 1, 0, {}, "negative"},
        {"admin: moved off its foundation", true, 1, {{0, 20, 6, 1}, {1, 20, 7, 1}}, 0, 1, {}, "negative"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AdminScope admin(c.admin);
        RecordingEditor editor, expected;
        editor.Put(c.before);
        expected.Put(c.after.empty() ? c.before : c.after);
        // Set after the cells, as the layer decides which tiles the move takes along. It adds
        // nothing to the recorded events.
        editor.SetLayer(c.layer);
        // An empty list of expected cells stands for a refused move, so it gives both the return
        // value and the unchanged grid.
        EXPECT_EQ(editor.MoveLayer(c.dx, c.dy), !c.after.empty());
        EXPECT_EQ(editor.TakeJoined(), c.events);
        EXPECT_EQ(memcmp(editor.Grid(), expected.Grid(), sizeof(LayoutGrid)), 0);
        // Holds for refused and accepted moves alike, since moving neither adds nor drops a tile.
        EXPECT_EQ(editor.GetNumTiles(), int(c.before.size()));
    }
}

}  // namespace
