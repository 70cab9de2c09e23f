// THeadlessHost: the host with no window and no context, fed its events by the caller.
#pragma once
#include "host/THost.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// Everything the SDL form would show is recorded instead, so tests can read
// what the engine asked of the host.
//
// On the real clock a wait never blocks (nothing arrives by itself here). On
// the driven clock (DriveClock) the engine's timer reads the host's own time,
// which only waits move on: a wait ends at its time-out, or at the time of
// the next event pushed for later (PushAt), whichever comes first.
class THeadlessHost : public THost {
public:
    // One wait the engine asked for.
    struct TWait {
        uint32_t start;    // the driven time when it began
        uint32_t timeout;  // THost::kWaitForever for an unbounded wait
        bool event;        // it ended with an event rather than a wake-up
    };

    THeadlessHost();
    ~THeadlessHost() override;

    // Appends a host event to the pending queue (oldest first out).
    void Push(const THostEvent& event) { mPending.push_back(event); }
    size_t Pending() const { return mPending.size(); }

    // Makes the engine's timer read the driven clock, from time on, until
    // this host goes. The clock moves only through waits and Advance.
    void DriveClock(uint32_t time);
    bool IsClockDriven() const { return mDriven; }
    void Advance(uint32_t ms);
    // An event that arrives at a driven time (after the events already due).
    void PushAt(uint32_t time, const THostEvent& event);

    bool Start() override { return true; }
    const char* LastError() const override { return ""; }
    bool WaitEvent(THostEvent* event, uint32_t timeoutMs) override;
    void Wake() override { mWoken = true; }
    bool TakeFollowingText(THostEvent* text) override;
    void PostEvent(const THostEvent& event) override { mPending.push_back(event); }
    uint32_t Modifiers() override { return mModifiers; }

    bool MousePosition(int* x, int* y) override;
    void WarpMouse(int x, int y) override;
    void ShowSystemCursor(bool show) override { mCursorVisible = show; }
    bool IsSystemCursorVisible() override { return mCursorVisible; }
    void SetArrowCursor() override { ++mArrowCursorSets; }

    bool CreateWindow(int width, int height, const char* titleUtf8) override;
    bool HasWindow() const override { return mHasWindow; }
    bool SetWindowed(int width, int height) override;
    bool SetDesktopFullscreen() override;
    void ShowWindow() override { mShown = true; }
    void RaiseWindow() override { ++mRaises; }
    void MinimizeWindow() override { ++mMinimizes; }
    void WindowSize(int* width, int* height) override;
    void SetTitle(const char* titleUtf8) override { mTitle = titleUtf8; }
    bool MakeCurrent() override { return mHasWindow; }
    void SetSwapInterval(int interval) override { mSwapInterval = interval; }
    void SwapBuffers() override { ++mSwaps; }
    int DisplayHeight() override { return mDesktopHeight; }
    bool OpenURL(const char* address) override;

    // What the caller sets.
    uint32_t mModifiers = 0;
    bool mMouseOver = false;
    int mMouseX = 0;
    int mMouseY = 0;
    int mDesktopWidth = 1280;
    int mDesktopHeight = 1024;
    bool mFailWindow = false;  // CreateWindow fails

    // What the engine asked for; the waits only on the driven clock.
    std::vector<TWait> mWaits;
    bool mHasWindow = false;
    bool mFullscreen = false;
    bool mShown = false;
    bool mCursorVisible = true;
    int mWindowWidth = 0;
    int mWindowHeight = 0;
    int mWindowsCreated = 0;
    int mRaises = 0;
    int mMinimizes = 0;
    int mArrowCursorSets = 0;
    int mSwaps = 0;
    int mSwapInterval = 0;
    std::string mTitle;
    std::vector<std::string> mOpened;

private:
    struct TTimedEvent {
        uint32_t time;
        THostEvent event;
    };

    std::deque<THostEvent> mPending;
    std::deque<TTimedEvent> mLater;  // in time order
    std::atomic<bool> mWoken{false};
    bool mDriven = false;
};
