// Tests for rich-text layout: lines, wrapping, alignment, padding, tags, links and nesting.
#include "text/TFontData.h"
#include "text/TMvecFont.h"
#include "text/TTextGraphic.h"
#include "text/TTextState.h"
#include "text/TZvMiniVecDraw.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Lays out short pieces of marked-up text and checks the lines and runs that come out. Graphic
// creates a TTextGraphic at size 16, owns it until the end of the test, and reads back lines and
// the source bytes of their runs. Advance works out expected widths from the default font's own
// metrics, so that the tests need no fixed pixel widths. A few tests also look at the tag state
// left after layout, at picking and scrolling, and the last one draws into memory to check
// placement.
struct Graphic {
    TTextGraphic* g;
    // Flags come before the height here, while Create takes the height first; keep this in mind
    // when passing them by position.
    Graphic(const std::string& text, unsigned width = 400, unsigned flags = 0, unsigned height = 300,
            const char* face = "")
        : g(TTextGraphic::Create(str(text.c_str()), width, height, flags, face, 16, TColor(0, 0, 0, 1))) {}
    ~Graphic() { g->Destroy(); }
    TTextGraphic* operator->() const { return g; }
    // Uses at(), so a missing line throws and fails the test instead of reading past the list. The
    // reference is valid as long as the graphic keeps its lines.
    const TTextLine& Line(size_t i) const { return *g->GetLines().at(i); }
    // The bytes of a run as laid out.
    std::string RunText(size_t line, size_t run) const {
        const TTextRun& r = Line(line).mRuns.at(run);
        // mEnd is the index of the last byte, not one past it: a run from 3 to 5 has three bytes,
        // and an empty run has mEnd below mStart.
        if (r.mEnd < r.mStart)
            return "";
        return std::string(g->GetText().c_str() + r.mStart, size_t(r.mEnd - r.mStart + 1));
    }
    // Joins the runs of a line. Tags lie between runs, so they drop out, as does the space at
    // which a line was wrapped.
    std::string LineText(size_t line) const {
        std::string s;
        for (size_t i = 0; i < Line(line).mRuns.size(); ++i)
            s += RunText(line, i);
        return s;
    }
};

// Width of a text in pixels at size 16 in the default font. Ascent plus descent take 80% of the
// size, 12.8 pixels, and the scale counts in quarter pixels, 51.2 of them; the division by 4 at
// the end returns to whole pixels. Each byte is looked up as one character code, so this suits
// plain ASCII text.
float Advance(const char* text) {
    TMvecFont* f = TFontData::Get()->GetMvec(str("__DEFAULT"));
    float scale = 0.8f * 16 * 4 / (f->GetAscent() + f->GetDescent());
    float sum = 0;
    for (const char* p = text; *p; ++p)
        sum += f->GetGlyphAdvance(f->GetGlyphIndex((unsigned char)*p)) * scale;
    return sum / 4;
}

} // namespace

TEST(TextLayout, BreakTagsMakeLines) {
    Graphic ab("A<br>B");
    ASSERT_EQ(ab->GetLineCount(), 2);
    EXPECT_EQ(ab.LineText(0), "A");
    EXPECT_EQ(ab.LineText(1), "B");
    Graphic two("<br><br>");
    // A break ends a line rather than starting one: two breaks make two lines, without an empty
    // third, and each keeps the height of the font size.
    ASSERT_EQ(two->GetLineCount(), 2);
    EXPECT_EQ(two.Line(0).mHeight, 16);
    EXPECT_EQ(two.Line(1).mHeight, 16);
    Graphic p("one</p>two");
    EXPECT_EQ(p->GetLineCount(), 2);
    Graphic nl("one\ntwo");
    ASSERT_EQ(nl->GetLineCount(), 2);
    EXPECT_EQ(nl.LineText(1), "two");
}

