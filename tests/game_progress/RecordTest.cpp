// The profile's record: every key saved and loaded, reset values, short, long and corrupted stored values, no profile.
#include "ProgressTestSupport.h"

#include "prefs/TPrefs.h"
#include "progress/ClassicScoreList.h"
#include "progress/DisplayCase.h"
#include "progress/GameState.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using progresstest::AddProfiles;
using progresstest::OpenPrefs;
using progresstest::RunProgress;
using progresstest::StoredBytes;
using progresstest::WordBytes;

namespace {

// One stored key: a distinctive value put into the record, and its check.
struct KeyRow {
    // The name under which the value is stored in the profile's set, also printed when a check
    // fails.
    const char* key;
    // Writes a value that a reset record does not hold, so that a key left out of saving or
    // loading makes the check fail.
    std::function<void(GameState&)> set;
    // Tells whether the record holds exactly what set wrote, including entries of an array that
    // must have stayed at their reset value.
    std::function<bool(const GameState&)> holds;
};

// Static, so the table is built on the first call and shared by all tests. The functions capture
// nothing and work on whichever record they are given.
const std::vector<KeyRow>& KeyRows() {
    static const std::vector<KeyRow> rows = {
        {"tf_gamestarted", [](GameState& g) { g.mGameStarted = true; },
         [](const GameState& g) { return g.mGameStarted; }},
        {"tf_gameended", [](GameState& g) { g.mGameEnded = true; },
         [](const GameState& g) { return g.mGameEnded; }},
        {"tf_introseen", [](GameState& g) { g.mIntroSeen = true; },
         [](const GameState& g) { return g.mIntroSeen; }},
        {"tf_galleryseen", [](GameState& g) { g.mGallerySeen = true; },
         [](const GameState& g) { return g.mGallerySeen; }},
        {"tf_tutorialseen", [](GameState& g) { g.mTutorialSeen = true; },
         [](const GameState& g) { return g.mTutorialSeen; }},
        {"tf_numberbeaten", [](GameState& g) { g.mNumberBeaten = 17; },
         [](const GameState& g) { return g.mNumberBeaten == 17; }},
        {"tf_speedlevelsplayed", [](GameState& g) { g.mSpeedLevelsPlayed = 5; },
         [](const GameState& g) { return g.mSpeedLevelsPlayed == 5; }},
        {"tf_totalscore", [](GameState& g) { g.mTotalScore = -123456; },
         [](const GameState& g) { return g.mTotalScore == -123456; }},
        {"tf_levelsbeaten",
         [](GameState& g) {
             // The entries run from 49 down to 0, so no entry equals its own position and a
             // shifted or reversed array is noticed.
             for (int i = 0; i < 50; ++i)
                 g.mLevelsBeaten[i] = 49 - i;
         },
         [](const GameState& g) {
             for (int i = 0; i < 50; ++i) {
                 if (g.mLevelsBeaten[i] != 49 - i)
                     return false;
             }
             return true;
         }},
        {"tf_jarvotiles",
         [](GameState& g) {
             // The first and last of the ten entries are filled; the check also wants entry 5,
             // which was not touched, to come back empty.
             g.mJarvoTiles[0] = Tile(4, 1);
             g.mJarvoTiles[9] = Tile(77, 0);
         },
         [](const GameState& g) {
             return g.mJarvoTiles[0] == Tile(4, 1) && g.mJarvoTiles[9] == Tile(77, 0) && g.mJarvoTiles[5] == Tile();
         }},
        {"tf_recentblurbs",
         [](GameState& g) {
             // The last id is 0, which must be kept apart from the reset value -1.
             const int32_t ids[] = {3, 7, 11, 18, 0};
             for (int i = 0; i < 5; ++i)
                 g.mRecentBlurbs[i] = ids[i];
         },
         [](const GameState& g) {
             return g.mRecentBlurbs[0] == 3 && g.mRecentBlurbs[3] == 18 && g.mRecentBlurbs[4] == 0;
         }},
        {"tf_storypoints",
         [](GameState& g) {
             // Entries 0 and 12 are the ends of the 13-word array, and entry 1 must keep its -1.
             g.mSeenStoryPoints[0] = 12;
             g.mSeenStoryPoints[12] = 4;
         },
         [](const GameState& g) {
             return g.mSeenStoryPoints[0] == 12 && g.mSeenStoryPoints[1] == -1 && g.mSeenStoryPoints[12] == 4;
         }},
        {"tf_tutorials",
         [](GameState& g) {
             for (int i = 0; i < 22; ++i)
                 g.mSeenTutorials[i] = 21 - i;
         },
         [](const GameState& g) { return g.mSeenTutorials[0] == 21 && g.mSeenTutorials[21] == 0; }},
        {"tf_locationwins",
         [](GameState& g) {
             // The first and last of eight counters are set. An untouched one reads 0 here, not
             // -1, because wins are counted from zero.
             g.mLocationWins[0] = 7;
             g.mLocationWins[7] = 3;
         },
         [](const GameState& g) {
             return g.mLocationWins[0] == 7 && g.mLocationWins[6] == 0 && g.mLocationWins[7] == 3;
         }},
        {"tf_collectionslots",
         [](GameState& g) {
             // Slots 0 and 24 are the ends of the 25 slots; slot 1 must stay empty.
             g.mCollectionSlots[0] = Tile(83, 2);
             g.mCollectionSlots[24] = Tile(129, 0);
         },
         [](const GameState& g) {
             return g.mCollectionSlots[0] == Tile(83, 2) && g.mCollectionSlots[24] == Tile(129, 0) &&
                    g.mCollectionSlots[1] == Tile();
         }},
        {"tf_slotspurchased", [](GameState& g) { g.mSlotsPurchased = 25; },
         [](const GameState& g) { return g.mSlotsPurchased == 25; }},
        {"tf_currentranking", [](GameState& g) { g.mCurrentRanking = 4; },
         [](const GameState& g) { return g.mCurrentRanking == 4; }},
        {"tf_highestranking", [](GameState& g) { g.mHighestRanking = 19; },
         [](const GameState& g) { return g.mHighestRanking == 19; }},
        {"tf_classicscores",
         [](GameState& g) {
             g.mClassicScores->AddNode(str("classic_turtle.xml"), 900);
             g.mClassicScores->AddNode(str("my layout.xml"), 15);
         },
         [](const GameState& g) {
             // Scores are looked up by layout name, so the check does not depend on the order of
             // the list. The second name has a space in it.
             return g.mClassicScores->count == 2 && g.mClassicScores->GetNodeScore(str("classic_turtle.xml")) == 900 &&
                    g.mClassicScores->GetNodeScore(str("my layout.xml")) == 15;
         }},
        {"tf_noshow", [](GameState& g) { g.mNoShowList = str(",5,,12,"); },
         [](const GameState& g) { return g.mNoShowList == str(",5,,12,"); }},
        {"tf_nodownload", [](GameState& g) { g.mNoDownloadList = str(",7,"); },
         [](const GameState& g) { return g.mNoDownloadList == str(",7,"); }},
        {"tf_displaycase",
         [](GameState& g) {
             // Index first, then suit. Tiles fill the case from the front, so 119/0 lands in slot
             // 0 and 83/3 in slot 1.
             g.mDisplayCase->StoreTile(0, 119);
             g.mDisplayCase->StoreTile(3, 83);
         },
         [](const GameState& g) {
             // GetSizeOfCollection counts the tiles in the case and is separate from
             // mCollectionSize: it must still say 2 after the next row has set that field to 42.
             return g.mDisplayCase->mSlots[0] == Tile(119, 0) && g.mDisplayCase->mSlots[1] == Tile(83, 3) &&
                    g.mDisplayCase->GetSizeOfCollection() == 2;
         }},
        {"tf_collectionsize", [](GameState& g) { g.mDisplayCase->mCollectionSize = 42; },
         [](const GameState& g) { return g.mDisplayCase->mCollectionSize == 42; }},
    };
    return rows;
}

// Every field at its reset value, the display case empty.
void ExpectReset(const GameState& g) {
    EXPECT_FALSE(g.mGameStarted || g.mGameEnded || g.mIntroSeen || g.mGallerySeen || g.mTutorialSeen);
    EXPECT_EQ(g.mNumberBeaten, 0);
    EXPECT_EQ(g.mSpeedLevelsPlayed, 0);
    EXPECT_EQ(g.mTotalScore, 0);
    // A reset record already owns ten collection slots, the lowest value that loading accepts.
    EXPECT_EQ(g.mSlotsPurchased, 10);
    // For both rankings -1 means none yet, since 0 is a ranking of its own.
    EXPECT_EQ(g.mCurrentRanking, -1);
    EXPECT_EQ(g.mHighestRanking, -1);
    for (int32_t v : g.mLevelsBeaten) EXPECT_EQ(v, -1);
    for (const Tile& t : g.mJarvoTiles) EXPECT_EQ(t, Tile());
    for (int32_t v : g.mRecentBlurbs) EXPECT_EQ(v, -1);
    for (int32_t v : g.mSeenStoryPoints) EXPECT_EQ(v, -1);
    for (int32_t v : g.mSeenTutorials) EXPECT_EQ(v, -1);
    for (int32_t v : g.mLocationWins) EXPECT_EQ(v, 0);
    for (const Tile& t : g.mCollectionSlots) EXPECT_EQ(t, Tile());
    // The pointer is checked with ASSERT because the next line reads through it; a failure ends
    // this helper instead of crashing the run.
    ASSERT_TRUE(g.mClassicScores);
    EXPECT_EQ(g.mClassicScores->count, 0);
    EXPECT_EQ(g.mNoShowList, str());
    EXPECT_EQ(g.mNoDownloadList, str());
    ASSERT_TRUE(g.mDisplayCase);
    EXPECT_EQ(g.mDisplayCase->GetSizeOfCollection(), 0);
}

// All rows go into the same record, so a key that overwrites another one's value shows up when the
// rows are checked afterwards.
void SetEveryKey(GameState& g) {
    for (const KeyRow& row : KeyRows())
        row.set(g);
}

}  // namespace

