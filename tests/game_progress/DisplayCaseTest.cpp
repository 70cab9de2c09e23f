// The display case: storing and refusing tiles, compacting, clearing and its stored form.
#include "ProgressTestSupport.h"

#include "board/Suit.h"
#include "prefs/TPrefs.h"
#include "progress/DisplayCase.h"
#include "progress/GameState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using progresstest::AddProfiles;
using progresstest::OpenPrefs;
using progresstest::RunProgress;
using progresstest::StoredBytes;
using progresstest::WordBytes;

namespace {

// The first n faces of the catalogue from suit 1 on.
std::vector<Tile> Faces(int n) {
    // Walks the catalogue in order and takes only indexes that exist in a suit. No face comes
    // twice, so a case filled from this list refuses none as a duplicate. Both loops test the
    // size, which ends the list at exactly n; a catalogue that runs out first gives a shorter one.
    std::vector<Tile> faces;
    for (int suit = 1; suit < Suit::kNumSuits && int(faces.size()) < n; ++suit) {
        for (int index = 0; index < Suit::mSuitSizes[suit] && int(faces.size()) < n; ++index)
            faces.push_back(Tile(suit, index));
    }
    return faces;
}

// "x" for an occupied slot and "." for an empty one, over the first n slots.
std::string Pattern(const DisplayCase& c, int n) {
    // Tiles in slots 0 and 2 give "x.x" for n = 3. The caller must keep n within the case, as the
    // slots are read unchecked.
    std::string out;
    for (int i = 0; i < n; ++i)
        out += DisplayCase::IsOccupied(c.mSlots[i]) ? 'x' : '.';
    return out;
}

}  // namespace

TEST(DisplayCase, StoresATileAsIndexThenSuitAndRefusesOwnedOnesAndAFullCase) {
    RunProgress([] {
        auto prefs = OpenPrefs();
        AddProfiles(*prefs, {"Ann"}, 0);
        GameState g(prefs.get());
        DisplayCase& c = *g.mDisplayCase;
        g.mCollectionSlots[3] = Tile(83, 2);   // owned
        g.mCollectionSlots[12] = Tile(83, 4);  // beyond the ten owned slots

        struct Case {
            int index, suit;
            bool stored;
        } cases[] = {
            {0, 119, true},   // empty case
            {0, 119, false},  // the same tile again
            {2, 83, false},   // lies in an owned collection slot
            {4, 83, true},    // lies in a slot that is not owned
            {119, 0, false},  // (suit, index) passed the wrong way round: no such face
            {-1, -1, false},
            {3, 200, false},
        };
        int size = 0;
        // The rows share one case, so order matters: the second is refused only because the first
        // stored the same tile. The expected count runs 1, 1, 1, 2, 2, 2, 2, rising only when a
        // tile is accepted.
        for (const Case& c2 : cases) {
            EXPECT_EQ(c.StoreTile(c2.index, c2.suit), c2.stored) << c2.index << "," << c2.suit;
            size += c2.stored ? 1 : 0;
            EXPECT_EQ(c.mCollectionSize, size);
        }
        EXPECT_EQ(c.mSlots[0].suit, 119);
        EXPECT_EQ(c.mSlots[0].index, 0);
        EXPECT_EQ(c.mSlots[1], Tile(83, 4));
        EXPECT_TRUE(c.IsTileStored(0, 119));
        // This tile is not in the case but in owned collection slot 3. IsTileStored answers yes
        // for it too, which agrees with StoreTile refusing it above.
        EXPECT_TRUE(c.IsTileStored(2, 83));
        const Tile owned(83, 2);
        EXPECT_TRUE(c.IsTileStored(&owned));
        EXPECT_FALSE(c.IsTileStored(119, 0));

        // Full: every slot holds a tile, one more is refused.
        std::vector<Tile> faces = Faces(DisplayCase::kNumSlots + 1);
        // Empties the slots but leaves mCollectionSize at 2. That is why the last check adds the
        // new tiles to the old count, while GetSizeOfCollection gives only the tiles now in the
        // case.
        c.ClearCase();
        for (int i = 0; i < DisplayCase::kNumSlots; ++i)
            ASSERT_TRUE(c.StoreTile(faces[i].index, faces[i].suit)) << i;
        EXPECT_EQ(c.GetSizeOfCollection(), DisplayCase::kNumSlots);
        // The extra face is not yet in the case, so a lack of room is the reason for refusing it.
        EXPECT_FALSE(c.StoreTile(faces.back().index, faces.back().suit));
        EXPECT_EQ(c.mCollectionSize, size + DisplayCase::kNumSlots);
    });
}

