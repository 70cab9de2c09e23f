// TPlatformData: the engine's spine over the host: window, context, events, cursor, folders and the managers.
#pragma once
#include "core/Math.h"
#include "core/TRandom.h"
#include "core/str.h"
#include "host/TLetterbox.h"
#include "platform/TEvent.h"
#include "platform/ZentroviaExec.h"
#include "render/TDisplayHost.h"
#include "tasks/TTaskList.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <memory>
#include <vector>

class THost;
class THeadlessHost;
struct THostEvent;
class TWindowManager;
class TAssetManager;
class TSoundManager;
class TStringTable;
class TZvMiniVecDraw;
class TFontData;
class TTexture;

// The main display's height, taken once the host has started and refreshed by
// SetFullscreen; the movie window flips vertical coordinates with it.
extern float gyFlip;

// One per process, made by the engine entry and owned by TPlatform, which
// reaches it for everything host-specific. Its constructor must not reach
// TPlatform: the facade does not exist yet. Main thread only.
class TPlatformData : public TDisplayHost {
public:
    enum EHostKind { kHostSdl, kHostHeadless };

    // Work due on every pass runs at most this often (a 60 Hz frame, rounded up).
    static constexpr uint32_t kPassInterval = 17;
    // The background's idle work comes this much later at every pass, up to
    // the most.
    static constexpr uint32_t kBackgroundStep = 10;
    static constexpr uint32_t kBackgroundMost = 1000;

    // The logical screen of this host, whatever the window's size.
    static const unsigned kLogicalWidth = 800;
    static const unsigned kLogicalHeight = 600;

    TPlatformData(int argc, char** argv, bool flag, EHostKind kind = kHostSdl);
    ~TPlatformData() override;
    TPlatformData(const TPlatformData&) = delete;
    TPlatformData& operator=(const TPlatformData&) = delete;

    // False when the toolkit could not start; HostError() says why.
    bool IsHostReady() const { return mHostReady; }
    const char* HostError() const;
    // The headless host behind this layer, or null for the SDL form.
    THeadlessHost* Headless() const { return mHeadless; }

    void Init() {}
    str GetProductName() const;
    str GetVersion() const { return mVersion; }
    // Posts the host command 'new ', which comes back as a frame event.
    void CreateApplicationWindow();
    // Appends an event to the host's own queue, as the toolkit would deliver
    // it (a window close request from tools and tests, for instance).
    void PostHostEvent(const THostEvent& event);

    // Events and the pump (TPlatformDataEvents.cpp). GetEvent gives the
    // oldest event; with none queued it sleeps in the host until an event
    // arrives or something is due (TimeUntilDue), then runs the idle work
    // and gives a frame event.
    void GetEvent(TEvent* event);
    // Milliseconds from now until the idle work has something to do: a
    // platform task, the window manager's frame or tasks, a sound's end, a
    // running HTTP transfer; TTask::kNotDue when only an event can bring work.
    // Work due on every pass waits kPassInterval from the last idle work.
    int32_t TimeUntilDue(uint32_t now) const;
    // Ends the host's wait from any thread (the audio thread as a sound ends).
    static void WakeFromAnyThread(void* platformData);
    // Translates one host event into records on the queue (at least one).
    void QueueEvent(const THostEvent& event);
    void Exit(int);
    bool IsForeground() const { return mForeground; }

