// TileIndex: a board's tiles grouped by suit and, within a suit, by face, each group in grid order.
#pragma once
#include <cstddef>
#include <vector>

class TTile;

// Built from a list of tiles in grid order; the groups keep that order. It
// holds the tiles, not their state: whether a tile is removed or free is
// asked of the tile when a group is read. Rebuild after faces change. A
// build costs the tiles plus the suits of the catalogue, never a scan per
// look-up.
class TileIndex {
public:
    // A run of tiles of the index; valid until the next build.
    class Group {
    public:
        Group(TTile* const* first, TTile* const* last) : mFirst(first), mLast(last) {}
        TTile* const* begin() const { return mFirst; }
        TTile* const* end() const { return mLast; }
        size_t size() const { return size_t(mLast - mFirst); }

    private:
        TTile* const* mFirst;
        TTile* const* mLast;
    };

    // Groups the tiles; null entries are skipped.
    void Build(const std::vector<TTile*>& tiles);
    // The tiles of a suit, of a face; empty for none.
    Group OfSuit(int suit) const;
    Group OfFace(int suit, int index) const;
    // Every tile, face after face (suit by suit, index by index).
    Group All() const;

private:
    // Bucket of a suit: the catalogue's suits, then one for any other.
    static int Bucket(int suit);

    std::vector<TTile*> mTiles;
    std::vector<int> mBucketStart;  // one more than the buckets
    std::vector<int> mCounts;       // scratch of the build
};
