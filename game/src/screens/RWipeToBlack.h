// RWipeToBlack: the task of the black curtain that sweeps over a dialog from the left and withdraws to reveal it.
#pragma once
#include "core/Math.h"
#include "core/str.h"
#include "tasks/TAnimTask.h"

#include <memory>

class RAlphaSpider;
class RWindow;

enum EWipeType {
    kWipeReveal = 0,   // children hidden while the curtain comes in, shown while it goes
    kWipeConceal = 1,  // the reverse
};

// The curtain's right edge moves 10 pixels a step: from 0 it covers 800
// pixels in 80 steps, then withdraws to 0 in 80 more. The task steps in both
// task passes of its modal window (once in the update pass, once more while
// the frame is drawn), so the whole wipe takes 80 frames; its drawing asks
// for the next frame. The window's direct children take opacity 0 (reveal)
// or 1 (conceal) at construction and the other one the moment the curtain
// covers all 800 pixels (images, texts, and what lies on images and
// buttons; RAlphaSpider). When it has withdrawn, the window's wipe ends and
// the command, unless empty, runs once as Lua source on the window manager's
// script; then the task ends.
//
// Made, it is its window's curtain (RWindow::PostDraw draws it while the
// wipe runs); the creator hands it to the window's own modal window. The
// curtain and its window forget each other when either goes first: a
// curtain without its window ends at its next step. Main thread only.
class RWipeToBlack : public TAnimTask {
public:
    static const int kStepPixels = 10;
    static const int kCoverPixels = 800;
    static const int kHeightPixels = 600;

    RWipeToBlack(RWindow* window, EWipeType type, str command);
    ~RWipeToBlack() override;
    RWipeToBlack(const RWipeToBlack&) = delete;
    RWipeToBlack& operator=(const RWipeToBlack&) = delete;

    // One step; false when the curtain has withdrawn (or its window is gone).
    bool Animate() override;
    // Fills the curtain, opaque black, over the window being drawn (in its
    // coordinates), and marks the screen for the next frame.
    void Draw();

    // Left, top, right, bottom in the window's pixels; right runs 0..800.
    const TURect& GetCurtain() const { return mCurtain; }
    bool IsGrowing() const { return mGrowing; }
    EWipeType GetWipeType() const { return mWipeType; }
    const str& GetCommand() const { return mCommand; }
    RWindow* GetWindow() const { return mWindow; }
    // The window's side of forgetting (its destructor).
    void DetachWindow() { mWindow = nullptr; }

private:
    RWindow* mWindow;
    EWipeType mWipeType;
    str mCommand;
    TURect mCurtain;
    bool mGrowing;
    std::unique_ptr<RAlphaSpider> mSpider;
};
