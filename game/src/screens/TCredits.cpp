// TCredits: the style, the credits file into three columns, the version text and the scrolled drawing.
#include "screens/TCredits.h"

#include "core/Log.h"
#include "files/ZvFile.h"
#include "platform/TPlatform.h"
#include "render/TBegin2d.h"
#include "render/TDrawSpec.h"
#include "render/TTexture.h"
#include "text/TTextGraphic.h"
#include "widgets/TText.h"
#include "windows/TWindowManager.h"
#include "windows/TWindowStyle.h"

#include <cstring>
#include <string>

ZV_IMPLEMENT_WINDOW(TCredits, TWindow)

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// One line without its end: LF, CR LF or a lone CR. False at the end of the
// file with nothing read. Bytes past the longest line are skipped, so a long
// line stays one row.
bool ReadLine(TFile* file, str* line, bool* cut) {
    std::string bytes;
    int c = zv_getc(file);
    if (c < 0)
        return false;
    for (; c >= 0; c = zv_getc(file)) {
        if (c == '\n')
            break;
        if (c == '\r') {
            int next = zv_getc(file);
            if (next >= 0 && next != '\n')
                zv_ungetc(file);
            break;
        }
        if (int(bytes.size()) < TCredits::kMaxLineBytes)
            bytes.push_back(char(c));
        else
            *cut = true;
    }
    *line = str(bytes.c_str(), int(bytes.size()));
    return true;
}

}  // namespace

TCredits::TCredits() = default;

TCredits::~TCredits() {
    DestroyGraphics();
}

void TCredits::DestroyGraphics() {
    for (TTextGraphic** graphic : {&mLeft, &mRight, &mFull}) {
        if (*graphic)
            (*graphic)->Destroy();
        *graphic = nullptr;
    }
}

TTextGraphic* TCredits::GetGraphic(int column) const {
    switch (column) {
    case 0:
        return mLeft;
    case 1:
        return mRight;
    case 2:
        return mFull;
    default:
        return nullptr;
    }
}

str TCredits::HeaderColourText(const TColor& colour) {
    TColor32 c(colour);
    uint32_t word = c.Word();
    return str::getFormatted("%02x%02x%02x%02x", unsigned((word >> 16) & 0xFF), unsigned((word >> 8) & 0xFF),
                             unsigned(word & 0xFF), unsigned(word >> 24));
}

str TCredits::CreditLine(const str& part, const str& headerColour) {
    const char* text = part.c_str();
    int begin = 0, end = part.length();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    str row;
    const str open = str("<font color='") + headerColour + str("'>");
    const str close("</font>");
    int run = begin;
    for (int i = begin; i < end; ++i) {
        if (text[i] != '[' && text[i] != ']')
            continue;
        row.append(text + run, static_cast<unsigned long>(i - run));
        row += text[i] == '[' ? open : close;
        run = i + 1;
    }
    row.append(text + run, static_cast<unsigned long>(end - run));
    row += str("\n");
    return row;
}

void TCredits::AddLine(const str& line, const str& headerColour, TColumns* columns) {
    const char* text = line.c_str();
    const char* bar = static_cast<const char*>(memchr(text, '|', size_t(line.length())));
    if (bar) {
        int split = int(bar - text);
        columns->left += CreditLine(str(text, split), headerColour);
        columns->right += CreditLine(str(bar + 1, line.length() - split - 1), headerColour);
        columns->full += str("\n");
    } else {
        columns->left += str("\n");
        columns->right += str("\n");
        columns->full += CreditLine(line, headerColour);
    }
}

bool TCredits::ReadCredits(const str& fileName, const str& headerColour, TColumns* columns) {
    TFile* file = zv_open(fileName.c_str(), 0);
    if (!file) {
        WriteDbg("Credits: the file \"%s\" does not open; only empty rows scroll.", fileName.c_str());
        return false;
    }
    str line;
    bool cut = false;
    int read = 0;
    while (read <= kMaxFileBytes && ReadLine(file, &line, &cut)) {
        read += line.length() + 1;
        AddLine(line, headerColour, columns);
    }
    zv_close(file);
    if (cut)
        WriteDbg("Credits: \"%s\" has lines longer than %d bytes; they are cut there.", fileName.c_str(), kMaxLineBytes);
    if (read > kMaxFileBytes)
        WriteDbg("Credits: \"%s\" is read up to %d bytes.", fileName.c_str(), kMaxFileBytes);
    return true;
}

