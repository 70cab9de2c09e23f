// THeadlessHost: the headless host's queue, window record and pointer.
#include "host/THeadlessHost.h"

#include "core/Timer.h"

#include <iterator>

namespace {

// The driven clock; one headless host drives it at a time.
uint32_t sDrivenTime = 0;

uint32_t DrivenTime() {
    return sDrivenTime;
}

}  // namespace

THeadlessHost::THeadlessHost() {}

// The timer source is put back only if this host installed its own.
THeadlessHost::~THeadlessHost() {
    if (mDriven)
        ZvSetTimerSource(nullptr);
}

void THeadlessHost::DriveClock(uint32_t time) {
    sDrivenTime = time;
    mDriven = true;
    ZvSetTimerSource(&DrivenTime);
}

void THeadlessHost::Advance(uint32_t ms) {
    sDrivenTime += ms;
}

void THeadlessHost::PushAt(uint32_t time, const THostEvent& event) {
    auto it = mLater.end();
    // Scanning from the back puts an event after those of equal time, so they keep their push
    // order. The signed difference survives the clock wrapping: 0x10 - 0xFFFFFFF0 is 0x20, so 0x10
    // counts as later.
    while (it != mLater.begin() && int32_t(std::prev(it)->time - time) > 0)
        --it;
    mLater.insert(it, TTimedEvent{time, event});
}

bool THeadlessHost::WaitEvent(THostEvent* event, uint32_t timeoutMs) {
    TWait wait{ZvTimer(), timeoutMs, false};
    // Events pushed for a time already reached have arrived.
    while (!mLater.empty() && int32_t(mLater.front().time - ZvTimer()) <= 0) {
        mPending.push_back(mLater.front().event);
        mLater.pop_front();
    }
    // Time moves only when nothing is pending and no wake is due. From time 100 with time-out 50,
    // an event at 130 sets the clock to 130 and is delivered; one at 170 stays queued and the
    // clock stops at 150. An unbounded wait with nothing queued returns false with the clock
    // unmoved.
    if (mPending.empty() && mDriven && !mWoken) {
        bool forever = timeoutMs == kWaitForever;
        if (!mLater.empty() && (forever || uint32_t(mLater.front().time - sDrivenTime) <= timeoutMs)) {
            sDrivenTime = mLater.front().time;
            mPending.push_back(mLater.front().event);
            mLater.pop_front();
        } else if (!forever) {
            sDrivenTime += timeoutMs;
        }
    }
    wait.event = !mPending.empty();
    if (mDriven)
        mWaits.push_back(wait);
    if (mPending.empty()) {
        // The wake flag is cleared only on an empty-handed return, so a wake set while events are
        // pending lasts until they are drained.
        mWoken = false;
        return false;
    }
    *event = mPending.front();
    mPending.pop_front();
    return true;
}

// Looks only at mPending; text pushed with PushAt must first be moved there by WaitEvent.
bool THeadlessHost::TakeFollowingText(THostEvent* text) {
    if (mPending.empty() || mPending.front().kind != THostEvent::kText)
        return false;
    *text = mPending.front();
    mPending.pop_front();
    return true;
}

// The coordinates are written even when the result is false.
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

// Overwrites the windowed size without saving it, so SetWindowed must be given the size again.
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
