// TWindowManager: the frame: pacing, the draw-pass tasks and drawing the modal stack.
#include "windows/TWindowManager.h"

#include "platform/TPlatform.h"
#include "render/TRenderer.h"
#include "render/TTexture.h"
#include "tasks/TTaskList.h"
#include "windows/TModalWindow.h"
#include "windows/TScreen.h"
#include "windows/TWindow.h"
#include "windows/TWindowClearFlags.h"

#include <algorithm>

namespace {

// The 60 Hz cadence: a frame may come this much before its due time, so a
// display synchronised at 60 Hz is never held back a whole refresh.
const uint32_t kPaceRate = 60;
const int32_t kPaceSlack = 4;
// The cadence's origin moves on this often, keeping the arithmetic small.
const uint32_t kPaceRebase = 600;

}  // namespace

// A yes also records the frame and advances the cadence, so ask only when a frame is about to be
// drawn; a no changes nothing.
bool TWindowManager::FrameDue(uint32_t now) {
    TPlatform* platform = TPlatform::GetInstance();
    bool foreground = !platform || platform->IsForeground();
    uint32_t interval = foreground ? kFrameInterval : kBackgroundFrameInterval;
    // The unsigned difference read as signed stays right when the timer wraps: last 0xFFFFFFFA and
    // now 6 give 12.
    if (mFrameDrawnOnce && int32_t(now - mLastFrameTime) < int32_t(interval))
        return false;
    if (foreground && mFrameDrawnOnce) {
        // Counted from the origin instead of adding 16 each time, so rounding does not pile up:
        // frames 1, 2 and 3 fall due 16, 33 and 50 ms after it. With the slack, the first is
        // accepted from 12 ms.
        uint32_t due = mPaceOrigin + (mPaceFrames + 1) * 1000 / kPaceRate;
        int32_t late = int32_t(now - due);
        if (late < -kPaceSlack)
            return false;
        if (late > int32_t(1000 / kPaceRate)) {
            // More than a frame behind: the cadence starts again from now.
            mPaceOrigin = now;
            mPaceFrames = 0;
        } else if (++mPaceFrames == kPaceRebase) {
            // 600 frames are exactly 10000 ms, so moving the origin loses no fraction.
            mPaceOrigin += kPaceRebase * 1000 / kPaceRate;
            mPaceFrames = 0;
        }
    } else {
        // The first frame and background frames restart the cadence, so a return to the foreground
        // counts from the last frame drawn.
        mPaceOrigin = now;
        mPaceFrames = 0;
    }
    mLastFrameTime = now;
    mFrameDrawnOnce = true;
    return true;
}

// Answers FrameDue's two tests without recording anything, so a change to one must be made in the
// other. With origin and last frame at 1000 and now 1005, the interval leaves 7 ms and the cadence
// 16 - 5 - 4 = 7; FrameDue agrees at 1012.
int32_t TWindowManager::TimeUntilFrame(uint32_t now) const {
    if (!mFrameDrawnOnce)
        return 0;
    TPlatform* platform = TPlatform::GetInstance();
    bool foreground = !platform || platform->IsForeground();
    uint32_t interval = foreground ? kFrameInterval : kBackgroundFrameInterval;
    int32_t wait = int32_t(interval) - int32_t(now - mLastFrameTime);
    if (foreground) {
        // The first moment FrameDue's cadence test passes.
        uint32_t due = mPaceOrigin + (mPaceFrames + 1) * 1000 / kPaceRate;
        wait = std::max(wait, int32_t(due - now) - kPaceSlack);
    }
    return std::max(wait, 0);
}

int32_t TWindowManager::TimeUntilDue(uint32_t now, int32_t pass) const {
    TModalWindow* top = GetTopModalWindow();
    if (!top)
        return TTask::kNotDue;  // nothing to draw or run for
    int32_t due = TTask::kNotDue;
    auto take = [&due](int32_t t) {
        // Keeps the smallest time, a negative one meaning not due.
        if (t >= 0 && (due < 0 || t < due))
            due = t;
    };
    if (mScreenDirty)
        take(TimeUntilFrame(now));
    if (!mMessages.empty())
        take(pass);
    if (TTaskList* tasks = top->GetTaskList()) {
        int32_t t = tasks->TimeUntilDue();
        // A task due at once is answered with pass, so that work due on every pass does not make
        // the wait 0. With pass 10, a frame due in 7 and such a task, the result is 7.
        take(t == 0 ? pass : t);
    }
    return due;
}

