// TTileManager: the board of one level: the grid of tile windows, the free-tile rule, visibility, draw order and the tiles left.
#pragma once
#include "board/Deck.h"
#include "board/Layout.h"
#include "board/Selection.h"
#include "core/Math.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <vector>

class ScoreTracker;
class TGame;
class THoldingArea;
class TSound;
class TTile;
class UndoStack;

// A plain object owned by the in-game screen. The board creates a tile
// window for each placed cell and makes the screen its parent; it deletes
// them in ClearLayout(true) and in its destructor. A removed tile stays in
// the grid (undo brings it back) but is out of the window tree. Every grid
// rule reads a cell outside the 7 by 38 by 16 grid as empty, never as a
// neighbouring column or layer. Main thread only.
class TTileManager {
public:
    static constexpr int kTileWidth = 47;
    static constexpr int kTileHeight = 64;
    static constexpr int kMaxSelections = 4;

    // The board's sounds, in the order they are loaded.
    enum ESound {
        kSelectSound,
        kNegativeSound,
        kUncleSound,
        kHintSound,
        kShuffleSound,
        kSetsActivatedSound,
        kRolloverSound,
        kDeselectSound,
        kTilePlacedSound,
        kSubmitSound,
        kNumSounds
    };
    // Sees every Play (true) and Kill (false) the board asks of a sound,
    // loaded or not; the engine keeps no record per sound.
    typedef std::function<void(ESound sound, bool play)> SoundObserver;

    // An empty board on the screen's window (null: tiles get no parent), in
    // the settings' current game mode.
    explicit TTileManager(TGame* game);
    ~TTileManager();
    TTileManager(const TTileManager&) = delete;
    TTileManager& operator=(const TTileManager&) = delete;

    // The top-left corner of the tile anchored at that cell, in the screen's
    // coordinates.
    static TPoint CellPosition(int layer, int column, int row);

    // Grid.
    // Empties the grid and the tiles left. With the flag, every tile window
    // is taken out of the screen and deleted; without it the windows in the
    // tree stay where they are (their owner deletes them), while removed
    // tiles, which nothing else holds, are deleted.
    void ClearLayout(bool deleteTiles);
    // The deck for that many cells, as a shuffled list; false when the deck
    // refuses a board of that size in this mode.
    bool PrepareDeck(int numTiles);
    // Places one tile of that face at the cell and adopts it into the
    // screen, at its position and 47 by 64. Null, changing nothing, for a
    // negative suit or index, a cell outside the grid, or a cell that
    // already holds a tile.
    TTile* AddTile(short layer, short column, short row, int suit, int index);
    // The draw order: layer by layer, each layer along its diagonals from
    // the right, every tile in the tree just in front of the one before,
    // the first just in front of "game_gallery_button" (at the back without
    // one). Later tiles overlap the edges of earlier ones.
    void RefreshTiles();
    // Counts the live tiles; with the flag, then rebuilds the draw order.
    void RecalcNumTilesLeft(bool refresh);

    // The tile anchored at a cell; null for an empty cell or one outside the grid.
    TTile* GetTile(int layer, int column, int row) const;
    // Every tile of the grid, removed ones included, in grid order (layer,
    // column, row): a walk over the tiles costs the tiles, not the cells.
    const std::vector<TTile*>& GetTiles() const { return mTiles; }

    // The free-tile rule and the visibility tests, at a tile's anchor cell.
    // Nothing live in the nine cells of the layer above around the cell.
    bool IsAboveClear(short layer, short column, short row) const;
    // Above clear, and the right side (column >= 36, or nothing live two
    // columns right in rows -1..+1) or the left side (column < 2, or the
    // same two columns left) open.
    bool IsSlotClear(short layer, short column, short row) const;
    // Nothing of the layer above lies over any part of the tile.
    bool IsCompletelyVisible(short layer, short column, short row) const;
    // Some part of the tile shows.
    bool IsSomewhatVisible(short layer, short column, short row) const;

