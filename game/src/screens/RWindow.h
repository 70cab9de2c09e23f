// RWindow: the base of the game's scripted dialogs: an entrance by fade or black curtain, FadeDown, and setters of named children.
#pragma once
#include "script/TLuaBindings.h"
#include "windows/TWindow.h"

class RWipeToBlack;

class RWindow;
ZV_DECLARE_FACTORY(RWindow, TWindow)

// A window whose children a window script builds (type "RWindow"; a script
// may make a plain one). The contract with its scripts:
//
// Style keys, read by PostChildrenInit after TWindow's own ("fit" and the
// placement): "rfadeup" (bool, false) fades the children in when the window
// opens; "rwipeblackup" (bool, false) sweeps the black curtain over it and
// back, the children appearing when it has covered them (RWipeToBlack).
// Both may be asked for together. Each runs as a task of the window's own
// modal window, whatever modal window is on top.
//
// Lua global FadeDown(command): the newest live RWindow fades out and, when
// the fade ends, runs the command (Lua source; nil or "" runs nothing and
// leaves the dialog open and invisible). Its direct-child buttons lose their
// commands at once, so a button that must go inert during the fade-out is a
// direct child, has a command, and is not a `close = true` button. FadeDown
// does not close anything itself: the command does ("CloseWindow()"). When
// the newest RWindow goes, FadeDown serves the newest one still alive, so
// a dialog opened over another RWindow and closed leaves the older one its
// FadeDown; with none alive it is nil.
//
// What fades (RWindowFader, TFaderSpider): images and texts among the direct
// children, and what lies on those images and on the buttons; plain group
// windows ("Window") and what they hold stay as they are; sliders vanish at
// once on a fade-out. An image named "shadow" ends every fade at 0.99, and
// what lies on it is not faded to full: keep it free of children.
//
// Children are found by name anywhere below the window (the window itself
// included), depth first, front to back, the first match. Every setter is
// false, changing nothing, when no child has the name or it is of the wrong
// kind.
//
// Identity: a class derived from RWindow declares its own and implements it
// with ZV_IMPLEMENT_WINDOW(Class, TWindow), so it answers IsKindOf for its
// own id and TWindow's only, and a test for RWindow's id matches a plain
// RWindow alone. A derived class that overrides PostChildrenInit calls
// RWindow::PostChildrenInit from it (which calls TWindow's first) unless it
// means to skip the entrance and the placement; one that overrides PostDraw
// calls RWindow::PostDraw, which draws the curtain. Main thread only.
class RWindow : public TWindow {
public:
    RWindow();
    ZV_DECLARE_CLASS()
    ~RWindow() override;
    void PostChildrenInit(TWindowStyle& style) override;
    // The curtain over the window while the wipe runs.
    void PostDraw() override;

    // The fade-out and close (see FadeDown above).
    void FadeDown(str command);

    // The child must be a TText (an edit field too); its virtual SetText.
    bool SetChildText(str name, str text);
    // The child must be a TImage. At a scale of exactly 1 the image is
    // loaded and set at once, and the child takes its size; at any other
    // scale the change goes to the window script's SetBitmap(name, image,
    // scale), which looks the name up in the top modal window.
    bool SetChildTexture(str name, str image, float scale);
    // Extra pixels between the lines of a TText child; negative draws them
    // closer.
    bool SetChildLinePadding(str name, int pixels);
    // A TText child drawn turned by the angle about the point (x, y).
    bool SetChildRotation(str name, float degrees, int x, int y);
    // TWindow::SetFlags on a child of any kind.
    bool SetFlagsChildWindow(str name, unsigned flags);
    // Shows (flag 256, the visible flag, alone) or hides (0) the child.
    bool EnableChildWindow(str name);
    bool DisableChildWindow(str name);

    bool IsWipeRunning() const { return mWipeRunning; }
    // The running curtain, or null; owned by the modal window's task list.
    RWipeToBlack* GetCurtain() const { return mCurtain; }
    // The curtain's side: a new one starts the wipe (an older one still
    // running forgets this window and ends); the wipe ends when the curtain
    // has withdrawn or is deleted.
    void CurtainStarted(RWipeToBlack* curtain);
    void CurtainGone(RWipeToBlack* curtain);

    // The RWindow FadeDown serves: the newest live one, or null.
    static RWindow* GetFadeDownWindow();

private:
    void BindFadeDown();
    static void FadeDownNewest(str command);

    bool mWipeRunning = false;
    RWipeToBlack* mCurtain = nullptr;
};