TEST(ProgressRecord, EveryKeyIsSavedAndReadBackFromTheFile) {
    RunProgress([] {
        {
            // The block destroys this store and record before the file is opened again, so the
            // second half can only see what was written to disk.
            auto prefs = OpenPrefs();
            AddProfiles(*prefs, {"Ann"}, 0);
            GameState g(prefs.get());
            ExpectReset(g);
            SetEveryKey(g);
            EXPECT_TRUE(g.Save());
            // Saving must leave the record in memory as it was.
            for (const KeyRow& row : KeyRows())
                EXPECT_TRUE(row.holds(g)) << row.key;
        }
        // A new store reads the file the save wrote.
        auto prefs = OpenPrefs();
        for (const KeyRow& row : KeyRows()) {
            // The key is asked for as binary data whatever its type, with no buffer. A result of 0
            // or more is a size and means the key exists; a missing key gives a negative number.
            bool stored = prefs->GetBinary(str(row.key), nullptr, 0, 0) >= 0;
            EXPECT_TRUE(stored) << row.key;
        }
        GameState g(prefs.get());
        for (const KeyRow& row : KeyRows())
            EXPECT_TRUE(row.holds(g)) << row.key;
    });
}

TEST(ProgressRecord, BinaryValuesAreLittleEndianWordsOfTheirFieldsSize) {
    RunProgress([] {
        auto prefs = OpenPrefs();
        AddProfiles(*prefs, {"Ann"}, 0);
        GameState g(prefs.get());
        g.mCollectionSlots[0] = Tile(83, 2);
        // Four different bytes, so a wrong byte order cannot go unnoticed.
        g.mLevelsBeaten[0] = 0x01020304;
        g.mDisplayCase->StoreTile(1, 128);
        ASSERT_TRUE(g.Save());
        struct Case {
            const char* key;
            // A word takes 4 bytes and a tile 8: 50 levels make 200 bytes, 25 slots also make 200,
            // and 920 bytes are 115 tiles of the display case.
            size_t bytes;
        } cases[] = {
            {"tf_levelsbeaten", 200}, {"tf_jarvotiles", 80},      {"tf_recentblurbs", 20}, {"tf_storypoints", 52},
            {"tf_tutorials", 88},     {"tf_locationwins", 32},    {"tf_collectionslots", 200},
            {"tf_displaycase", 920},
        };
        for (const Case& c : cases)
            EXPECT_EQ(StoredBytes(*prefs, c.key, 0).size(), c.bytes) << c.key;
        auto head = [&](const char* key, size_t n) {
            std::vector<unsigned char> bytes = StoredBytes(*prefs, key, 0);
            // Keeps the first n bytes only. A shorter value would be padded with zeros and so fail
            // the comparison with the expected words.
            bytes.resize(n);
            return bytes;
        };
        // A tile is its suit then its index.
        EXPECT_EQ(head("tf_collectionslots", 16), WordBytes({83, 2, -1, -1}));
        EXPECT_EQ(head("tf_levelsbeaten", 8), WordBytes({0x01020304, -1}));
        // Tile 1 of suit 128 is stored as 128, 1, and the empty slot behind it as two words of -1.
        EXPECT_EQ(head("tf_displaycase", 16), WordBytes({128, 1, -1, -1}));
    });
}

