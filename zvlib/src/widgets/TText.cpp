// TText: style keys, label translation, creation of the text graphic, drawing, scrolling and links.
#include "widgets/TText.h"

#include "platform/TPlatform.h"
#include "render/TBegin2d.h"
#include "render/TTexture.h"
#include "script/TLuaTable.h"
#include "strings/TStringTable.h"
#include "text/TTextGraphic.h"
#include "widgets/TButton.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"
#include "windows/TWindowStyle.h"

#include <algorithm>
#include <cstdint>
#include <memory>

// Shows a string in a window through a TTextGraphic that the window owns. Init reads the style and
// calls Create, which builds the graphic; until one exists, drawing, scrolling and picking links
// do nothing. Changes to the text, line padding or scroll ask the window manager for a redraw, and
// Draw then paints with the current scale, spacing and alpha. A link is followed when the mouse is
// pressed and released on the same one, which runs the button of that name in the parent modal.
ZV_IMPLEMENT_WINDOW(TText, TWindow, false)

namespace {

// An empty string passes as well, but TranslateLabel has returned before it could ask about one.
bool OnlyDigitsAndPoints(const str& text) {
    for (int i = 0; i < text.length(); ++i) {
        char c = text[unsigned(i)];
        if (!((c >= '0' && c <= '9') || c == '.'))
            return false;
    }
    return true;
}

// A point placed like a window position of no size: kCenter and kMax
// offsets, negatives counting back from the far edge.
int OriginPosition(int64_t x, int64_t extent) {
    // The bands are tested from the top down: with an extent of 200, 159990 gives 190, 80010 gives
    // 110, 30 stays 30 and -20 gives 180. The sum is made in 64 bits and clamped, so an extreme
    // style value cannot overflow the int.
    int64_t r = x > 106666 ? extent + x - 160000 : x > 40000 ? x - 80000 + extent / 2 : x >= 0 ? x : extent + x;
    return int(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, r)));
}

}  // namespace

TText::TText(bool cacheable)
    : mTextGraphic(nullptr), mScale(1.0f), mAlpha(1.0f), mLineSpacing(0), mScrollMargin(0.5f)
{
    if (cacheable)
        mFlags |= kCacheable;
}

TText::~TText() {
    // OnMouseMove may have left this window on the manager's listener list, and the entry must not
    // outlive the window.
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->RemoveMouseListener(this);
    if (mTextGraphic)
        mTextGraphic->Destroy();
    mTextGraphic = nullptr;
}

str TText::TranslateLabel(str label) {
    if (label.length() == 0)
        return label;
    // The '#' is tested first, so "#play" shows "play" without a lookup. Past the digit test a
    // label is a key, and it is shown unchanged when there is no platform or table.
    if (label[0] == '#')
        return label.substr(1);
    if (OnlyDigitsAndPoints(label))
        return label;
    TPlatform* platform = TPlatform::GetInstance();
    TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    return table ? table->GetString(label, str(), str(), str(), str(), str()) : label;
}

void TText::Init(TWindowStyle& style) {
    str face("__DEFAULT");
    unsigned int size = 16;
    TColor colour(0, 1, 0, 1);
    if (TLuaTable* font = style.GetTable(str("font"))) {
        // The table handed out by the style is owned here and is freed at the end of the block.
        std::unique_ptr<TLuaTable> hold(font);
        face = font->GetString(1, face);
        double s = font->GetNumber(2, 16);
        // The range is checked before the cast because converting a negative or huge double to
        // unsigned is undefined. Anything outside it becomes 0, as does a fraction such as 0.5,
        // and 0 turns into 12 below.
        size = s > 0 && s < 4096 ? unsigned(s) : 0;
        colour = font->GetColor(3, colour);
    }
    if (size == 0)
        size = 12;
    str name = style.GetString(str("name"), str());
    str label = style.GetString(str("label"), str());
    TWindowManager* manager = TWindowManager::GetInstance();
    bool translate = false;
    if (manager) {
        // The setting can be read only by changing it: the call returns the former value, and the
        // second call puts that back. TTextEdit::Init switches it off around this method, so an
        // entry field's label is taken literally.
        translate = manager->EnableStringTable(true);
        manager->EnableStringTable(translate);
    }
    if (translate)
        label = TranslateLabel(label);
    int defflags = style.GetInt(str("defflags"), 0);
    int flags = style.GetInt(str("flags"), defflags);
    int padding = style.GetInt(str("padding"), 0);
    double rotation = style.GetNumber(str("rotation"), 0);
    int originX = style.GetInt(str("rotationOriginX"), 0);
    int originY = style.GetInt(str("rotationOriginY"), 0);
    int rotationAlign = style.GetInt(str("rotationAlign"), 0);
    TWindow::Init(style);
    if (GetWindowWidth() != 0 && GetWindowHeight() != 0) {
        mLineSpacing = padding;
        Create(label, GetWindowWidth(), GetWindowHeight(), unsigned(flags), face.c_str(), size, colour);
        if (rotation != 0) {
            // The origin is placed like a window position, inside this window;
            // its alignment bits have no size to act on.
            int x = OriginPosition(originX, int64_t(GetWindowWidth()));
            int y = OriginPosition(originY, int64_t(GetWindowHeight()));
            (void)rotationAlign;
            SetRotation(float(rotation), x, y);
        }
    } else {
        if (MayLogLabel())
            WriteDbg("ERROR: Attempting to create text window of size(0,0): named '%s', label '%s'", name.c_str(),
                     label.c_str());
        else
            WriteDbg("ERROR: Attempting to create text window of size(0,0): named '%s'", name.c_str());
    }
}

