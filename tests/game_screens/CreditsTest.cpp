// The credits: lines of the credits file into three columns, every line end and a long line read alike, the scroll as a function of time, refused styles, the loop height, the version text and the redraw.
#include "DialogTestSupport.h"

#include "core/Color.h"
#include "platform/TPlatform.h"
#include "screens/TCredits.h"
#include "text/TTextGraphic.h"
#include "widgets/TText.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace dialogtest;

namespace {

// Tests the credits from single functions up to a live window. The line, colour and scroll cases
// call static functions of TCredits with tables of input and expected result, and the file case
// compares what ReadCredits builds with the rows AddLine gives for the same lines. The window
// cases create a CreditsWindow from Lua in the headless engine, find it by name in the top modal
// window and destroy it once checked. Columns are compared as plain strings in which each row ends
// in a newline, so a missing row shows up as a difference.
const std::string kWhite = "ffffffff";

struct Rows {
    std::string left, right, full;
};

// Copies the columns into std::string, so that EXPECT_EQ compares their contents and prints them
// when they differ.
Rows RowsOf(const TCredits::TColumns& c) {
    return {c.left.c_str(), c.right.c_str(), c.full.c_str()};
}

// The markup expected for a bracketed part of a line: '[' turns into the opening font tag and ']'
// into the closing one, so [b] in white gives <font color='ffffffff'>b</font>.
std::string Heading(const std::string& text, const std::string& colour = kWhite) {
    return "<font color='" + colour + "'>" + text + "</font>";
}

// A line adds one newline to all three columns, whichever of them gets the text; that keeps the
// columns level. The first '|' splits left from right, so "a|b|c" leaves "b|c" on the right, and a
// line without a bar goes to the full column. Blanks around each part are dropped. Brackets are
// replaced one at a time without being paired, as "]odd[" shows.
TEST(CreditsLines, EachLineBecomesOneRowOfEveryColumn) {
    const struct {
        const char* line;
        Rows rows;
    } cases[] = {
        {"[Heading]", {"\n", "\n", Heading("Heading") + "\n"}},
        {"Role|Name", {"Role\n", "Name\n", "\n"}},
        {"   Role \t|\t  Name   ", {"Role\n", "Name\n", "\n"}},
        {"   [Indented]", {"\n", "\n", Heading("Indented") + "\n"}},
        {"", {"\n", "\n", "\n"}},
        {" \t  ", {"\n", "\n", "\n"}},
        {"a [b] c", {"\n", "\n", "a " + Heading("b") + " c\n"}},
        {"Producer|[Ann]", {"Producer\n", Heading("Ann") + "\n", "\n"}},
        {"Role|", {"Role\n", "\n", "\n"}},
        {"|Name", {"\n", "Name\n", "\n"}},
        {"a|b|c", {"a\n", "b|c\n", "\n"}},
        {"<b>Bold</b> <i>and</i> plain", {"\n", "\n", "<b>Bold</b> <i>and</i> plain\n"}},
        {"]odd[", {"\n", "\n", "</font>odd<font color='ffffffff'>\n"}},
    };
    for (const auto& c : cases) {
        // Fresh columns for each case, because AddLine appends to what is already there.
        TCredits::TColumns columns;
        TCredits::AddLine(str(c.line), str(kWhite.c_str()), &columns);
        Rows got = RowsOf(columns);
        EXPECT_EQ(got.left, c.rows.left) << "'" << c.line << "'";
        EXPECT_EQ(got.right, c.rows.right) << "'" << c.line << "'";
        EXPECT_EQ(got.full, c.rows.full) << "'" << c.line << "'";
    }
}

// Channels are scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so 7f, 0.25 gives 63.75 and
// so 3f, 0.999 gives 254.7 and so fe. The order is red, green, blue, alpha.
TEST(CreditsLines, TheHeaderColourIsEightHexDigitsOfItsTruncatedChannels) {
    const struct {
        TColor colour;
        const char* text;
    } cases[] = {
        {TColor(1, 1, 1, 1), "ffffffff"},
        {TColor(0, 0, 0, 0), "00000000"},
        {TColor(1, 0.5f, 0.25f, 1), "ff7f3fff"},
        {TColor(244 / 255.0f, 214 / 255.0f, 132 / 255.0f, 1), "f4d684ff"},
        {TColor(2, -1, 0.999f, 0.5f), "ff00fe7f"},  // held to 0..255
    };
    for (const auto& c : cases)
        EXPECT_STREQ(TCredits::HeaderColourText(c.colour).c_str(), c.text) << c.text;
}

// The same rows in every form a file may hold them.
const std::string kLong(2000, 'x');
// Six lines for six rows. The empty one must keep its row, and the last has blanks on its outside
// and around no bar, so a stray carriage return or a lost line end would change the result.
const std::string kLines[] = {"[Team]", "Role|Name", "", "a [b] c", kLong, "  last|line  "};

// With finalEnd false the last line stops at the end of the file without a line end. Both forms
// have to give the same six rows: the open line is not lost, and a closing line end does not start
// a seventh row.
std::string Joined(const std::string& end, bool finalEnd) {
    std::string text;
    for (size_t i = 0; i < sizeof kLines / sizeof kLines[0]; ++i) {
        text += kLines[i];
        if (finalEnd || i + 1 < sizeof kLines / sizeof kLines[0])
            text += end;
    }
    return text;
}

TEST(CreditsFile, EveryLineEndAndALongLineGiveTheRowsOfTheLfFile) {
    const std::map<std::string, std::string> files = {
        {"assets/lf.txt", Joined("\n", true)},        {"assets/lf_open.txt", Joined("\n", false)},
        {"assets/crlf.txt", Joined("\r\n", true)},    {"assets/crlf_open.txt", Joined("\r\n", false)},
        {"assets/cr.txt", Joined("\r", true)},        {"assets/settings.xml", "<settings/>"},
    };
    InEngine(files, [](TPlatform*, TWindowManager*) {
        // The expected rows come from AddLine itself, so this case checks only how the file is cut
        // into lines; what a line turns into is covered above.
        TCredits::TColumns expected;
        for (const std::string& line : kLines)
            TCredits::AddLine(str(line.c_str()), str(kWhite.c_str()), &expected);
        const Rows want = RowsOf(expected);
        // Makes sure the 2000 characters are whole in the expected rows; otherwise a cut on both
        // sides would pass as equal.
        ASSERT_NE(want.full.find(kLong + "\n"), std::string::npos);
        for (const char* name : {"lf.txt", "lf_open.txt", "crlf.txt", "crlf_open.txt", "cr.txt"}) {
            SCOPED_TRACE(name);
            TCredits::TColumns columns;
            // The name is given without "assets/", although the files were written below that
            // folder.
            ASSERT_TRUE(TCredits::ReadCredits(str(name), str(kWhite.c_str()), &columns));
            Rows got = RowsOf(columns);
            EXPECT_EQ(got.left, want.left);
            EXPECT_EQ(got.right, want.right);
            EXPECT_EQ(got.full, want.full);
        }
        // A missing file is reported by the return value, and the full column stays empty.
        TCredits::TColumns none;
        EXPECT_FALSE(TCredits::ReadCredits(str("missing.txt"), str(kWhite.c_str()), &none));
        EXPECT_EQ(RowsOf(none).full, "");
    });
}

// After the pause the position is the time since then, modulo the loop time, times height / loop.
// At 12000 ms with a pause of 2000 that is 10000 * 1500 / 30000 = 500; at 42000 ms the remaining
// 40000 wraps to 10000 and gives 500 again. During the pause, and with a loop time of zero or
// less, it is 0.
TEST(CreditsScroll, StandsStillForThePauseThenRisesOneCopyPerLoopAndStartsOver) {
    const struct {
        uint32_t elapsed;
        int pause, loop, height;
        double position;
    } cases[] = {
        {0, 2000, 30000, 1500, 0},
        {1999, 2000, 30000, 1500, 0},
        {2000, 2000, 30000, 1500, 0},
        {2000 + 10000, 2000, 30000, 1500, 500},
        {2000 + 29999, 2000, 30000, 1500, 1499.95},
        {2000 + 30000, 2000, 30000, 1500, 0},
        {2000 + 40000, 2000, 30000, 1500, 500},
        {0, 0, 30000, 1500, 0},
        // 120 s by 20,000 pixels: the product passes 32 bits.
        {119999, 0, 120000, 20000, 19999.833333},
        {60000, 0, 120000, 20000, 10000},
        {120000 + 60000, 0, 120000, 20000, 10000},
        {4000000000u, 0, 120000, 20000, (4000000000.0 - 33333.0 * 120000) * 20000 / 120000},
        // No loop time, no scroll.
        {5000, 0, 0, 1500, 0},
        {5000, 0, -10, 1500, 0},
    };
    for (const auto& c : cases) {
        // The tolerance covers expected values written as rounded decimals, such as 19999.833333.
        EXPECT_NEAR(TCredits::ScrollPosition(c.elapsed, c.pause, c.loop, c.height), c.position, 1e-3)
            << c.elapsed << " " << c.pause << " " << c.loop << " " << c.height;
    }
}

// Five rows in a window 100 high at 20 pixels a row.
const std::map<std::string, std::string> kCreditsFiles = {
    {"assets/credits_fixture.txt", "[Team]\nRole|Name\n\nSolo line\nLast|One\n"},
    {"assets/settings.xml", "<settings/>"},
};

// Puts the style into the window's own table. Text in before lands ahead of the credits window as
// a sibling, so it has to end in a comma.
std::string CreditsDialog(const std::string& style, const std::string& before = "") {
    return "MakeDialog{ name = 'credits', " + before +
           "CreditsWindow{ name = 'credits_window', x = 0, y = 0, w = 400, h = 100, file = 'credits_fixture.txt', "
           "columngap = 10, columnwidth = 180, " +
           style + " } }";
}

// Searches the top modal window only, so the credits dialog has to be on top at the time of the
// call.
TCredits* Credits() {
    return ZvCast<TCredits>(Find("credits_window"));
}

TEST(CreditsWindow, OneCopyHoldsTheFileAndAScreenfulOfEmptyRowsAndTheLoopIsItsHeight) {
    InEngine(kCreditsFiles, [](TPlatform*, TWindowManager*) {
        ASSERT_TRUE(Lua(CreditsDialog("time = 1000, fontsize = 20, headercolor = Color(255, 0, 0)")));
        TCredits* credits = Credits();
        ASSERT_TRUE(credits);
        EXPECT_FALSE(credits->IsRefused());
        const std::string red = "ff0000ff";
        // The window is 100 high and a row 20, so five empty rows follow the file's rows.
        const std::string screenful(100 / 20, '\n');
        Rows rows = RowsOf(credits->GetColumns());
        // The first newline is the empty row that opens a copy. The heading, the blank line and
        // the solo line then each leave an empty row in this column.
        EXPECT_EQ(rows.left, "\n\nRole\n\n\nLast\n" + screenful);
        EXPECT_EQ(rows.right, "\n\nName\n\n\nOne\n" + screenful);
        EXPECT_EQ(rows.full, "\n" + Heading("Team", red) + "\n\n\nSolo line\n\n" + screenful);
        // One copy: the first empty row, five rows and the screenful, 20 pixels each.
        EXPECT_EQ(credits->GetLoopHeight(), (1 + 5 + 5) * 20);
        for (int column = 0; column < 3; ++column) {
            TTextGraphic* graphic = credits->GetGraphic(column);
            ASSERT_TRUE(graphic);
            // Each graphic holds the 11 rows twice, hence 22 lines, while the loop height counts
            // one copy only.
            EXPECT_EQ(graphic->GetLineCount(), 2 * 11) << column;
            EXPECT_EQ(graphic->mSize, 20u);
        }
        EXPECT_EQ(credits->GetGraphic(0)->mWidth, 180u);
        EXPECT_EQ(credits->GetGraphic(1)->mWidth, 180u);
        // The full column spans both side columns and the gap between them: 180 + 10 + 180 = 370.
        EXPECT_EQ(credits->GetGraphic(2)->mWidth, 10u + 2 * 180u);
        // Columns are numbered 0 to 2; a number beyond them gives null.
        EXPECT_EQ(credits->GetGraphic(3), nullptr);
        EXPECT_STREQ(credits->GetTypeName(), "TCredits");
        Destroy(credits);
    });
}

// A file that cannot be read does not refuse the window. What remains is the opening empty row and
// 100 / 25 = 4 rows of screenful: five rows, 125 pixels.
TEST(CreditsWindow, AMissingFileScrollsEmptyRowsOnly) {
    InEngine(kCreditsFiles, [](TPlatform*, TWindowManager*) {
        ASSERT_TRUE(Lua("MakeDialog{ name = 'credits', CreditsWindow{ name = 'credits_window', w = 400, h = 100, "
                        "file = 'no_such_credits.txt', time = 1000, fontsize = 25, columnwidth = 100 } }"));
        TCredits* credits = Credits();
        ASSERT_TRUE(credits);
        EXPECT_FALSE(credits->IsRefused());
        const std::string empty(1 + 100 / 25, '\n');
        Rows rows = RowsOf(credits->GetColumns());
        EXPECT_EQ(rows.left, empty);
        EXPECT_EQ(rows.right, empty);
        EXPECT_EQ(rows.full, empty);
        EXPECT_EQ(credits->GetLoopHeight(), 5 * 25);
        Destroy(credits);
    });
}

// A refused window still exists and can be found, but has no graphics and a loop height of 0.
// Leaving out the time counts like a time of zero, and a font size of 0.5 is refused too.
TEST(CreditsWindow, AStyleWithoutATimeOrAFontSizeAboveZeroIsRefused) {
    const char* const styles[] = {"time = 0, fontsize = 20", "fontsize = 20", "time = -5, fontsize = 20",
                                  "time = 1000, fontsize = 0", "time = 1000, fontsize = 0.5",
                                  "time = 1000, fontsize = -16"};
    InEngine(kCreditsFiles, [&](TPlatform*, TWindowManager* wm) {
        for (const char* style : styles) {
            SCOPED_TRACE(style);
            ASSERT_TRUE(Lua(CreditsDialog(style)));
            TCredits* credits = Credits();
            ASSERT_TRUE(credits);
            EXPECT_TRUE(credits->IsRefused());
            EXPECT_EQ(credits->GetGraphic(0), nullptr);
            EXPECT_EQ(credits->GetLoopHeight(), 0);
            // Marks the screen by hand, so that the next frame has a reason to draw the refused
            // window.
            TWindowManager::RedrawScreen();
            Frame(wm, 16);  // draws nothing and divides by nothing
            Destroy(credits);
        }
    });
}

TEST(CreditsWindow, TheSiblingVersionTextShowsTheGamesVersion) {
    InEngine(kCreditsFiles, [](TPlatform*, TWindowManager*) {
        const std::string version = TPlatform::GetConfig(str("version")).c_str();
        // With an empty version the comparison below would also pass for a text that had merely
        // been emptied.
        ASSERT_FALSE(version.empty());
        ASSERT_TRUE(Lua(CreditsDialog("time = 1000, fontsize = 20",
                                      "Text{ name = 'credits_version', x = 0, y = 500, w = 100, h = 20, "
                                      "label = '#?' }, ")));
        TText* text = ZvCast<TText>(Find("credits_version"));
        ASSERT_TRUE(text);
        EXPECT_EQ(std::string(text->GetText().c_str()), version);
        Destroy(Credits());

        // Not a text: skipped.
        ASSERT_TRUE(Lua(CreditsDialog("time = 1000, fontsize = 20",
                                      "Bitmap{ name = 'credits_version', x = 0, y = 500, w = 10, h = 10 }, ")));
        // A bitmap under the expected name must not keep the credits window from being created.
        EXPECT_TRUE(Credits());
        Destroy(Credits());
    });
}

// Frames come 17 ms apart, slower than the frame rate, so each is drawn when
// something has marked the screen.
TEST(CreditsWindow, RedrawsEvery16MsAndScrollsWithThePlatformsTimerFromItsFirstFrame) {
    InEngine(kCreditsFiles, [](TPlatform* platform, TWindowManager* wm) {
        ASSERT_TRUE(Lua(CreditsDialog("time = 1100, intropause = 200, fontsize = 20")));
        TCredits* credits = Credits();
        ASSERT_TRUE(credits);
        const int loopHeight = credits->GetLoopHeight();
        // Eleven rows of 20 pixels: the opening row, five from the file and a screenful of five.
        ASSERT_EQ(loopHeight, 220);
        // -1 stands for a window that has not been drawn yet.
        EXPECT_EQ(credits->GetDrawnPosition(), -1);
        TWindowManager::RedrawScreen();
        Frame(wm, 17);
        // Scroll time counts from the first drawn frame, not from the window's creation, so the
        // start is read right after that frame.
        const uint32_t start = platform->Timer();
        // 120 frames of 17 ms make 2040 ms. Less the pause of 200 that is 1840, past one loop of
        // 1100, so the run covers the pause, a whole loop and the restart, ending at 740 * 220 /
        // 1100 = 148.
        for (int frame = 1; frame <= 120; ++frame) {
            Frame(wm, 17);
            // Its own task marked the screen; nothing else did.
            const double want = TCredits::ScrollPosition(platform->Timer() - start, 200, 1100, loopHeight);
            // A frame that was not drawn would leave the old position, 17 * 220 / 1100 = 3.4
            // pixels behind while scrolling, far outside the tolerance.
            ASSERT_NEAR(credits->GetDrawnPosition(), want, 1e-6) << frame;
        }
        // One copy of 11 rows is one strip, made when it came into view.
        EXPECT_EQ(credits->GetStripCount(), 1);
        // As many made as kept: the restart of the loop reused the strip instead of making it
        // again.
        EXPECT_EQ(credits->GetStripsMade(), 1);
        Destroy(credits);
    });
}

}  // namespace
