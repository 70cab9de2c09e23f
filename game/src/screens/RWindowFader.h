// RWindowFader: the task that fades a window's children in or out over six steps and then runs a Lua command.
#pragma once
#include "core/str.h"
#include "tasks/TAnimTask.h"

#include <memory>

class TFaderSpider;
class TWindow;

enum EFadeType {
    kFadeIn = 0,
    kFadeOut = 1,
};

// A step every 30 ms of the platform timer (never two in one pass), the
// first 30 ms after construction: the opacity goes 0.17, 0.34, ... 1 in, or
// 0.83, 0.66, ... 0 out, so a fade lasts six steps, about 180 ms. What takes
// the opacity is TFaderSpider's business: images and texts among the
// window's direct children, and what lies on those images and on its
// buttons; plain group windows and what they hold are never faded; sliders
// vanish at once on a fade-out.
//
// The constructor applies the starting opacity at once, so a fade-in hides
// the children before they are first drawn. After the last step the window's
// image named "shadow" (a direct child or deeper) takes 0.99, in and out
// alike, and then the command, unless empty, runs once as Lua source on the
// window manager's script; the task then ends. A command that fails is
// reported by the script; the fade ends all the same.
//
// The task belongs to the window's own modal window (Start hands it over;
// whoever constructs one directly adopts it there), so popping that modal
// window deletes it with the other tasks. It ends, touching nothing, once
// the window has left the screen's window tree. Main thread only.
class RWindowFader : public TAnimTask {
public:
    RWindowFader(TWindow* window, EFadeType type, str command);
    ~RWindowFader() override;
    RWindowFader(const RWindowFader&) = delete;
    RWindowFader& operator=(const RWindowFader&) = delete;

    // A new fader adopted by the window's own modal window (the nearest
    // modal ancestor, never merely the top one): the fader, or null, having
    // done nothing at all, when the window lies in no modal window.
    static RWindowFader* Start(TWindow* window, EFadeType type, str command);
    // The fade-out and close recipe of the game's dialogs: every button
    // among the window's direct children loses its command at once, then a
    // fade-out that ends with the command (see Start).
    static RWindowFader* FadeOutAndRun(TWindow* window, str command);

    // Runs the Lua source on the window manager's script, nothing when it is
    // empty: how a fade or a curtain ends.
    static void RunCommand(const str& command);

    // One step; false when the fade has ended (or its window is gone).
    bool Animate() override;

    TWindow* GetWindow() const { return mWindow; }
    EFadeType GetFadeType() const { return mFadeType; }
    const str& GetCommand() const { return mCommand; }
    TFaderSpider* GetSpider() const { return mSpider.get(); }

    // The opacity the "shadow" image ends every fade with.
    static constexpr float kShadowOpacity = 0.99f;
    static constexpr float kStep = 0.17f;
    static constexpr unsigned kStepMs = 30;

private:
    // Whether the window is still in the screen's window tree, judged
    // without touching a window that may be gone.
    bool WindowAlive() const;

    TWindow* mWindow;
    EFadeType mFadeType;
    str mCommand;
    std::unique_ptr<TFaderSpider> mSpider;
    int mWindowId;
};
