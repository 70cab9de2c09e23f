// The ledger of a level: what pairs and sets book, the tile values, an entry's worth, removing entries, and the tuning values from the settings.
#include "HeadlessEngine.h"

#include "board/ScoreTracker.h"
#include "core/TConfig.h"
#include "progress/RandomSeed.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// The scoring keys, each unset, for the length of a test.
class ScoringKeysUnset {
public:
    // Saves the present text of each listed key before blanking it. A tracker built afterwards
    // finds empty texts and takes its built-in tuning, so a test declares this object before its
    // first ScoreTracker.
    ScoringKeysUnset() {
        for (const char* key : kKeys) {
            mSaved[key] = TConfig::Get(str(key));
            TConfig::Set(str(key), str());
        }
    }
    // Writes back each saved text, which also undoes whatever a test changed through Set, as long
    // as the key is in kKeys. A key outside the list would keep its test value for the tests that
    // follow.
    ~ScoringKeysUnset() {
        for (const auto& kv : mSaved)
            TConfig::Set(str(kv.first.c_str()), kv.second);
    }
    static void Set(const char* key, const char* value) { TConfig::Set(str(key), str(value)); }

    // In the same order as the fields in Tuning. A new tuning key has to be added here too, or the
    // tests would neither blank nor restore it, and the check of the shipped settings would skip
    // it.
    static constexpr const char* kKeys[] = {
        "speed_basetilevalue",     "score_matchvalue_min",   "score_matchvalue_max", "score_remainingtilevalue",
        "score_matchmultiplier",   "score_runof3multiplier", "score_runof4multiplier", "score_appraisalcost",
        "score_hintcost",          "score_shufflecost",
    };

private:
    std::map<std::string, str> mSaved;
};
// Before C++17 this definition is required: the range-for loops bind a reference to the array, and
// without it the link would fail.
constexpr const char* ScoringKeysUnset::kKeys[];

// Puts the ten tuning fields into one vector, so a whole set compares at once. The factors are
// scaled by 100 and truncated: 1.25 reads 125. A factor with no exact binary form can come out one
// low, as 1.15 in double gives 114.
std::vector<int> Tuning(const ScoreTracker& t) {
    return {t.mSpeedBaseTileValue,
            t.mMatchValueMin,
            t.mMatchValueMax,
            t.mRemainingTileValue,
            int(t.mMatchMultiplier * 100),
            int(t.mRunOf3Multiplier * 100),
            int(t.mRunOf4Multiplier * 100),
            t.mAppraisalCost,
            t.mHintCost,
            t.mShuffleCost};
}

// In the order of Tuning, so the factors 1, 2 and 3 stand as 100, 200 and 300. The upper bound 14
// is exclusive: tile values are drawn from 7 to 13.
const std::vector<int> kDefaults = {10, 7, 14, 20, 100, 200, 300, 500, 30, 200};

}  // namespace

