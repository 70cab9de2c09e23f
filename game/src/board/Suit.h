// Suit: the kinds and names of the 130 suits, their face counts, and the bucket of one suit's tiles in a deck.
#pragma once
#include "board/Tile.h"
#include "core/str.h"

#include <vector>

// Suit numbers: 0 the uncle's gift tile, 1-77 ordinary families, 78-118
// location antiques, 119-126 the uncle's treasures, 127-129 speed-auction
// tiles. The kind tests take any int; -1, the empty tile, is of no kind.
class Suit {
public:
    static constexpr int kNumSuits = 130;
    // The most tiles a deck holds, so the most one bucket is asked to hold.
    static constexpr int kCapacity = 1330;

    // Faces per suit (the deck builder, the collection value and the
    // uncle's gift read it directly).
    static const int mSuitSizes[kNumSuits];

    static bool IsJarvoTile(int suit) { return suit == 0; }
    static bool IsJarvoAntique(int suit) { return suit >= 119 && suit <= 126; }
    // The uncle's treasures count as antiques; speed-auction tiles do not.
    static bool IsAntiqueTile(int suit) { return suit >= 78 && suit <= 126; }
    // Every suit above 126, with no upper bound.
    static bool IsSpeedTile(int suit) { return suit > 126; }
    // True for 0..129.
    static bool IsInCatalogue(int suit) { return suit >= 0 && suit < kNumSuits; }

    // The display name of the suit's family from the string table ("suit_"
    // and the family; "suit_unclebramo" for suit 0). An ordinary family and
    // its antiques share one name. Empty, without a look-up, outside 0..129.
    static str GetSuitName(int suit);
    // The string-table key GetSuitName reads; empty outside 0..129.
    static str GetSuitKey(int suit);

    // An empty bucket.
    Suit() = default;
    // Appends a copy of the tile; copies of one face are separate entries.
    // Refused (false) for a null tile or once kCapacity entries are held.
    bool AddTile(const Tile* tile);
    // Entry i in the order added; (-1, -1) when i is negative or not below
    // the count.
    Tile GetTile(short i) const;
    short GetNumTiles() const { return short(mTiles.size()); }

private:
    std::vector<Tile> mTiles;
};
