// TTileManager: the move search: the free list, a pair to take, a run to collect.
#include "board/TTileManager.h"

#include "board/Suit.h"
#include "board/TTile.h"
#include "progress/RandomSeed.h"

// The searches find tiles through indexes by face and by suit, built once
// per search, so each candidate costs its group rather than the grid.

void TTileManager::BuildFreeList() {
    mFreeList.clear();
    for (TTile* tile : mTiles) {
        if (!tile->mRemoved && IsSlotClear(tile->mLayer, tile->mColumn, tile->mRow))
            mFreeList.push_back(tile);
    }
    mGridIndex.Build(mTiles);
    mFreeIndex.Build(mFreeList);
}

// Its copies are collected in the set drawer instead.
bool TTileManager::IsCrowdedAntique(const TTile* tile) const {
    return Suit::IsAntiqueTile(tile->mSuit) && mGridIndex.OfFace(tile->mSuit, tile->mIndex).size() > 2;
}

TTile* TTileManager::FirstFreeOfFace(int suit, int index) const {
    for (TTile* tile : mGridIndex.OfFace(suit, index)) {
        if (tile->AmIClear())
            return tile;
    }
    return nullptr;
}

TTile* TTileManager::FirstFreeOfSuit(int suit) const {
    for (TTile* tile : mGridIndex.OfSuit(suit)) {
        if (tile->AmIClear())
            return tile;
    }
    return nullptr;
}

bool TTileManager::GetMatch(RMatch* match) {
    RMatch found;
    BuildFreeList();
    bool pairFree = false;
    for (TTile* face : mFreeIndex.FirstOfEachFace()) {
        if (mFreeIndex.OfFace(face->mSuit, face->mIndex).size() >= 2 && !IsCrowdedAntique(face)) {
            pairFree = true;
            break;
        }
    }
    if (pairFree) {
        TRandom random = RandomSeed::Fresh();
        while (!found.first) {
            TTile* p = mFreeList[random.Rand32() % mFreeList.size()];
            if (IsCrowdedAntique(p))
                continue;
            const std::vector<TTile*>& same = mFreeIndex.OfFace(p->mSuit, p->mIndex);
            for (auto it = same.rbegin(); it != same.rend(); ++it) {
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
            TTile* partner = FirstFreeOfFace(p->mSuit, p->mIndex);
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

bool TTileManager::GetRun(Run* run) {
    Run found;
    BuildFreeList();
    bool any = false;
    for (TTile* p : mFreeList) {
        bool antique = Suit::IsAntiqueTile(p->mSuit);
        int needed = 3;
        if (antique) {
            needed = 0;
            for (const TTile* copy : mGridIndex.OfFace(p->mSuit, p->mIndex))
                needed += copy->mRemoved ? 0 : 1;
            // A lone copy can only leave the board with a partner that is
            // already in the drawer; without one it can never be taken.
            if (needed == 1 && !DrawerHolds(p->mSuit, p->mIndex))
                continue;
        }
        int count = 0;
        TTile* last = p;
        while (last && count < needed && count < 4) {
            found.tiles[count++] = last;
            last->mRemoved = true;
            last = count < needed ? (antique ? FirstFreeOfFace(p->mSuit, p->mIndex) : FirstFreeOfSuit(p->mSuit))
                                  : nullptr;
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
