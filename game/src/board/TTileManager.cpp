// TTileManager: placing and clearing tiles, the draw order, the free-tile rule, the visibility tests, the queries and the selection list.
#include "board/TTileManager.h"

#include "app/TSettings.h"
#include "board/ScoreTracker.h"
#include "board/Suit.h"
#include "board/THoldingArea.h"
#include "board/TTile.h"
#include "play/TGame.h"
#include "progress/GameState.h"
#include "progress/RandomSeed.h"
#include "sound/TSound.h"
#include "windows/TWindowManager.h"

#include <algorithm>

namespace {

// The order must match ESound: the constructor loads entry i into the member that Sound() gives
// for value i, so a new sound needs its place here, in the enum and in that switch.
const char* const kSoundFiles[TTileManager::kNumSounds] = {
    "audio/sfx/tile_select_1.ogg", "audio/sfx/negative.ogg",       "audio/sfx/bramo_start.ogg",
    "audio/sfx/click_hint.ogg",    "audio/sfx/click_shuffle.ogg",  "audio/sfx/sets_activated.ogg",
    "audio/sfx/tile_rollover.ogg", "audio/sfx/tile_deselect.ogg",  "audio/sfx/sets_tileplaced.ogg",
    "audio/sfx/click_submit.ogg",
};

// Neighbour tests pass columns and rows such as -1 or one past the edge, so every bound is checked
// before mGrid is indexed.
bool InGrid(int layer, int column, int row) {
    return layer >= 0 && layer < kGridLayers && column >= 0 && column < kGridColumns && row >= 0 && row < kGridRows;
}

// The grid order of a cell, for keeping the tile list sorted.
int CellKey(const TTile* tile) {
    // Layer weighs most, then column, then row, and no two cells share a key. Cell (1, 2, 3) gives
    // (1 * 38 + 2) * 16 + 3 = 643.
    return (tile->mLayer * kGridColumns + tile->mColumn) * kGridRows + tile->mRow;
}

// Compares the face only, so two different windows with equal suit and index count as the same.
bool SameFace(const TTile* a, const TTile* b) {
    return a->mSuit == b->mSuit && a->mIndex == b->mIndex;
}

}  // namespace

TTileManager::TTileManager(TGame* game) : mGame(game) {
    for (int i = 0; i < kNumSounds; ++i)
        Sound(ESound(i)) = TSound::Get(str(kSoundFiles[i]), true, TSettings::kEffectSoundTypeAlso);
    // mGrid has no initialiser in the class, and AddTile and GetTile take a non-null cell for a
    // tile, so it must be emptied before the first of them runs.
    std::fill(&mGrid[0][0][0], &mGrid[0][0][0] + kGridLayers * kGridColumns * kGridRows, nullptr);
    TSettings* settings = TSettings::GetInstance();
    // The mode is copied once, so a later change in the settings does not reach a board that is
    // already made. Without settings the board is classic and untimed.
    mGameMode = settings ? settings->mCurrentGameMode : int(TSettings::kModeClassic);
    mTimed = mGameMode == TSettings::kModeSpeed;
    // Every mode but classic plays on with the money of the levels before.
    mScoreTracker = new ScoreTracker;
    GameState* state = settings ? settings->mGameState : nullptr;
    if (mGameMode != TSettings::kModeClassic)
        mScoreTracker->AddScore(state ? state->mTotalScore : 0, 1.0, kScoreCarriedTotal);
    // The undo stack joins the board with undo.
}

TTileManager::~TTileManager() {
    // Runs while the drawer pointer is still set, because ClearLayout first makes the drawer and a
    // flight let go of their tiles.
    ClearLayout(true);
    delete mScoreTracker;
    // The drawer is not owned and may outlive the board, so its pointer back is cut here.
    if (mHoldingArea)
        mHoldingArea->mTileManager = nullptr;
}

// Hands out the member itself, not a copy, so the constructor can load through it and PlaySound
// and KillSound share the same lookup.
boost::shared_ptr<TSound>& TTileManager::Sound(ESound sound) {
    switch (sound) {
    case kSelectSound: return mSelectSound;
    case kNegativeSound: return mNegativeSound;
    case kUncleSound: return mUncleSound;
    case kHintSound: return mHintSound;
    case kShuffleSound: return mShuffleSound;
    case kSetsActivatedSound: return mSetsActivatedSound;
    case kRolloverSound: return mRolloverSound;
    case kDeselectSound: return mDeselectSound;
    case kTilePlacedSound: return mTilePlacedSound;
    case kSubmitSound:
    default: return mSubmitSound;
    }
}

