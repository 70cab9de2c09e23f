// GameState: the owned collection slots, buying and giving them back, moves between them and the case, the collection's value and the rankings it earns.
#include "progress/GameState.h"

#include "board/ScoreTracker.h"
#include "board/Suit.h"
#include "board/TTile.h"
#include "core/Log.h"
#include "progress/DisplayCase.h"

#include <climits>
#include <cstdint>
#include <utility>

// Manages the row of collection slots the player has bought: it prices new slots, moves pieces in
// and out, and appraises the whole. The count mSlotsPurchased decides how much of mCollectionSlots
// is in use, and the readers here also bound it by the array size. Pieces travel between the slots
// and the display case by swapping, so placing one never overwrites another. The collection's
// value selects a ranking row, which CalculateRanking saves as the current ranking and, if it
// beats the record, as the highest. BuildRankings fills the rows that GetRanking hands out.
Ranking GameState::mRankings[GameState::kNumRankings];

namespace {

// The least collection value of each ranking row.
const int kRankingMinimums[GameState::kNumRankings] = {
    0,       25000,   37000,   50000,   100000,  150000,  200000,  250000,  370000,  430000,
    450000,  500000,  1000000, 1200000, 1600000, 2000000, 2500000, 3000000, 3500000, 4000000,
};

// One half being -1 is enough, so a half-filled tile is refused by the placing and removing
// methods below.
bool IsEmpty(const Tile& tile) {
    return tile.suit == -1 || tile.index == -1;
}

// The first of the slots holding the tile, or null.
Tile* Find(Tile* slots, int count, const Tile& tile) {
    for (int i = 0; i < count; ++i) {
        if (slots[i] == tile)
            return &slots[i];
    }
    return nullptr;
}

}  // namespace

bool GameState::IsFace(int suit, int index) {
    return Suit::IsInCatalogue(suit) && index >= 0 && index < Suit::mSuitSizes[suit];
}

