// EditorModel: the layout editor without its window: the grid being built, its placement rules, rating and saving.
#pragma once
#include "board/Layout.h"
#include "core/Math.h"
#include "core/str.h"

#include <cstdint>

// The editor window derives from this and supplies the three seams
// (UpdateChildren, PlayEditorSound, RedrawBoard); everything else here runs
// without a display. Tiles are kept at their anchor cells, as on the board.
// A cell "holds" something for placement and soundness when it is not 0; it
// holds a tile for the rating when it is 1 or 7. Main thread only.
class EditorModel {
public:
    enum EEditorSound { kPlaceSound, kDeleteSound, kNegativeSound };

    static constexpr int kMaxTiles = 1330;
    static constexpr int kPlayerTopLayer = 4;
    static constexpr int kAdminTopLayer = kGridLayers - 1;
    // Where a player may anchor tiles; with "editor_admin" the whole grid.
    static constexpr int kAreaFirstColumn = 9;
    static constexpr int kAreaLastColumn = 34;
    static constexpr int kAreaFirstRow = 2;
    static constexpr int kAreaLastRow = 13;

    // Scores of the rating, one per cell; 0 where no tile is anchored.
    typedef int ScoreGrid[kGridLayers][kGridColumns][kGridRows];

    // The path of the layout the editor saved last; "" before any save.
    static str gCurrentLayoutPath;

    EditorModel();
    virtual ~EditorModel() = default;
    EditorModel(const EditorModel&) = delete;
    EditorModel& operator=(const EditorModel&) = delete;

    // The configuration flag "editor_admin", read each time.
    static bool IsAdmin();
    // 4, or 6 with "editor_admin".
    static int TopLayer();

    int GetNumTiles() const { return mNumTiles; }
    int GetCurrentLayer() const { return mCurrentLayer; }
    // 0 outside the grid.
    int GetCell(int layer, int column, int row) const;
    const Layout& GetLayout() const { return mLayout; }
    const TRect& GetBoardRect() const { return mBoardRect; }

    // The cell of the current layer under a window point; both -1 for a
    // point left of or above that layer's origin. Not clipped to the grid.
    void CalcTileXYFromPoint(const TPoint& point, int& column, int& row) const;
    // Layer 0 always; above it, any of the nine cells below.
    bool HasFoundation(int layer, int column, int row) const;
    // A foundation and none of the eight cells around taken on this layer.
    bool CanWePlace(int layer, int column, int row) const;
    // Every taken cell of every layer has a foundation.
    bool IsStructurallySound() const;
    // A positive, even tile count: what the screen asks before a save.
    bool EvenTiles() const;

    // Places (or, with "editor_admin", flips tile and antique place) or
    // removes at a point of the current layer. Refusals are silent.
    void UsePointToToggleTile(const TPoint& point, bool place);

    // A stroke of the main button: it places, or removes in delete mode or
    // while the other button's erasing stroke is held.
    void BeginStroke(const TPoint& point);
    // A stroke of the other button: it removes.
    void BeginErasingStroke(const TPoint& point);
    // While a button is held, a point inside the board acts as a press,
    // once for each cell the pointer enters.
    void ContinueStroke(const TPoint& point);
    // The main button released.
    void EndStroke();
    // The other button released: the stroke no longer erases.
    void EndErasingStroke();

    void ClearAll();
    // False, changing nothing, while the layer above holds a tile.
    bool ClearLayer();
    // Every antique place becomes a tile.
    void ClearAntiques();

    // One layer up (to TopLayer()) or down (to 0); the counters follow.
    void LayerUp();
    void LayerDown();
    // Whether a player may move the current layer one cell that way: the
    // first tile met from that side must stay in the placement area.
    bool CanMoveLayerUp() const;
    bool CanMoveLayerDown() const;
    bool CanMoveLayerLeft() const;
    bool CanMoveLayerRight() const;
    // Moves the current layer by one cell (dx, dy of -1, 0 or 1). False,
    // moving nothing, when the layer is empty or would leave the grid.
    bool ShiftTiles(int dx, int dy);
    // A layer button: the player's test (skipped with "editor_admin"), the
    // shift, and the shift undone when it leaves a tile without foundation.
    // A refused or undone move plays the negative sound. True when it moved.
    bool MoveLayer(int dx, int dy);

    // Fills scores with each tile's blocking score (1 for a free tile).
    void BlockingScores(ScoreGrid scores) const;
    // 1 to 5 from the average weight of the scores; 1 for none.
    static int RatingOfScores(const int* scores, int count);
    // The rating of the grid; 1 for an empty one.
    int CalculateDifficulty() const;

    // Opens a layout file for editing; false, changing nothing, when it does
    // not read. A file from outside the per-user folder becomes a template:
    // its path is forgotten, so a save writes a new player file. The tile
    // count comes from the grid and the current layer is its top layer.
    bool OpenLayout(str path);

    // Both cut to the record's fields; true when neither is empty.
    bool SaveLayoutInfo(str title, str description);
    bool InfoSpecified() const;
    str GetLayoutTitle() const;
    str GetLayoutDescription() const;
    // Whether another live layout of the player's has the file this title
    // saves to (the layout's own file does not count).
    bool FileExists() const;
    // Rates, signs (the current profile's name) and writes the layout to
    // the file its title names, as the player's own (no server id or
    // ratings), then makes it the layout to play. False, with the record
    // and both layout names unchanged, when the title names no file or the
    // write fails.
    bool SaveLayout();
    // The grid into the record's level data, then the record to path.
    bool WriteLayout(str path);
    // The game screen plays the layout saved last.
    static void SetCurrentLayout();
    // The editor's usage-metric line of an action, when metrics are stored.
    static void SaveEditorMetric(int action);

protected:
    // Seams of the window: the counters and layer buttons, a sound, and a
    // redraw of the board. They do nothing here.
    virtual void UpdateChildren() {}
    virtual void PlayEditorSound(EEditorSound) {}
    virtual void RedrawBoard() {}

    bool Holds(int layer, int column, int row) const;
    bool HoldsTile(int layer, int column, int row) const;
    bool LayerIsSound(int layer) const;

    TRect mBoardRect;
    bool mDeleteMode = false;
    bool mMouseHeld = false;
    bool mErasing = false;
    int16_t mNumTiles = 0;
    int16_t mCurrentLayer = 0;
    LayoutGrid mGrid;
    Layout mLayout;

private:
    void PlaceAt(int column, int row);
    void RemoveAt(int column, int row);
    void StrokeAt(const TPoint& point);
    bool CanMoveLayer(int dx, int dy) const;
    int ChainLength(int layer, int column, int row, int step) const;

    // The cell the stroke acted on last, so that a held button acts once
    // per cell however often the pointer moves inside it.
    int mStrokeColumn = -1;
    int mStrokeRow = -1;
};
