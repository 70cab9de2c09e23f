// Buying collection slots with the saved total or a game's money, and giving them back when a game is abandoned.
#include "ProgressTestSupport.h"
#include "TilePrint.h"

#include "board/ScoreTracker.h"
#include "prefs/TPrefs.h"
#include "progress/DisplayCase.h"
#include "progress/GameState.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using progresstest::AddProfiles;
using progresstest::OpenPrefs;
using progresstest::RunProgress;

namespace {

// Checks how a GameState sells collection slots and takes them back. Without a ScoreTracker the
// price comes off mTotalScore; with one it becomes a negative entry in that tracker and the saved
// total stays as it is. Taking slots back lowers mSlotsPurchased from the top and moves pieces
// found there into the display case. The tests work on a GameState from WithProfile, and several
// then build a Reloaded, which opens a second store to see what has reached the disk.
const Tile kChair(83, 3), kClock(128, 1), kLamp(90, 0);

// A profile's progress as stored on disk now, read by a store of its own.
struct Reloaded {
    // Must stay declared before state: members are initialised in declaration order and state's
    // initialiser uses this pointer. Destruction runs the other way round, so the store also
    // outlives the GameState that points to it.
    std::unique_ptr<TPrefs> prefs = OpenPrefs();
    GameState state{prefs.get()};
    // Allows Reloaded()->mSlotsPurchased on a temporary, which lives until the end of the full
    // expression. The values are those stored when the object was built, so build it after the
    // change under test.
    GameState* operator->() { return &state; }
};

// A profile's progress, loaded fresh.
void WithProfile(const std::function<void(GameState&)>& body) {
    RunProgress([&] {
        auto prefs = OpenPrefs();
        // The profile is added before the GameState is built, so the constructor already finds it
        // in the store.
        AddProfiles(*prefs, {"Ann"}, 0);
        GameState g(prefs.get());
        body(g);
    });
}

}  // namespace

TEST(CollectionSlotPurchases, ASlotIsBoughtWithMoreMoneyThanItsPrice) {
    WithProfile([](GameState& g) {
        struct Case {
            int owned, total;
            bool can;
        };
        // The price depends on the number owned: 50 at ten, 500 at eleven and 7500 at twenty-four.
        // The pairs sit exactly on a price and one above it, because the money must exceed the
        // price and not just match it. With 25 owned no amount is enough, and a negative total is
        // refused.
        for (const Case& c : {Case{10, 50, false}, Case{10, 51, true}, Case{11, 500, false}, Case{11, 501, true},
                              Case{24, 7500, false}, Case{24, 7501, true}, Case{25, 1000000, false},
                              Case{10, -5, false}}) {
            g.mSlotsPurchased = c.owned;
            g.mTotalScore = c.total;
            EXPECT_EQ(g.CanBuyCollectionSlot(), c.can) << c.owned << " owned, total " << c.total;
        }
    });
}

TEST(CollectionSlotPurchases, WithoutAGameTheSavedTotalPays) {
    WithProfile([](GameState& g) {
        g.mTotalScore = 50;
        EXPECT_FALSE(g.BuyCollectionSlot(nullptr));
        EXPECT_EQ(g.mSlotsPurchased, 10);
        g.mTotalScore = 51;
        EXPECT_TRUE(g.BuyCollectionSlot(nullptr));
        // 51 minus the price of 50 leaves 1.
        EXPECT_EQ(g.mTotalScore, 1);
        EXPECT_EQ(g.mSlotsPurchased, 11);
        // The test does not call Save after buying, so the purchase itself must have written both
        // the reduced total and the new count.
        Reloaded again;
        EXPECT_EQ(again->mTotalScore, 1);
        EXPECT_EQ(again->mSlotsPurchased, 11);
    });
}

TEST(CollectionSlotPurchases, DuringAGameTheLedgerPays) {
    WithProfile([](GameState& g) {
        // Too little for a slot on its own, so the purchase further down can only succeed on the
        // tracker's money.
        g.mTotalScore = 10;
        ScoreTracker tracker;
        tracker.AddScore(50, 1.0, kScorePair);
        EXPECT_FALSE(g.BuyCollectionSlot(&tracker)) << "50 does not buy a slot of 50";
        // A refused purchase must leave no entry behind; the one counted here is the 50 added
        // above.
        EXPECT_EQ(tracker.GetNumEntries(), 1);
        tracker.AddScore(1, 1.0, kScorePair);
        EXPECT_TRUE(g.BuyCollectionSlot(&tracker));
        // The price is booked as a single entry of its own type, and the ledger reads 50 + 1 - 50
        // = 1.
        EXPECT_EQ(tracker.GetNumberScoreOfType(kScoreCollectionSlot), 1);
        EXPECT_EQ(tracker.GetTotalScoreOfType(kScoreCollectionSlot), -50);
        EXPECT_EQ(tracker.GetTotalScore(), 1);
        EXPECT_EQ(g.mTotalScore, 10) << "the saved total is not touched";
        EXPECT_EQ(g.mSlotsPurchased, 11);
        // The slot count is stored at once, although the money for it was taken only from the
        // tracker in memory.
        EXPECT_EQ(Reloaded()->mSlotsPurchased, 11);
    });
}