TEST(TextLayout, BreakPadAddsToTheLineHeight) {
    Graphic g("A<br pad=\"5\">B");
    ASSERT_EQ(g->GetLineCount(), 2);
    // The pad belongs to the line the break ends: 16 + 5 = 21, and with the second line the block
    // ends at 37.
    EXPECT_EQ(g.Line(0).mHeight, 21);
    EXPECT_EQ(g.Line(1).mHeight, 16);
    EXPECT_EQ(g->mBounds.bottom, 37);
}

TEST(TextLayout, AlignmentTagsTakeEffectFromTheNextLine) {
    Graphic g("<center>Hi</center>", 200);
    ASSERT_EQ(g->GetLineCount(), 2);
    // The tag closes the line in progress, here an empty one of height 0, and the centred text
    // starts on the next.
    EXPECT_EQ(g.Line(0).mHeight, 0);
    EXPECT_EQ(g.Line(1).mX, 100);
    // mX is the anchor, the middle of the 200-pixel box, and mOffset shifts the line left by half
    // its width; both are needed to find where text lies.
    EXPECT_NEAR(g.Line(1).mOffset, -(Advance("Hi") + 1) / 2, 1.5f);
    Graphic after("<center>Hi</center>x<br>y", 200);
    ASSERT_EQ(after->GetLineCount(), 4);
    EXPECT_EQ(after.Line(1).mX, 100);
    EXPECT_EQ(after.Line(2).mX, 0); // own flags (left) again
    EXPECT_EQ(after.LineText(2), "x");
}

// The flags choose an anchor and a shift from it. In a box 100 high, one line of 16 centred has
// its top at 50 with a shift of -8, so it starts at 42; at the bottom it is 100 - 16 = 84. Right
// alignment anchors at the last pixel, 299 of 300.
TEST(TextLayout, FlagsAlignLinesAndTheBlock) {
    struct Case {
        unsigned flags;
        int x;
        int top;
        float offset;
    } cases[] = {
        {0, 0, 0, 0},
        {TTextGraphic::kHAlignCenter, 150, 0, 0},
        {TTextGraphic::kHAlignRight, 299, 0, 0},
        {TTextGraphic::kVAlignCenter, 0, 50, -8},
        {TTextGraphic::kVAlignBottom, 0, 100, -16},
    };
    for (const Case& c : cases) {
        Graphic g("Word", 300, c.flags, 100);
        ASSERT_EQ(g->GetLineCount(), 1);
        EXPECT_EQ(g.Line(0).mX, c.x) << c.flags;
        EXPECT_EQ(g->mBounds.top, c.top) << c.flags;
        EXPECT_FLOAT_EQ(g->mVerticalOffset, c.offset) << c.flags;
    }
    Graphic right("Word", 300, TTextGraphic::kHAlignRight);
    TRect r;
    right->GetTextBounds(&r);
    EXPECT_NEAR(r.right, 299, 2);
}

