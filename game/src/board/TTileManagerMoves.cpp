// TTileManager: the move search: the free list, a pair to take, a run to collect.
#include "board/TTileManager.h"

#include "board/Suit.h"
#include "board/TTile.h"
#include "progress/RandomSeed.h"

// The searches find tiles through indexes by suit and face, of the free list
// and of the whole grid, so each candidate costs its group rather than the
// grid. The grid's index is built only when a search first needs it.

void TTileManager::PrepareSearch() {
    mFreeList.clear();
    for (TTile* tile : mTiles) {
        if (!tile->mRemoved && IsSlotClear(tile->mLayer, tile->mColumn, tile->mRow))
            mFreeList.push_back(tile);
    }
    mFreeIndex.Build(mFreeList);
    mGridIndexBuilt = false;
}

const TileIndex& TTileManager::GridIndex() {
    if (!mGridIndexBuilt) {
        mGridIndex.Build(mTiles);
        mGridIndexBuilt = true;
    }
    return mGridIndex;
}

// Its copies are collected in the set drawer instead.
bool TTileManager::IsCrowdedAntique(const TTile* tile) {
    return Suit::IsAntiqueTile(tile->mSuit) && GridIndex().OfFace(tile->mSuit, tile->mIndex).size() > 2;
}

TTile* TTileManager::FirstFreeOf(const TileIndex::Group& group) const {
    for (TTile* tile : group) {
        if (tile->AmIClear())
            return tile;
    }
    return nullptr;
}

bool TTileManager::GetMatch(RMatch* match) {
    PrepareSearch();
    return FindMatch(match);
}

bool TTileManager::GetRun(Run* run) {
    PrepareSearch();
    return FindRun(run);
}

bool TTileManager::LossConditionExists() {
    if (mTilesLeft == 0)
        return false;
    PrepareSearch();
    return !FindMatch(nullptr) && !FindRun(nullptr);
}

bool TTileManager::FindMatch(RMatch* match) {
    RMatch found;
    // The free index holds the free tiles face after face.
    bool pairFree = false;
    TileIndex::Group all = mFreeIndex.All();
    for (TTile* const* t = all.begin(); t != all.end() && !pairFree;) {
        TTile* const* next = t + 1;
        while (next != all.end() && (*next)->mSuit == (*t)->mSuit && (*next)->mIndex == (*t)->mIndex)
            ++next;
        pairFree = next - t >= 2 && !IsCrowdedAntique(*t);
        t = next;
    }
    // Asked only whether there is a move, nothing is drawn.
    if (pairFree && !match)
        return true;
    if (pairFree) {
        TRandom random = RandomSeed::Fresh();
        while (!found.first) {
            TTile* p = mFreeList[random.Rand32() % mFreeList.size()];
            if (IsCrowdedAntique(p))
                continue;
            // The partner is the last other free tile of the face.
            TileIndex::Group same = mFreeIndex.OfFace(p->mSuit, p->mIndex);
            for (TTile* const* it = same.end(); it != same.begin();) {
                --it;
                if (*it != p) {
                    found.first = p;
                    found.second = *it;
                    break;
                }
            }
        }
    } else {
        // A pair whose second tile frees once the first has gone: two equal
        // tiles stacked one on the other, say.
        for (TTile* p : mFreeList) {
            if (IsCrowdedAntique(p))
                continue;
            p->mRemoved = true;
            TTile* partner = FirstFreeOf(GridIndex().OfFace(p->mSuit, p->mIndex));
            p->mRemoved = false;
            if (partner) {
                found.first = p;
                found.second = partner;
                break;
            }
        }
    }
    if (match)
        *match = found;
    return found.first != nullptr;
}

bool TTileManager::FindRun(Run* run) {
    Run found;
    bool any = false;
    for (TTile* p : mFreeList) {
        bool antique = Suit::IsAntiqueTile(p->mSuit);
        TileIndex::Group kin = antique ? GridIndex().OfFace(p->mSuit, p->mIndex) : GridIndex().OfSuit(p->mSuit);
        int needed = 3;
        if (antique) {
            needed = 0;
            for (const TTile* copy : kin)
                needed += copy->mRemoved ? 0 : 1;
            // A lone copy can only leave the board with a partner that is
            // already in the drawer; without one it can never be taken.
            if (needed == 1 && !DrawerHolds(p->mSuit, p->mIndex))
                continue;
        }
        int count = 0;
        for (TTile* last = p; last && count < needed && count < 4;) {
            found.tiles[count++] = last;
            last->mRemoved = true;
            last = count < needed ? FirstFreeOf(kin) : nullptr;
        }
        for (int i = 0; i < count; ++i)
            found.tiles[i]->mRemoved = false;
        if (count >= needed) {
            any = true;
            break;
        }
        found = Run();
    }
    if (run)
        *run = found;
    return any;
}