TEST(CollectionSlotPurchases, TwentyFiveSlotsAreTheMost) {
    WithProfile([](GameState& g) {
        g.mSlotsPurchased = 25;
        // Both purses hold far more than a slot has cost in the tests above, so only the limit of
        // 25 can cause the refusals.
        g.mTotalScore = 1000000;
        ScoreTracker tracker;
        tracker.AddScore(1000000, 1.0, kScoreCarriedTotal);
        EXPECT_FALSE(g.BuyCollectionSlot(nullptr));
        EXPECT_FALSE(g.BuyCollectionSlot(&tracker));
        EXPECT_EQ(g.mSlotsPurchased, 25);
        EXPECT_EQ(g.mTotalScore, 1000000);
        // Still just the carried total, so the refused purchase booked nothing.
        EXPECT_EQ(tracker.GetNumEntries(), 1);
    });
}

TEST(CollectionSlotPurchases, APieceInASlotGivenBackMovesIntoTheCaseAndStaysOwned) {
    WithProfile([](GameState& g) {
        g.mSlotsPurchased = 12;
        g.mCollectionSlots[0] = kLamp;
        g.mCollectionSlots[10] = kChair;
        g.mCollectionSlots[11] = kClock;
        // Puts twelve slots and their pieces on disk first. The reload further down then differs
        // from this only through what TakeBackCollectionSlots stored.
        g.Save();

        // With twelve owned, one slot given back is index 11, the highest. The clock in it goes to
        // the first free case slot, 0, while the chair at index 10 stays because eleven slots
        // remain owned.
        g.TakeBackCollectionSlots(1);
        EXPECT_EQ(g.mSlotsPurchased, 11);
        EXPECT_EQ(g.mCollectionSlots[11], Tile());
        EXPECT_EQ(g.mDisplayCase->mSlots[0], kClock);
        EXPECT_EQ(g.mCollectionSlots[10], kChair);

        Reloaded again;
        EXPECT_EQ(again->mSlotsPurchased, 11);
        EXPECT_TRUE(again->IsTileOwned(kClock)) << "the piece moved back is still owned after a restart";
        // IsTileStored takes the index before the suit, whereas IsTileInCollection takes the suit
        // first. All are plain ints, so swapped arguments compile without complaint.
        EXPECT_TRUE(again->mDisplayCase->IsTileStored(kClock.index, kClock.suit));
        EXPECT_TRUE(again->IsTileInCollection(kChair.suit, kChair.index));
        EXPECT_TRUE(again->IsTileInCollection(kLamp.suit, kLamp.index));
    });
}

TEST(CollectionSlotPurchases, TheFirstTenSlotsAreNeverGivenBack) {
    WithProfile([](GameState& g) {
        g.mSlotsPurchased = 11;
        g.mCollectionSlots[9] = kLamp;
        g.mCollectionSlots[10] = kChair;
        // Five are asked for but only one lies above the ten that stay, so the count stops at 10.
        // The lamp at index 9 is in the last of those ten and must not move.
        g.TakeBackCollectionSlots(5);
        EXPECT_EQ(g.mSlotsPurchased, 10);
        EXPECT_EQ(g.mCollectionSlots[9], kLamp);
        EXPECT_TRUE(g.mDisplayCase->IsTileStored(kChair.index, kChair.suit));
        EXPECT_EQ(Reloaded()->mSlotsPurchased, 10);
        g.TakeBackCollectionSlots(0);
        // Neither zero nor a negative count may change the number owned; in particular, -3 must
        // not add slots.
        g.TakeBackCollectionSlots(-3);
        EXPECT_EQ(g.mSlotsPurchased, 10);
    });
}

TEST(CollectionSlotPurchases, APieceTheFullCaseCannotTakeKeepsItsSlot) {
    WithProfile([](GameState& g) {
        // Fill the case with faces other than the pieces in the slots.
        int stored = 0;
        // Stopping at suit 77 keeps the chair's suit, 83, out of the case, so the chair cannot
        // later be refused as a duplicate. Only tiles that StoreTile accepts are counted, so
        // indexes a suit does not have are passed over.
        for (int suit = 1; suit <= 77 && stored < DisplayCase::kNumSlots; ++suit) {
            for (int index = 0; index < 9 && stored < DisplayCase::kNumSlots; ++index)
                stored += g.mDisplayCase->StoreTile(index, suit) ? 1 : 0;
        }
        // With a free slot left the chair would simply move into the case, and the checks below
        // would test something else.
        ASSERT_EQ(stored, DisplayCase::kNumSlots);
        g.mSlotsPurchased = 13;
        g.mCollectionSlots[11] = kChair;
        g.mCollectionSlots[12] = Tile();
        // Thirteen are owned and two are asked back. Index 12 is empty and goes; the chair at
        // index 11 finds no room in the case, so its slot is kept and the count ends at 12 instead
        // of 11.
        g.TakeBackCollectionSlots(2);
        EXPECT_EQ(g.mSlotsPurchased, 12) << "the empty slot goes, the one holding a piece stays";
        EXPECT_EQ(g.mCollectionSlots[11], kChair);
        EXPECT_TRUE(g.IsTileOwned(kChair));
    });
}
