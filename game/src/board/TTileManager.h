// TTileManager: the board of one level: the grid of tile windows, the free-tile rule, visibility, draw order, the tiles left, play and the move search.
#pragma once
#include "board/Deck.h"
#include "board/Layout.h"
#include "board/Moves.h"
#include "board/Selection.h"
#include "board/Tile.h"
#include "board/TileIndex.h"
#include "core/Color.h"
#include "core/Math.h"
#include "core/str.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <vector>

class ScoreTracker;
class TGame;
class THoldingArea;
class TMoveTile;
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

    // What the board hands the animation layer: a floating text, a matched
    // tile's effect, the start of the end-of-level sequence, a submitted set.
    struct Effect {
        enum EKind { kFloatText, kMatch, kEndLevel, kSets } kind;
        str text;                 // kFloatText
        TPoint at;                // kFloatText, in the screen's coordinates
        TColor colour;            // kFloatText
        unsigned size = 0;        // kFloatText
        const TTile* tile = nullptr;  // kMatch
    };
    // Sees every effect the board asks for, whether a layer shows it or not.
    typedef std::function<void(const Effect& effect)> EffectObserver;
    // The colour of floating money texts.
    static const TColor kMoneyColour;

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
    // Takes entry i off the board: out of the screen when orphan is set,
    // marked removed, counted off (a conveyor tile is not counted), out of
    // the preview, deselected and no longer a pointer listener. Nothing for
    // an i outside the list or an empty entry.
    void RemoveSelectedTile(short i, bool orphan);

    // Play (TTileManagerPlay.cpp).
    // A click on a tile: nothing while four are selected; a selected tile is
    // deselected; another one anchored on this board (and free, with
    // checkFree) is selected, and a second one resolves the pair: the
    // uncle's pair leaves the board and opens his offer; a pair books its
    // money (a speed match without comparing faces) and leaves the board, or
    // for antiques stays selected and starts the end of the level; two
    // tiles that do not pair leave the second one selected alone.
    void HandleSelect(TTile* tile, bool checkFree);
    // The floating money text (or the tutorial's cheer) and the dust effect
    // of selected tile i.
    void FadeSelectedTile(short i);
    // Plays the uncle's sound and opens his offer with his price in it.
    void PromptJarvo();
    // Outside the speed round: a cleared board ends the level; a board with
    // tiles but no move left queues the loss dialog. Nothing once the level
    // is over.
    void DisplayDialogIfEnd();
    // Tiles are left and neither a pair nor a run can be taken.
    bool LossConditionExists();
    // Ends the level once: marks the screen's level over, hands the
    // end-of-level dialog the end tile ((-1, -1) for a cleared board), the
    // screen and the ledger, and queues it. Later calls do nothing.
    void LaunchEndGame(Tile endTile);
    // The appraisal cursor: toggled off, or on with money for an appraisal.
    void StartAppraisal();
    // The clicked tile's appraisal, bought.
    void PromptAppraisal(TTile* tile);
    // Books the appraisal's price and opens the appraisal dialog; with too
    // little money (Lua can call it directly) it books and opens nothing.
    void BuyAppraisal();
    // Gives back the collection slots bought during this level.
    void TakeBackCollectionSlots();
    // Resets the cursor and leaves appraisal mode: everything that resets
    // the cursor does both.
    void ResetCursor();
    // An adventure round before the player has seen the tutorial level.
    bool InTutorialLevel() const;
    // The level has been ended (LaunchEndGame ran).
    bool IsLevelLaunched() const { return mLevelLaunched; }
    void SetEffectObserver(EffectObserver observer) { mEffectObserver = std::move(observer); }

    // The move search (TTileManagerMoves.cpp), over the free list: every
    // live, free tile in grid order.
    // A pair of free tiles of one face, drawn at random (RandomSeed); else a
    // pair whose second tile frees once the first has gone, in list order;
    // antiques the grid holds more than two of never pair. False, both null,
    // when there is none.
    bool GetMatch(RMatch* match);
    // Three tiles of one family that can be taken one after the other, or
    // every live copy of an antique (a lone copy only while the set drawer
    // holds another one), in list order. False, all null, when none.
    bool GetRun(Run* run);
    // Whether a click on the tile may go on: false when the set drawer is
    // full or refuses the tile; true without a drawer.
    bool HandleClickForSet(TTile* tile);

    // The set drawer (TTileManagerSets.cpp), which the screen hands over
    // once its children exist; may stay null, and every use tests it.
    void SetHoldingArea(THoldingArea* drawer) { mHoldingArea = drawer; }
    // Tiles in the drawer; 0 without one.
    int GetDrawerCount() const;
    // Whether the drawer would take the tile (THoldingArea::AmIEligible);
    // false without one.
    bool DrawerAccepts(TTile* tile) const;
    // Whether the drawer holds a tile of that face; false without one.
    bool DrawerHolds(int suit, int index) const;
    // A dragged tile let go at a screen point, for the drawer to take.
    void DropOnDrawer(const TPoint& screenPoint);
    // A secondary click that the drawer accepts: the tile's flight to the
    // drawer's next slot, on the screen's modal window. Nothing without a
    // drawer, a screen or a modal, or while another tile flies.
    void SendToDrawer(TTile* tile);
    // The most recently selected tile, taken off the board for the drawer;
    // null, changing nothing, when none is selected or the drawer refuses it.
    TTile* HandOverSelection();
    // The drawer's set scored: a set the drawer cannot submit plays the
    // negative sound and changes nothing; an antique set ends the level and
    // stays in the drawer; the uncle's set opens his offer unbooked; any
    // other set books its money, empties the drawer and tests for the end
    // of the level. The board's selection is left as it is.
    void Submit();
    // Whether undo would do anything; the undo button follows it. False
    // until the board keeps undo records.
    bool CanUndo() const;
    // Shows or hides the screen's undo button; nothing until the board
    // keeps undo records.
    void EnableUndo(bool shown);

    // Sounds: each tests for a missing sound.
    void PlaySound(ESound sound);
    void KillSound(ESound sound);
    void SetSoundObserver(SoundObserver observer) { mSoundObserver = std::move(observer); }

    bool IsLive(int layer, int column, int row) const;

    // The board's state, in the order the rest of the game knows it.
    bool mTimed = false;  // the speed round
    int mGameMode = 0;    // TSettings::EGameMode, taken when the board is made
    ScoreTracker* mScoreTracker = nullptr;  // owned; the level's ledger
    bool mAppraisalMode = false;
    bool mTileMoving = false;  // a tile flies to the drawer: tile input waits
    TMoveTile* mFlight = nullptr;  // that flight; its modal window owns it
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
    // Play: the effects, the undo record of a move, the face of the tile
    // the level ends on, the tutorial level.
    void FloatText(const str& text, const TPoint& at, unsigned size);
    void PlayMatchAnim(TTile* tile);
    // Starts the end of the level once, on the antique that ends it.
    void PlayEndLevelAnim(Tile endTile);
    void PlaySetsAnim();
    void RecordUndo(const Selection* selections, short count, int scoreIndex);
    Tile EndTile() const;
    // The move search: the free list and its index, made afresh for each
    // search; the grid's index, made when a search first needs it.
    void PrepareSearch();
    const TileIndex& GridIndex();
    bool IsCrowdedAntique(const TTile* tile);
    // The first live, free tile of a group.
    TTile* FirstFreeOf(const TileIndex::Group& group) const;
    bool FindMatch(RMatch* match);
    bool FindRun(Run* run);
    // Abandons a flight and empties the drawer: their tiles are about to go.
    void ReleaseSetTiles();

    // mGrid's tiles in grid order.
    std::vector<TTile*> mTiles;
    SoundObserver mSoundObserver;
    EffectObserver mEffectObserver;
    bool mLevelLaunched = false;
    std::vector<TTile*> mFreeList;
    TileIndex mFreeIndex;  // the free list
    TileIndex mGridIndex;  // every tile of the grid, removed ones included
    bool mGridIndexBuilt = false;
};