void TTileManager::PlaySound(ESound sound) {
    // Told before the test below, so the observer also hears of sounds that are not loaded.
    if (mSoundObserver)
        mSoundObserver(sound, true);
    if (boost::shared_ptr<TSound>& s = Sound(sound))
        s->Play(false);
}

void TTileManager::KillSound(ESound sound) {
    if (mSoundObserver)
        mSoundObserver(sound, false);
    if (boost::shared_ptr<TSound>& s = Sound(sound))
        s->Kill();
}

TPoint TTileManager::CellPosition(int layer, int column, int row) {
    // One column is 20 pixels and one row 28, and each layer shifts the tile right and up. The
    // halves are cut to whole pixels: cell (1, 2, 3) lies at x = 40 + 6 + 12 = 58 and y = 84 - 7 +
    // 72 = 149.
    return TPoint(20 * column + 13 * layer / 2 + 12, 28 * row - 15 * layer / 2 + 72);
}

// Grid.

void TTileManager::ClearLayout(bool deleteTiles) {
    // The drawer and a flight hold tiles of this grid: they let go first.
    ReleaseSetTiles();
    // No selection entry keeps a tile that is about to go.
    int kept = 0;
    // Packs the surviving entries to the front in their old order. This has to come before the
    // loop over mTiles, since GetTile must still find the tiles in the grid.
    for (int i = 0; i < mNumSelected; ++i) {
        TTile* tile = mSelections[i].tile;
        // An entry goes only if its tile really sits in this grid and is about to be deleted. A
        // selected tile from elsewhere stays selected, and so does one whose window is left in the
        // tree.
        bool goes = tile && GetTile(tile->mLayer, tile->mColumn, tile->mRow) == tile &&
                    (deleteTiles || !tile->GetParent());
        if (!goes)
            mSelections[kept++] = mSelections[i];
    }
    for (int i = kept; i < kMaxSelections; ++i)
        mSelections[i] = Selection();
    mNumSelected = int16_t(kept);
    for (TTile* tile : mTiles) {
        mGrid[tile->mLayer][tile->mColumn][tile->mRow] = nullptr;
        bool inTree = tile->GetParent() != nullptr;
        // A removed tile is out of the tree: nothing else would free it.
        if (deleteTiles || !inTree) {
            // The parent must drop the child before the delete, or it would keep a pointer to a
            // freed window.
            if (inTree)
                tile->GetParent()->OrphanChild(tile);
            // The screen's preview may show this very tile, so it is cleared while the pointer is
            // still valid.
            if (mGame && mGame->mPreviewTile == tile)
                mGame->SetPreviewTile(nullptr);
            delete tile;
        } else {
            // A window left in the tree outlives its place on this board and
            // may outlive the board: it no longer asks it anything.
            tile->mTileManager = nullptr;
        }
    }
    mTiles.clear();
    mTilesLeft = 0;
}

bool TTileManager::PrepareDeck(int numTiles) {
    // The shuffled list is drawn only from a deck that was accepted; on a refusal the caller gets
    // false and must not count on one.
    if (!mDeck.CreateDeck(numTiles))
        return false;
    mDeck.CreateRandomList();
    return true;
}

TTile* TTileManager::AddTile(short layer, short column, short row, int suit, int index) {
    if (suit < 0 || index < 0 || !InGrid(layer, column, row) || mGrid[layer][column][row])
        return nullptr;
    TTile* tile = new TTile(this, suit, index, false);
    tile->mLayer = layer;
    tile->mColumn = column;
    tile->mRow = row;
    mGrid[layer][column][row] = tile;
    // The cell fields are set above because CellKey reads them here. Inserting in sorted position
    // keeps mTiles in grid order whatever order the cells are placed in, and the searches that
    // take the first match depend on that.
    mTiles.insert(std::upper_bound(mTiles.begin(), mTiles.end(), tile,
                                   [](const TTile* a, const TTile* b) { return CellKey(a) < CellKey(b); }),
                  tile);
    ++mTilesLeft;
    TPoint home = CellPosition(layer, column, row);
    tile->SetWindowPos(home.x, home.y);
    tile->SetWindowSize(kTileWidth, kTileHeight);
    tile->mHomePos = home;
    // Without a screen the tile has no parent, and ClearLayout then deletes it even when called
    // without the flag.
    if (mGame)
        mGame->AdoptChild(tile, true);
    return tile;
}

