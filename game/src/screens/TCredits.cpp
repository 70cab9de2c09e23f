// TCredits: the style, the credits file into three columns, the version text and the scrolled drawing.
#include "screens/TCredits.h"

#include "core/Log.h"
#include "files/ZvFile.h"
#include "platform/TPlatform.h"
#include "render/TBegin2d.h"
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

    StartWindowAnimation(16, true, true, false);
}

void TCredits::PostChildrenInit(TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    TWindow* parent = GetParent();
    TText* version = parent ? ZvCast<TText>(parent->GetChildWindow(str("credits_version"), -1)) : nullptr;
    if (version)
        version->SetText(TPlatform::GetConfig(str(TPlatform::kGameVersion)));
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
    float line = float(position / double(mFontSize));

    const int w = int(GetWindowWidth()), h = int(GetWindowHeight());
    const int top = -mFontSize, bottom = h + 2 * mFontSize;
    const struct {
        TTextGraphic* graphic;
        TRect rect;
    } columns[] = {
        {mLeft, TRect(mColumnGap, top, w / 2 - mColumnGap / 2, bottom)},
        {mRight, TRect(w / 2 + mColumnGap / 2, top, w - mColumnGap, bottom)},
        {mFull, TRect(mColumnGap, top, w - mColumnGap, bottom)},
    };
    TBegin2d begin;
    for (const auto& column : columns) {
        column.graphic->mScroll = line;
        column.graphic->Draw(column.rect, 1.0f, 0, 1.0f, boost::shared_ptr<TTexture>());
    }
}

bool TCredits::OnTaskAnimate() {
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->InvalidateScreen();
    return true;
}
