// The random generator against the reference sequences, and the identifiers.
#include "core/Guid.h"
#include "core/TRandom.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <random>
#include <string>

namespace {

TEST(Random, SingleWordSeedMatchesReferenceOutputs)
{
    // Seeding with 5489, the seed a default-constructed std::mt19937 uses, lets the constants be
    // checked against the published MT19937 values.
    TRandom r;
    r.Seed(5489);
    EXPECT_EQ(r.Rand32(), 3499211612u);
    // Output 1 is already drawn, and this loop discards outputs 2 to 9,999, so the check behind it
    // sees number 10,000. Adding or removing a draw here would compare the wrong output.
    for (int i = 2; i < 10000; ++i)
        r.Rand32();
    EXPECT_EQ(r.Rand32(), 4123659995u); // the 10,000th
}

TEST(Random, SingleWordSeedFollowsStandardMt19937AcrossRegenerations)
{
    // The seeds cover both ends of the 32-bit range, the standard default and a word with only its
    // top bit set, where signed arithmetic while filling the state would show.
    for (uint32_t seed : {0u, 1u, 5489u, 0x80000000u, 0xFFFFFFFFu}) {
        TRandom r;
        r.Seed(seed);
        std::mt19937 ref(seed);
        // Running past three whole states makes the generator rebuild its state several times, so
        // a mistake where one block of outputs meets the next cannot stay hidden. ASSERT stops at
        // the first difference, as every later output would differ too.
        for (int i = 0; i < 3 * TRandom::kStateSize + 7; ++i)
            ASSERT_EQ(r.Rand32(), ref()) << "seed " << seed << " output " << i;
    }
}

TEST(Random, ArraySeedMatchesReferenceOutputs)
{
    const uint32_t key[] = {0x123, 0x234, 0x345, 0x456};
    TRandom r;
    // The second argument counts words, not bytes. The expected values are the first outputs of
    // the MT19937 reference program for this four-word key.
    r.SeedArray(key, 4);
    const uint32_t expected[] = {1067595299u, 955945823u, 477289528u, 4107218783u, 4228976476u};
    for (uint32_t e : expected)
        EXPECT_EQ(r.Rand32(), e);
}

TEST(Random, EmptyArraySeedActsAsSingleZeroWord)
{
    const uint32_t zero[] = {0};
    // The three generators must agree although b gets no pointer at all and c gets a valid one
    // with count 0: the count decides, not the pointer.
    TRandom a, b, c;
    a.SeedArray(zero, 1);
    b.SeedArray(nullptr, 0);
    c.SeedArray(zero, 0);
    for (int i = 0; i < 10; ++i) {
        uint32_t v = a.Rand32();
        EXPECT_EQ(b.Rand32(), v);
        EXPECT_EQ(c.Rand32(), v);
    }
}

TEST(Random, DefaultConstructionSeedsWithFixedKey)
{
    const uint32_t key[] = {0xD4C4CF4B, 0x3E2019A7, 0xE6489797, 0x5746FCB5};
    TRandom fresh, seeded;
    // Seeding with 1 first puts the state somewhere else, so the match with the fresh generator
    // also proves that SeedArray leaves nothing behind from earlier seeding.
    seeded.Seed(1);
    seeded.SeedArray(key, 4);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(fresh.Rand32(), seeded.Rand32());
}

TEST(Random, CopyContinuesTheSameSequence)
{
    TRandom a;
    a.Seed(77);
    // MT19937 keeps 624 words of state, so 700 draws stop 76 words into the second block. The copy
    // then has to carry both the words and the read position to stay in step.
    for (int i = 0; i < 700; ++i)
        a.Rand32();
    TRandom b = a;
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(a.Rand32(), b.Rand32());
}

TEST(Random, FloatStaysBelowOne)
{
    EXPECT_EQ(TRandom::FloatFromWord(0), 0.0f);
    // This is the largest float below 1, 1 - 2^-24. Converting the word to float directly would
    // round it up to 2^32, and scaling that would give exactly 1.0.
    EXPECT_EQ(TRandom::FloatFromWord(0xFFFFFFFFu), 0.99999994f);
    EXPECT_LT(TRandom::FloatFromWord(0xFFFFFFFFu), 1.0f);
    EXPECT_FLOAT_EQ(TRandom::FloatFromWord(0x80000000u), 0.5f);
}

// One raw generator word, the inclusive bounds it is mapped into, and the value that must come
// out.
struct RangeCase {
    uint32_t word, low, high, expected;
};

TEST(Random, RangeMapsWordsInsideBounds)
{
    // Bounds are inclusive, so 0..9 holds ten values and the word 0x80000000 lands on 0.5 * 10 =
    // 5. For 0..0xFFFFFFFF the count high - low + 1 would wrap to 0 in 32 bits, hence the separate
    // rows for it.
    const RangeCase cases[] = {
        {0, 3, 3, 3},
        {0xFFFFFFFFu, 3, 3, 3},
        {0, 0, 9, 0},
        {0xFFFFFFFFu, 0, 9, 9}, // never 10, even for the largest word
        {0x80000000u, 0, 9, 5}, // the word maps to exactly 0.5f
        {0xFFFFFFFFu, 100, 200, 200},
        {0xFFFFFFFFu, 0xFFFFFFF0u, 0xFFFFFFFFu, 0xFFFFFFFFu},
        // The full range uses the word itself instead of collapsing to low.
        {0, 0, 0xFFFFFFFFu, 0},
        {0x12345678u, 0, 0xFFFFFFFFu, 0x12345678u},
        {0xFFFFFFFFu, 0, 0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    for (const RangeCase& c : cases)
        EXPECT_EQ(TRandom::RangeFromWord(c.word, c.low, c.high), c.expected)
            << c.word << " in " << c.low << ".." << c.high;
}

TEST(Random, RangeDrawsCoverBothEndsAndConsumeOneNumberEach)
{
    TRandom r, twin;
    r.Seed(12345);
    // The twin runs in lockstep and supplies the word that RandRange should have used. If
    // RandRange drew two words or none, the generators would drift apart and a later comparison
    // would fail.
    twin.Seed(12345);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 10000; ++i) {
        uint32_t word = twin.Rand32();
        uint32_t v = r.RandRange(5, 14);
        ASSERT_EQ(v, TRandom::RangeFromWord(word, 5, 14));
        ASSERT_GE(v, 5u);
        ASSERT_LE(v, 14u);
        // Ten possible values over 10,000 draws give each end about 1,000 hits, so a missed end
        // points to the mapping rather than to chance.
        sawLow |= v == 5;
        sawHigh |= v == 14;
    }
    EXPECT_TRUE(sawLow);
    EXPECT_TRUE(sawHigh);
}

TEST(Random, FullRangeDrawsSpreadOverAllWords)
{
    TRandom r;
    r.Seed(9);
    int high = 0, odd = 0;
    for (int i = 0; i < 1000; ++i) {
        uint32_t v = r.RandRange(0, 4294967295u);
        high += v >= 0x80000000u;
        odd += v & 1;
    }
    // About 500 of 1,000 draws should have the top bit set, with a standard deviation near 16, so
    // the limits lie some six deviations out. The seed is fixed, so the outcome is the same on
    // every run.
    EXPECT_GT(high, 400);
    EXPECT_LT(high, 600);
    EXPECT_GT(odd, 400); // low bits too: not a scaled float
}

TEST(Identifier, ComputerNumberIsStableAndFillsFirstTwoWords)
{
    uint64_t number = zvComputerNumber();
    EXPECT_EQ(zvComputerNumber(), number);
    for (int i = 0; i < 3; ++i) {
        int32_t words[4];
        // Reading the clock on both sides of the call brackets the time stored in word 2, so the
        // test holds even when the second changes in between.
        time_t before = std::time(nullptr);
        zvGenerateGUID(words);
        time_t after = std::time(nullptr);
        // The 64-bit number is stored high half first. The casts compare bit patterns, since a
        // half with its top bit set is negative as int32_t.
        EXPECT_EQ(uint32_t(words[0]), uint32_t(number >> 32));
        EXPECT_EQ(uint32_t(words[1]), uint32_t(number));
        EXPECT_GE(uint32_t(words[2]), uint32_t(before));
        EXPECT_LE(uint32_t(words[2]), uint32_t(after));
        EXPECT_GE(words[3], 0);
    }
}

TEST(Identifier, ComputerNumberComesFromFirstReadableMachineId)
{
    zvtest::TempDir dir;
    const std::string id = "0123456789abcdef0123456789abcdef";
    ASSERT_TRUE(zvtest::WriteFile(dir / "id", id + "\n"));
    ASSERT_TRUE(zvtest::WriteFile(dir / "id-bare", id));
    ASSERT_TRUE(zvtest::WriteFile(dir / "other", "fedcba9876543210fedcba9876543210\n"));
    ASSERT_TRUE(zvtest::WriteFile(dir / "blank", " \n"));
    const std::string missing = dir / "missing";
    // The array holds pointers into the strings of the initializer list, which live until the call
    // to the lambda is complete. It has room for four names, so longer lists need a larger array.
    auto from = [](std::initializer_list<std::string> files) {
        const char* paths[4];
        size_t n = 0;
        for (const std::string& f : files)
            paths[n++] = f.c_str();
        return zvComputerNumberFrom(paths, n);
    };
    uint64_t fromId = from({dir / "id"});
    EXPECT_EQ(from({dir / "id-bare"}), fromId);             // the line end is not part of the id
    EXPECT_EQ(from({missing, dir / "id"}), fromId);         // falls back to the second file
    EXPECT_EQ(from({dir / "blank", dir / "id"}), fromId);   // a file without an id does not count
    EXPECT_EQ(from({dir / "id", dir / "other"}), fromId);   // the first file wins
    EXPECT_NE(from({dir / "other"}), fromId);
    // With no usable id, the result is one fixed number, the same for a missing file, a blank file
    // and an empty list.
    uint64_t fixed = from({missing});
    EXPECT_EQ(from({}), fixed);
    EXPECT_EQ(from({missing, dir / "blank"}), fixed);
    EXPECT_NE(fixed, fromId);

    // The number is a hash, not the id's digits.
    char hex[17];
    // Sixteen digits and the NUL fill the 17 bytes. The id repeats the same 16 digits, so a number
    // parsed straight from either half would be found in it.
    std::snprintf(hex, sizeof hex, "%016llx", (unsigned long long)fromId);
    EXPECT_EQ(id.find(hex), std::string::npos);
}

TEST(Identifier, TextFormIsThirtyTwoLowerCaseDigitsWithLeadingZeros)
{
    // Each word becomes eight digits read as unsigned: 0xABC gives 00000abc and -1 gives ffffffff,
    // without a minus sign.
    const int32_t words[4] = {0, 1, 0xABC, -1};
    str text = zvGUIDToStr(words);
    EXPECT_STREQ(text.c_str(), "0000000000000001" "00000abcffffffff");

    for (int i = 0; i < 3; ++i) {
        str fresh = zvGenerateGUIDStr();
        std::string s(fresh.c_str());
        ASSERT_EQ(s.size(), 32u) << s;
        EXPECT_EQ(s.find_first_not_of("0123456789abcdef"), std::string::npos) << s;
        char prefix[17];
        std::snprintf(prefix, sizeof prefix, "%016llx", (unsigned long long)zvComputerNumber());
        // Words 0 and 1 come first and high half first, so the leading 16 digits equal the 64-bit
        // number printed in one piece.
        EXPECT_EQ(s.substr(0, 16), prefix); // the same computer number every time
    }
}

} // namespace
