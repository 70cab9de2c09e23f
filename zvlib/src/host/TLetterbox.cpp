// TLetterbox: the aspect-kept fit of the logical screen and the inverse mapping.
#include "host/TLetterbox.h"

namespace {

int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

int64_t CeilDiv(int64_t a, int64_t b) {
    return -FloorDiv(-a, b);
}

// The middle of the window pixels k (from 0) with floor(k * logical / size)
// equal to l; the first one when the view-port is smaller than the logical
// screen and no pixel maps to l exactly.
int32_t ToWindowAxis(int32_t l, int32_t size, int32_t logical) {
    int64_t first = CeilDiv(int64_t(l) * size, logical);
    int64_t last = CeilDiv(int64_t(l + 1) * size, logical) - 1;
    return int32_t(last < first ? first : FloorDiv(first + last, 2));
}

}  // namespace

TLetterbox TLetterbox::Fit(int32_t windowWidth, int32_t windowHeight, int32_t logicalWidth, int32_t logicalHeight) {
    TLetterbox box;
    if (windowWidth <= 0 || windowHeight <= 0 || logicalWidth <= 0 || logicalHeight <= 0) {
        box.width = box.logicalWidth = windowWidth > 0 ? windowWidth : 0;
        box.height = box.logicalHeight = windowHeight > 0 ? windowHeight : 0;
        return box;
    }
    box.logicalWidth = logicalWidth;
    box.logicalHeight = logicalHeight;
    // Compare the aspects in integers: the wider side gets the bars.
    if (int64_t(windowWidth) * logicalHeight > int64_t(windowHeight) * logicalWidth) {
        box.height = windowHeight;
        box.width = int32_t(int64_t(windowHeight) * logicalWidth / logicalHeight);
    } else {
        box.width = windowWidth;
        box.height = int32_t(int64_t(windowWidth) * logicalHeight / logicalWidth);
    }
    box.x = (windowWidth - box.width) / 2;
    box.y = (windowHeight - box.height) / 2;
    return box;
}

void TLetterbox::ToLogical(int32_t wx, int32_t wy, int32_t* lx, int32_t* ly) const {
    if (width <= 0 || height <= 0) {
        *lx = wx;
        *ly = wy;
        return;
    }
    *lx = int32_t(FloorDiv(int64_t(wx - x) * logicalWidth, width));
    *ly = int32_t(FloorDiv(int64_t(wy - y) * logicalHeight, height));
}

void TLetterbox::ToWindow(int32_t lx, int32_t ly, int32_t* wx, int32_t* wy) const {
    if (width <= 0 || height <= 0 || logicalWidth <= 0 || logicalHeight <= 0) {
        *wx = lx;
        *wy = ly;
        return;
    }
    *wx = x + ToWindowAxis(lx, width, logicalWidth);
    *wy = y + ToWindowAxis(ly, height, logicalHeight);
}

bool TLetterbox::Contains(int32_t wx, int32_t wy) const {
    return wx >= x && wx < x + width && wy >= y && wy < y + height;
}
