// Tests of string tables: the spreadsheet reader, ZXML tables, merge order and argument expansion.
#include "../files/FileFixture.h"
#include "strings/TStringTable.h"
#include "xml/ZxmlContainer.h"

using zvtest::FileSystemTest;
using zvtest::WriteFile;

namespace {

// A spreadsheet-XML table of label and text rows, as a spreadsheet program saves it.
std::string Sheet(const std::vector<std::pair<std::string, std::string>>& rows) {
    std::string s =
        "<?xml version=\"1.0\"?>\n<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
        " <Styles><Style ss:ID=\"s1\"/></Styles>\n <Worksheet ss:Name=\"Strings\"><Table>\n";
    // Labels and texts go in unescaped, so callers write them as XML, with &amp; for an ampersand.
    // An empty label leaves an empty cell in place, while an empty text leaves its cell out
    // altogether.
    for (const auto& r : rows) {
        s += "  <Row ss:AutoFitHeight=\"0\">\n";
        if (!r.first.empty())
            s += "   <Cell ss:StyleID=\"s1\"><Data ss:Type=\"String\">" + r.first + "</Data></Cell>\n";
        else
            s += "   <Cell ss:Index=\"1\"/>\n";
        if (!r.second.empty())
            s += "   <Cell><Data ss:Type=\"String\">" + r.second + "</Data></Cell>\n";
        s += "  </Row>\n";
    }
    return s + " </Table></Worksheet>\n</Workbook>\n";
}

} // namespace

// Each test writes its tables into the folders of the file system fixture, scans them and reads
// the result through mTable.
class StringTableTest : public FileSystemTest {
protected:
    // The scan follows the write and precedes the load, which asks for the file by its bare name.
    // A failed ASSERT here leaves only this helper, and the test goes on.
    void Load(const std::vector<std::pair<std::string, std::string>>& rows) {
        Put("assets/strings.xml", Sheet(rows));
        TFile::ScanForResources();
        ASSERT_TRUE(mTable.LoadStringTable("strings.xml"));
    }
    TStringTable mTable;
};

