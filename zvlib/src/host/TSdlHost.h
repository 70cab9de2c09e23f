// TSdlHost: the host over SDL2: one window, its OpenGL context, events and the cursor.
#pragma once
#include "host/THost.h"

#include <atomic>
#include <deque>
#include <string>

struct SDL_Window;
union SDL_Event;

class TSdlHost : public THost {
public:
    TSdlHost();
    ~TSdlHost() override;

    bool Start() override;
    const char* LastError() const override { return mError.c_str(); }
    bool WaitEvent(THostEvent* event, uint32_t timeoutMs) override;
    bool TakeFollowingText(THostEvent* text) override;
    void PostEvent(const THostEvent& event) override;
    void Wake() override;
    uint32_t Modifiers() override;

    bool MousePosition(int* x, int* y) override;
    void WarpMouse(int x, int y) override;
    void ShowSystemCursor(bool show) override;
    bool IsSystemCursorVisible() override;
    void SetArrowCursor() override;

    bool CreateWindow(int width, int height, const char* titleUtf8) override;
    bool HasWindow() const override { return mWindow != nullptr; }
    bool SetWindowed(int width, int height) override;
    bool SetDesktopFullscreen() override;
    void ShowWindow() override;
    void RaiseWindow() override;
    void MinimizeWindow() override;
    void WindowSize(int* width, int* height) override;
    void SetTitle(const char* titleUtf8) override;
    bool MakeCurrent() override;
    void SetSwapInterval(int interval) override;
    void SwapBuffers() override;
    int DisplayHeight() override;
    bool OpenURL(const char* address) override;

private:
    bool Translate(const SDL_Event& in, THostEvent* out);
    void Fail(const char* what);

    bool mStarted = false;
    SDL_Window* mWindow = nullptr;
    void* mContext = nullptr;  // SDL_GLContext
    uint32_t mCommandEvent = 0;  // the registered event type of posted events
    uint32_t mWakeEvent = 0;     // the one of Wake, registered with it
    std::atomic<bool> mWakePending{false};  // one wake event in the queue is enough
    std::deque<THostEvent> mPosted;
    std::string mError;
};
