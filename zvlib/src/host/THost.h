// THost: what the host layer needs of the toolkit below it, with an SDL and a headless form.
#pragma once
#include "host/THostEvent.h"

#include <cstdint>

// One per host layer. The SDL form drives a real window and OpenGL context; the
// headless form has neither and takes its events from the caller, so that the
// layers above run unchanged in tests.
class THost {
public:
    virtual ~THost() {}

    // Starts the toolkit. False, with the reason in LastError(), when it
    // cannot run (no display, for instance).
    virtual bool Start() = 0;
    virtual const char* LastError() const = 0;

    // WaitEvent's time-out that waits for an event however long it takes.
    static constexpr uint32_t kWaitForever = 0xFFFFFFFF;

    // Takes the oldest pending event, waiting up to timeoutMs for one. The
    // wait ends no sooner than timeoutMs on the engine's timer (ZvTimer), so a
    // caller that waits for a due time wakes with it reached.
    virtual bool WaitEvent(THostEvent* event, uint32_t timeoutMs) = 0;
    // Ends a wait in WaitEvent, or the next one, with a kWake event. Safe to
    // call from any thread (the audio thread, for one).
    virtual void Wake() = 0;
    // When the oldest pending event is text input, takes it: keyboard events
    // and the text they type arrive as two events.
    virtual bool TakeFollowingText(THostEvent* text) = 0;
    // Appends an event to the host's own queue (commands, close requests).
    virtual void PostEvent(const THostEvent& event) = 0;
    // The modifier keys held now (THostEvent::kModShift and the others).
    virtual uint32_t Modifiers() = 0;

    // The pointer in window coordinates; true when it is over the window.
    virtual bool MousePosition(int* x, int* y) = 0;
    virtual void WarpMouse(int x, int y) = 0;
    virtual void ShowSystemCursor(bool show) = 0;
    virtual bool IsSystemCursorVisible() = 0;
    virtual void SetArrowCursor() = 0;

    // The window with its OpenGL context (attributes set before the window
    // exists). False, with LastError(), when either cannot be made.
    virtual bool CreateWindow(int width, int height, const char* titleUtf8) = 0;
    virtual bool HasWindow() const = 0;
    // Windowed at width by height, centred on the desktop.
    virtual bool SetWindowed(int width, int height) = 0;
    // The desktop full-screen mode (no video-mode switch).
    virtual bool SetDesktopFullscreen() = 0;
    virtual void ShowWindow() = 0;
    virtual void RaiseWindow() = 0;
    virtual void MinimizeWindow() = 0;
    virtual void WindowSize(int* width, int* height) = 0;
    virtual void SetTitle(const char* titleUtf8) = 0;
    virtual bool MakeCurrent() = 0;
    virtual void SetSwapInterval(int interval) = 0;
    virtual void SwapBuffers() = 0;
    // The main display's height in pixels; 0 when unknown.
    virtual int DisplayHeight() = 0;
    // Hands a checked address to the desktop's URL opener (no shell).
    virtual bool OpenURL(const char* address) = 0;
};
