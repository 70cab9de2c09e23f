// Tile values: amounts read from the string table, suit values, diamonds and the two sets of appraisal texts.
#include "HeadlessEngine.h"
#include "app/TSettings.h"
#include "board/TTile.h"
#include "platform/TPlatform.h"

#include <gtest/gtest.h>

#include <climits>

using zvtest::RunHeadlessEngine;
using zvtest::StringSheet;

namespace {

std::string Amount(const char* name) {
    return std::string("appraisal_c_amount_") + name;
}

// Amounts and texts of a few faces, chosen for what each case shows.
std::string ValueSheet() {
    return StringSheet({
        // amounts as text (suit 4: book2, book3, book4, book6)
        {Amount("book2"), "1,000"},
        {Amount("book3"), "  42x"},
        {Amount("book4"), ""},
        {Amount("book6"), "-5"},
        {"appraisal_b_amount_book2", "9"},  // amounts are never read from the "b" set
        // the eight chairs of suit 83, and the lock of suit 129
        {Amount("chair1"), "1000"}, {Amount("chair3"), "2000"}, {Amount("chair4"), "3000"},
        {Amount("chair6"), "4000"}, {Amount("chair7"), "5000"}, {Amount("chair9"), "6000"},
        {Amount("chair12"), "7000"}, {Amount("chair14"), "8000"},
        {Amount("lock1"), "777"},
        // sums beyond the int range
        {Amount("vessel1"), "2000000000"}, {Amount("vessel3"), "2000000000"},
        {Amount("train1"), "-2000000000"}, {Amount("train4"), "-2000000000"},
        // not collectable, yet with an amount: suit 77 and the gift tile
        {Amount("cup1"), "2000000"},
        {Amount("unclejarvo"), "2000000"},
        // diamonds with the default thresholds (clock9 has no amount)
        {Amount("watch2"), "499999"}, {Amount("watch5"), "500000"},
        {Amount("clock2"), "999999"}, {Amount("clock3"), "1000000"},
        {Amount("clock4"), "-5"}, {Amount("bell1"), "2000000"},
        // the two text sets of book2
        {"appraisal_b_title_book2", "A Red Book"}, {"appraisal_b_body_book2", "Bound in red."},
        {"appraisal_c_title_book2", "First Edition"}, {"appraisal_c_body_book2", "Signed by the author."},
        // keys an empty image name would make
        {"appraisal_b_title_", "nameless"}, {"appraisal_c_amount_", "5"},
    });
}

}  // namespace

TEST(TileAmount, ReadsTheAmountTextAsAtoiDoes) {
    RunHeadlessEngine({{"strings.xml", ValueSheet()}}, [](TPlatform*) {
        struct Case {
            int suit, index, amount;
        } cases[] = {
            {4, 0, 1},    // "1,000": the comma ends the number
            {4, 1, 42},   // "  42x"
            {4, 2, 0},    // ""
            {4, 3, -5},   // "-5"
            {5, 0, 0},    // no key at all
            {130, 0, 0},  // outside the catalogue, never the key of an empty name
            {4, 4, 0},
        };
        for (const Case& c : cases)
            EXPECT_EQ(TTile::GetAppraisalAmount(c.suit, c.index), c.amount) << c.suit << "," << c.index;
    });
}

TEST(TileAmount, SuitValueAddsTheFacesOfCollectableSuitsOnly) {
    RunHeadlessEngine({{"strings.xml", ValueSheet()}}, [](TPlatform*) {
        struct Case {
            int suit, value;
        } cases[] = {
            {83, 36000},    // eight chairs
            {129, 777},     // one face: its own amount
            {77, 0},        // below 78, whatever its amount
            {0, 0},
            {130, 0},
            {-1, 0},
            {128, 1999994},  // clock9 missing counts 0; clock4 counts -5
            {113, INT_MAX},  // the sum saturates instead of overflowing
            {112, INT_MIN},
        };
        for (const Case& c : cases)
            EXPECT_EQ(TTile::GetSuitValue(c.suit), c.value) << "suit " << c.suit;
    });
}

