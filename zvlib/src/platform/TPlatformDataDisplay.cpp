// TPlatformData: the window and its context, full screen, the cursor, the title, the browser.
#include "platform/TPlatformData.h"

#include "core/Log.h"
#include "files/TFile.h"
#include "host/THost.h"
#include "render/TGLDisplayHandler.h"
#include "render/TRenderer.h"
#include "render/TTexture.h"
#include "text/TZvMiniVecDraw.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// The built-in arrow cursor, generated at build time.
extern "C" const unsigned char zv_cursor_png[];
extern "C" const unsigned zv_cursor_png_size;

void TPlatformData::FatalDisplayError(const char* file, int line) {
    // Without a window and context nothing can be shown: there is no fallback.
    fprintf(stderr, "SDL error %s in file %s at line %d\n", mHost->LastError(), file, line);
    // exit does not return, so SetDisplay may carry on after its checks as if they had passed. The
    // parent process sees -2 as status 254.
    fflush(stderr);
    exit(-2);
}

void TPlatformData::SetDisplay(unsigned width, unsigned height, bool fullScreen) {
    // Taken before the window is made, since HasWindow() is true from then on. It later decides
    // whether to raise the window and centre the pointer.
    bool first = !mHost->HasWindow();
    if (first) {
        str title = mTitleSet ? mWindowTitle : GetProductName();
        if (!mHost->CreateWindow(int(width), int(height), title.c_str()))
            FatalDisplayError(__FILE__, __LINE__);
    }
    bool wasFullscreen = mFullscreen;
    mWidth = width;
    mHeight = height;
    bool ok;
    if (fullScreen) {
        ok = mHost->SetDesktopFullscreen();
        mDisplayCaptured = ok;
    } else {
        ok = mHost->SetWindowed(int(width), int(height));
        mDisplayCaptured = false;
    }
    // A refused switch keeps the old mode: a windowed program that asks for full screen and fails
    // still has mFullscreen false, and so is neither raised nor has its pointer moved below.
    mFullscreen = ok ? fullScreen : wasFullscreen;
    mHost->ShowWindow();
    // Raised when it first appears or enters full screen, never on idle calls.
    if (first || (mFullscreen && !wasFullscreen))
        mHost->RaiseWindow();
    if (first || mFullscreen != wasFullscreen) {
        // The centre is taken in window pixels, not logical ones: a 1920 by 1080 window puts the
        // pointer at 960, 540 whatever width and height were asked for.
        int w = 0, h = 0;
        mHost->WindowSize(&w, &h);
        mHost->WarpMouse(w / 2, h / 2);
    }
    // The system pointer is hidden only when something replaces it (a software cursor) or when
    // ShowCursor(false) asked for no pointer at all.
    if (mFullscreen && mHost->IsSystemCursorVisible() && IsMouseInContent() && (mSoftwareCursor || !mCursorShown))
        mHost->ShowSystemCursor(false);

    if (!mHost->MakeCurrent())
        FatalDisplayError(__FILE__, __LINE__);
    // The swap interval belongs to the current context, so this has to follow MakeCurrent. An
    // interval of 1 ties each buffer swap to the display's vertical refresh.
    mHost->SetSwapInterval(1);
    TRenderer* renderer = TRenderer::GetInstance();
    TGLDisplayHandler* display = renderer->GetDisplayHandler();
    // The display handler gets its way back to the window before it is told the size.
    display->SetHost(this);
    display->SetDisplay(width, height, fullScreen, false, false, false);

    // Done on the first call only. Each End call is paired with a Begin that succeeded, and the
    // cursor is switched off around the fill so that it is not part of this frame.
    if (!mFilledAtStartup) {
        mFilledAtStartup = true;
        ShowCursor(false);
        if (renderer->BeginDraw(false)) {
            if (renderer->Begin2d()) {
                renderer->FillRect(TURect(0, 0, width, height), TColor(0, 0, 0, 0), boost::shared_ptr<TTexture>());
                renderer->End2d();
            }
            renderer->EndDraw(true);
        }
        ShowCursor(true);
    }
    if (!mCursorInited) {
        // Set before the attempt, so a later SetDisplay does not try again. If no texture results,
        // mSoftwareCursor stays false and the system pointer remains in use.
        mCursorInited = true;
        TFile::AddMemoryFile(str("__systemcursor__.png"), const_cast<unsigned char*>(zv_cursor_png),
                             zv_cursor_png_size);
        // Only a context can draw the software cursor: without one the
        // system pointer stays.
        boost::shared_ptr<TTexture> cursor;
        if (display->HasContext())
            cursor = TTexture::GetSimple(str("__systemcursor__.png"));
        if (cursor)
            SetCursor(cursor, TPoint(1, 1), false);
    }
    renderer->PopClippingRectangle();
    renderer->SetClippingRectangle(TURect(0, 0, width, height));
    // Built once and kept across mode changes; it is made here because the context is current by
    // now.
    if (!mVecDraw) {
        mVecDraw = new TZvMiniVecDraw;
        mVecDraw->Calibrate();
    }
}