TEST(ProgressRecord, NewProfileAndResetProfileHoldTheResetValues) {
    RunProgress([] {
        auto prefs = OpenPrefs();
        AddProfiles(*prefs, {"Ann"}, 0);
        GameState fresh(prefs.get());
        ExpectReset(fresh);

        SetEveryKey(fresh);
        // The values have to be in the store before Reset, or the reload below would not show that
        // Reset clears the stored ones too.
        ASSERT_TRUE(fresh.Save());
        fresh.Reset();
        ExpectReset(fresh);
        // Loads from the same store, so the reset values must have been written there and not only
        // set in the first record.
        GameState reloaded(prefs.get());
        ExpectReset(reloaded);
        // The case's count of stored tiles is not progress: it stays.
        EXPECT_EQ(reloaded.mDisplayCase->mCollectionSize, 42);
    });
}

TEST(ProgressRecord, ShortLongAndOddStoredValuesStayWithinTheirFields) {
    RunProgress([] {
        // Entry i holds i, which lets the check below use the position as the expected value.
        std::vector<int32_t> tenDays = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        // One word more than the 50 entries of mLevelsBeaten.
        std::vector<int32_t> tooMany(51, 7);
        struct Case {
            const char* what;
            std::vector<unsigned char> stored;
            int filled;  // entries 0..filled-1 hold their index, the rest -1
        } cases[] = {
            {"40 bytes", WordBytes(tenDays), 10},
            {"42 bytes: the broken word is left",
             [&] {
                 // Ten whole words and two stray bytes make 42 bytes; the ten words are used and
                 // the rest is ignored.
                 std::vector<unsigned char> b = WordBytes(tenDays);
                 b.insert(b.end(), {5, 0});
                 return b;
             }(),
             10},
            {"204 bytes", WordBytes(tooMany), 0},
            {"empty", {}, 0},
        };
        for (const Case& c : cases) {
            auto prefs = OpenPrefs();
            // The file outlives each pass, so the profile is added in the first one only and the
            // stored values are overwritten in the others.
            if (prefs->GetNumUsers() == 0)
                AddProfiles(*prefs, {"Ann"}, 0);
            prefs->SetBinary(str("tf_levelsbeaten"), c.stored.data(), unsigned(c.stored.size()), 0, true);
            // The field after it must not see the overflow.
            std::vector<unsigned char> longCase = WordBytes(std::vector<int32_t>(232, 83));
            // 232 words are 928 bytes, one tile more than the 920 the case takes.
            prefs->SetBinary(str("tf_displaycase"), longCase.data(), unsigned(longCase.size()), 0, true);
            GameState g(prefs.get());
            // A value that is too long is dropped whole, not cut: with 51 words no entry is 7 and
            // all stay at -1. The empty value has the same result.
            for (int i = 0; i < 50; ++i)
                EXPECT_EQ(g.mLevelsBeaten[i], i < c.filled ? i : -1) << c.what << " entry " << i;
            // No gifts were stored, so anything found here would have spilled over from a
            // neighbouring array.
            for (const Tile& t : g.mJarvoTiles)
                EXPECT_EQ(t, Tile()) << c.what;
            EXPECT_EQ(g.mDisplayCase->GetSizeOfCollection(), 0) << c.what;
        }
    });
}