TEST(ScoreTracker, FacesBookAPairARunOrNothing) {
    ScoringKeysUnset keys;
    struct Case {
        const char* what;
        std::vector<Tile> faces;
        bool books;
        EScoreType type;
        // How many of the four tile slots a booked run fills. It is 0 for pairs, whose value is
        // not split by tile. The type is not looked at when books is false.
        int tileValuesUsed;
    };
    const std::vector<Case> cases = {
        {"one tile", {{12, 0}}, false, kScorePair, 0},
        {"five tiles", {{12, 0}, {12, 1}, {12, 2}, {12, 3}, {12, 0}}, false, kScorePair, 0},
        {"an equal pair", {{12, 2}, {12, 2}}, true, kScorePair, 0},
        {"same suit, other index", {{12, 0}, {12, 1}}, false, kScorePair, 0},
        {"other suit, same index", {{12, 0}, {13, 0}}, false, kScorePair, 0},
        {"three of suit 12 with indices 0, 1, 1", {{12, 0}, {12, 1}, {12, 1}}, true, kScoreRunOf3, 3},
        {"four of one suit", {{20, 0}, {20, 1}, {20, 2}, {20, 3}}, true, kScoreRunOf4, 4},
        {"three of mixed suits", {{12, 0}, {12, 1}, {13, 1}}, false, kScorePair, 0},
        {"four with the last of another suit", {{20, 0}, {20, 1}, {20, 2}, {21, 3}}, false, kScorePair, 0},
        {"an antique pair", {{83, 3}, {83, 3}}, true, kScoreAntiquePair, 0},
        {"the uncle's gift pair", {{0, 0}, {0, 0}}, true, kScorePair, 0},
    };
    for (const Case& c : cases) {
        // A new ledger for each case, so a booked entry has index 0 and the total is that entry's
        // worth alone.
        ScoreTracker t;
        int index = t.AddScore(c.faces.data(), short(c.faces.size()));
        if (!c.books) {
            EXPECT_EQ(index, -1) << c.what;
            EXPECT_EQ(t.GetNumEntries(), 0) << c.what;
            EXPECT_EQ(t.GetTotalScore(), 0) << c.what;
            continue;
        }
        ASSERT_EQ(index, 0) << c.what;
        const ScoreEntry* e = t.GetEntry(index);
        ASSERT_NE(e, nullptr) << c.what;
        EXPECT_EQ(e->mType, c.type) << c.what;
        int sum = 0;
        // Walks all four slots, not just the used ones, so a value left in a slot the run does not
        // need is noticed.
        for (int i = 0; i < 4; ++i) {
            if (i < c.tileValuesUsed) {
                EXPECT_GE(e->mTileValues[i], 7) << c.what << " tile " << i;
                EXPECT_LE(e->mTileValues[i], 13) << c.what << " tile " << i;
            } else {
                EXPECT_EQ(e->mTileValues[i], 0) << c.what << " unused tile " << i;
            }
            sum += e->mTileValues[i];
        }
        // A run's mValue is the sum of its tile values before the factor. A pair's slots are all 0
        // while its value need not be, so the sum says nothing there.
        if (c.tileValuesUsed) {
            EXPECT_EQ(e->mValue, sum) << c.what;
        }
        EXPECT_EQ(t.GetTotalScore(), e->GetWorth()) << c.what;
    }
}

TEST(ScoreTracker, PairsAndRunsAreWorthTheirTileValuesTimesTheirFactor) {
    ScoringKeysUnset keys;
    // The seed is put in place before SeedTileValues, so the draws are the same on each run and a
    // failure can be repeated.
    RandomSeed::Scope seed(4242u);
    ScoreTracker::SeedTileValues();
    ScoreTracker t;
    const Tile pair[2] = {{30, 1}, {30, 1}};
    const Tile three[3] = {{12, 0}, {12, 1}, {12, 1}};
    const Tile four[4] = {{20, 0}, {20, 1}, {20, 2}, {20, 3}};
    const Tile antiques[2] = {{83, 3}, {83, 3}};
    const Tile gifts[2] = {{0, 4}, {0, 4}};
    struct Case {
        const char* what;
        const Tile* faces;
        short count;
        int factor, low, high;
    };
    // Bounds come from draws of 7 to 13 times the factor. Three tiles sum to 21 to 39, doubled to
    // 42 to 78; four sum to 28 to 52, tripled to 84 to 156. Antique and gift pairs are booked with
    // factor 0: an entry exists but adds nothing.
    for (const Case& c : std::vector<Case>{{"pair", pair, 2, 1, 7, 13},
                                           {"run of three", three, 3, 2, 2 * 21, 2 * 39},
                                           {"run of four", four, 4, 3, 3 * 28, 3 * 52},
                                           {"antique pair", antiques, 2, 0, 0, 0},
                                           {"uncle's gift pair", gifts, 2, 0, 0, 0}}) {
        for (int draw = 0; draw < 200; ++draw) {
            // The ledger is shared by all draws and cases, so an entry's worth is measured as the
            // growth of the total.
            int before = t.GetTotalScore();
            int index = t.AddScore(c.faces, c.count);
            ASSERT_GE(index, 0) << c.what;
            const ScoreEntry* e = t.GetEntry(index);
            int worth = t.GetTotalScore() - before;
            EXPECT_EQ(worth, c.factor * e->mValue) << c.what;
            EXPECT_EQ(t.GetLastScore(), worth) << c.what;
            EXPECT_GE(worth, c.low) << c.what;
            EXPECT_LE(worth, c.high) << c.what;
        }
    }
}