bool GameState::IsTileInCollection(int suit, int index) const {
    // Without this test, asking for an empty tile would match the first unfilled slot and report
    // it as owned.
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

int GameState::OwnedSlots() const {
    // Clamped at both ends, so the result can bound a loop over mCollectionSlots whatever count
    // was loaded.
    return mSlotsPurchased < 0 ? 0 : mSlotsPurchased < kNumCollectionSlots ? mSlotsPurchased : kNumCollectionSlots;
}

// Buying and giving back.

bool GameState::CanBuyCollectionSlot() const {
    int price = NextSlotPrice();
    // The comparison is strict: a slot priced 50 needs a total of at least 51, so a purchase never
    // brings the total down to zero.
    return price >= 0 && mTotalScore > price;
}

// With a tracker the price comes out of the running game's score; without one it comes out of the
// saved total. Either way nothing changes unless the slot can be paid for.
bool GameState::BuyCollectionSlot(ScoreTracker* tracker) {
    int price = NextSlotPrice();
    if (price < 0)
        return false;
    if (tracker) {
        // The money of a game in progress is its ledger's; the level books
        // it into the saved total when it ends.
        if (tracker->GetTotalScore() <= price)
            return false;
        tracker->AddScore(-price, 1.0, kScoreCollectionSlot);
        ++mSlotsPurchased;
        SaveCollectionSlotsPurchased();
        return true;
    }
    if (mTotalScore <= price)
        return false;
    mTotalScore -= price;
    ++mSlotsPurchased;
    // The total and the slot count are saved as a pair because one purchase changes both.
    static const Saver kSavers[] = {&GameState::SaveTotalScore, &GameState::SaveCollectionSlotsPurchased};
    SaveTogether(kSavers, 2, false);
    return true;
}

void GameState::TakeBackCollectionSlots(int count) {
    bool changed = false;
    // Slots go from the end, so those left stay contiguous. A count larger than the bought slots
    // simply stops at kFirstSlotsOwned, and the upper bound keeps the index below inside the
    // array.
    for (int n = 0; n < count && mSlotsPurchased > kFirstSlotsOwned && mSlotsPurchased <= kNumCollectionSlots; ++n) {
        Tile& last = mCollectionSlots[mSlotsPurchased - 1];
        if (DisplayCase::IsOccupied(last)) {
            Tile piece = last;
            // Emptied before the piece is offered to the case; the failure branch puts it back.
            last = Tile();
            // A piece the case cannot take (it is full) would be lost with
            // its slot: both stay.
            bool kept = mDisplayCase && (mDisplayCase->StoreTile(piece.index, piece.suit) ||
                                         mDisplayCase->IsTileStored(piece.index, piece.suit));
            // A piece already in the case counts as kept even when StoreTile reports false, so
            // only a piece found nowhere in the case stops the loop.
            if (!kept) {
                last = piece;
                break;
            }
        }
        --mSlotsPurchased;
        changed = true;
    }
    if (!changed)
        return;
    static const Saver kSavers[] = {&GameState::SaveCollectionSlots, &GameState::SaveCollectionSlotsPurchased};
    SaveTogether(kSavers, 2, true);
}

int GameState::NextSlotPrice() const {
    // Prices are indexed by the slots bought beyond the first ones: with exactly kFirstSlotsOwned
    // slots i is 0 and the price 50, one slot later it is 500. The callers read -1 as nothing left
    // to buy.
    int i = mSlotsPurchased - kFirstSlotsOwned;
    return i >= 0 && i < kNumSlotPrices && mSlotsPurchased < kNumCollectionSlots ? mCollectionSlotPrices[i] : -1;
}

void GameState::PlaceTileInGallery(Tile tile, int i) {
    if (IsEmpty(tile) || !mDisplayCase || i < 0 || i >= DisplayCase::kNumSlots)
        return;
    // The case is searched before the collection, so a tile present in both is moved within the
    // case. A tile found in neither is not created.
    Tile* from = Find(mDisplayCase->mSlots, DisplayCase::kNumSlots, tile);
    if (!from)
        from = Find(mCollectionSlots, OwnedSlots(), tile);
    // Whatever stood in slot i lands where the tile came from. Nothing is saved here.
    if (from)
        std::swap(*from, mDisplayCase->mSlots[i]);
}

void GameState::PlaceTileInCollection(Tile tile, int i) {
    if (IsEmpty(tile) || i < 0 || i >= OwnedSlots())
        return;
    // The mirror of PlaceTileInGallery: here the collection is searched first, then the case, and
    // only a bought slot can be the target.
    Tile* from = Find(mCollectionSlots, OwnedSlots(), tile);
    if (!from && mDisplayCase)
        from = Find(mDisplayCase->mSlots, DisplayCase::kNumSlots, tile);
    if (from)
        std::swap(*from, mCollectionSlots[i]);
}

void GameState::RemoveTileFromGallery(Tile tile) {
    WriteDbg("GAMESTATE: REMOVING TILE FROM GALLERY (%d,%d)", tile.suit, tile.index);
    // Find stops at the first match, so one call clears one slot even if the tile is there twice.
    Tile* slot = IsEmpty(tile) || !mDisplayCase ? nullptr : Find(mDisplayCase->mSlots, DisplayCase::kNumSlots, tile);
    if (slot)
        *slot = Tile();
}

void GameState::RemoveTileFromCollection(Tile tile) {
    WriteDbg("GAMESTATE: REMOVING TILE FROM COLLECTION (%d,%d)", tile.suit, tile.index);
    Tile* slot = IsEmpty(tile) ? nullptr : Find(mCollectionSlots, OwnedSlots(), tile);
    if (slot)
        *slot = Tile();
}

int GameState::GetCollectionValue() const {
    int owned = OwnedSlots();
    // Entries are crossed off a copy as they are counted, so a complete suit
    // counts once however many slots it fills.
    Tile left[kNumCollectionSlots];
    for (int i = 0; i < owned; ++i)
        left[i] = mCollectionSlots[i];
    int64_t total = 0;
    for (int i = 0; i < owned; ++i) {
        // Passes over unfilled slots and entries already crossed off by an earlier suit or piece.
        if (left[i].suit == -1 && left[i].index == -1)
            continue;
        int suit = left[i].suit;
        int size = Suit::IsInCatalogue(suit) ? Suit::mSuitSizes[suit] : 0;
        // A suit outside the catalogue has size 0 and so never counts as complete; its pieces are
        // appraised singly.
        bool complete = size >= 1;
        // Checks the real slots, not the copy, so entries crossed off so far cannot make a suit
        // look incomplete.
        for (int k = 0; k < size && complete; ++k)
            complete = IsTileInCollection(suit, k);
        if (complete) {
            total += TTile::GetSuitValue(suit);
            // Starting at i is enough, since an earlier entry of a complete suit would already
            // have crossed off this one.
            for (int j = i; j < owned; ++j) {
                if (left[j].suit == suit)
                    left[j] = Tile();
            }
        } else {
            total += TTile::GetAppraisalAmount(suit, left[i].index);
            left[i] = Tile();
        }
    }
    // Summed in 64 bits and clamped, because the plain cast could turn a huge total into a wrong
    // int.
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
    // An index out of range gives the first row, so the result is never null.
    return &mRankings[i >= 0 && i < kNumRankings ? i : 0];
}

int GameState::GetRankingRowForValue(int value) {
    int row = 0;
    // The last row whose minimum is met wins, which relies on the minimums ascending. A value of
    // 40000 passes 25000 and 37000 but not 50000, giving row 2; a negative value stays at row 0.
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
    // The current ranking can fall when pieces leave the collection, but the highest only rises.
    if (mHighestRanking < row) {
        mHighestRanking = row;
        SaveHighestRankingAttained();
    }
}
