// Suits: kind tests, the catalogue's counts and names, and the bucket of one suit's tiles.
#include "HeadlessEngine.h"
#include "board/Suit.h"
#include "board/TTile.h"
#include "TilePrint.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using zvtest::RunHeadlessEngine;
using zvtest::StringSheet;

// The cases stand on both sides of each border: 0 | 1 to 77 | 78 to 118 | 119 to 126 | 127 and up.
// Suits 1 to 77 answer no to all four tests, while 119 to 126 answer yes to two.
TEST(SuitKind, EachSuitRangeAnswersItsOwnTests) {
    struct Case {
        int suit;
        bool jarvoTile, jarvoAntique, antique, speed;
    } cases[] = {
        {-1, false, false, false, false},  // the empty tile is of no kind
        {0, true, false, false, false},
        {1, false, false, false, false},
        {77, false, false, false, false},
        {78, false, false, true, false},
        {118, false, false, true, false},
        {119, false, true, true, false},  // the uncle's treasures are antiques too
        {126, false, true, true, false},
        {127, false, false, false, true},  // speed tiles are not antiques
        {129, false, false, false, true},
        {130, false, false, false, true},  // no upper bound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suit);
        EXPECT_EQ(Suit::IsJarvoTile(c.suit), c.jarvoTile);
        EXPECT_EQ(Suit::IsJarvoAntique(c.suit), c.jarvoAntique);
        EXPECT_EQ(Suit::IsAntiqueTile(c.suit), c.antique);
        EXPECT_EQ(Suit::IsSpeedTile(c.suit), c.speed);
    }
}

TEST(SuitCatalogue, HoldsThreeHundredFortySevenFacesInFiveRanges) {
    // Both ends are inclusive and the ranges join without a gap, so each suit is counted once: 1 +
    // 231 + 100 + 8 + 7 = 347.
    struct Range {
        int first, last, faces;
    } ranges[] = {{0, 0, 1}, {1, 77, 231}, {78, 118, 100}, {119, 126, 8}, {127, 129, 7}};
    int total = 0;
    for (const Range& r : ranges) {
        int faces = 0;
        for (int s = r.first; s <= r.last; ++s) {
            // Checked suit by suit, as a suit without faces could be hidden in the sum by another
            // with one too many.
            EXPECT_GE(Suit::mSuitSizes[s], 1) << "suit " << s;
            faces += Suit::mSuitSizes[s];
        }
        EXPECT_EQ(faces, r.faces) << "suits " << r.first << ".." << r.last;
        total += faces;
    }
    EXPECT_EQ(total, 347);
    // The uncle's treasures and his gift tile have one face each.
    for (int s : {0, 119, 120, 121, 122, 123, 124, 125, 126})
        EXPECT_EQ(Suit::mSuitSizes[s], 1) << "suit " << s;
}

TEST(SuitCatalogue, EveryFaceHasItsOwnNameAndAPathThatFits) {
    std::set<std::string> names;
    int longest = 0;
    for (int s = 0; s < Suit::kNumSuits; ++s) {
        for (int i = 0; i < Suit::mSuitSizes[s]; ++i) {
            std::string name = TTile::GetTileName(s, i).c_str();
            EXPECT_FALSE(name.empty()) << s << "," << i;
            // insert reports false in second when the name is already there. Names must differ
            // across the whole catalogue, not just within a folder.
            EXPECT_TRUE(names.insert(name).second) << name << " names two faces";
            longest = std::max(longest, TTile::FormatFileName(s, i).length());
        }
    }
    EXPECT_EQ(names.size(), 347u);
    // The constant has to match the longest file name exactly, so a new face with a longer path
    // fails here until the constant is raised.
    EXPECT_EQ(longest, TTile::kLongestFileName);
}

