// Money texts: amounts split into groups of three digits through the string table's currency formats, and the checks that keep a foreign format out.
#include "AppTestSupport.h"
#include "HeadlessEngine.h"

#include "app/Localizer.h"
#include "files/TFile.h"
#include "strings/TStringTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace {

typedef std::vector<std::pair<std::string, std::string>> TRows;

// A string table made of the given rows, written as the shipped table is
// (so every "%" a format needs is doubled in the row).
class StubTable {
public:
    explicit StubTable(const TRows& rows) : mSheet(zvtest::StringSheet(rows)) {
        TFile::AddMemoryFile(str(kName), &mSheet[0], static_cast<unsigned int>(mSheet.size()));
        EXPECT_TRUE(mTable.LoadStringTable(str(kName)));
    }
    ~StubTable() { TFile::AddMemoryFile(str(kName), nullptr, 0); }
    StubTable(const StubTable&) = delete;
    StubTable& operator=(const StubTable&) = delete;

    std::string Money(int amount) { return Localizer::LocalizeCurrency(amount, mTable).c_str(); }

private:
    static constexpr const char* kName = "stub/strings.xml";
    std::string mSheet;
    TStringTable mTable;
};

// Formats that show which label was chosen and every group it was given.
const TRows kMarkedFormats = {
    {"localizer_currency_tens_format", "T[%%d]"},
    {"localizer_currency_thousands_format", "K[%%d|%%03d]"},
    {"localizer_currency_millions_format", "M[%%d|%%03d|%%03d]"},
    {"localizer_currency_billions_format", "B[%%d|%%03d|%%03d|%%03d]"},
};

TEST(LocalizerCurrency, AmountsChooseTheirFormatAndGiveItTheGroupsMostSignificantFirst) {
    StubTable table(kMarkedFormats);
    const struct {
        int amount;
        const char* text;
    } cases[] = {
        {0, "T[0]"},
        {999, "T[999]"},
        {1000, "K[1|000]"},
        {999999, "K[999|999]"},
        {1000000, "M[1|000|000]"},
        {1234567, "M[1|234|567]"},
        {999999999, "M[999|999|999]"},
        {1000000000, "B[1|000|000|000]"},
        {2000003004, "B[2|000|003|004]"},
        {INT_MAX, "B[2|147|483|647]"},
        // Negative amounts go whole to the tens format.
        {-5, "T[-5]"},
        {-1500, "T[-1500]"},
        {INT_MIN, "T[-2147483648]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.Money(c.amount), c.text) << c.amount;
}

TEST(LocalizerCurrency, MissingLabelGivesTheMissingTextMarker) {
    StubTable table(TRows{{"localizer_currency_tens_format", "$%%d"}});
    EXPECT_EQ(table.Money(5), "$5");
    EXPECT_EQ(table.Money(1234), "#####");
}

TEST(LocalizerCurrency, FormatsWithOtherDirectivesFallBackToTheBuiltInForm) {
    // The billions label is left to the logging test below: each label's
    // fault is logged once per run.
    const struct {
        const char* label;
        const char* format;  // as written in the table
        int amount;
        const char* text;
    } cases[] = {
        {"localizer_currency_tens_format", "%%s", 5, "$5"},
        {"localizer_currency_tens_format", "%%n", 5, "$5"},
        {"localizer_currency_tens_format", "%%5d", 5, "$5"},
        {"localizer_currency_tens_format", "%%ld", 5, "$5"},
        {"localizer_currency_tens_format", "no directive", 5, "$5"},
        {"localizer_currency_tens_format", "$%%d%%", 5, "$5"},  // a lone "%" at the end
        {"localizer_currency_thousands_format", "%%d%%d%%d%%d%%d", 1234, "$1,234"},
        {"localizer_currency_thousands_format", "$%%d", 1234, "$1,234"},
        {"localizer_currency_thousands_format", "%%03d,%%d", 1234, "$1,234"},
        {"localizer_currency_thousands_format", "%%d,%%3d", 1234, "$1,234"},
        {"localizer_currency_millions_format", "%%d,%%03d,%%03d,%%03d", 1234567, "$1,234,567"},
        {"localizer_currency_millions_format", "%%d,%%03d,%%s", 1234567, "$1,234,567"},
        // Well-formed texts in other forms are used as they stand.
        {"localizer_currency_tens_format", "%%d %%%% off", 5, "5 % off"},
        {"localizer_currency_thousands_format", "%%d.%%03d EUR", 1234, "1.234 EUR"},
        {"localizer_currency_millions_format", "%%d %%03d %%03d", 1002003, "1 002 003"},
    };
    for (const auto& c : cases) {
        StubTable table(TRows{{c.label, c.format}});
        EXPECT_EQ(table.Money(c.amount), c.text) << c.format;
    }
}

TEST(LocalizerCurrency, FaultyLabelIsLoggedOnce) {
    StubTable table(TRows{{"localizer_currency_billions_format", "%%d%%n"}});
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(table.Money(2000003004), "$2,000,003,004");
    std::string log = testing::internal::GetCapturedStderr();
    size_t first = log.find("localizer_currency_billions_format");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("localizer_currency_billions_format", first + 1), std::string::npos) << log;
}

TEST(LocalizerCurrency, ShippedStringsGiveDollarsWithCommas) {
    apptest::RunWithShippedAssets([](TPlatform*, TWindowManager*) {
        EXPECT_STREQ(Localizer::LocalizeCurrency(1234567).c_str(), "$1,234,567");
        EXPECT_STREQ(Localizer::LocalizeCurrency(2000003004).c_str(), "$2,000,003,004");
        EXPECT_STREQ(Localizer::LocalizeCurrency(1000).c_str(), "$1,000");
        EXPECT_STREQ(Localizer::LocalizeCurrency(42).c_str(), "$42");
    });
}

}  // namespace
