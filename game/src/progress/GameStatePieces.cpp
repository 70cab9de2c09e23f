// GameState: which antique a location deals, the speed-auction piece, and the uncle's recent gifts and treasures.
#include "progress/GameState.h"

#include "progress/DisplayCase.h"
#include "progress/RandomSeed.h"

namespace {

// Picks pieces the player does not have yet, for locations, speed auctions and gifts. The picks
// share IsTileOwned as their test and return an empty Tile when nothing is left. The random ones
// first prove that a candidate exists and then draw until they hit one, so that check must precede
// the loop. Recent gifts are held newest first in mJarvoTiles.
const int kFirstTreasure = 119;
const int kNumTreasures = 8;

}  // namespace

bool GameState::IsTileOwned(const Tile& tile) const {
    if (tile.suit == -1 || tile.index == -1)
        return false;
    // When a case exists it alone decides; the collection slots are consulted only without one.
    return mDisplayCase ? mDisplayCase->IsTileStored(&tile) : IsTileInCollection(tile.suit, tile.index);
}

Tile GameState::GetAntiqueTile(int location, int index, int suit) const {
    return GetAntiqueTile(location, Tile(suit, index));
}

Tile GameState::GetAntiqueTile(int location, const Tile& excluded) const {
    int count = 0;
    const Tile* pieces = GetAntiqueList(location, &count);
    auto dealable = [&](const Tile& piece) { return piece != excluded && !IsTileOwned(piece); };
    // The draw below repeats until it finds one, so there must be one.
    bool any = false;
    for (int i = 0; i < count && !any; ++i)
        any = dealable(pieces[i]);
    if (!any)
        return Tile();
    TRandom random = RandomSeed::Fresh();
    for (;;) {
        // Drawing again after a miss keeps every dealable piece equally likely to be chosen,
        // wherever it stands in the list.
        const Tile& piece = pieces[random.Rand32() % unsigned(count)];
        if (dealable(piece))
            return piece;
    }
}

Tile GameState::GetNextSpeedAuctionTile() const {
    // Only odd counts earn a piece: 1, 3 and 5 pass, 0, 2 and 4 do not.
    if (mSpeedLevelsPlayed <= 0 || mSpeedLevelsPlayed % 2 == 0)
        return Tile();
    for (const Tile& piece : mSpeedAuctionTiles) {
        if (!IsTileOwned(piece))
            return piece;
    }
    return Tile();
}

void GameState::PushJarvoTile(int suit, int index) {
    // Shifts from the back so no entry is overwritten before it is copied; the oldest gift drops
    // out.
    for (int i = kNumJarvoTiles - 1; i > 0; --i)
        mJarvoTiles[i] = mJarvoTiles[i - 1];
    mJarvoTiles[0] = Tile(suit, index);
}

bool GameState::IsRecentJarvoTile(int suit, int index) const {
    for (const Tile& gift : mJarvoTiles) {
        if (gift == Tile(suit, index))
            return true;
    }
    return false;
}

bool GameState::AnyJarvoTreasuresLeft() const {
    for (int k = 0; k < kNumTreasures; ++k) {
        if (!IsTileOwned(Tile(kFirstTreasure + k, 0)))
            return true;
    }
    return false;
}

Tile GameState::GetJarvoTreasure() const {
    if (!AnyJarvoTreasuresLeft())
        return Tile();
    TRandom random = RandomSeed::Fresh();
    for (;;) {
        // The mask works as a modulus only while kNumTreasures is a power of two. With 8 it yields
        // 0 to 7, hence suits 119 to 126.
        Tile treasure(kFirstTreasure + int(random.Rand32() & (kNumTreasures - 1)), 0);
        if (!IsTileOwned(treasure))
            return treasure;
    }
}