TEST(DisplayCase, CollapsingMovesTilesToTheFrontInTheirOrder) {
    RunProgress([] {
        std::vector<Tile> faces = Faces(DisplayCase::kNumSlots);
        struct Case {
            std::string before;  // which of the first slots hold a tile
            std::string after;
        } cases[] = {
            {"x.x", "xx."},
            {".xx.x", "xxx.."},
            {"x...x..x", "xxx....."},
            {"xxxx", "xxxx"},
            {"", ""},
        };
        for (const Case& c : cases) {
            // A case without a store, filled by writing the slots directly, so only CollapseCase
            // is at work.
            DisplayCase box(-1, nullptr);
            std::vector<Tile> order;
            for (size_t i = 0; i < c.before.size(); ++i) {
                if (c.before[i] == 'x') {
                    // Slot i gets face i, which makes each tile recognisable after the move. For
                    // ".xx.x" faces 1, 2 and 4 must end up in slots 0, 1 and 2.
                    box.mSlots[i] = faces[i];
                    order.push_back(faces[i]);
                }
            }
            box.CollapseCase();
            // Also checks that the slots the tiles left are empty; a tile copied without clearing
            // its old place would show as an extra x.
            EXPECT_EQ(Pattern(box, int(c.after.size())), c.after) << c.before;
            for (size_t i = 0; i < order.size(); ++i)
                EXPECT_EQ(box.mSlots[i], order[i]) << c.before;
        }
        // A full case does not change.
        DisplayCase full(-1, nullptr);
        for (int i = 0; i < DisplayCase::kNumSlots; ++i)
            full.mSlots[i] = faces[i];
        full.CollapseCase();
        for (int i = 0; i < DisplayCase::kNumSlots; ++i)
            EXPECT_EQ(full.mSlots[i], faces[i]);
    });
}

TEST(DisplayCase, ClearedCaseIsStoredAsEmptySlotsAndKeepsItsCount) {
    RunProgress([] {
        auto prefs = OpenPrefs();
        AddProfiles(*prefs, {"Ann"}, 0);
        {
            // This object is gone before the next one is built, so the second case can only know
            // what SaveCase wrote.
            DisplayCase fresh(0, prefs.get());
            EXPECT_EQ(fresh.GetSizeOfCollection(), 0);
            EXPECT_EQ(fresh.mCollectionSize, 0);
            ASSERT_TRUE(fresh.StoreTile(0, 119));
            ASSERT_TRUE(fresh.StoreTile(1, 128));
            ASSERT_TRUE(fresh.SaveCase());
        }
        DisplayCase c(0, prefs.get());
        EXPECT_EQ(c.GetSizeOfCollection(), 2);
        c.ClearCase();
        ASSERT_TRUE(c.SaveCase());
        // 230 words are 115 slots of two words, and an empty slot is stored as -1 in both. The
        // case is written at full length even with no tile in it.
        EXPECT_EQ(StoredBytes(*prefs, "tf_displaycase", 0), WordBytes(std::vector<int32_t>(230, -1)));
        // Clearing does not lower the stored count: it still holds the two tiles accepted earlier.
        EXPECT_EQ(prefs->GetInt(str("tf_collectionsize"), -1, 0), 2);
    });
}

TEST(DisplayCase, StoredCaseWithGapsLoadsCompacted) {
    RunProgress([] {
        auto prefs = OpenPrefs();
        AddProfiles(*prefs, {"Ann"}, 0);
        std::vector<int32_t> words(230, -1);
        // A slot takes two words, suit then index, so slot s starts at word 2 * s: slot 5 at word
        // 10 and the last slot, 114, at word 228.
        words[10] = 83, words[11] = 1;        // slot 5
        words[228] = 129, words[229] = 0;     // slot 114
        std::vector<unsigned char> bytes = WordBytes(words);
        // Writes the bytes straight into the store, because a gap has to be on disk before the
        // case is loaded.
        prefs->SetBinary(str("tf_displaycase"), bytes.data(), unsigned(bytes.size()), 0, true);
        DisplayCase c(0, prefs.get());
        // The test never calls CollapseCase, so loading itself must have closed the gaps. The tile
        // from slot 5 still comes before the one from slot 114.
        EXPECT_EQ(Pattern(c, 4), "xx..");
        EXPECT_EQ(c.mSlots[0], Tile(83, 1));
        EXPECT_EQ(c.mSlots[1], Tile(129, 0));
    });
}
