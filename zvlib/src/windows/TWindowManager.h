// TWindowManager: the modal stack, focus, mouse capture, the message queue, event entry and frame drawing.
#pragma once
#include "core/ClassId.h"
#include "core/Math.h"
#include "core/str.h"
#include "script/TLuaBindings.h"
#include "windows/TFrameCpuProbe.h"
#include "windows/TWindowFactory.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <deque>
#include <list>
#include <vector>

class TWindow;
class TModalWindow;
class TScreen;
class TMessage;
class TTexture;
class TWindowLanguage;
class TWindowScript;
class TLuaFunction;
struct TEvent;

// One per program, owned by the host layer. Windows are deleted only at the
// start of an event (never while a handler of the current one runs), and a
// deleted window is never left as a target, focus or capture. Main thread only.
class TWindowManager {
public:
    // Offered every untargeted message before the focus window.
    class TMessageListener {
    public:
        virtual ~TMessageListener() {}
        // True when it consumed the message (the manager then deletes it).
        virtual bool OnMessage(TMessage* message) = 0;
    };
    class THoverHandler {
    public:
        virtual ~THoverHandler() {}
        virtual bool OnMouseHover(TWindow* window, const TPoint& point) = 0;
    };

    // At most one frame per this many milliseconds, in the foreground and in
    // the background; frames keep a 60 Hz cadence on top of that.
    static const uint32_t kFrameInterval = 12;
    static const uint32_t kBackgroundFrameInterval = 200;

    TWindowManager();
    virtual ~TWindowManager();
    TWindowManager(const TWindowManager&) = delete;
    TWindowManager& operator=(const TWindowManager&) = delete;

    // The platform's window manager; null before the platform exists.
    static TWindowManager* GetInstance();

    void InvalidateScreen() { mScreenDirty = true; }
    // Asks the window manager, when there is one, to redraw the screen.
    static void RedrawScreen();
    bool IsScreenDirty() const { return mScreenDirty; }

    // The script: the last receiver of messages, and the maker of windows.
    // GetScript gives it as the window script (ui/TWindowScript.h, which its
    // callers include); code below the window language takes GetLanguage.
    template <class Script = TWindowScript>
    Script* GetScript() const { return static_cast<Script*>(mScript); }
    TWindowLanguage* GetLanguage() const { return mScript; }
    // Records the script and hands it to the platform's task list, which owns
    // it from then on.
    void AttachWindowScript(TWindowLanguage* script);
    // Runs a Lua file whose windows become children of the given window.
    bool RunScript(TWindow* window, const char* file);
    bool EnableStringTable(bool enable);
    // A script type name for a window class id (0: a name without a class).
    void AddWindowType(str typeName, TClassId classId);
    const TWindowFactory& GetWindowTypes() const { return mWindowTypes; }
    void SetTopModalOnly(bool topOnly) { mTopModalOnly = topOnly; }

    // The modal stack: front is the top, the bottom is the screen.
    TModalWindow* GetTopModalWindow() const;
    TScreen* GetScreen() const { return mScreen; }
    void SetScreen(TScreen* screen);
    void PushModal(TModalWindow* modal);
    void _PopModal();
    // Closes the modal of that name or "%8x" id and every modal above it.
    void PopModal(str name);
    size_t GetModalCount() const { return mModalStack.size(); }

    // Messages: the queue owns what is posted; delivery takes it over.
    void PostWindowMessage(TMessage* message);
    void DispatchMessages();
    void DispatchWindowMessage(TMessage* message);
    void OnScriptMessage(TMessage* message, TLuaFunction* command);
    size_t GetQueuedMessageCount() const { return mMessages.size(); }
    const std::deque<TMessage*>& GetQueuedMessages() const { return mMessages; }
    // The manager owns the listener from now on.
    void AddMessageListener(TMessageListener* listener);

    // Focus, capture, the window under the pointer.
    TWindow* GetFocusWindow() const { return mFocus; }
    // Sets the focus and calls the new window's OnSetFocus(previous).
    void SetFocusWindow(TWindow* window);
    TWindow* GetWindowUnderPointer() const { return mUnderPointer; }
    void AddMouseListener(TWindow* window);
    void RemoveMouseListener(TWindow* window);
    bool OnMouseHover(TWindow* window, const TPoint& point);
    // The manager owns the handler from now on (null removes it).
    void SetHoverHandler(THoverHandler* handler);

    // Deferred deletion. The caller orphans the window first.
    void SafeDestroyWindow(TWindow* window);
    void ClearDestroyedWindows();
    void OnDestroyWindow(TWindow* window);

    // The event entry and the frame.
    void HandleEvent(TEvent* event);
    void DrawStack();
    void DrawLayer(int mode);
    // Frames drawn and presented so far.
    uint32_t GetFrameCount() const { return mFramesDrawn; }
    // True while STAGECRAFT_FRAMECPU's probe redraws and times frames.
    bool IsFrameProbeRunning() const { return mFrameProbe.Active(); }
    // Milliseconds from now until the pacing lets a frame be drawn (0: now).
    int32_t TimeUntilFrame(uint32_t now) const;
    // Milliseconds until a frame event has work here: a frame to draw while
    // the screen is invalid, messages to deliver, a task of the top modal;
    // TTask::kNotDue when none. Work due on every pass (animations, queued
    // messages) is due in pass milliseconds, the pump's own cadence. Whatever
    // the manager schedules by time must be answered here, or it waits for
    // the next input.
    int32_t TimeUntilDue(uint32_t now, int32_t pass) const;

    // Drawing extras nothing in the program installs.
    void SetCachedBackground(boost::shared_ptr<TTexture> target) { mCachedBackground = target; }
    boost::shared_ptr<TTexture> GetCachedBackground() const { return mCachedBackground; }
    // The manager owns the window from now on.
    void AdoptOverlayWindow(TWindow* window);
    void SetDebugOutline(bool on) { mDebugOutline = on; }

private:
    // Whether the frame pacing lets a frame be drawn at time now; records it.
    bool FrameDue(uint32_t now);
    void ClearMessageTargets(TWindow* window);

    boost::shared_ptr<TTexture> mCachedBackground;
    TScreen* mScreen = nullptr;
    bool mStackChanged = false;
    uint32_t mLastFrameTime = 0;
    bool mFrameDrawnOnce = false;
    uint32_t mPaceOrigin = 0;     // time of the frame the 60 Hz cadence counts from
    uint32_t mPaceFrames = 0;     // frames since then
    uint32_t mFramesDrawn = 0;
    TFrameCpuProbe mFrameProbe;
    std::list<TModalWindow*> mModalStack;
    std::vector<TWindow*> mDestroyList;
    std::vector<TWindow*> mOverlayWindows;
    bool mTopModalOnly = false;
    bool mScreenDirty = true;
    bool mDebugOutline = false;
    TWindow* mUnderPointer = nullptr;
    std::list<TWindow*> mMouseListeners;
    TWindow* mFocus = nullptr;
    TWindowLanguage* mScript = nullptr;
    std::deque<TMessage*> mMessages;
    std::vector<TMessageListener*> mMessageListeners;
    THoverHandler* mHoverHandler = nullptr;
    TWindowFactory mWindowTypes;
    int mEventDepth = 0;
    bool mShuttingDown = false;
    TLuaBindings mBindings;
};