TEST(ScoreTracker, TileValuesCoverTheirRangeAndRepeatWithTheSeed) {
    ScoringKeysUnset keys;
    // Reseeds and returns 2,000 draws. SeedTileValues has to run again in each call, so that every
    // sequence starts from its seed and not from where the last one stopped.
    auto draws = [](uint32_t seedValue) {
        RandomSeed::Scope seed(seedValue);
        ScoreTracker::SeedTileValues();
        ScoreTracker t;
        std::vector<int> values;
        for (int i = 0; i < 2000; ++i)
            values.push_back(t.DrawTileValue());
        return values;
    };
    std::vector<int> first = draws(77u);
    std::map<int, int> seen;
    for (int v : first)
        ++seen[v];
    // Seven distinct integers with 7 as the smallest and 13 as the largest can only be the full
    // range. The assertion also keeps begin and rbegin off an empty map.
    ASSERT_EQ(seen.size(), 7u) << "every value of 7..13 comes up in 2,000 draws";
    EXPECT_EQ(seen.begin()->first, 7);
    EXPECT_EQ(seen.rbegin()->first, 13);
    EXPECT_EQ(draws(77u), first);
    EXPECT_NE(draws(78u), first);
}

TEST(ScoreTracker, BoundsThatLeaveNoRangeDrawTheMinimum) {
    ScoringKeysUnset keys;
    // With an exclusive upper bound, 9..9 is empty and 9..4 is reversed; both must give 9. The
    // negative pair shows that the minimum is not clamped to zero.
    for (auto bounds : std::vector<std::pair<const char*, const char*>>{{"9", "9"}, {"9", "4"}, {"-3", "-3"}}) {
        ScoringKeysUnset::Set("score_matchvalue_min", bounds.first);
        ScoringKeysUnset::Set("score_matchvalue_max", bounds.second);
        // Built after both keys are set, since the bounds have to be there for the tracker to pick
        // up.
        ScoreTracker t;
        const Tile pair[2] = {{30, 1}, {30, 1}};
        const Tile run[3] = {{30, 0}, {30, 1}, {30, 2}};
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(t.DrawTileValue(), atoi(bounds.first)) << bounds.first << ".." << bounds.second;
        // A pair takes one tile value and a run of three adds up three, so with a minimum of 9
        // they book 9 and 27.
        EXPECT_EQ(t.GetEntry(t.AddScore(pair, 2))->mValue, atoi(bounds.first));
        EXPECT_EQ(t.GetEntry(t.AddScore(run, 3))->mValue, 3 * atoi(bounds.first));
    }
}

TEST(ScoreTracker, AnEntryIsWorthItsValueTimesItsFactorTruncatedTowardZero) {
    ScoringKeysUnset keys;
    struct Case {
        int value;
        double multiplier;
        EScoreType type;
        int worth;
    };
    // The product is cut, not rounded or floored: 7 x 1.5 = 10.5 gives 10, and -7 x 0.5 = -3.5
    // gives -3. Products of 6,000,000,000 either way stop at the limits of int. The lowest int is
    // written as a subtraction because 2147483648 does not fit an int.
    for (const Case& c : std::vector<Case>{
             {10, 0.5, kScoreRemainingTiles, 5},
             {-7, 0.5, kScorePurchase, -3},
             {7, 1.5, kScorePair, 10},
             {-200, 1.0, kScorePurchase, -200},
             {13, 0.0, kScorePair, 0},
             {2000000000, 3.0, kScoreRunOf4, 2147483647},
             {-2000000000, 3.0, kScorePurchase, -2147483647 - 1},
         }) {
        ScoreTracker t;
        t.AddScore(c.value, c.multiplier, c.type);
        EXPECT_EQ(t.GetEntry(0)->GetWorth(), c.worth) << c.value << " x " << c.multiplier;
        EXPECT_EQ(t.GetTotalScore(), c.worth) << c.value << " x " << c.multiplier;
        EXPECT_EQ(t.GetTotalScoreOfType(c.type), c.worth) << c.value << " x " << c.multiplier;
    }
}