TEST(TextLayout, WrapsAtSpacesAndBreaksLongWords) {
    float word = Advance("word ");
    // Wide enough for two words and a little more, so the third overflows. The space at the break
    // belongs to neither line.
    Graphic g("word word word word", unsigned(word * 2 + 4));
    ASSERT_EQ(g->GetLineCount(), 2);
    EXPECT_EQ(g.LineText(0), "word word");
    EXPECT_EQ(g.LineText(1), "word word");
    // No spaces: broken before each character that overflows; a line keeps
    // its first character however narrow the box.
    Graphic narrow("WWW", 1);
    ASSERT_EQ(narrow->GetLineCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(narrow.LineText(size_t(i)), "W");
}

TEST(TextLayout, OverflowInALaterRunBreaksAtTheSpaceAndShowsTheRestOnce) {
    // The box ends inside "link", which lies in a later run than the last space. Layout must go
    // back to that space and read the tags after it a second time, which must neither repeat text
    // nor push the font twice.
    float width = Advance("plain lin") + 4;
    Graphic g("plain <a id=\"x\"><font size=\"16\">link</font></a> tail", unsigned(width));
    ASSERT_GE(g->GetLineCount(), 2);
    EXPECT_EQ(g.LineText(0), "plain");
    // The link word once, on the second line, with its tags applied there.
    std::string second = g.LineText(1);
    EXPECT_EQ(second.find("link"), 0u);
    std::string all;
    for (int i = 0; i < g->GetLineCount(); ++i)
        all += g.LineText(size_t(i));
    // First and last occurrence being the same means the word appears once; the check above has
    // shown that it is there.
    EXPECT_EQ(all.find("link"), all.rfind("link"));
    bool linked = false;
    // Tags can leave empty runs that carry the link too, so the run must also hold text.
    for (const TTextRun& r : g.Line(1).mRuns)
        linked |= r.mLink == str("x") && r.mEnd >= r.mStart;
    EXPECT_TRUE(linked);
    // The font tag read twice is not pushed twice: the tail is at depth 0.
    EXPECT_EQ(g->mState->mFontDepth, 0);
}

TEST(TextLayout, StyleTagsSetTheRunAttributes) {
    Graphic g("<b>b</b><i>i</i><u>u</u>x<cursor>");
    const TTextLine& l = g.Line(0);
    // Finds a run by its text, because tags leave empty runs between the visible ones. The result
    // is null if there is none, hence the assertion before the pointers are used.
    auto runWith = [&](const char* text) -> const TTextRun* {
        for (size_t i = 0; i < l.mRuns.size(); ++i)
            if (g.RunText(0, i) == text)
                return &l.mRuns[i];
        return nullptr;
    };
    ASSERT_TRUE(runWith("b") && runWith("i") && runWith("u") && runWith("x"));
    EXPECT_TRUE(runWith("b")->mBold);
    EXPECT_FALSE(runWith("i")->mBold);
    EXPECT_TRUE(runWith("i")->mItalic);
    EXPECT_TRUE(runWith("u")->mUnderline);
    EXPECT_FALSE(runWith("x")->mUnderline);
    EXPECT_TRUE(runWith("x")->mCursor);
    // "big" counts as bold, "/br" as the end of bold.
    Graphic big("<big>x</br>y");
    EXPECT_TRUE(big.Line(0).mRuns[1].mBold);
    EXPECT_FALSE(big.Line(0).mRuns.back().mBold);
}

TEST(TextLayout, FontAndOutlineColoursFollowTheirRules) {
    Graphic g("<font color=\"ff000080\">a</font><font color=\"#ff000080\">b</font>"
              "<outline color=\"00ff00\">c</outline>d<outline size=\"1\">e");
    const TTextLine& l = g.Line(0);
    // Run 0 is the empty one before the first tag. A closing tag followed by an opening one leaves
    // another empty run, so a, b and c are runs 1, 3 and 5, while d follows its closing tag
    // directly as run 6.
    const TTextRun& a = l.mRuns[1];
    EXPECT_FLOAT_EQ(a.mColor.r, 1);
    EXPECT_FLOAT_EQ(a.mColor.b, 0);
    EXPECT_FLOAT_EQ(a.mColor.a, 128 / 255.0f);
    const TTextRun& b = l.mRuns[3];
    // With a leading '#' the same eight digits read differently: the last six, 000080, are the
    // colour and the alpha is 1. Without it the order is red, green, blue, alpha.
    EXPECT_FLOAT_EQ(b.mColor.r, 0);
    EXPECT_FLOAT_EQ(b.mColor.g, 0);
    EXPECT_FLOAT_EQ(b.mColor.b, 128 / 255.0f);
    EXPECT_FLOAT_EQ(b.mColor.a, 1);
    const TTextRun& c = l.mRuns[5];
    // An outline tag with a colour but no size gets size 2, and six colour digits give full alpha.
    EXPECT_FLOAT_EQ(c.mOutlineSize, 2);
    EXPECT_FLOAT_EQ(c.mOutlineColor.g, 1);
    EXPECT_FLOAT_EQ(c.mOutlineColor.a, 1);
    const TTextRun& d = l.mRuns[6];
    EXPECT_FLOAT_EQ(d.mOutlineSize, 0);
    EXPECT_FLOAT_EQ(d.mOutlineColor.a, 0);
    EXPECT_FLOAT_EQ(l.mRuns.back().mOutlineSize, 1);
}

TEST(TextLayout, FontSizeIsBoundedAndFacesStayInTheFontsFolder) {
    Graphic g("<font size=\"99999\">a</font><font size=\"-3\">b</font>"
              "<font face=\"../../etc/passwd\">c</font><font face=\"/tmp/x.mvec\">d</font>"
              "<font face=\"fonts/other.mvec\">e</font>");
    const TTextLine& l = g.Line(0);
    EXPECT_EQ(l.mRuns[1].mSize, TTextState::kMaxFontSize);
    EXPECT_EQ(l.mRuns[3].mSize, 1);
    EXPECT_FALSE(TFontData::IsAllowedFace(str("../../etc/passwd")));
    // Starts with the right folder but leaves it again through "..", so a test of the prefix alone
    // would not be enough.
    EXPECT_FALSE(TFontData::IsAllowedFace(str("fonts/../prefs.mvec")));
    EXPECT_FALSE(TFontData::IsAllowedFace(str("user:fonts/x.mvec")));
    EXPECT_TRUE(TFontData::IsAllowedFace(str("fonts/rosewood_fill.mvec")));
    EXPECT_TRUE(TFontData::IsAllowedFace(str("__DEFAULT")));
    // A refused face leaves the face in force; an allowed missing one falls back.
    EXPECT_EQ(l.mRuns[5].mFont, TFontData::Get()->GetMvec(str("__DEFAULT")));
    EXPECT_NE(l.mRuns[9].mFont, nullptr);
}

TEST(TextLayout, TabStopPlacesTheNextRun) {
    Graphic g("FPS<tab pos=\"200\">60");
    const TTextLine& l = g.Line(0);
    ASSERT_EQ(l.mRuns.size(), 2u);
    // The stop is kept on the run before the tag in quarter pixels, 200 * 4 = 800, while mLeft of
    // the next run is in pixels.
    EXPECT_EQ(l.mRuns[0].mTab, 800);
    EXPECT_EQ(l.mRuns[1].mLeft, 200);
}

TEST(TextLayout, LithosFacesAreSmaller) {
    Graphic plain("a", 400, 0, 300, "fonts/none.mvec");
    Graphic lithos("a", 400, 0, 300, "fonts/lithos.mvec");
    Graphic capital("a", 400, 0, 300, "fonts/Lithos.mvec");
    // Compares with a face whose name lacks "lithos", which leaves the factor 0.7 as the
    // difference. The match is case-sensitive: with a capital L the scale stays whole.
    EXPECT_FLOAT_EQ(lithos.Line(0).mRuns[0].mScale, plain.Line(0).mRuns[0].mScale * 0.7f);
    EXPECT_FLOAT_EQ(capital.Line(0).mRuns[0].mScale, plain.Line(0).mRuns[0].mScale);
}

TEST(TextLayout, BackslashAndUnclosedAngleShowAsText) {
    Graphic escaped("\\<b>x");
    ASSERT_EQ(escaped.Line(0).mRuns.size(), 1u);
    EXPECT_FALSE(escaped.Line(0).mRuns[0].mBold);
    // The backslash stays in the run's bytes, since runs index the source text; it is dropped when
    // the text is measured.
    EXPECT_EQ(escaped.LineText(0), "\\<b>x");
    Graphic open("a<b");
    ASSERT_EQ(open.Line(0).mRuns.size(), 1u);
    EXPECT_EQ(open.LineText(0), "a<b");
    EXPECT_GT(open.Line(0).mRuns[0].mRight, int(Advance("a")));
}

TEST(TextLayout, OverlongTagIsCutAndTheRestShownAsText) {
    std::string tag = "<x" + std::string(200, 'y') + ">z";
    // The box is very wide so that wrapping cannot split the run. The tag is 202 bytes long before
    // its '>'; the first kTagSize are taken as the tag and the rest becomes text.
    Graphic g(tag, 100000);
    const TTextLine& l = g.Line(0);
    ASSERT_EQ(l.mRuns.size(), 2u);
    EXPECT_EQ(l.mRuns[1].mStart, TTextState::kTagSize);
    EXPECT_EQ(g.RunText(0, 1), std::string(202 - TTextState::kTagSize, 'y') + ">z");
}

TEST(TextLayout, EscapedOutsideTextShowsPlain) {
    str name("<b>Bob\\</b>");
    str escaped = ZvEscapeRichText(name);
    // Both '<' and the backslash get a backslash in front, so a backslash before '<' turns into
    // three. If it were left single, it would pair with the added one and the '<' would start a
    // tag again.
    EXPECT_STREQ(escaped.c_str(), "\\<b>Bob\\\\\\</b>");
    Graphic g(std::string("Hi ") + escaped.c_str());
    ASSERT_EQ(g.Line(0).mRuns.size(), 1u);
    EXPECT_FALSE(g.Line(0).mRuns[0].mBold);
    EXPECT_EQ(g.LineText(0), std::string("Hi ") + escaped.c_str());
    EXPECT_GT(g.Line(0).mRuns[0].mRight, int(Advance("Hi <b>Bob\\</b>")) - 2);
}

TEST(TextLayout, LinksArePickedAndRolledOver) {
    Graphic g("plain <a id=\"shop\" color=\"ff0000\">shop</a> more");
    const TTextLine& l = g.Line(0);
    const TTextRun* link = nullptr;
    for (const TTextRun& r : l.mRuns)
        if (r.mLink == str("shop") && r.mEnd >= r.mStart)
            link = &r;
    ASSERT_NE(link, nullptr);
    EXPECT_FLOAT_EQ(link->mLinkColor.r, 1);
    // Run edges count from the start of the line, so the anchor and the alignment shift are added
    // to get a point in the graphic. The y of 8 is the middle of the 16-pixel line.
    int mid = int(float(l.mX + (link->mLeft + link->mRight) / 2) + l.mOffset);
    EXPECT_STREQ(g->Pick(TPoint(mid, 8), 0).c_str(), "shop");
    // Over a run without link the id is empty, though a later run has one.
    EXPECT_STREQ(g->Pick(TPoint(3, 8), 0).c_str(), "");
    EXPECT_STREQ(g->Pick(TPoint(mid, 40), 0).c_str(), "");
    TPoint over(mid, 8);
    // The result tells whether the link under the pointer changed: true on entering, false for the
    // same point again, and true when a null point clears it.
    EXPECT_TRUE(g->Rollover(&over, 0));
    EXPECT_STREQ(g->mRolloverLink.c_str(), "shop");
    EXPECT_FALSE(g->Rollover(&over, 0));
    EXPECT_TRUE(g->Rollover(nullptr, 0));
    EXPECT_STREQ(g->mRolloverLink.c_str(), "");
}

TEST(TextLayout, DeepNestingStaysWithinTheStacks) {
    std::string open, close;
    for (int i = 0; i < 80; ++i) {
        // Level i sets size 10 + i, so the size of a run tells which level was in force.
        open += "<font size=\"" + std::to_string(10 + i) + "\"><center><b>";
        close += "</b></center></font>";
    }
    Graphic g(open + "deep" + close + "<br>after");
    // After 80 openings and 80 closings the depths must be back at 0, although not all levels fit
    // the stack.
    EXPECT_EQ(g->mState->mFontDepth, 0);
    EXPECT_EQ(g->mState->mJustifyDepth, 0);
    const TTextLine& last = g.Line(size_t(g->GetLineCount() - 1));
    EXPECT_EQ(last.mRuns.back().mSize, 16);
    // The deepest stored entry is in force beyond the stack.
    bool found = false;
    // Depth 0 holds the graphic's own font, which leaves kStackSize - 1 places for tags. The last
    // one stored is level kStackSize - 2, and "deep" must show its size.
    for (const auto& line : g->GetLines())
        for (const TTextRun& r : line->mRuns)
            if (r.mEnd >= r.mStart && r.mSize == 10 + TTextState::kStackSize - 2)
                found = true;
    EXPECT_TRUE(found);
    // Closing tags alone stay at depth 0.
    Graphic pops("</font></font></center>x");
    EXPECT_EQ(pops.Line(pops->GetLineCount() - 1).mRuns.back().mSize, 16);
}

TEST(TextLayout, TruncatedUtf8StopsAtTheEndOfTheText) {
    // Each tail starts a character of two to four bytes and ends before it is complete. The run
    // must stop at the last byte present: for "ab" and F0 that is index 2, not the 5 the lead byte
    // calls for.
    for (const char* tail : {"\xF0", "\xF0\x9F", "\xE2\x82", "\xC3"}) {
        Graphic g(std::string("ab") + tail);
        EXPECT_EQ(g->GetLineCount(), 1);
        EXPECT_EQ(g.Line(0).mRuns.back().mEnd, int(2 + std::strlen(tail)) - 1);
    }
}

TEST(TextLayout, AttributeValuesAreCutToTheirBuffer) {
    char small[4];
    // Four bytes hold three characters and the closing zero. A cut value still counts as found,
    // whereas a value without quotes or a missing attribute does not.
    EXPECT_TRUE(TTextState::GetAttribute("<aid=\"abcdefgh\">", "id", small, sizeof small));
    EXPECT_STREQ(small, "abc");
    EXPECT_FALSE(TTextState::GetAttribute("<aid=abc>", "id", small, sizeof small));
    EXPECT_FALSE(TTextState::GetAttribute("<b>", "id", small, sizeof small));
}

TEST(TextLayout, MaxScrollCountsLinesThatDoNotFit) {
    Graphic fits("a<br>b", 100, 0, 100);
    EXPECT_FLOAT_EQ(fits->GetMaxScroll(1, 0), 0);
    Graphic tall("a<br>b<br><font size=\"200\">c", 100, 0, 100);
    // The last line alone is taller than the box, so no line fits and the result is the full line
    // count.
    EXPECT_FLOAT_EQ(tall->GetMaxScroll(1, 0), float(tall->GetLineCount()));
    Graphic many("1<br>2<br>3<br>4<br>5<br>6<br>7<br>8", 100, 0, 50);
    // Counted from the bottom, three lines take 48 of the 50 pixels and a fourth would need 64, so
    // 8 - 3 = 5 lines do not fit.
    EXPECT_FLOAT_EQ(many->GetMaxScroll(1, 0), 5); // lines 5 to 8 are 64 pixels
}

TEST(TextLayout, DrawnTextLandsAtTheRectangleOnce) {
    Graphic g("I");
    TZvMiniVecDraw vd;
    auto firstInk = [&](const TRect& rect) {
        std::vector<unsigned char> px(100 * 60 * 4, 0);
        // The graphic was made in black, which would not show on zeroed pixels. Runs carry their
        // own colour, so RenderText has to come after the change.
        g->mColor = TColor(1, 1, 1, 1);
        g->RenderText();
        g->DrawToPixels(&vd, rect, 1, 0, 1, px.data(), 100, 60, 400);
        // Goes column by column, so the result is the leftmost inked column and the topmost pixel
        // in it.
        for (int x = 0; x < 100; ++x)
            for (int y = 0; y < 60; ++y)
                if (px[size_t(y * 100 + x) * 4 + 2])
                    return TPoint(x, y);
        return TPoint(-1, -1);
    };
    TPoint a = firstInk(TRect(0, 0, 100, 60));
    TPoint b = firstInk(TRect(30, 20, 100, 60));
    ASSERT_GE(a.x, 0);
    // Exactly 30 and 20: an offset applied twice would give 60 and 40. Whole-pixel moves keep the
    // edge coverage the same, so no tolerance is needed.
    EXPECT_EQ(b.x - a.x, 30);
    EXPECT_EQ(b.y - a.y, 20);
}