TEST(ProgressRecord, OnlyAStoredOneIsATrueFlag) {
    RunProgress([] {
        auto prefs = OpenPrefs();
        AddProfiles(*prefs, {"Ann"}, 0);
        // 2 and -1 would be true in a plain conversion to bool, but here they must read as false.
        for (int stored : {0, 1, 2, -1}) {
            prefs->SetInt(str("tf_gamestarted"), stored, 0, true);
            prefs->SetInt(str("tf_tutorialseen"), stored, 0, true);
            // Values are read when the record is constructed, so each stored number needs a new
            // one.
            GameState g(prefs.get());
            EXPECT_EQ(g.HasGameStarted(), stored == 1) << stored;
            EXPECT_EQ(g.HasTutorialLevelBeenSeen(), stored == 1) << stored;
        }
    });
}

TEST(ProgressRecord, CorruptedValuesAreBroughtIntoRange) {
    RunProgress([] {
        struct Case {
            const char* key;
            int stored;
            std::function<int(const GameState&)> read;
            // The value after loading, moved to the nearest limit: 10 to 25 for slots, 0 to 50 for
            // levels beaten, -1 to 19 for both rankings. So 99 slots become 25, and 17 stays 17.
            int expected;
        } cases[] = {
            {"tf_slotspurchased", 3, [](const GameState& g) { return g.mSlotsPurchased; }, 10},
            {"tf_slotspurchased", 99, [](const GameState& g) { return g.mSlotsPurchased; }, 25},
            {"tf_slotspurchased", 17, [](const GameState& g) { return g.mSlotsPurchased; }, 17},
            {"tf_numberbeaten", 77, [](const GameState& g) { return g.mNumberBeaten; }, 50},
            {"tf_numberbeaten", -4, [](const GameState& g) { return g.mNumberBeaten; }, 0},
            {"tf_currentranking", 20, [](const GameState& g) { return g.mCurrentRanking; }, 19},
            {"tf_currentranking", -9, [](const GameState& g) { return g.mCurrentRanking; }, -1},
            {"tf_highestranking", 1000, [](const GameState& g) { return g.mHighestRanking; }, 19},
        };
        auto prefs = OpenPrefs();
        AddProfiles(*prefs, {"Ann"}, 0);
        for (const Case& c : cases) {
            prefs->SetInt(str(c.key), c.stored, 0, true);
            GameState g(prefs.get());
            EXPECT_EQ(c.read(g), c.expected) << c.key << " stored " << c.stored;
        }

        // Tiles that name no face read as empty; real faces stay.
        std::vector<int32_t> tiles = {200, 5, 83, 2, 83, 8, 5, -1, -1, 3, 129, 0};
        // Read in pairs of suit and index, the words are 200/5, 83/2, 83/8, 5/-1, -1/3 and 129/0;
        // only the second and the last name a face.
        std::vector<unsigned char> bytes = WordBytes(tiles);
        for (const char* key : {"tf_collectionslots", "tf_jarvotiles", "tf_displaycase"})
            prefs->SetBinary(str(key), bytes.data(), unsigned(bytes.size()), 0, true);
        GameState g(prefs.get());
        Tile expected[] = {Tile(), Tile(83, 2), Tile(), Tile(), Tile(), Tile(129, 0)};
        // Slots and gifts keep their positions: a bad pair empties its own entry, and the faces
        // stay at 1 and 5.
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(g.mCollectionSlots[i], expected[i]) << "slot " << i;
            EXPECT_EQ(g.mJarvoTiles[i], expected[i]) << "gift " << i;
        }
        // The case keeps its two faces, moved to the front.
        EXPECT_EQ(g.mDisplayCase->mSlots[0], Tile(83, 2));
        EXPECT_EQ(g.mDisplayCase->mSlots[1], Tile(129, 0));
        EXPECT_EQ(g.mDisplayCase->GetSizeOfCollection(), 2);
    });
}