TEST_F(StringTableTest, ExpansionTable) {
    Load({{"level", "Level %1% of %2%"},
          {"sure", "100%% sure"},
          {"title", "Antiques"},
          {"sub", "%1% for %title%"},
          {"both", "%title% - %sub%"},
          {"third", "%1%, %2%, %3%"},
          {"unclosed", "50% off"},
          {"badref", "see %nolabel%"},
          {"escaped", "a &amp; b &lt;c&gt; &#233;"},
          {"plain", "no references"}});
    struct Case {
        const char* label;
        std::vector<const char*> args;
        const char* expected;
    };
    // In "both", %sub% brings in the raw text of "sub", whose own references stay as they are. An
    // unclosed percent sign is harmless in a table text ("50% off") but spoils the whole result
    // when it comes in an argument ("%x"). The &#233; reference becomes the single byte e9, not a
    // UTF-8 pair.
    const Case cases[] = {
        {"level", {"3", "10"}, "Level 3 of 10"},
        {"sure", {}, "100% sure"},
        {"both", {}, "Antiques - %1% for %title%"}, // one level only
        {"sub", {"%title%"}, "Antiques for Antiques"}, // an argument naming a label
        {"sub", {"%%"}, "% for Antiques"},
        {"sub", {"%nolabel%"}, "#####"},
        {"sub", {"%x"}, "#####"},
        {"third", {"a", "b"}, "#####"},                 // %3% with two arguments
        {"unclosed", {}, "50% off"},
        {"badref", {}, "#####"},
        {"escaped", {}, "a & b <c> \xe9"},
        {"missing", {}, "#####"},
        {"plain", {"unused"}, "no references"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<str> args(c.args.begin(), c.args.end());
        // The count is passed separately, since data() of an empty vector may be null.
        EXPECT_STREQ(mTable.GetString(c.label, static_cast<unsigned>(args.size()), args.data()).c_str(), c.expected);
    }
}

TEST_F(StringTableTest, FiveArgumentFormCountsFiveArguments) {
    Load({{"third", "%1%, %2%, %3%."}, {"sixth", "%6%"}});
    // Arguments left out count as empty strings, so %3% vanishes here, while the counted form with
    // two arguments gives the missing text. Only %6% lies out of range.
    EXPECT_STREQ(mTable.GetString("third", "a", "b").c_str(), "a, b, .");
    EXPECT_STREQ(mTable.GetString("sixth", "a").c_str(), "#####");
}

TEST_F(StringTableTest, VerbatimArgumentsAreNeverReferences) {
    Load({{"hello", "Hello, %1%!"}, {"title", "Antiques"}});
    EXPECT_STREQ(mTable.GetString("hello", "%title%").c_str(), "Hello, Antiques!");
    EXPECT_STREQ(mTable.GetStringVerbatim("hello", "%title%").c_str(), "Hello, %title%!");
    EXPECT_STREQ(mTable.GetStringVerbatim("hello", "%%").c_str(), "Hello, %%!");
    // Percent signs that look like printf formats must come through unchanged too.
    EXPECT_STREQ(mTable.GetStringVerbatim("hello", "%s%n%x").c_str(), "Hello, %s%n%x!");
    str args[2] = {str("%title%"), str("%title%")};
    // The flags run parallel to args: the first argument is looked up as a label, the second
    // copied as it stands.
    const bool verbatim[2] = {false, true};
    Load({{"two", "%1% / %2%"}, {"title", "Antiques"}});
    EXPECT_STREQ(mTable.GetString("two", 2, args, verbatim).c_str(), "Antiques / %title%");
}

TEST_F(StringTableTest, ReferencesThatMultiplyPastAMegabyteGiveTheMissingText) {
    const std::string long2k(2048, 'x');
    auto repeat = [](const std::string& part, int times) {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += part;
        return out;
    };
    // About 12 KB of table asking for 1.2 MB of text, and 800 KB that fit.
    Load({{"long", long2k},
          {"bomb", repeat("%long%", 600)},
          {"bombargs", repeat("%1%", 600)},
          {"fits", repeat("%long%", 400)},
          {"mixed", repeat("%long%%1%", 300)}});
    const struct {
        const char* label;
        const char* argument;
        size_t size; // 0: the missing text
    } cases[] = {
        {"bomb", "", 0},
        {"bombargs", "%long%", 0},
        {"mixed", "%long%", 0},
        {"bombargs", "short", 3000},
        {"fits", "", 400 * 2048},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.label << " with " << c.argument);
        // The capture encloses the lookup alone, so a text that fits can be required to log
        // nothing at all.
        testing::internal::CaptureStderr();
        // Copied into a std::string because the returned str is a temporary that ends with this
        // statement.
        const std::string text = mTable.GetString(c.label, c.argument).c_str();
        const std::string log = testing::internal::GetCapturedStderr();
        if (c.size == 0) {
            EXPECT_EQ(text, "#####");
            EXPECT_NE(log.find("expands past"), std::string::npos) << log;
        } else {
            EXPECT_EQ(text.size(), c.size);
            EXPECT_EQ(log, "");
        }
    }
}

TEST_F(StringTableTest, MissingLabelIsLogged) {
    Load({{"a", "b"}});
    testing::internal::CaptureStderr();
    EXPECT_STREQ(mTable.GetString("no_such_label").c_str(), "#####");
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, " ##### : Missing string for label 'no_such_label'\n");
    testing::internal::CaptureStderr();
    // The label must reach the log as data: used as a format, it would read arguments that are not
    // there.
    mTable.GetString("%s%s%n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), " ##### : Missing string for label '%s%s%n'\n");
}

TEST_F(StringTableTest, RowsAreReadCellByCell) {
    std::string text = Sheet({{"", "label_from_second"}, {"with_text", "t"}, {"no_text", ""}, {"after", "x"}});
    // A row whose first cell is empty takes its second cell as the label.
    Put("assets/strings.xml", text + "<Row><Data>broken");
    // The row added after the workbook's end has an unclosed cell. It must neither fail the load
    // nor yield a label.
    TFile::ScanForResources();
    ASSERT_TRUE(mTable.LoadStringTable("strings.xml"));
    EXPECT_TRUE(mTable.Has("label_from_second"));
    EXPECT_STREQ(mTable.GetString("with_text").c_str(), "t");
    // A row's text cell is looked for in that row only.
    EXPECT_TRUE(mTable.Has("no_text"));
    // An empty text shows that the search did not run on into the next row and take "after".
    EXPECT_STREQ(mTable.GetString("no_text").c_str(), "");
    EXPECT_STREQ(mTable.GetString("after").c_str(), "x");
    EXPECT_FALSE(mTable.Has("broken"));
}