void TTileManager::RefreshTiles() {
    if (!mGame)
        return;
    TWindow* previous = mGame->GetChildWindow(str("game_gallery_button"), -1);
    // SetWindowDepth orders siblings only: a button elsewhere in the tree
    // cannot anchor the tiles, which then start at the back.
    if (previous && previous->GetParent() != mGame)
        previous = nullptr;
    for (int layer = 0; layer < kGridLayers; ++layer) {
        // Each d is one diagonal. With 38 columns and 16 rows, d from 0 to 52 covers the whole
        // layer; larger values start left of column 0 and visit nothing.
        for (int d = 0; d < kGridColumns + kGridRows * 2 + 6; ++d) {
            int column = kGridColumns - 1;
            int row = d;
            // Rows below the grid are passed over.
            if (row >= kGridRows) {
                // Past the last row the start moves left along the bottom edge instead: d = 20
                // starts at column 37 - 5 = 32, row 15, and goes on to (31, 14).
                column -= row - (kGridRows - 1);
                row = kGridRows - 1;
            }
            for (; column >= 0 && row >= 0; --column, --row) {
                TTile* tile = mGrid[layer][column][row];
                // Removed tiles are still in the grid but out of the tree, and depth can only be
                // set among children of the screen.
                if (!tile || tile->GetParent() != mGame)
                    continue;
                tile->SetWindowDepth(previous);
                previous = tile;
            }
        }
    }
}

void TTileManager::RecalcNumTilesLeft(bool refresh) {
    int16_t live = 0;
    // Counts afresh from the removed flags, so the result does not depend on the running count in
    // mTilesLeft.
    for (const TTile* tile : mTiles)
        live += tile->mRemoved ? 0 : 1;
    mTilesLeft = live;
    if (refresh)
        RefreshTiles();
}

// Also gives back removed tiles; callers that need one still in play ask IsLive.
TTile* TTileManager::GetTile(int layer, int column, int row) const {
    return InGrid(layer, column, row) ? mGrid[layer][column][row] : nullptr;
}

bool TTileManager::IsLive(int layer, int column, int row) const {
    const TTile* tile = GetTile(layer, column, row);
    return tile && !tile->mRemoved;
}

// The free-tile rule.

bool TTileManager::IsAboveClear(short layer, short column, short row) const {
    if (layer >= kGridLayers - 1)
        return true;
    // Tiles anchored one cell apart still overlap, so a tile above covers this one from any of the
    // nine cells. For column 0 the walk asks for column -1, which IsLive reads as empty.
    for (int c = column - 1; c <= column + 1; ++c)
        for (int r = row - 1; r <= row + 1; ++r)
            if (IsLive(layer + 1, c, r))
                return false;
    return true;
}

bool TTileManager::IsSlotClear(short layer, short column, short row) const {
    if (!IsAboveClear(layer, column, row))
        return false;
    // A tile touching the side is anchored two columns away and may sit half a tile higher or
    // lower, hence three rows. For column 10, row 5 the right side is column 12, rows 4 to 6.
    auto sideOpen = [&](int c) {
        return !IsLive(layer, c, row - 1) && !IsLive(layer, c, row) && !IsLive(layer, c, row + 1);
    };
    // From column 36 on, two columns to the right is outside the grid, so that side is open. One
    // open side is enough, and the left is only looked at when the right is blocked.
    bool rightOpen = column >= kGridColumns - 2 || sideOpen(column + 2);
    if (rightOpen)
        return true;
    return column < 2 || sideOpen(column - 2);
}

// Visibility. A column counts as inner in 1..36, a row in 1..14.

bool TTileManager::IsCompletelyVisible(short layer, short column, short row) const {
    if (layer >= kGridLayers - 1)
        return true;
    int up = layer + 1;
    if (IsLive(up, column, row))
        return false;
    bool innerColumn = column >= 1 && column <= kGridColumns - 2;
    bool innerRow = row >= 1 && row <= kGridRows - 2;
    if (innerColumn && (IsLive(up, column - 1, row) || IsLive(up, column + 1, row)))
        return false;
    if (innerRow && (IsLive(up, column, row - 1) || IsLive(up, column, row + 1)))
        return false;
    if (!innerColumn || !innerRow)
        return true;
    // For an inner cell these four corners complete the same nine cells that IsAboveClear walks.
    return !IsLive(up, column - 1, row - 1) && !IsLive(up, column + 1, row - 1) && !IsLive(up, column - 1, row + 1) &&
           !IsLive(up, column + 1, row + 1);
}