bool TPlatformData::SetFullscreen(bool fullScreen) {
    if (mHostReady)
        gyFlip = float(mHost->DisplayHeight());
    // The size in use is passed on unchanged, so only the mode differs. SetDisplay may keep the
    // old mode, which is why mFullscreen is compared again before the record is queued. The result
    // is true either way; IsFullscreen() tells the mode.
    unsigned width = 0, height = 0;
    bool current = false;
    GetDisplay(&width, &height, &current);
    if (current != fullScreen) {
        SetDisplay(width, height, fullScreen);
        // The game's preference follows a switch that happened.
        if (mFullscreen == fullScreen)
            AppendRecord(TEvent::kFullscreenChanged, 0, 0, 0);
    }
    return true;
}

void TPlatformData::SwapDisplayMode() {
    // Toggles what is on screen while mFullscreen keeps the player's choice. On minimising,
    // mDisplayCaptured goes from true to false and the window becomes windowed; on restoring, the
    // next call takes full screen again. Callers must therefore pair their calls, as QueueEvent
    // does with mAppHidden.
    if (!mFullscreen || !mHost->HasWindow())
        return;
    if (!mDisplayCaptured) {
        mDisplayCaptured = mHost->SetDesktopFullscreen();
        mHost->ShowWindow();
        mHost->RaiseWindow();
        if (mHost->IsSystemCursorVisible() && IsMouseInContent() && (mSoftwareCursor || !mCursorShown))
            mHost->ShowSystemCursor(false);
    } else {
        mHost->SetWindowed(int(mWidth), int(mHeight));
        mDisplayCaptured = false;
    }
}

void TPlatformData::GetDisplay(unsigned* width, unsigned* height, bool* fullScreen) const {
    // Kept here until the display back end keeps the display's size.
    if (width)
        *width = mWidth;
    if (height)
        *height = mHeight;
    if (fullScreen)
        *fullScreen = mFullscreen;
}

bool TPlatformData::MakeCurrent() {
    return mHost->MakeCurrent();
}

bool TPlatformData::WindowSize(int* width, int* height) {
    if (!mHost->HasWindow())
        return false;
    mHost->WindowSize(width, height);
    return true;
}

void TPlatformData::EndFrame(bool present) {
    if (present)
        mHost->SwapBuffers();
    // A frame that is not presented still counts in the rate log.
    LogFrameRate(Timer());
}

bool TPlatformData::IsCursorVisible() {
    return IsForeground() && mCursorShown && IsMouseInContent();
}