bool TText::Create(str text, unsigned int width, unsigned int height, unsigned int flags, char const* face,
                   unsigned int size, TColor const& colour) {
    if (width == 0 || height == 0)
        return false;
    if (mTextGraphic)
        mTextGraphic->Destroy();
    // The graphic starts empty and gets its text through the virtual SetText, so in a TTextEdit
    // the label becomes the field's content and is masked or escaped before it reaches the
    // graphic.
    mTextGraphic = TTextGraphic::Create(str(), width, height, flags, face, size, colour);
    SetWindowSize(width, height);
    SetText(text);
    return true;
}

void TText::SetText(str text) {
    // The early return matters for TTextEdit, which comes here on every animation tick: only a
    // changed string costs a redraw.
    if (!mTextGraphic || text == mTextGraphic->GetText())
        return;
    TWindowManager::RedrawScreen();
    mTextGraphic->SetText(text);
}

str TText::GetText() {
    return mTextGraphic ? mTextGraphic->GetText() : str();
}

void TText::SetRotation(float degrees, int x, int y) {
    if (mTextGraphic)
        mTextGraphic->SetRotation(degrees, unsigned(x), unsigned(y));
}

void TText::SetLinePadding(int pixels) {
    if (pixels == mLineSpacing)
        return;
    mLineSpacing = pixels;
    TWindowManager::RedrawScreen();
}

void TText::Draw() {
    if (!mTextGraphic)
        return;
    TBegin2d begin;
    TRect client;
    GetClientRect(&client);
    mTextGraphic->Draw(client, mScale, mLineSpacing, mAlpha, boost::shared_ptr<TTexture>());
}

void TText::SetScroll(float position, float) {
    if (!mTextGraphic)
        return;
    // The position is a fraction of the maximum scroll plus the margin. With a maximum of 10 and
    // the margin of 0.5, position 0.5 scrolls to 5.25.
    mTextGraphic->mScroll = (mTextGraphic->GetMaxScroll(mScale, mLineSpacing) + mScrollMargin) * position;
    TWindowManager::RedrawScreen();
}

bool TText::OnMouseDown(const TPoint& point) {
    if (!mTextGraphic)
        return false;
    mPressedLink = mTextGraphic->Pick(point, mLineSpacing);
    return mPressedLink.length() != 0;
}

bool TText::OnMouseUp(const TPoint& point) {
    if (mPressedLink.length() == 0)
        return false;
    str link = mPressedLink;
    // Cleared before the comparison and the command, so a press counts for one release wherever
    // that release lands.
    mPressedLink = str();
    if (mTextGraphic && mTextGraphic->Pick(point, mLineSpacing) == link) {
        TModalWindow* modal = FindParentModal();
        // The link's id is the name of a window in the modal; TXSellWindow, for one, writes ids
        // such as "xsellbutton3". A failed lookup is only logged, and the release still counts as
        // handled.
        TWindow* window = modal ? modal->GetChildWindow(link, -1) : nullptr;
        if (TButton* button = ZvCast<TButton>(window))
            button->DoCommand();
        else if (window)
            WriteDbg("ERROR: Command window %s not a derived class of TButton", link.c_str());
        else
            WriteDbg("ERROR: Command window %s not found", link.c_str());
    }
    return true;
}

bool TText::OnMouseMove(const TPoint& point) {
    if (!mTextGraphic || !mTextGraphic->Rollover(&point, mLineSpacing))
        return false;
    TWindowManager::RedrawScreen();
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->AddMouseListener(this);
    return true;
}

// Undoes OnMouseMove: the graphic gets no point to roll over, and the window leaves the listener
// list.
bool TText::OnMouseLeave() {
    if (mTextGraphic)
        mTextGraphic->Rollover(nullptr, 0);
    TWindowManager::RedrawScreen();
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->RemoveMouseListener(this);
    return true;
}