bool TTileManager::IsSomewhatVisible(short layer, short column, short row) const {
    if (layer >= kGridLayers - 1)
        return true;
    int up = layer + 1;
    if (GetTile(up, column, row) && IsSlotClear(short(up), column, row))
        return true;
    if (column > 2 && !IsLive(layer, column - 2, row))
        return true;
    if (row < kGridRows - 1 && !IsLive(layer, column, row + 2))
        return true;
    if (IsLive(up, column, row))
        return false;
    bool innerColumn = column >= 1 && column <= kGridColumns - 2;
    bool innerRow = row >= 1 && row <= kGridRows - 2;
    // A tile half a step to the left and one half a step to the right cover the whole face between
    // them; either one alone leaves half showing. The row test below works the same way.
    if (innerColumn && IsLive(up, column - 1, row) && IsLive(up, column + 1, row))
        return false;
    if (innerRow && IsLive(up, column, row - 1) && IsLive(up, column, row + 1))
        return false;
    if (!innerColumn || !innerRow)
        return true;
    // Each diagonal neighbour covers one quarter, so only all four together hide the tile and a
    // single gap is enough to show it.
    return !IsLive(up, column - 1, row - 1) || !IsLive(up, column + 1, row - 1) || !IsLive(up, column - 1, row + 1) ||
           !IsLive(up, column + 1, row + 1);
}

// Queries.

TTile* TTileManager::GetMatchingTile(int suit) const {
    for (TTile* tile : mTiles)
        if (tile->mSuit == suit && tile->AmIClear())
            return tile;
    return nullptr;
}

TTile* TTileManager::GetMatchingTile(int suit, int index) const {
    for (TTile* tile : mTiles)
        if (tile->mSuit == suit && tile->mIndex == index && tile->AmIClear())
            return tile;
    return nullptr;
}

bool TTileManager::DoesContain(const TTile* tile) const {
    if (!tile)
        return false;
    // The tile passed in counts as well if it is live on this grid, so true does not mean that a
    // second copy exists.
    return std::any_of(mTiles.begin(), mTiles.end(),
                       [tile](const TTile* t) { return !t->mRemoved && SameFace(t, tile); });
}

bool TTileManager::IsMoreThanTwo(const TTile* tile) const {
    if (!tile)
        return false;
    return std::count_if(mTiles.begin(), mTiles.end(), [tile](const TTile* t) { return SameFace(t, tile); }) > 2;
}

bool TTileManager::DoTreasuresExist() const {
    return std::any_of(mTiles.begin(), mTiles.end(), [](const TTile* t) { return Suit::IsAntiqueTile(t->mSuit); });
}

TTile* TTileManager::GetRandomTile() const {
    std::vector<TTile*> live;
    for (TTile* tile : mTiles)
        if (!tile->mRemoved)
            live.push_back(tile);
    // Must come before the draw: with no live tiles, size() - 1 would wrap round to a huge upper
    // bound.
    if (live.empty())
        return nullptr;
    TRandom random = RandomSeed::Fresh();
    return live[random.RandRange(0, uint32_t(live.size() - 1))];
}

// The selection.

TTile* TTileManager::GetSelection() const {
    return mNumSelected > 0 ? mSelections[mNumSelected - 1].tile : nullptr;
}

void TTileManager::SelectTile(TTile* tile, short layer, short column, short row) {
    // A refused tile is not marked either, so the mark on the window and the list stay in step.
    if (!tile || mNumSelected >= kMaxSelections)
        return;
    tile->Select(true);
    mSelections[mNumSelected++] = Selection{tile, layer, column, row};
}

void TTileManager::DeSelectTile(short i, TTile* tile) {
    // The window is unmarked even when i names no entry in use; the two arguments are handled
    // independently.
    if (tile)
        tile->DeSelect();
    if (i < 0 || i >= mNumSelected)
        return;
    // Later entries move down one place, so the list stays gapless and oldest first. Removing
    // entry 0 of 2 moves entry 1 to 0, and the line below blanks the freed place.
    for (int j = i; j + 1 < mNumSelected; ++j)
        mSelections[j] = mSelections[j + 1];
    mSelections[--mNumSelected] = Selection();
}

void TTileManager::ClearSelections() {
    for (int i = 0; i < mNumSelected; ++i) {
        if (mSelections[i].tile)
            mSelections[i].tile->DeSelect();
        mSelections[i] = Selection();
    }
    mNumSelected = 0;
}

void TTileManager::DeSelectAll() {
    // Noted before ClearSelections sets the count to 0, otherwise the sound would never play.
    bool any = mNumSelected > 0;
    ClearSelections();
    if (any)
        PlaySound(kDeselectSound);
}

bool TTileManager::HandleClickForSet(TTile* tile) {
    if (!mHoldingArea)
        return true;
    // With four tiles in the drawer the answer is false whatever the tile; below that the drawer
    // itself decides.
    return GetDrawerCount() <= 3 && DrawerAccepts(tile);
}