void TWindowManager::DrawStack() {
    mStackChanged = false;
    if (!mScreenDirty)
        return;
    TPlatform* platform = TPlatform::GetInstance();
    if (!platform)
        return;
    // Tested before FrameDue, so a refusal here leaves the screen dirty and uses up no frame in
    // the pacing.
    if (!platform->IsFullscreen() && !platform->GetDisplayReady())
        return;
    // Too soon: the screen stays dirty and a later frame event draws.
    if (!FrameDue(platform->Timer()))
        return;
    if (!mModalStack.empty() && mModalStack.back()) {
        // Clears just this flag. Starting at the bottom modal reaches the whole stack, because
        // PushModal makes each modal a child of the one below.
        TWindowClearFlags clear(~uint32_t(TWindow::kInCachedLayer), true);
        clear.Process(mModalStack.back());
    }
    if (mModalStack.empty() || !mModalStack.front())
        return;
    platform->GetTaskList()->DoAll(TTask::kDrawPass);
    // The draw-pass tasks may have changed the stack.
    if (TModalWindow* top = GetTopModalWindow())
        top->DoModalProcess(TTask::kDrawPass);
    if (!GetTopModalWindow())
        return;
    // Cleared before the windows draw, so an InvalidateScreen call made while they do is kept for
    // the next frame.
    mScreenDirty = false;
    mFrameProbe.FrameBegin();

    TRenderer* renderer = TRenderer::GetInstance();
    if (mCachedBackground) {
        // The cacheable layer is rendered into the texture before BeginDraw opens the frame
        // itself. If the target is refused, only this refresh is skipped.
        if (renderer->BeginRenderTarget(mCachedBackground, TRenderer::kRenderTargetOpaque)) {
            DrawLayer(TWindow::kDrawCacheable);
            renderer->EndRenderTarget();
        }
        if (!renderer->BeginDraw(false)) {
            // Refused: the frame is drawn at the next chance.
            mScreenDirty = true;
            return;
        }
        if (mScreen)
            mScreen->DoDraw(TWindow::kDrawAll);
        DrawLayer(TWindow::kDrawUncached);
    } else {
        if (!renderer->BeginDraw(false)) {
            mScreenDirty = true;
            return;
        }
        DrawLayer(TWindow::kDrawAll);
    }
    // Copied because drawing a window may change the overlay list.
    std::vector<TWindow*> overlays = mOverlayWindows;
    for (TWindow* window : overlays)
        window->DoDraw(TWindow::kDrawAll);
    if (mDebugOutline && mUnderPointer && mScreen) {
        TRect screen;
        mScreen->GetWindowRect(&screen);
        renderer->PushClippingRectangle(TURect(uint32_t(std::max(0, screen.left)), uint32_t(std::max(0, screen.top)),
                                               uint32_t(std::max(0, screen.right)), uint32_t(std::max(0, screen.bottom))));
        renderer->PushViewport(screen);
        TRect r;
        mUnderPointer->GetWindowRect(&r);
        const TColor yellow(1, 1, 0, 1);
        // Four bars 2 pixels thick along the inner edges: for a window at (10, 20, 110, 70) the
        // top bar is (10, 20, 110, 22).
        const TRect bars[4] = {TRect(r.left, r.top, r.right, r.top + 2), TRect(r.right - 2, r.top, r.right, r.bottom),
                               TRect(r.left, r.bottom - 2, r.right, r.bottom), TRect(r.left, r.top, r.left + 2, r.bottom)};
        for (const TRect& bar : bars) {
            // A bar wholly left of or above the origin is skipped, as its negative edge would turn
            // into a huge unsigned one.
            if (bar.right <= 0 || bar.bottom <= 0)
                continue;
            renderer->FillRect(TURect(uint32_t(std::max(0, bar.left)), uint32_t(std::max(0, bar.top)), uint32_t(bar.right),
                                      uint32_t(bar.bottom)),
                               yellow, boost::shared_ptr<TTexture>());
        }
        renderer->PopViewport();
        renderer->PopClippingRectangle();
    }
    renderer->EndDraw(true);
    ++mFramesDrawn;
    if (mFrameProbe.FrameEnd())
        mScreenDirty = true;
}

void TWindowManager::DrawLayer(int mode) {
    if (mStackChanged || mModalStack.empty())
        return;
    TWindow::EDrawMode drawMode = TWindow::EDrawMode(mode);
    if (mode == TWindow::kDrawUncached || mTopModalOnly) {
        if (TModalWindow* top = GetTopModalWindow())
            top->DoDraw(drawMode);
        return;
    }
    // From the topmost full-screen opaque modal (else the bottom) upward.
    auto start = std::prev(mModalStack.end());
    // The front of the list is the top, so this finds the uppermost modal that hides all below it.
    // With screen, a full-size opaque A and a small B, drawing starts at A and the screen is left
    // out. Only sizes are compared, not positions.
    for (auto it = mModalStack.begin(); it != mModalStack.end(); ++it) {
        TModalWindow* modal = *it;
        if (modal && (modal->GetFlags() & TWindow::kOpaque) && mScreen &&
            modal->GetWindowWidth() == mScreen->GetWindowWidth() &&
            modal->GetWindowHeight() == mScreen->GetWindowHeight()) {
            start = it;
            break;
        }
    }
    // Copied: a handler may pop a modal while it is drawn, which stops the loop.
    std::vector<TModalWindow*> order;
    // Stepping back through the list moves upward; the test comes before the decrement because
    // begin() must not be decremented.
    for (auto it = start;; --it) {
        order.push_back(*it);
        if (it == mModalStack.begin())
            break;
    }
    TModalWindow* top = GetTopModalWindow();
    for (TModalWindow* modal : order) {
        if (!modal)
            continue;
        // The top modal stays out of the cached layer; the uncached pass draws it.
        if (mode == TWindow::kDrawCacheable && modal == top)
            continue;
        modal->DoDraw(drawMode);
        if (mStackChanged)
            break;
    }
}
