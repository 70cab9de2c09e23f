// RMarketplace: scrolling the rows by buttons, arrow keys and the dragged grabber.
#include "online/RMarketplace.h"

#include "play/TSpriteLayer.h"
#include "sprite/TSprite.h"
#include "windows/TWindowManager.h"

namespace {

// The engine's key codes of the Up and Down arrows.
const char kKeyUp = 30;
const char kKeyDown = 31;

}  // namespace

void RMarketplace::ScrollDown() {
    if (mScrollPos < mNumLayouts - 1) {
        ++mScrollPos;
        UpdateButtons();
    }
    RefreshScrollPos();
}

void RMarketplace::ScrollUp() {
    if (mScrollPos > 0) {
        --mScrollPos;
        UpdateButtons();
    }
    RefreshScrollPos();
}

void RMarketplace::RefreshScrollPos() {
    const int last = mNumLayouts - 1;
    if (mScrollPos == 0)
        PlaceGrabber(kGrabberTop);
    else if (mScrollPos == last)
        PlaceGrabber(kGrabberBottom);
    else if (mScrollPos > 0 && mScrollPos < last)
        PlaceGrabber(kGrabberTop + mScrollPos * ((kGrabberBottom - kGrabberTop) / last));
}

void RMarketplace::PlaceGrabber(int y) {
    mGrabberY = y;
    if (mScrollGrabber)
        mScrollGrabber->mDrawSpec.mMatrix.m[2][1] = float(y);
    TWindowManager::RedrawScreen();
}

bool RMarketplace::OnKeyDown(char key, unsigned int) {
    if (key == kKeyUp) {
        ScrollUp();
        return true;
    }
    if (key == kKeyDown) {
        ScrollDown();
        return true;
    }
    return false;
}

bool RMarketplace::OnMouseDown(const TPoint& point) {
    mMouseDown = true;
    if (!mScrollGrabber || !mScrollGrabber->HitTest(point, TSpriteLayer::GetRootSpec(), -1, -1))
        return false;
    mGrabbing = true;
    // The drag keeps the pointer, so a move over a row or a button goes on
    // moving the grabber.
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->AddMouseListener(this);
    return true;
}

// The scroll position whose step the grabber has passed: positions lie every
// 278 / (count - 1) pixels from the top; near the bottom the last one.
int RMarketplace::ScrollPosAt(int y) const {
    const int n = mNumLayouts - 1;
    if (n < 1)
        return mScrollPos;
    const int step = (kGrabberBottom - kGrabberTop) / n;
    int position = 0;
    for (int k = 0; k < n; ++k) {
        if (kGrabberTop + k * step < y)
            position = k;
    }
    if (y + 5 > kGrabberBottom - 1)
        position = n;
    return position;
}

bool RMarketplace::OnMouseMove(const TPoint& point) {
    if (!mMouseDown || !mGrabbing)
        return false;
    // Past either end the grabber stops there and the list is at that end,
    // however fast the pointer went.
    const int y = point.y < kGrabberTop ? kGrabberTop : point.y > kGrabberBottom ? kGrabberBottom : point.y;
    if (point.y >= kGrabberTop && point.y <= kGrabberBottom)
        mScrollPos = ScrollPosAt(y);
    else if (mNumLayouts > 1)
        mScrollPos = point.y < kGrabberTop ? 0 : mNumLayouts - 1;
    PlaceGrabber(y);
    UpdateButtons();
    return true;
}

bool RMarketplace::OnMouseUp(const TPoint&) {
    mMouseDown = false;
    if (!mGrabbing)
        return false;
    mGrabbing = false;
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->RemoveMouseListener(this);
    return true;
}

void RMarketplace::ForceOnMouseUp() {
    OnMouseUp(TPoint(kGrabberX, mGrabberY));
}
