// TMainLoop: the game's event loop: quit, activation, quit requests and full-screen changes, everything else to the window manager.
#pragma once
#include <functional>

class TPlatform;
struct TEvent;

// Owned by Main for the game's whole run. Main thread only.
//
// The three platform calls it makes are virtual so that a test can script
// the events, count the exits and see what reaches the window manager while
// the rest of the loop stays the real one.
class TMainLoop {
public:
    explicit TMainLoop(TPlatform* platform);
    virtual ~TMainLoop();
    TMainLoop(const TMainLoop&) = delete;
    TMainLoop& operator=(const TMainLoop&) = delete;

    // Passes until the quit event (type 4), which is not passed on.
    void Run();
    // One event handled by its type; false for the quit event.
    //  - 17 (activation): the top modal window's clock pauses for any code
    //    but 1 and starts again for code 1, only when that pause was this
    //    loop's own (a clock paused by its owner stays paused); not passed on.
    //  - 3 (quit request): Exit, then passed on.
    //  - 18 (full screen changed): the settings store the mode, then passed on.
    bool Handle(TEvent* event);

    // Runs once a pass, after the event is read and before it is handled
    // (the session's play-time milestones); none when empty.
    void SetPassHook(std::function<void()> hook) { mPassHook = std::move(hook); }

protected:
    virtual void GetEvent(TEvent* event);
    virtual void Exit();
    virtual void HandleEvent(TEvent* event);

    TPlatform* Platform() const { return mPlatform; }

private:
    void Activate(bool front);

    TPlatform* mPlatform;
    // The top modal window whose clock this loop paused, by window id; -1
    // while it paused none.
    int mPausedWindowId = -1;
    std::function<void()> mPassHook;
};
