// GameState: the owned collection slots, the collection's value and the rankings it earns.
#include "progress/GameState.h"

#include "board/Suit.h"
#include "board/TTile.h"

#include <climits>
#include <cstdint>

Ranking GameState::mRankings[GameState::kNumRankings];

namespace {

// The least collection value of each ranking row.
const int kRankingMinimums[GameState::kNumRankings] = {
    0,       25000,   37000,   50000,   100000,  150000,  200000,  250000,  370000,  430000,
    450000,  500000,  1000000, 1200000, 1600000, 2000000, 2500000, 3000000, 3500000, 4000000,
};

}  // namespace

bool GameState::IsFace(int suit, int index) {
    return Suit::IsInCatalogue(suit) && index >= 0 && index < Suit::mSuitSizes[suit];
}

bool GameState::IsTileInCollection(int suit, int index) const {
    if (suit == -1 || index == -1)
        return false;
    for (int i = 0; i < mSlotsPurchased && i < kNumCollectionSlots; ++i) {
        if (mCollectionSlots[i].suit == suit && mCollectionSlots[i].index == index)
            return true;
    }
    return false;
}

Tile GameState::GetTileFromSlot(int i) const {
    if (i < 0 || i >= mSlotsPurchased || i >= kNumCollectionSlots)
        return Tile();
    return mCollectionSlots[i];
}

int GameState::GetCollectionValue() const {
    int owned = mSlotsPurchased < kNumCollectionSlots ? mSlotsPurchased : kNumCollectionSlots;
    // Entries are crossed off a copy as they are counted, so a complete suit
    // counts once however many slots it fills.
    Tile left[kNumCollectionSlots];
    for (int i = 0; i < owned; ++i)
        left[i] = mCollectionSlots[i];
    int64_t total = 0;
    for (int i = 0; i < owned; ++i) {
        if (left[i].suit == -1 && left[i].index == -1)
            continue;
        int suit = left[i].suit;
        int size = Suit::IsInCatalogue(suit) ? Suit::mSuitSizes[suit] : 0;
        bool complete = size >= 1;
        for (int k = 0; k < size && complete; ++k)
            complete = IsTileInCollection(suit, k);
        if (complete) {
            total += TTile::GetSuitValue(suit);
            for (int j = i; j < owned; ++j) {
                if (left[j].suit == suit)
                    left[j] = Tile();
            }
        } else {
            total += TTile::GetAppraisalAmount(suit, left[i].index);
            left[i] = Tile();
        }
    }
    return total > INT_MAX ? INT_MAX : total < INT_MIN ? INT_MIN : int(total);
}

// Rankings.

void GameState::BuildRankings() {
    // Row i must carry id i, however often the tables are built.
    Ranking::mNumberOfRankings = 0;
    for (int i = 0; i < kNumRankings; ++i) {
        mRankings[i] = Ranking(str::getFormatted("ranking_%d", i + 1), str::getFormatted("ranking_%d_body", i + 1),
                               kRankingMinimums[i]);
    }
}

Ranking* GameState::GetRanking(int i) {
    return &mRankings[i >= 0 && i < kNumRankings ? i : 0];
}

int GameState::GetRankingRowForValue(int value) {
    int row = 0;
    for (int i = 1; i < kNumRankings; ++i) {
        if (kRankingMinimums[i] <= value)
            row = i;
    }
    return row;
}

void GameState::CalculateRanking() {
    int row = GetRankingRowForValue(GetCollectionValue());
    mCurrentRanking = row;
    SaveCurrentRanking();
    if (mHighestRanking < row) {
        mHighestRanking = row;
        SaveHighestRankingAttained();
    }
}
