// TWindow: placement from a style's "x", "y", "w", "h" and "align", and growing to fit the children.
#include "windows/TWindow.h"

#include "windows/TWindowSpider.h"
#include "windows/TWindowStyle.h"

#include <algorithm>
#include <cmath>

namespace {

// Positions near this are offsets from the parent's centre (kCenter).
const int kCenterValue = 80000;
// Positions near this count back from the far edge; sizes near it stretch (kMax).
const int kMaxValue = 160000;
const int kPlainLimit = 40000;     // positions up to this are plain pixels
const int kFarLimit = 106666;      // positions above this count from the far edge
const int kSizeLimit = 80000;      // sizes above this stretch

int ToInt32(double d) {
    if (!(d == d))
        return 0;
    if (d >= 2147483647.0)
        return INT32_MAX;
    if (d <= -2147483648.0)
        return INT32_MIN;
    return int(d);
}

// Keeps the arithmetic of large style values defined.
int Clamp(int64_t v) {
    return int(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, v)));
}

// A position for a plain size s against the parent's extent p.
int64_t PlainPosition(int64_t x, int64_t s, int64_t p) {
    if (x > kFarLimit)
        return p + x - kMaxValue;
    if (x > kPlainLimit)
        return x - kCenterValue + p / 2 - s / 2;
    if (x >= 0)
        return x;
    return p + x;
}

class GetLargest : public TWindowSpider {
public:
    GetLargest(unsigned width, unsigned height) : mRight(int64_t(width)), mBottom(int64_t(height)) {}
    bool Process(TWindow* window) override {
        mRight = std::max<int64_t>(mRight, window->GetRect().right);
        mBottom = std::max<int64_t>(mBottom, window->GetRect().bottom);
        return true;
    }
    int64_t mRight;
    int64_t mBottom;
};

}  // namespace

void TWindow::FixSize(int* position, int* size, unsigned int (TWindow::*extent)() const, bool centre, bool far) {
    int64_t x = *position;
    int64_t s = *size;
    if (centre) {
        if (s == 0)
            return;
        x -= s / 2;
    } else if (far) {
        if (s == 0)
            return;
        x -= s;
    }
    *position = Clamp(x);
    if (!mParent)
        return;
    int64_t p = (mParent->*extent)();
    if (s >= 0 && s <= kSizeLimit) {
        *position = Clamp(PlainPosition(x, s, p));
        return;
    }
    if (s < 0 && s >= -kSizeLimit) {
        // Backward: the given position is the far edge.
        s = -s;
        *size = Clamp(s);
        *position = Clamp(PlainPosition(x, s, p) - s);
        return;
    }
    // Stretched: the far edge lies kMax - s before the parent's far edge.
    if (s < 0)
        s = -s;
    int64_t span = p + s - kMaxValue;
    if (x <= kPlainLimit) {
        if (x < 0)
            x = p + x;
        *position = Clamp(x);
        *size = Clamp(span - x);
    } else if (x <= kFarLimit) {
        x -= kCenterValue;
        if (x < 0) {
            *size = Clamp(span + 2 * x);
            *position = 0;
        } else {
            *size = Clamp(span - 2 * x);
            *position = Clamp(2 * x);
        }
    } else {
        // A far-edge position with a stretched size: n pixels before the far
        // edge, stretching from there (never to a negative size).
        x = p + x - kMaxValue;
        *position = Clamp(x);
        *size = Clamp(std::max<int64_t>(0, span - x));
    }
}

void TWindow::SizeAndPositionFromStyle(TWindowStyle& style) {
    int x = ToInt32(style.GetNumber(str("x"), 0));
    int y = ToInt32(style.GetNumber(str("y"), 0));
    int w = ToInt32(style.GetNumber(str("w"), GetWindowWidth()));
    int h = ToInt32(style.GetNumber(str("h"), GetWindowHeight()));
    if (mParent) {
        bool plainX = w >= 0 && w <= kSizeLimit && x >= 0 && x <= kPlainLimit;
        if (!plainX && mParent->GetWindowWidth() == 0)
            return;
        bool plainY = h >= 0 && h <= kSizeLimit && y >= 0 && y <= kPlainLimit;
        if (!plainY && mParent->GetWindowHeight() == 0)
            return;
    }
    // A centred or far-edge position needs a size: a later call resolves it.
    if ((x < 0 || x > kPlainLimit) && w == 0)
        return;
    if ((y < 0 || y > kPlainLimit) && h == 0)
        return;
    int align = ToInt32(style.GetNumber(str("align"), 0));
    FixSize(&x, &w, &TWindow::GetWindowWidth, (align & 1) != 0, (align & 2) != 0);
    FixSize(&y, &h, &TWindow::GetWindowHeight, (align & 4) != 0, (align & 8) != 0);

    // Each axis takes the style's value only while it is still 0.
    int left = mRect.left != 0 ? mRect.left : x;
    int top = mRect.top != 0 ? mRect.top : y;
    SetWindowPos(left, top);
    int width = GetWindowWidth() != 0 ? int(GetWindowWidth()) : w;
    int height = GetWindowHeight() != 0 ? int(GetWindowHeight()) : h;
    SetWindowSize(unsigned(std::max(width, 0)), unsigned(std::max(height, 0)));
}

void TWindow::FitToChildren() {
    GetLargest largest(GetWindowWidth(), GetWindowHeight());
    ForEachChild(&largest, false);
    SetWindowSize(unsigned(std::max<int64_t>(0, std::min<int64_t>(largest.mRight, INT32_MAX))),
                  unsigned(std::max<int64_t>(0, std::min<int64_t>(largest.mBottom, INT32_MAX))));
}