TEST(TileDiamonds, DefaultThresholdsGiveOneTwoOrThreeToCollectablesOnly) {
    RunHeadlessEngine({{"strings.xml", ValueSheet()}}, [](TPlatform*) {
        struct Case {
            int suit, index, diamonds;
        } cases[] = {
            {127, 0, 1},  // watch2 499999
            {127, 1, 2},  // watch5 500000
            {128, 0, 2},  // clock2 999999
            {128, 1, 3},  // clock3 1000000
            {128, 2, 0},  // clock4 negative
            {128, 3, 1},  // clock9 without an amount reads 0, which reaches the first threshold
            {119, 0, 3},  // a treasure of the uncle
            {77, 0, 0},   // ordinary, whatever its amount
            {0, 0, 0},    // the gift tile
            {130, 0, 0},  // no face, no diamonds
        };
        for (const Case& c : cases)
            EXPECT_EQ(TTile::GetDiamondNumber(c.suit, c.index), c.diamonds) << c.suit << "," << c.index;
    });
}

TEST(TileDiamonds, ThresholdsAreTheSettingsObjectsOnceItExists) {
    std::string settings =
        "<settings><encryptionkey>B5xQAWRUOFUh</encryptionkey><tile_1diamond_req>100</tile_1diamond_req>"
        "<tile_2diamond_req>200000</tile_2diamond_req><tile_3diamond_req>499999</tile_3diamond_req></settings>";
    RunHeadlessEngine({{"strings.xml", ValueSheet()}, {"settings.xml", settings}}, [](TPlatform*) {
        TSettings::CreateSettings();
        EXPECT_EQ(TTile::GetDiamondNumber(127, 0), 3);  // watch2 499999
        EXPECT_EQ(TTile::GetDiamondNumber(128, 3), 0);  // clock9 reads 0, below the first threshold
        // Read once by the settings object: a later change of the configuration does not count.
        TPlatform::SetConfig(str("tile_3diamond_req"), str("2000000000"));
        EXPECT_EQ(TTile::GetDiamondNumber(127, 0), 3);
        TSettings::DeleteSettings();
        // Without a settings object the shipped defaults hold.
        EXPECT_EQ(TTile::GetDiamondNumber(127, 0), 1);
        EXPECT_EQ(TTile::GetDiamondNumber(128, 3), 1);
    });
}

TEST(TileDiamonds, TheLastThresholdReachedWins) {
    struct Case {
        int amount, one, two, three, diamonds;
    } cases[] = {
        {499999, 0, 500000, 1000000, 1}, {500000, 0, 500000, 1000000, 2}, {999999, 0, 500000, 1000000, 2},
        {1000000, 0, 500000, 1000000, 3}, {-1, 0, 500000, 1000000, 0},  {0, 0, 500000, 1000000, 1},
        // thresholds out of order: each later test that holds overrides
        {700, 0, 1000, 500, 3},           {400, 0, 1000, 500, 1},         {1200, 2000, 1000, 500, 3},
        {900, 2000, 800, 1000, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TTile::CountDiamonds(c.amount, c.one, c.two, c.three), c.diamonds)
            << c.amount << " against " << c.one << "/" << c.two << "/" << c.three;
}

TEST(TileAppraisal, TypeZeroReadsTheBTextsAndEveryOtherTypeTheCTexts) {
    RunHeadlessEngine({{"strings.xml", ValueSheet()}}, [](TPlatform*) {
        struct Case {
            int type;
            const char* title;
            const char* body;
        } cases[] = {
            {0, "A Red Book", "Bound in red."},
            {1, "First Edition", "Signed by the author."},
            {2, "First Edition", "Signed by the author."},
            {-1, "First Edition", "Signed by the author."},
        };
        for (const Case& c : cases) {
            EXPECT_STREQ(TTile::GetAppraisalTitle(EAppraisalType(c.type), 4, 0).c_str(), c.title) << c.type;
            EXPECT_STREQ(TTile::GetAppraisalBody(EAppraisalType(c.type), 4, 0).c_str(), c.body) << c.type;
        }
        // A face without texts shows the missing-text marker; one outside the
        // catalogue asks for nothing and shows nothing.
        EXPECT_STREQ(TTile::GetAppraisalTitle(kAppraisalB, 4, 1).c_str(), "#####");
        EXPECT_STREQ(TTile::GetAppraisalTitle(kAppraisalB, 130, 0).c_str(), "");
        EXPECT_STREQ(TTile::GetAppraisalBody(kAppraisalC, -1, 0).c_str(), "");
    });
}