TEST_F(StringTableTest, LaterTablesWin) {
    Put("assets/strings.xml", Sheet({{"a", "base"}, {"b", "base"}, {"c", "base"}}));
    WriteFile(mUser + "/stringsextra.xml", Sheet({{"a", "user"}, {"b", "user"}}));
    // The next three files are passed over: one name does not begin with "strings", one does not
    // end in .xml, and one lies in a subfolder.
    WriteFile(mUser + "/mystrings.xml", Sheet({{"a", "not merged"}}));
    WriteFile(mUser + "/strings_old.txt", Sheet({{"a", "not merged"}}));
    WriteFile(mUser + "/sub/strings2.xml", Sheet({{"a", "not merged"}}));
    WriteFile(mCommon + "/strings_common.xml", Sheet({{"b", "common"}}));
    TFile::ScanForResources();
    ASSERT_TRUE(mTable.LoadStringTable("strings.xml"));
    // The common folder is merged after the user folder, so b goes from base to user to common,
    // while a stops at user.
    mTable.MergeFolderStringTables();
    EXPECT_STREQ(mTable.GetString("a").c_str(), "user");
    EXPECT_STREQ(mTable.GetString("b").c_str(), "common");
    EXPECT_STREQ(mTable.GetString("c").c_str(), "base");
    // A failed merge leaves the table as it was; a failed load, below, leaves it empty.
    EXPECT_FALSE(mTable.MergeStringTable("missing.xml"));
    EXPECT_STREQ(mTable.GetString("c").c_str(), "base");
    EXPECT_FALSE(mTable.LoadStringTable("missing.xml"));
    EXPECT_EQ(mTable.Count(), 0u);
}

TEST_F(StringTableTest, ZxmlTableReadsLikeItsPlainForm) {
    std::string text = Sheet({{"a", "one &amp; two"}, {"FLASH_outro", "o"}, {"FLASH_intro", "i"}, {"flash_x", "x"}});
    Put("plain.xml", text);
    // The source lies outside assets, and only its packed form is written there.
    ASSERT_TRUE(zvtest::MakeZxml(mRoot / "plain.xml", mRoot / "assets/packed.xml"));
    Put("assets/plain.xml", text);
    std::string z = zvtest::ReadFile(mRoot / "assets/packed.xml");
    // Two damaged copies: one with bytes 8 to 11 overwritten, one with its last four bytes cut
    // off. Merging either must fail and add no rows.
    Put("assets/lying.xml", z.substr(0, 8) + std::string("\xff\xff\xff\x7f", 4) + z.substr(12));
    Put("assets/cut.xml", z.substr(0, z.size() - 4));
    TFile::ScanForResources();
    TStringTable plain, packed;
    ASSERT_TRUE(plain.LoadStringTable("plain.xml"));
    ASSERT_TRUE(packed.LoadStringTable("packed.xml"));
    EXPECT_STREQ(packed.GetString("a").c_str(), "one & two");
    EXPECT_EQ(plain.Count(), packed.Count());
    std::list<str> flash;
    packed.GetFlashStrings(flash);
    std::vector<std::string> names;
    for (const str& s : flash)
        names.push_back(s.c_str());
    // The prefix is matched by case, so flash_x is left out. The names come sorted, although the
    // sheet lists outro first.
    EXPECT_EQ(names, (std::vector<std::string>{"FLASH_intro", "FLASH_outro"}));
    EXPECT_FALSE(packed.MergeStringTable("lying.xml"));
    EXPECT_FALSE(packed.MergeStringTable("cut.xml"));
    EXPECT_EQ(packed.Count(), plain.Count());
}

TEST(StringTableScanTest, CellScannerStopsAtTheLimit) {
    char text[] = "<Row><Data x>one</Data><Row><Data>two</Data>";
    // Searching from text + 1 skips the first row's own tag and finds the second, which bounds the
    // first row.
    char* limit = strstr(text + 1, "<Row");
    str out;
    // The result points past the cell just read and serves as the start of the next call.
    char* after = TStringTable::GetRowString(limit, text + 1, &out);
    ASSERT_NE(after, nullptr);
    EXPECT_STREQ(out.c_str(), "one");
    EXPECT_EQ(TStringTable::GetRowString(limit, after, &out), nullptr);
    // A null limit lets the scan run to the end of the string, so the same start now finds "two".
    EXPECT_NE(TStringTable::GetRowString(nullptr, after, &out), nullptr);
    EXPECT_STREQ(out.c_str(), "two");
    char none[] = "no cells";
    // Filled beforehand to show that a failed scan empties the output.
    out = "x";
    EXPECT_EQ(TStringTable::GetRowString(nullptr, none, &out), nullptr);
    EXPECT_STREQ(out.c_str(), "");
}