TEST(ProgressRecord, WithoutAProfileNothingIsStored) {
    RunProgress([] {
        // No profile at all, then a "curuser" naming a profile that is not there.
        auto prefs = OpenPrefs();
        GameState none(prefs.get());
        EXPECT_EQ(none.mUserIndex, -1);
        // The fields can be changed without a profile; only saving them is refused.
        SetEveryKey(none);
        EXPECT_FALSE(none.Save());
        EXPECT_FALSE(none.SaveTotalScore());
        // Reset must not create a profile in order to have somewhere to write.
        none.Reset();
        EXPECT_EQ(prefs->GetNumUsers(), 0u);

        // Ann is user 0, so a "curuser" of 3 is past the end and the record must treat it as no
        // profile, without falling back to Ann.
        AddProfiles(*prefs, {"Ann"}, 3);
        GameState stale(prefs.get());
        EXPECT_EQ(stale.mUserIndex, -1);
        SetEveryKey(stale);
        EXPECT_FALSE(stale.Save());
        EXPECT_EQ(prefs->GetNumUsers(), 1u);
        // Getting the default -999 back shows that the key is absent. A stored value, even 0,
        // would be returned instead.
        EXPECT_EQ(prefs->GetInt(str("tf_totalscore"), -999, 0), -999);
        EXPECT_TRUE(StoredBytes(*prefs, "tf_displaycase", 0).empty());
    });
}