TEST(ScoreTracker, RemovingEntriesNeverLeavesTheTotalBelowZero) {
    ScoringKeysUnset keys;
    ScoreTracker t;
    int carried = t.AddScore(250, 1.0, kScoreCarriedTotal);
    int pair = t.AddScore(10, 1.0, kScorePair);
    EXPECT_EQ(t.GetTotalScore(), 260);
    // A purchase is booked as a negative value: 260 - 200 = 60.
    int shuffle = t.AddScore(-t.mShuffleCost, 1.0, kScorePurchase);
    EXPECT_EQ(t.GetTotalScore(), 60);
    // Removal empties the slot without moving later entries, so the index held in shuffle stays
    // good.
    t.RemoveScore(pair);
    EXPECT_EQ(t.GetTotalScore(), 50);
    EXPECT_EQ(t.GetNumEntries(), 3) << "an emptied slot still counts";
    EXPECT_EQ(t.GetEntry(pair), nullptr);
    EXPECT_EQ(t.GetEntry(shuffle)->GetWorth(), -200);

    // Goes into a new slot at the end; the slot emptied before is not used again.
    int pair2 = t.AddScore(10, 1.0, kScorePair);
    EXPECT_EQ(t.GetTotalScore(), 60);
    t.RemoveScore(pair2);
    EXPECT_EQ(t.GetTotalScore(), 50);
    EXPECT_EQ(t.GetLastScore(), 0) << "the last slot is the one emptied";

    // Taking the carried total out would leave -200: a correction books the
    // difference instead.
    t.RemoveScore(carried);
    EXPECT_EQ(t.GetTotalScore(), 0);
    EXPECT_EQ(t.GetNumberScoreOfType(kScoreCorrection), 1);
    EXPECT_EQ(t.GetTotalScoreOfType(kScoreCorrection), 200);
    // The correction is appended as an entry of its own: 50 - 250 = -200, and +200 brings the
    // total to 0.
    EXPECT_EQ(t.GetLastScore(), 200);

    // Removing again, or outside the ledger, changes nothing.
    int entries = t.GetNumEntries();
    // Two emptied slots, one index below the ledger, the first index past its end and one far
    // beyond it.
    for (int index : {carried, pair, -1, entries, 5000})
        t.RemoveScore(index);
    EXPECT_EQ(t.GetNumEntries(), entries);
    EXPECT_EQ(t.GetTotalScore(), 0);
    EXPECT_EQ(t.GetTotalScoreOfType(kScoreSetOf3), 0);
    EXPECT_EQ(t.GetTotalScoreOfType(kScoreSetOf4), 0);
}

TEST(ScoreTracker, AnEmptyLedgerAddsUpToNothing) {
    ScoringKeysUnset keys;
    ScoreTracker t;
    EXPECT_EQ(t.GetNumEntries(), 0);
    EXPECT_EQ(t.GetLastScore(), 0);
    EXPECT_EQ(t.GetTotalScore(), 0);
    EXPECT_EQ(t.GetEntry(0), nullptr);
    for (int type = 0; type < kNumScoreTypes; ++type) {
        EXPECT_EQ(t.GetTotalScoreOfType(EScoreType(type)), 0);
        EXPECT_EQ(t.GetNumberScoreOfType(EScoreType(type)), 0);
    }
}

TEST(ScoreTracker, BonusesBookTheirSettingsValues) {
    ScoringKeysUnset keys;
    ScoreTracker t;
    // Each entry is read before the next one is booked, so the test does not depend on a pointer
    // outliving the ledger's growth.
    const ScoreEntry* speed = t.GetEntry(t.AddSpeedScore());
    EXPECT_EQ(speed->mType, kScoreSpeedMatch);
    EXPECT_EQ(speed->GetWorth(), 10);
    const ScoreEntry* remaining = t.GetEntry(t.AddRemainingTileScore(7));
    EXPECT_EQ(remaining->mType, kScoreRemainingTiles);
    // The value stays that of a single tile and the count of 7 goes in as the factor: 20 x 7 =
    // 140.
    EXPECT_EQ(remaining->mValue, 20);
    EXPECT_EQ(remaining->GetWorth(), 140);
    EXPECT_EQ(t.GetTotalScore(), 150);
}

