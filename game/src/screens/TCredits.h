// TCredits: the credits screen: names from a text file laid out in three columns and scrolled upward in an endless loop.
#pragma once
#include "core/Color.h"
#include "core/str.h"
#include "windows/TWindow.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

class TTextGraphic;
class TTexture;

class TCredits;
ZV_DECLARE_FACTORY(TCredits, TWindow)

// Script type "CreditsWindow". Its style:
//
//   "file"         the credits text file (a logical name)
//   "time"         ms one copy of the credits takes to scroll by; above 0
//   "intropause"   ms the credits stand still first
//   "columngap"    px at the window's sides and between the two columns
//   "columnwidth"  px each of the two columns is laid out in (set it: 0
//                  gives columns without width)
//   "font"         a face (".mvec" under fonts/), "" for the built-in one
//   "fontsize"     above 0; also the height of a row and the scroll unit
//   "fontcolor", "headercolor"  colours of the text and of the headings
//
// A style whose "time" or "fontsize" is not above 0 is refused (logged):
// the window then shows nothing.
//
// The file: one row per line, lines ending in LF, CR LF or CR, of any
// length. "Role|Name" puts the role in the left column and the name in the
// right one (at the first '|'); any other line goes to the full-width
// column; "[" and "]" enclose a heading, drawn in the header colour; blanks
// around each part are dropped; an empty line is an empty row. The text's
// own mark-up passes through, so the file is trusted like a script. After
// the credits, a screenful of empty rows lets the last names leave the
// screen before the first come back.
//
// The sibling (or any window below the credits window's parent) named
// "credits_version", when a TText, shows the configuration value "version".
// The screen is redrawn every 16 ms; the scroll follows the platform's timer
// from the first frame, so it goes on while the game is in the background.
//
// One copy of the credits is drawn once, in strips of kStripRows rows kept
// as textures, each made when it first comes into view; a frame draws the
// strips in view. Where no texture can be made, every frame draws the
// columns' text itself. Both give the same picture, but for the odd pixel
// where the edges of two letters meet. Main thread only.
class TCredits : public TWindow {
public:
    // One column's text per column, each row ending in "\n".
    struct TColumns {
        str left, right, full;
    };
    // Lines longer than this are cut there; a file longer than
    // kMaxFileBytes is read up to it (both logged).
    static const int kMaxLineBytes = 16384;
    static const int kMaxFileBytes = 1 << 20;
    static const int kStripRows = 16;

    TCredits();
    ZV_DECLARE_CLASS()
    ~TCredits() override;
    void Init(TWindowStyle& style) override;
    void PostChildrenInit(TWindowStyle& style) override;
    void Draw() override;
    bool OnTaskAnimate() override;

    // One part of a line as a column row: blanks around it dropped, '[' and
    // ']' turned into the header colour's font tags, "\n" appended.
    static str CreditLine(const str& part, const str& headerColour);
    // "rrggbbaa" in lower-case hex, each channel x 255 truncated (held to
    // 0..255).
    static str HeaderColourText(const TColor& colour);
    // One line of the file, without its line end, as a row of each column.
    static void AddLine(const str& line, const str& headerColour, TColumns* columns);
    // Every line of the file into the columns; false, adding nothing, when
    // it does not open.
    static bool ReadCredits(const str& fileName, const str& headerColour, TColumns* columns);
    // Pixels scrolled `elapsed` ms after the first frame: 0 during the intro
    // pause, then rising from 0 to loopHeight over each loopTime and back to
    // 0. 0 for a loop time not above 0.
    static double ScrollPosition(uint32_t elapsed, int introPause, int loopTime, int loopHeight);

    bool IsRefused() const { return mRefused; }
    // The scroll position of the last frame drawn, in pixels; -1 before one.
    double GetDrawnPosition() const { return mDrawnPosition; }
    int GetLoopHeight() const { return mLoopHeight; }
    // The column texts as read (one copy, with the screenful of empty rows).
    const TColumns& GetColumns() const { return mColumns; }
    // The laid-out columns: 0 left, 1 right, 2 full; null when refused.
    TTextGraphic* GetGraphic(int column) const;
    // Draws the columns' text every frame instead of the strips (the same
    // picture, at the cost of laying every glyph down each frame).
    void SetDirectText(bool direct) { mDirectText = direct; }
    bool IsDirectText() const { return mDirectText; }
    // Strips of one copy, and how many have been drawn into textures.
    int GetStripCount() const { return int(mStrips.size()); }
    int GetStripsMade() const;

private:
    void DestroyGraphics();
    // The three columns' rectangles in the window, as the text draws them.
    void ColumnRects(TRect rects[3]) const;
    // The strip's texture, drawn at its first use; empty when none can be made.
    boost::shared_ptr<TTexture> Strip(int index);
    void DrawColumns(float line);
    void DrawStrips(double position);

    struct TStrip {
        boost::shared_ptr<TTexture> texture;
        bool tried = false;
    };

    TTextGraphic* mLeft = nullptr;
    TTextGraphic* mRight = nullptr;
    TTextGraphic* mFull = nullptr;
    uint32_t mStartTime = 0;
    bool mStarted = false;
    bool mRefused = false;
    double mDrawnPosition = -1;
    int mLoopHeight = 0;
    str mFontFace;
    int mFontSize = 16;
    int mColumnGap = 0;
    int mLoopTime = 0;
    int mIntroPause = 0;
    int mColumnWidth = 0;
    TColor mFontColor;
    str mHeaderColor;
    str mFileName;
    TColumns mColumns;
    std::vector<TStrip> mStrips;
    // A strip could not be made: every frame draws the text.
    bool mDirectText = false;
};
