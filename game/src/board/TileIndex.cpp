// TileIndex: grouping tiles by suit with a counting pass, then by index within each suit.
#include "board/TileIndex.h"

#include "board/Suit.h"
#include "board/TTile.h"

#include <algorithm>

namespace {

// The extra bucket gathers the suits outside the catalogue. Different suits can lie side by side
// there, which is why FaceBefore compares suits first and OfSuit searches inside that bucket.
const int kBuckets = Suit::kNumSuits + 1;

bool FaceBefore(const TTile* a, const TTile* b) {
    return a->mSuit != b->mSuit ? a->mSuit < b->mSuit : a->mIndex < b->mIndex;
}

}  // namespace

int TileIndex::Bucket(int suit) {
    return Suit::IsInCatalogue(suit) ? suit : Suit::kNumSuits;
}

void TileIndex::Build(const std::vector<TTile*>& tiles) {
    mCounts.assign(size_t(kBuckets), 0);
    size_t count = 0;
    for (const TTile* tile : tiles) {
        if (tile) {
            ++mCounts[size_t(Bucket(tile->mSuit))];
            ++count;
        }
    }
    // Counts become offsets: counts of 2, 0 and 3 give starts 0, 2, 2 and 5. Bucket b runs from
    // start b up to start b + 1, so an empty one has equal ends.
    mBucketStart.assign(size_t(kBuckets) + 1, 0);
    for (int b = 0; b < kBuckets; ++b)
        mBucketStart[size_t(b) + 1] = mBucketStart[size_t(b)] + mCounts[size_t(b)];
    mTiles.assign(count, nullptr);
    // The counts now serve as each bucket's next write position. Filling in input order keeps the
    // grid order that the stable sort then relies on.
    for (int b = 0; b < kBuckets; ++b)
        mCounts[size_t(b)] = mBucketStart[size_t(b)];
    for (TTile* tile : tiles) {
        if (tile)
            mTiles[size_t(mCounts[size_t(Bucket(tile->mSuit))]++)] = tile;
    }
    // A stable sort within each suit keeps each face's tiles in grid order.
    // Suits hold a few dozen tiles: an insertion sort needs no buffer.
    for (int b = 0; b < kBuckets; ++b) {
        auto first = mTiles.begin() + mBucketStart[size_t(b)];
        auto last = mTiles.begin() + mBucketStart[size_t(b) + 1];
        if (last - first > 48) {
            std::stable_sort(first, last, FaceBefore);
            continue;
        }
        // An empty bucket must start at first itself, because one past it could lie beyond the
        // vector's end.
        for (auto i = first + (first != last ? 1 : 0); i < last; ++i) {
            TTile* tile = *i;
            auto j = i;
            for (; j != first && FaceBefore(tile, *(j - 1)); --j)
                *j = *(j - 1);
            *j = tile;
        }
    }
}

TileIndex::Group TileIndex::All() const {
    return Group(mTiles.data(), mTiles.data() + mTiles.size());
}

TileIndex::Group TileIndex::OfSuit(int suit) const {
    // The empty test also covers an index never built, whose mBucketStart has no entries to read.
    if (mTiles.empty() || suit < 0)
        return Group(nullptr, nullptr);
    int b = Bucket(suit);
    TTile* const* first = mTiles.data() + mBucketStart[size_t(b)];
    TTile* const* last = mTiles.data() + mBucketStart[size_t(b) + 1];
    if (b == Suit::kNumSuits) {
        auto bySuit = [](const TTile* t, int s) { return t->mSuit < s; };
        auto suitBefore = [](int s, const TTile* t) { return s < t->mSuit; };
        first = std::lower_bound(first, last, suit, bySuit);
        last = std::upper_bound(first, last, suit, suitBefore);
    }
    return Group(first, last);
}

// The binary searches rely on the index order within a suit: for indexes 1, 1, 4, asking for 1
// gives two tiles and asking for 2 an empty group.
TileIndex::Group TileIndex::OfFace(int suit, int index) const {
    Group inSuit = OfSuit(suit);
    if (inSuit.size() == 0)
        return inSuit;
    auto before = [](const TTile* t, int i) { return t->mIndex < i; };
    auto after = [](int i, const TTile* t) { return i < t->mIndex; };
    TTile* const* first = std::lower_bound(inSuit.begin(), inSuit.end(), index, before);
    TTile* const* last = std::upper_bound(first, inSuit.end(), index, after);
    return Group(first, last);
}
