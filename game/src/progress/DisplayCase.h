// DisplayCase: the 115 slots of collected tiles a profile holds outside its collection slots.
#pragma once
#include "board/Tile.h"

#include <cstdint>

class GameState;
class TPrefs;

// Tile arguments come as (index, suit), the reverse of Tile's field order;
// every caller passes them so. The case belongs to one profile: it is read
// from and written to the set of the profile it was made for, and a
// profile switch makes a new case. Stored as "tf_displaycase" (the slots)
// and "tf_collectionsize" in that profile's set. Main thread only.
class DisplayCase {
public:
    static constexpr int kNumSlots = 115;

    // All slots empty, then the profile's stored case (userIndex -1: none),
    // compacted. The owner's collection slots count as owned tiles; the
    // settings' progress is asked when there is no owner.
    DisplayCase(int userIndex, TPrefs* prefs, const GameState* owner = nullptr);
    ~DisplayCase() = default;
    DisplayCase(const DisplayCase&) = delete;
    DisplayCase& operator=(const DisplayCase&) = delete;

    // Empties every slot; the collection size stays.
    void ClearCase();
    // Stored slots that name no face of the catalogue read as empty.
    void LoadCase();
    // Writes the slots and the collection size (nothing without a profile);
    // with writeFile false the store keeps them unsaved for a later
    // TPrefs::SavePrefs. False when nothing was stored or writing failed.
    bool SaveCase(bool writeFile = true);
    void LoadCollectionSize();
    bool SaveCollectionSize(bool writeFile = true);

    // Owned: in the case or in an owned collection slot.
    bool IsTileStored(int index, int suit) const;
    bool IsTileStored(const Tile* tile) const;
    // Occupied slots.
    int GetSizeOfCollection() const;
    // Puts the tile into the first free slot and counts it; false, changing
    // nothing, for a tile already owned, a tile that names no face, or a
    // full case. Saves nothing.
    bool StoreTile(int index, int suit);
    // Moves the occupied slots to the front in their order.
    void CollapseCase();

    // Occupied when neither field is -1.
    static bool IsOccupied(const Tile& tile) { return tile.suit != -1 && tile.index != -1; }

    Tile mSlots[kNumSlots];
    int mUserIndex;
    TPrefs* mPrefs;
    // Tiles ever added by StoreTile; stored, read by nothing else.
    int32_t mCollectionSize = 0;

private:
    const GameState* Owner() const;

    const GameState* mOwner;
};