    // Queries.
    // The first live, free tile of that suit (and index) in grid order.
    TTile* GetMatchingTile(int suit) const;
    TTile* GetMatchingTile(int suit, int index) const;
    // Some live tile has the same face.
    bool DoesContain(const TTile* tile) const;
    // More than two tiles of the grid, removed or not, have the same face.
    bool IsMoreThanTwo(const TTile* tile) const;
    // Some tile of the grid, removed or not, is an antique.
    bool DoTreasuresExist() const;
    // A live tile chosen at random (RandomSeed); null when there is none.
    TTile* GetRandomTile() const;

    // The selection, oldest first.
    // The most recently selected tile, or null.
    TTile* GetSelection() const;
    // Marks the tile selected and appends it; nothing when four are selected.
    void SelectTile(TTile* tile, short layer, short column, short row);
    // Marks the tile deselected; removes entry i when it is in use.
    void DeSelectTile(short i, TTile* tile);
    // Deselects every selected tile; the deselect sound once when there was one.
    void DeSelectAll();
    // The same, silently.
    void ClearSelections();
    // A click on a tile: a selected tile is deselected, another one anchored
    // on this board (and free, with checkFree) is selected. A second
    // selected tile waits for the pair rule, which is not part of the board yet.
    void HandleSelect(TTile* tile, bool checkFree);
    // Whether a click on the tile may go on: false when the set drawer is
    // full or refuses the tile; true without a drawer.
    bool HandleClickForSet(TTile* tile);
    // Opens the appraisal of a clicked tile; nothing yet.
    void PromptAppraisal(TTile* tile);

    // The set drawer, which the screen hands over once its children exist;
    // may stay null, and every use tests it.
    void SetHoldingArea(THoldingArea* drawer) { mHoldingArea = drawer; }
    // Tiles in the drawer; 0 without one.
    int GetDrawerCount() const;
    // Whether the drawer would take the tile; false without one.
    bool DrawerAccepts(TTile* tile) const;
    // A dragged tile let go at a screen point, for the drawer to take.
    void DropOnDrawer(const TPoint& screenPoint);
    // A secondary click that the drawer accepts: the tile's flight there.
    void SendToDrawer(TTile* tile);

    // Sounds: each tests for a missing sound.
    void PlaySound(ESound sound);
    void KillSound(ESound sound);
    void SetSoundObserver(SoundObserver observer) { mSoundObserver = std::move(observer); }

    bool IsLive(int layer, int column, int row) const;

    // The board's state, in the order the rest of the game knows it.
    bool mTimed = false;  // the speed round
    int mGameMode = 0;    // TSettings::EGameMode, taken when the board is made
    ScoreTracker* mScoreTracker = nullptr;  // owned; the level's ledger, not made yet
    bool mAppraisalMode = false;
    bool mTileMoving = false;  // a tile flies to the drawer: tile input waits
    boost::shared_ptr<TSound> mUncleSound;
    UndoStack* mUndoStack = nullptr;  // owned; the undo records, not made yet
    boost::shared_ptr<TSound> mSelectSound;
    boost::shared_ptr<TSound> mNegativeSound;
    boost::shared_ptr<TSound> mHintSound;
    boost::shared_ptr<TSound> mShuffleSound;
    boost::shared_ptr<TSound> mSetsActivatedSound;
    boost::shared_ptr<TSound> mRolloverSound;
    boost::shared_ptr<TSound> mDeselectSound;
    boost::shared_ptr<TSound> mTilePlacedSound;
    boost::shared_ptr<TSound> mSubmitSound;
    int16_t mTilesLeft = 0;  // live tiles of the grid; conveyor tiles never count
    THoldingArea* mHoldingArea = nullptr;  // not owned
    int16_t mNumSelected = 0;
    Selection mSelections[kMaxSelections];
    Deck mDeck;
    TGame* mGame;  // not owned; the parent of every tile window
    TTile* mGrid[kGridLayers][kGridColumns][kGridRows];
    bool mEndAnimStarted = false;

private:
    boost::shared_ptr<TSound>& Sound(ESound sound);

    // mGrid's tiles in grid order.
    std::vector<TTile*> mTiles;
    SoundObserver mSoundObserver;
};