double TCredits::ScrollPosition(uint32_t elapsed, int introPause, int loopTime, int loopHeight) {
    if (loopTime <= 0)
        return 0;
    int64_t t = int64_t(elapsed) - introPause;
    if (t < 0)
        t = 0;
    // The product overflows 32 bits on a long loop over a tall text.
    int64_t product = (t % loopTime) * int64_t(loopHeight);
    return double(product) / double(loopTime);
}

void TCredits::Init(TWindowStyle& style) {
    TWindow::Init(style);
    mFileName = style.GetString(str("file"), str());
    mLoopTime = style.GetInt(str("time"), 0);
    mIntroPause = style.GetInt(str("intropause"), 0);
    mColumnGap = style.GetInt(str("columngap"), 0);
    mColumnWidth = style.GetInt(str("columnwidth"), 0);
    mFontFace = style.GetString(str("font"), str());
    mFontSize = int(style.GetNumber(str("fontsize"), 16.0));
    mFontColor = style.GetColor(str("fontcolor"), TColor(1, 1, 1, 1));
    mHeaderColor = HeaderColourText(style.GetColor(str("headercolor"), TColor(1, 1, 1, 1)));
    mStarted = false;
    mStartTime = 0;
    mLoopHeight = 0;
    mDrawnPosition = -1;
    mStrips.clear();
    DestroyGraphics();
    // Both divide: the rows of a screen and the scroll of each frame.
    if (mLoopTime <= 0 || mFontSize <= 0) {
        WriteDbg("Credits: refused: \"time\" (%d) and \"fontsize\" (%d) must be above 0.", mLoopTime, mFontSize);
        mRefused = true;
        return;
    }
    mRefused = false;

    mColumns.left = mColumns.right = mColumns.full = str("\n");
    ReadCredits(mFileName, mHeaderColor, &mColumns);
    int rows = int(GetWindowHeight()) / mFontSize;
    for (int i = 0; i < rows; ++i) {
        mColumns.left += str("\n");
        mColumns.right += str("\n");
        mColumns.full += str("\n");
    }

    // Two copies one after the other: at the end of a loop the second stands
    // where the first began, so the jump back to 0 shows the same picture.
    const unsigned height = GetWindowHeight();
    const char* face = mFontFace.c_str();
    auto make = [&](const str& text, int width) {
        return TTextGraphic::Create(text + text, unsigned(width), height, TTextGraphic::kHAlignCenter, face,
                                    unsigned(mFontSize), mFontColor);
    };
    DestroyGraphics();
    mLeft = make(mColumns.left, mColumnWidth);
    mRight = make(mColumns.right, mColumnWidth);
    mFull = make(mColumns.full, mColumnGap + 2 * mColumnWidth);
    TRect bounds;
    mLeft->GetTextBounds(&bounds);
    mLoopHeight = bounds.bottom / 2;
    const int copyRows = mLoopHeight / mFontSize;
    mStrips.assign(size_t((copyRows + kStripRows - 1) / kStripRows), TStrip());
    mDirectText = false;

    StartWindowAnimation(16, true, true, false);
}

void TCredits::PostChildrenInit(TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    TWindow* parent = GetParent();
    TText* version = parent ? ZvCast<TText>(parent->GetChildWindow(str("credits_version"), -1)) : nullptr;
    if (version)
        version->SetText(TPlatform::GetConfig(str(TPlatform::kGameVersion)));
}

int TCredits::GetStripsMade() const {
    int made = 0;
    for (const TStrip& strip : mStrips)
        made += strip.texture ? 1 : 0;
    return made;
}

void TCredits::ColumnRects(TRect rects[3]) const {
    const int w = int(GetWindowWidth()), h = int(GetWindowHeight());
    const int top = -mFontSize, bottom = h + 2 * mFontSize;
    rects[0] = TRect(mColumnGap, top, w / 2 - mColumnGap / 2, bottom);
    rects[1] = TRect(w / 2 + mColumnGap / 2, top, w - mColumnGap, bottom);
    rects[2] = TRect(mColumnGap, top, w - mColumnGap, bottom);
}

