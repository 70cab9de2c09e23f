// THeadlessHost: the headless host's queue, window record and pointer.
#include "host/THeadlessHost.h"

THeadlessHost::THeadlessHost() {}

bool THeadlessHost::WaitEvent(THostEvent* event, uint32_t) {
    // Nothing arrives by itself here, so waiting would only slow the tests.
    if (mPending.empty())
        return false;
    *event = mPending.front();
    mPending.pop_front();
    return true;
}

bool THeadlessHost::TakeFollowingText(THostEvent* text) {
    if (mPending.empty() || mPending.front().kind != THostEvent::kText)
        return false;
    *text = mPending.front();
    mPending.pop_front();
    return true;
}

bool THeadlessHost::MousePosition(int* x, int* y) {
    *x = mMouseX;
    *y = mMouseY;
    return mHasWindow && mMouseOver;
}

void THeadlessHost::WarpMouse(int x, int y) {
    mMouseX = x;
    mMouseY = y;
}

bool THeadlessHost::CreateWindow(int width, int height, const char* titleUtf8) {
    if (mFailWindow)
        return false;
    mHasWindow = true;
    ++mWindowsCreated;
    mWindowWidth = width;
    mWindowHeight = height;
    mTitle = titleUtf8;
    return true;
}

bool THeadlessHost::SetWindowed(int width, int height) {
    mFullscreen = false;
    mWindowWidth = width;
    mWindowHeight = height;
    return true;
}

bool THeadlessHost::SetDesktopFullscreen() {
    mFullscreen = true;
    mWindowWidth = mDesktopWidth;
    mWindowHeight = mDesktopHeight;
    return true;
}

void THeadlessHost::WindowSize(int* width, int* height) {
    *width = mWindowWidth;
    *height = mWindowHeight;
}

bool THeadlessHost::OpenURL(const char* address) {
    mOpened.push_back(address);
    return true;
}