TEST(SuitCatalogue, AntiquesShareTheKeyOfTheirOrdinaryFamily) {
    std::set<std::string> keys;
    // Suits that share a key collapse in the set, which leaves 89 keys.
    for (int s = 0; s < Suit::kNumSuits; ++s)
        keys.insert(Suit::GetSuitKey(s).c_str());
    EXPECT_EQ(keys.size(), 89u);
    struct Case {
        int suit;
        const char* key;
    } cases[] = {
        {0, "suit_unclebramo"}, {1, "suit_baseball"},  {78, "suit_baseball"}, {22, "suit_lense"},
        {57, "suit_scissor"},   {3, "suit_bell"},      {119, "suit_bell"},    {9, "suit_clock"},
        {128, "suit_clock"},    {36, "suit_pocketwatch"}, {127, "suit_pocketwatch"}, {129, "suit_lock"},
        {-1, ""},               {130, ""},
    };
    // Suits 78, 119, 128 and 127 repeat the keys of 1, 3, 9 and 36. A suit on either side of the
    // catalogue gets an empty key.
    for (const Case& c : cases)
        EXPECT_STREQ(Suit::GetSuitKey(c.suit).c_str(), c.key) << "suit " << c.suit;
}

TEST(SuitName, FamilyNameComesFromTheStringTableAndBadSuitsAskNothing) {
    std::string sheet = StringSheet({{"suit_unclebramo", "Uncle Jarvo"},
                                     {"suit_baseball", "Baseballs"},
                                     {"suit_bell", "Bells"},
                                     {"suit_clock", "Clocks"},
                                     {"suit_pocketwatch", "Pocket Watches"}});
    // Names are looked up in the string table, so the engine has to run with a sheet. The sheet
    // leaves out the key of suit 2 on purpose, to tell a missing text from a suit that does not
    // exist.
    RunHeadlessEngine({{"strings.xml", sheet}}, [](TPlatform*) {
        struct Case {
            int suit;
            const char* name;
        } cases[] = {
            {0, "Uncle Jarvo"}, {1, "Baseballs"}, {78, "Baseballs"},  {3, "Bells"},
            {119, "Bells"},     {9, "Clocks"},    {128, "Clocks"},    {36, "Pocket Watches"},
            {127, "Pocket Watches"},
            {2, "#####"},  // a key the table lacks shows the missing-text marker
            {-1, ""},      // outside the catalogue: no look-up, so no marker either
            {130, ""},
        };
        for (const Case& c : cases)
            EXPECT_STREQ(Suit::GetSuitName(c.suit).c_str(), c.name) << "suit " << c.suit;
    });
}

TEST(SuitBucket, KeepsTilesInTheOrderAdded) {
    Suit bucket;
    // An index with no tile gives the empty tile, here in an empty bucket and below for an index
    // past the end or negative.
    EXPECT_EQ(bucket.GetTile(0), Tile());
    Tile chair(83, 3);
    EXPECT_TRUE(bucket.AddTile(&chair));
    EXPECT_EQ(bucket.GetTile(0), chair);
    EXPECT_EQ(bucket.GetTile(1), Tile());
    EXPECT_EQ(bucket.GetTile(-1), Tile());
    // A second copy of one face is an entry of its own.
    EXPECT_TRUE(bucket.AddTile(&chair));
    Tile other(83, 5);
    EXPECT_TRUE(bucket.AddTile(&other));
    EXPECT_EQ(bucket.GetNumTiles(), 3);
    EXPECT_EQ(bucket.GetTile(1), chair);
    EXPECT_EQ(bucket.GetTile(2), other);
    // A null tile is refused and the count stays at 3.
    EXPECT_FALSE(bucket.AddTile(nullptr));
    EXPECT_EQ(bucket.GetNumTiles(), 3);
}

TEST(SuitBucket, RefusesTilesBeyondTheDecksCapacity) {
    Suit bucket;
    for (int i = 0; i < Suit::kCapacity; ++i) {
        // Cycles through the indices 0 to 11 of suit 46. Repeated faces are accepted, so only the
        // number of tiles can fill the bucket.
        Tile t(46, i % 12);
        ASSERT_TRUE(bucket.AddTile(&t)) << i;
    }
    // A face the bucket has already taken, so the refusal can only come from its being full.
    Tile extra(46, 0);
    EXPECT_FALSE(bucket.AddTile(&extra));
    EXPECT_EQ(bucket.GetNumTiles(), Suit::kCapacity);
    // The last slot still holds the tile that belongs there, so the refused one did not overwrite
    // it.
    EXPECT_EQ(bucket.GetTile(Suit::kCapacity - 1), Tile(46, (Suit::kCapacity - 1) % 12));
    EXPECT_EQ(bucket.GetTile(Suit::kCapacity), Tile());
}