float TPlatformData::LogFrameRate(uint32_t t) {
    // The environment is asked once, at the first frame. Any value switches the log on, even an
    // empty one.
    if (mShowFPS < 0)
        mShowFPS = getenv("STAGECRAFT_SHOWFPS") != nullptr;
    if (!mShowFPS)
        return 0;
    mFrameTime[mFrameTimeIndex] = t;
    mFrameTimeIndex = (mFrameTimeIndex + 1) % 15;
    // A rate is considered only when the ring has just filled, so slot 0 holds the oldest stamp.
    // With frames 20 ms apart the span is 280 ms and the rate 14000 / 280 = 50. A full turn takes
    // 300 ms, so a line appears on every fourth one, the first past 1000 ms.
    if (mFrameTimeIndex != 0 || t - mLastTime <= 1000)
        return 0;
    uint32_t span = t - mFrameTime[0];
    if (span == 0)
        return 0;
    // Fifteen time stamps hold fourteen intervals.
    float rate = 14000.0f / float(span);
    mLastTime = t;
    WriteDbg("fps: %f", double(rate));
    return rate;
}

void TPlatformData::SetCursor(boost::shared_ptr<TTexture> image, TPoint hotSpot, bool flag) {
    if (flag || !image)
        return;
    // Set before the hiding, since from now on ShowCursor(true) leaves the system pointer hidden
    // inside the content.
    mSoftwareCursor = true;
    HideSystemCursorInContent();
    if (TGLDisplayHandler* display = TGLDisplayHandler::GetInstance())
        display->SetCursor(image, hotSpot, false);
}

void TPlatformData::HideSystemCursorInContent() {
    if (mHost->IsSystemCursorVisible() && IsMouseInContent())
        mHost->ShowSystemCursor(false);
}

void TPlatformData::ShowCursor(bool show) {
    mCursorShown = show;
    bool visible = mHost->IsSystemCursorVisible();
    bool inContent = IsMouseInContent();
    // Outside the content the system pointer is left visible even when hiding is asked for. Inside
    // it, showing brings it back only if no software cursor is installed.
    if (!show && visible && inContent)
        mHost->ShowSystemCursor(false);
    else if (show && !visible && (!inContent || !mSoftwareCursor))
        mHost->ShowSystemCursor(true);
}

bool TPlatformData::IsMouseInContent() {
    int x = 0, y = 0;
    if (!mHost->MousePosition(&x, &y))
        return false;
    return GetLetterbox().Contains(x, y);
}

TLetterbox TPlatformData::GetLetterbox() {
    // Computed afresh from the window's present size at each call, so a resize leaves no stale
    // mapping behind. Without a window the size is 0 by 0.
    int w = 0, h = 0;
    if (mHost->HasWindow())
        mHost->WindowSize(&w, &h);
    return TLetterbox::Fit(w, h, int32_t(mWidth), int32_t(mHeight));
}

void TPlatformData::SetWindowTitle(const char* title) {
    if (!title)
        return;
    // Kept for a window made later; the text goes to the toolkit as UTF-8.
    mWindowTitle = title;
    mTitleSet = true;
    if (mHost->HasWindow())
        mHost->SetTitle(title);
}

void TPlatformData::OpenBrowser(const char* address) {
    static const char* const kSchemes[] = {"http://", "https://", "mailto:"};
    if (!address)
        return;
    bool allowed = false;
    for (const char* scheme : kSchemes)
        allowed = allowed || strncasecmp(address, scheme, strlen(scheme)) == 0;
    // Control characters and DEL refuse the whole address. The cast matters where char is signed:
    // the UTF-8 byte 0xC3 would read as -61 and fail the test, but counts as 195 here.
    for (const char* p = address; allowed && *p; ++p)
        allowed = (unsigned char)*p >= 0x20 && *p != 0x7F;
    if (!allowed) {
        WriteDbg("OpenBrowser: refused an address that is not http, https or mailto");
        return;
    }
    if (!mHost->OpenURL(address))
        WriteDbg("OpenBrowser: the desktop could not open the address");
}

bool TPlatformData::GetViewPortScale(float* scale) const {
    if (scale)
        *scale = mViewPortScale;
    return false;
}
