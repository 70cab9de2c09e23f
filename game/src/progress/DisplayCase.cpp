// DisplayCase: storing, compacting, loading and saving the case of collected tiles.
#include "progress/DisplayCase.h"

#include "app/TSettings.h"
#include "prefs/TPrefs.h"
#include "progress/GameState.h"
#include "progress/PrefWords.h"

namespace {

// Keeps a profile's collected tiles in a fixed set of slots beside a separately stored count, and
// moves both to and from the preferences. StoreTile changes memory only, so SaveCase has to follow
// for a new tile to last. With a negative user index or no preferences, nothing is read or
// written.
const char kCaseKey[] = "tf_displaycase";
const char kSizeKey[] = "tf_collectionsize";

}  // namespace

DisplayCase::DisplayCase(int userIndex, TPrefs* prefs, const GameState* owner)
    : mUserIndex(userIndex < 0 ? -1 : userIndex), mPrefs(prefs), mOwner(owner) {
    // Collapsing has to come after loading, because LoadCase empties slots whose face is not valid
    // and so can leave gaps.
    LoadCase();
    CollapseCase();
    LoadCollectionSize();
}

// Without an owner of its own the case uses the settings' progress, looked up afresh on each call;
// null when there are no settings.
const GameState* DisplayCase::Owner() const {
    if (mOwner)
        return mOwner;
    TSettings* settings = TSettings::GetInstance();
    return settings ? settings->mGameState : nullptr;
}

void DisplayCase::ClearCase() {
    for (Tile& slot : mSlots)
        slot = Tile();
}

void DisplayCase::LoadCase() {
    if (mUserIndex < 0 || !mPrefs)
        return;
    ClearCase();
    prefwords::LoadTiles(*mPrefs, kCaseKey, mSlots, kNumSlots, mUserIndex);
    for (Tile& slot : mSlots) {
        if (!GameState::IsFace(slot.suit, slot.index))
            slot = Tile();
    }
}

// The case is written to the profile it was read from, never to whichever
// profile is current by then: after a switch that would put one player's
// tiles into another's set.
bool DisplayCase::SaveCase(bool writeFile) {
    if (mUserIndex < 0 || !mPrefs)
        return false;
    bool stored = prefwords::SaveTiles(*mPrefs, kCaseKey, mSlots, kNumSlots, mUserIndex, writeFile);
    // The count is saved on the left of the && so that it is still written when storing the tiles
    // failed.
    return SaveCollectionSize(writeFile) && stored;
}

void DisplayCase::LoadCollectionSize() {
    mCollectionSize = 0;
    if (mUserIndex >= 0 && mPrefs)
        mCollectionSize = mPrefs->GetInt(str(kSizeKey), 0, mUserIndex);
}

bool DisplayCase::SaveCollectionSize(bool writeFile) {
    if (mUserIndex < 0 || !mPrefs)
        return false;
    return mPrefs->SetInt(str(kSizeKey), mCollectionSize, mUserIndex, writeFile);
}

// Index comes before suit here, the reverse of IsFace, IsTileInCollection and Tile's constructor.
bool DisplayCase::IsTileStored(int index, int suit) const {
    const GameState* owner = Owner();
    if (owner && owner->IsTileInCollection(suit, index))
        return true;
    for (const Tile& slot : mSlots) {
        if (slot.suit == suit && slot.index == index)
            return true;
    }
    return false;
}

bool DisplayCase::IsTileStored(const Tile* tile) const {
    return tile && IsTileStored(tile->index, tile->suit);
}

int DisplayCase::GetSizeOfCollection() const {
    int count = 0;
    for (const Tile& slot : mSlots)
        count += IsOccupied(slot) ? 1 : 0;
    return count;
}

bool DisplayCase::StoreTile(int index, int suit) {
    if (!GameState::IsFace(suit, index) || IsTileStored(index, suit))
        return false;
    for (Tile& slot : mSlots) {
        if (!IsOccupied(slot)) {
            slot = Tile(suit, index);
            ++mCollectionSize;
            return true;
        }
    }
    return false;
}

void DisplayCase::CollapseCase() {
    int free = 0;
    while (free < kNumSlots && IsOccupied(mSlots[free]))
        ++free;
    // Slots from free up to j are empty, so each move fills the first gap and keeps the order. A,
    // empty, B, empty, C: B moves to slot 1, then C to slot 2. A full case leaves free at
    // kNumSlots and the loop does not run.
    for (int j = free + 1; j < kNumSlots; ++j) {
        if (IsOccupied(mSlots[j])) {
            mSlots[free++] = mSlots[j];
            mSlots[j] = Tile();
        }
    }
}