void TCredits::Draw() {
    TPlatform* platform = TPlatform::GetInstance();
    if (mRefused || !mLeft || !platform)
        return;
    uint32_t now = platform->Timer();
    if (!mStarted) {
        mStarted = true;
        mStartTime = now;
    }
    double position = ScrollPosition(now - mStartTime, mIntroPause, mLoopTime, mLoopHeight);
    mDrawnPosition = position;
    TBegin2d begin;
    if (mDirectText)
        DrawColumns(float(position / double(mFontSize)));
    else
        DrawStrips(position);
}

// Each column scrolled by whole and part lines into its rectangle: the
// doubled text shows the next copy below the first.
void TCredits::DrawColumns(float line) {
    TRect rects[3];
    ColumnRects(rects);
    TTextGraphic* graphics[3] = {mLeft, mRight, mFull};
    for (int i = 0; i < 3; ++i) {
        graphics[i]->mScroll = line;
        graphics[i]->Draw(rects[i], 1.0f, 0, 1.0f, boost::shared_ptr<TTexture>());
    }
}

// Row n of a copy stands at n x font size - font size - position, as the
// columns' text would draw it; the copy repeats one loop height below.
void TCredits::DrawStrips(double position) {
    const double h = double(GetWindowHeight());
    const double stripHeight = double(kStripRows * mFontSize);
    for (int copy = 0; copy < 2; ++copy) {
        for (int i = 0; i < int(mStrips.size()); ++i) {
            const double top = double(i) * stripHeight + double(copy) * double(mLoopHeight) - mFontSize - position;
            if (top >= h || top + stripHeight <= 0)
                continue;
            boost::shared_ptr<TTexture> texture = Strip(i);
            if (!texture) {
                // Drawn as text from now on, this frame included.
                mDirectText = true;
                DrawColumns(float(position / double(mFontSize)));
                return;
            }
            TDrawSpec spec;
            spec.mFlags = TDrawSpec::kUseAnchor;
            spec.mAnchor = TVec2(0, 0);
            spec.mMatrix.m[2][0] = 0;
            spec.mMatrix.m[2][1] = float(top);
            texture->DrawSprite(spec);
        }
    }
}

// The columns' rows of the strip, with the row above and the row below
// drawn too, so that glyphs reaching over a row's edge are whole. Pixels take
// the text's colour with its coverage as alpha, on the text's colour made
// clear, so the strip blends as the text itself would.
boost::shared_ptr<TTexture> TCredits::Strip(int index) {
    TStrip& strip = mStrips[size_t(index)];
    if (strip.texture || strip.tried)
        return strip.texture;
    strip.tried = true;
    TPlatform* platform = TPlatform::GetInstance();
    TZvMiniVecDraw* vd = platform ? platform->GetVecDraw() : nullptr;
    const int w = int(GetWindowWidth()), h = kStripRows * mFontSize;
    boost::shared_ptr<TTexture> texture = vd && w > 0 ? TTexture::Create(unsigned(w), unsigned(h), true)
                                                      : boost::shared_ptr<TTexture>();
    TColor32* pixels = nullptr;
    unsigned int pitch = 0;
    if (!texture || !texture->Lock(&pixels, &pitch) || !pixels)
        return boost::shared_ptr<TTexture>();
    TColor32 clear = TColor32(TColor(mFontColor.r, mFontColor.g, mFontColor.b, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[size_t(y) * pitch + size_t(x)] = clear;
    TRect rects[3];
    ColumnRects(rects);
    TTextGraphic* graphics[3] = {mLeft, mRight, mFull};
    for (int i = 0; i < 3; ++i) {
        TTextGraphic* g = graphics[i];
        const float scroll = g->mScroll;
        const bool noBlend = g->mNoBlend;
        g->mScroll = float(index * kStripRows - 1);
        g->mNoBlend = true;
        TRect rect(rects[i].left, -mFontSize, rects[i].right, h + mFontSize);
        g->DrawToPixels(vd, rect, 1.0f, 0, 1.0f, reinterpret_cast<unsigned char*>(pixels), w, h, int(pitch) * 4);
        g->mScroll = scroll;
        g->mNoBlend = noBlend;
    }
    texture->Unlock();
    strip.texture = texture;
    return texture;
}

bool TCredits::OnTaskAnimate() {
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->InvalidateScreen();
    return true;
}
