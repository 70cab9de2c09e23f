// THeadlessHost: the host with no window and no context, fed its events by the caller.
#pragma once
#include "host/THost.h"

#include <deque>
#include <string>
#include <vector>

// Everything the SDL form would show is recorded instead, so tests can read
// what the engine asked of the host.
class THeadlessHost : public THost {
public:
    THeadlessHost();

    // Appends a host event to the pending queue (oldest first out).
    void Push(const THostEvent& event) { mPending.push_back(event); }
    size_t Pending() const { return mPending.size(); }

    bool Start() override { return true; }
    const char* LastError() const override { return ""; }
    bool WaitEvent(THostEvent* event, uint32_t timeoutMs) override;
    bool TakeFollowingText(THostEvent* text) override;
    void PostEvent(const THostEvent& event) override { mPending.push_back(event); }
    uint32_t Modifiers() override { return mModifiers; }
    void Sleep(uint32_t ms) override { mSleeps.push_back(ms); }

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

    // What the engine asked for.
    std::vector<uint32_t> mSleeps;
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
    std::deque<THostEvent> mPending;
};