    // Display, window and cursor (TPlatformDataDisplay.cpp).
    void SetDisplay(unsigned width, unsigned height, bool fullScreen);
    bool SetFullscreen(bool fullScreen);
    void SwapDisplayMode();
    bool IsFullscreen() const override { return mFullscreen; }
    void GetDisplay(unsigned* width, unsigned* height, bool* fullScreen) const;
    // The display back end's view of the window (TDisplayHost).
    bool MakeCurrent() override;
    bool WindowSize(int* width, int* height) override;
    void EndFrame(bool present) override;
    bool IsCursorVisible() override;
    void PointerLogical(int32_t* x, int32_t* y) override { MousePositionLogical(x, y); }
    uint32_t Timer() const;
    // With an image and the flag clear: the image becomes the software cursor
    // (drawn by the display back end) and the system cursor is hidden over the
    // view-port. Otherwise nothing changes.
    void SetCursor(boost::shared_ptr<TTexture> image, TPoint hotSpot, bool flag);
    void ShowCursor(bool show);
    // The system-cursor half of SetCursor: hidden while the pointer is over the
    // view-port, where the back end draws the software cursor.
    void HideSystemCursorInContent();
    bool IsMouseInContent();
    void BuildMouseTracker() {}
    void SetWindowTitle(const char* title);
    void OpenBrowser(const char* address);
    bool GetViewPortScale(float* scale) const;
    bool GetDisplayReady() const { return true; }
    int32_t GetCursorMode() const { return mCursorMode; }
    // Where the logical screen sits in the window now.
    TLetterbox GetLetterbox();
    // The pointer in logical coordinates (the software cursor follows it).
    void MousePositionLogical(int32_t* x, int32_t* y);
    // Moves the pointer to a logical point, through the letterbox backwards;
    // the toolkit reports the move as a player's would be. Tools and tests
    // that drive the program use it with the events they post.
    void WarpMouse(int32_t x, int32_t y);

    // The frame-rate log of EndFrame, exposed for its own test: records one
    // frame at time t and returns the rate written, or 0 when none was.
    float LogFrameRate(uint32_t t);

    // Fields, in the order the engine builds them.
    TRandom mRandom;
    TGameStart mStartFunction = nullptr;
    str mCommandLine;
    bool mQuit = false;
    bool mForeground = true;
    str mUserDir;
    str mCommonDir;
    str mDesktopDir;
    str mVersion;
    TTaskList mTaskList;
    TFontData* mFontData = nullptr;  // released before the context, like every GL user
    TZvMiniVecDraw* mVecDraw = nullptr;
    TWindowManager* mWindowManager = nullptr;
    TAssetManager* mAssetManager = nullptr;
    TSoundManager* mSoundManager = nullptr;
    TStringTable* mStringTable = nullptr;
    float mViewPortScale = 1.0f;
    std::vector<TEvent> mEventQueue;
    bool mCursorShown = true;
    bool mFullscreen = false;
    bool mDisplayCaptured = false;  // full screen is on now (off while hidden)
    int32_t mCursorMode = 0;

    // Screen invalidations asked for by mouse moves and drags.
    uint32_t mScreenInvalidations = 0;

private:
    void AppendRecord(int32_t type, int32_t code, int32_t x, int32_t y);
    TEvent DefaultRecord();
    void WindowToLogical(int32_t wx, int32_t wy, int32_t* lx, int32_t* ly);
    void TranslateKeyDown(const THostEvent& event, TEvent record);
    void TranslateKeyUp(const THostEvent& event, TEvent record);
    void TranslateText(const THostEvent& event, TEvent record);
    void TranslateMouse(const THostEvent& event, TEvent record);
    void Activate(TEvent record, bool active);
    void PauseSounds(bool pause);
    void InvalidateScreen();
    void IdleWork(TEvent* event);
    // How long the host may wait now for an event (THost::kWaitForever).
    uint32_t IdleWait();
    void FatalDisplayError(const char* file, int line);
    void FindFolders();

    std::unique_ptr<THost> mHost;
    THeadlessHost* mHeadless = nullptr;
    bool mHostReady = false;
    bool mHostStarted = false;
    bool mCurlStarted = false;

    // The pump and its translation.
    uint32_t mSleepTime = 0;   // the background's last step after idle work
    uint32_t mLastIdle = 0;    // when the idle work last ran (or the program left the foreground)
    bool mQuitSent = false;
    bool mAppHidden = false;
    std::map<int32_t, int32_t> mKeysDown;  // key identity -> the code its key-down gave

    // Display.
    unsigned mWidth = kLogicalWidth;
    unsigned mHeight = kLogicalHeight;
    str mWindowTitle;
    bool mTitleSet = false;
    bool mFilledAtStartup = false;
    bool mCursorInited = false;
    // A software cursor is installed: until then the system cursor stays in
    // the content too, so the pointer never vanishes.
    bool mSoftwareCursor = false;

    // Frame-rate log.
    int mShowFPS = -1;  // undecided
    uint32_t mFrameTime[15] = {};
    unsigned mFrameTimeIndex = 0;
    uint32_t mLastTime = 0;
};