// Long levels with many undos used to run out of room at 1,024 entries.
TEST(ScoreTracker, TheLedgerGrowsPastAThousandEntriesWithStableIndices) {
    ScoringKeysUnset keys;
    ScoreTracker t;
    for (int i = 0; i < 3000; ++i) {
        // The index must equal i even after removals, so no slot may be reused. Taking an entry
        // out returns the total to the earlier sum, which is never below 0, so no correction slips
        // in and shifts the indices.
        ASSERT_EQ(t.AddScore(i, 1.0, kScorePair), i);
        if (i % 2)
            t.RemoveScore(i);
    }
    EXPECT_EQ(t.GetNumEntries(), 3000);
    EXPECT_EQ(t.GetNumberScoreOfType(kScorePair), 1500);
    // Even entries around index 1,024, both ends, and the removed 2999, whose null entry is mapped
    // to -1.
    for (int i : {0, 1022, 1024, 2998, 2999})
        EXPECT_EQ(t.GetEntry(i) ? t.GetEntry(i)->mValue : -1, i % 2 ? -1 : i) << "entry " << i;
    // The even numbers 0 to 2998: 1,500 of them averaging 1,499, which makes 2,248,500.
    EXPECT_EQ(t.GetTotalScore(), 1500 * 2998 / 2);
}

TEST(ScoreTracker, TuningValuesComeFromTheSettingsFileAndEmptyOnesTakeTheirDefaults) {
    const std::string settings =
        "<settings>\n"
        "  <speed_basetilevalue>12</speed_basetilevalue>\n"
        "  <score_matchvalue_min>3</score_matchvalue_min>\n"
        "  <score_matchvalue_max>5</score_matchvalue_max>\n"
        "  <score_remainingtilevalue></score_remainingtilevalue>\n"
        "  <score_matchmultiplier>1.25</score_matchmultiplier>\n"
        "  <score_runof3multiplier></score_runof3multiplier>\n"
        "  <score_runof4multiplier>4.5</score_runof4multiplier>\n"
        "  <score_hintcost>45</score_hintcost>\n"
        "  <score_shufflecost></score_shufflecost>\n"
        "</settings>\n";
    std::vector<int> tuning;
    // The tracker is built while the engine runs with these settings; only the plain numbers are
    // carried out and compared afterwards.
    zvtest::RunHeadlessEngine({{"settings.xml", settings}, {"strings.xml", zvtest::StringSheet({})}},
                              [&](TPlatform*) { tuning = Tuning(ScoreTracker()); });
    // Empty elements fall back: 20 for a remaining tile, 2.0 for a run of three, 200 for a
    // shuffle. The appraisal cost has no element at all and falls back to 500 in the same way.
    EXPECT_EQ(tuning, (std::vector<int>{12, 3, 5, 20, 125, 200, 450, 500, 45, 200}));
}

TEST(ScoreTracker, TheShippedSettingsHoldTheDefaults) {
    std::vector<int> shipped;
    zvtest::RunOverBuiltAssets([&](TPlatform*) {
        // Without this check a key missing from the shipped file would go unnoticed, because its
        // built-in default would fill the gap and the comparison would still pass.
        for (const char* key : ScoringKeysUnset::kKeys)
            EXPECT_NE(TConfig::Get(str(key)).length(), 0u) << key << " is in assets/settings.xml";
        shipped = Tuning(ScoreTracker());
    });
    EXPECT_EQ(shipped, kDefaults);
    // Blanks the keys only now, so the second comparison tests the built-in defaults and not the
    // shipped texts.
    ScoringKeysUnset keys;
    EXPECT_EQ(Tuning(ScoreTracker()), kDefaults) << "without settings";
}
