// TSdlHost: SDL2 window, OpenGL context, event conversion, cursor and URL opening.
#include "host/TSdlHost.h"

#include "core/Timer.h"

#include <SDL.h>

#include <cstring>

namespace {

// Runs one SDL2 window with its OpenGL context and turns SDL's event queue into THostEvent
// records. Start comes first, because it initialises SDL and registers the two private event
// types; CreateWindow then makes the hidden window and its context. Events leave through WaitEvent
// or TakeFollowingText, and both pass them through Translate, which maps key codes with HostKey.
// Wake and PostEvent push markers into the same SDL queue, so what they send keeps its place among
// real input.
int32_t HostKey(SDL_Keycode sym) {
    if (sym >= 0 && sym < 128)
        return sym;  // SDL names these keys by their ASCII code
    // Keys that stand for no character have SDL codes with bit 30 set, so they miss the ASCII test
    // and are matched by name. Keypad digits and operators become the plain character (keypad 5
    // gives '5'), while keypad Enter keeps a code of its own.
    switch (sym) {
    case SDLK_KP_ENTER: return kHostKeyKeypadEnter;
    case SDLK_KP_0: return '0';
    case SDLK_KP_1: return '1';
    case SDLK_KP_2: return '2';
    case SDLK_KP_3: return '3';
    case SDLK_KP_4: return '4';
    case SDLK_KP_5: return '5';
    case SDLK_KP_6: return '6';
    case SDLK_KP_7: return '7';
    case SDLK_KP_8: return '8';
    case SDLK_KP_9: return '9';
    case SDLK_KP_PERIOD: return '.';
    case SDLK_KP_DIVIDE: return '/';
    case SDLK_KP_MULTIPLY: return '*';
    case SDLK_KP_MINUS: return '-';
    case SDLK_KP_PLUS: return '+';
    case SDLK_KP_EQUALS: return '=';
    case SDLK_LEFT: return kHostKeyLeft;
    case SDLK_RIGHT: return kHostKeyRight;
    case SDLK_UP: return kHostKeyUp;
    case SDLK_DOWN: return kHostKeyDown;
    case SDLK_HOME: return kHostKeyHome;
    case SDLK_END: return kHostKeyEnd;
    case SDLK_PAGEUP: return kHostKeyPageUp;
    case SDLK_PAGEDOWN: return kHostKeyPageDown;
    case SDLK_INSERT:
    case SDLK_HELP: return kHostKeyHelp;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return kHostKeyShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return kHostKeyControl;
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_MODE: return kHostKeyAlt;
    case SDLK_LGUI:
    case SDLK_RGUI: return kHostKeyGui;
    case SDLK_CAPSLOCK: return kHostKeyCapsLock;
    default: break;
    }
    // SDL's codes for F13 to F24 do not follow on from F12, so one range would take in unrelated
    // keys. The function keys share one host code; the scancode stored by Translate still tells
    // them apart.
    if ((sym >= SDLK_F1 && sym <= SDLK_F12) || (sym >= SDLK_F13 && sym <= SDLK_F24))
        return kHostKeyFunction;
    // Characters beyond ASCII end here too, such as a key whose SDL code is 233.
    return kHostKeyOther;
}

}  // namespace

TSdlHost::TSdlHost() {}

// Goes in reverse order of creation: the context needs its window, and both need SDL running. The
// null and mStarted tests let it follow a Start or CreateWindow that failed half-way.
TSdlHost::~TSdlHost() {
    if (mContext)
        SDL_GL_DeleteContext(mContext);
    if (mWindow)
        SDL_DestroyWindow(mWindow);
    if (mStarted)
        SDL_Quit();
}

// Must run straight after the failed call, since a later SDL error would replace the text that
// SDL_GetError returns.
void TSdlHost::Fail(const char* what) {
    mError = what;
    mError += ": ";
    mError += SDL_GetError();
}

bool TSdlHost::Start() {
    // A full-screen program hides itself when it loses the focus (the host
    // layer does that), so SDL must not minimise it a second time.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Fail("SDL_Init");
        return false;
    }
    mStarted = true;
    // SDL hands out consecutive numbers, so one call gives both types: the first for posted
    // events, the next for Wake. If none are left both stay 0, and Wake and the posted records are
    // then dropped silently.
    mCommandEvent = SDL_RegisterEvents(2);
    if (mCommandEvent == uint32_t(-1))
        mCommandEvent = 0;
    else
        mWakeEvent = mCommandEvent + 1;
    return true;
}

// The result is true for every SDL event, even one with no host meaning; the caller then gets a
// default-constructed record and must be ready to pass over it.
bool TSdlHost::Translate(const SDL_Event& in, THostEvent* out) {
    *out = THostEvent();
    switch (in.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out->kind = in.type == SDL_KEYDOWN ? THostEvent::kKeyDown : THostEvent::kKeyUp;
        out->key = HostKey(in.key.keysym.sym);
        out->scancode = in.key.keysym.scancode;
        out->repeat = in.key.repeat != 0;
        break;
    case SDL_TEXTINPUT:
        out->kind = THostEvent::kText;
        {
            // One byte is held back for the closing zero, so longer text is cut to fit the record.
            size_t n = strnlen(in.text.text, sizeof(out->text) - 1);
            memcpy(out->text, in.text.text, n);
            out->text[n] = 0;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out->kind = in.type == SDL_MOUSEBUTTONDOWN ? THostEvent::kMouseDown : THostEvent::kMouseUp;
        out->button = in.button.button;
        out->x = in.button.x;
        out->y = in.button.y;
        break;
    case SDL_MOUSEMOTION:
        out->kind = THostEvent::kMouseMove;
        out->x = in.motion.x;
        out->y = in.motion.y;
        out->buttons = in.motion.state;
        break;
    case SDL_MOUSEWHEEL: {
        out->kind = THostEvent::kWheel;
        // With a flipped ("natural") scroll direction SDL reports the opposite sign; multiplying
        // by -1 undoes that, so a flipped y of -1 comes out as 1.
        int sign = in.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        out->wheelX = in.wheel.x * sign;
        out->wheelY = in.wheel.y * sign;
        out->x = in.wheel.mouseX;
        out->y = in.wheel.mouseY;
        break;
    }
    case SDL_WINDOWEVENT:
        // Events of another window, or any that arrive before the window exists, leave the default
        // record.
        if (!mWindow || in.window.windowID != SDL_GetWindowID(mWindow))
            break;
        switch (in.window.event) {
        case SDL_WINDOWEVENT_ENTER: out->kind = THostEvent::kMouseEnter; break;
        case SDL_WINDOWEVENT_LEAVE: out->kind = THostEvent::kMouseLeave; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: out->kind = THostEvent::kFocusGained; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: out->kind = THostEvent::kFocusLost; break;
        case SDL_WINDOWEVENT_MINIMIZED: out->kind = THostEvent::kMinimized; break;
        case SDL_WINDOWEVENT_RESTORED: out->kind = THostEvent::kRestored; break;
        // A move is reported as kResized too, so the receiver cannot take that kind as proof of a
        // new size.
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: out->kind = THostEvent::kResized; break;
        case SDL_WINDOWEVENT_CLOSE: out->kind = THostEvent::kWindowClose; break;
        default: break;
        }
        break;
    case SDL_QUIT:
        out->kind = THostEvent::kQuit;
        break;
    default:
        if (in.type == mWakeEvent && mWakeEvent != 0) {
            // The flag drops as the event is taken out, before the caller acts on it, so a Wake
            // that comes during the handling queues a fresh event.
            mWakePending = false;
            out->kind = THostEvent::kWake;
        } else if (in.type == mCommandEvent && mCommandEvent != 0 && !mPosted.empty()) {
            *out = mPosted.front();
            mPosted.pop_front();
        }
        break;
    }
    return true;
}

// False means that the time ran out or, when waiting for ever, that SDL reported an error. A
// time-out of 0 polls the queue once.
bool TSdlHost::WaitEvent(THostEvent* event, uint32_t timeoutMs) {
    SDL_Event e;
    if (timeoutMs == kWaitForever)
        return SDL_WaitEvent(&e) && Translate(e, event);
    // SDL blocks on the display connection until an event or the time-out;
    // it counts milliseconds on its own clock and may end a wait a little
    // early, so the rest is waited for here.
    uint32_t deadline = ZvTimer() + timeoutMs;
    // The time is kept signed, so a time-out above 2147483647 ms other than kWaitForever turns
    // negative and only polls.
    int32_t left = int32_t(timeoutMs);
    for (;;) {
        if (SDL_WaitEventTimeout(&e, left > 0 ? int(left) : 0))
            return Translate(e, event);
        // The unsigned subtraction stays right when the timer wraps: a deadline of 16 seen at
        // 4294967280 leaves 32 ms. If a 10 ms wait ends after 9, the loop waits for the last one.
        left = int32_t(deadline - ZvTimer());
        if (left <= 0)
            return false;
    }
}

void TSdlHost::Wake() {
    // The exchange lets just one caller push until Translate clears the flag, however many threads
    // call at once. mWakeEvent itself is a plain field, so Start must be done before other threads
    // call this.
    if (mWakeEvent == 0 || mWakePending.exchange(true))
        return;
    SDL_Event e;
    SDL_zero(e);
    e.type = mWakeEvent;
    // Without this reset a failed push would leave the flag set, and every later Wake would return
    // without queuing anything.
    if (SDL_PushEvent(&e) != 1)
        mWakePending = false;
}

// Takes a text event only if it is the very next one in the queue. It neither waits nor asks the
// system for new input, and any other event at the head stays where it is.
bool TSdlHost::TakeFollowingText(THostEvent* text) {
    SDL_Event e;
    if (SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1 || e.type != SDL_TEXTINPUT)
        return false;
    // The head was just seen to be text, so the first event of this type is that same one.
    if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) != 1)
        return false;
    return Translate(e, text);
}

// mPosted has no lock, unlike the atomic wake flag, so this must run on the thread that calls
// WaitEvent.
void TSdlHost::PostEvent(const THostEvent& event) {
    if (event.kind == THostEvent::kWindowClose && mWindow) {
        // The very event the window manager sends when the user closes the window.
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        e.window.windowID = SDL_GetWindowID(mWindow);
        SDL_PushEvent(&e);
        return;
    }
    if (mCommandEvent == 0)
        return;
    // The SDL event only marks the place in the queue; the record itself
    // stays here, so nothing is lost or leaked when SDL drops its queue.
    SDL_Event e;
    SDL_zero(e);
    e.type = mCommandEvent;
    // The record is stored only when its marker got into the queue. Translate takes one record
    // from the front per marker, so the two must stay paired and in order.
    if (SDL_PushEvent(&e) == 1)
        mPosted.push_back(event);
}

// Left and right keys count alike, and Alt is reported as kModOption. The GUI key and Caps Lock
// set no bit.
uint32_t TSdlHost::Modifiers() {
    SDL_Keymod mod = SDL_GetModState();
    uint32_t bits = 0;
    if (mod & KMOD_SHIFT)
        bits |= THostEvent::kModShift;
    if (mod & KMOD_CTRL)
        bits |= THostEvent::kModControl;
    if (mod & KMOD_ALT)
        bits |= THostEvent::kModOption;
    return bits;
}

// x and y are written even when the result is false, which means that the mouse is not over this
// window.
bool TSdlHost::MousePosition(int* x, int* y) {
    SDL_GetMouseState(x, y);
    return mWindow && SDL_GetMouseFocus() == mWindow;
}

void TSdlHost::WarpMouse(int x, int y) {
    if (mWindow)
        SDL_WarpMouseInWindow(mWindow, x, y);
}

void TSdlHost::ShowSystemCursor(bool show) {
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool TSdlHost::IsSystemCursorVisible() {
    return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

void TSdlHost::SetArrowCursor() {
    SDL_SetCursor(SDL_GetDefaultCursor());
}

// Call it once: a second call would overwrite the handles that the destructor frees. The window
// starts hidden and needs ShowWindow. If only the context fails, the window stays until the
// destructor and MakeCurrent refuses.
bool TSdlHost::CreateWindow(int width, int height, const char* titleUtf8) {
    // The context's attributes must be set before the window exists.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    // Frames are drawn off screen (with their own depth) and copied in as one
    // quad, so the window's buffers need no depth of their own.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    mWindow = SDL_CreateWindow(titleUtf8, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!mWindow) {
        Fail("SDL_CreateWindow");
        return false;
    }
    mContext = SDL_GL_CreateContext(mWindow);
    if (!mContext) {
        Fail("SDL_GL_CreateContext");
        return false;
    }
    return true;
}

bool TSdlHost::SetWindowed(int width, int height) {
    if (!mWindow)
        return false;
    // Desktop full screen includes this flag's bit, so the test catches that mode as well. Full
    // screen is left first, as the size and position set below are those of a normal window.
    if (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN) {
        if (SDL_SetWindowFullscreen(mWindow, 0) != 0) {
            Fail("SDL_SetWindowFullscreen");
            return false;
        }
    }
    SDL_SetWindowSize(mWindow, width, height);
    // Centring comes after the resize because it is worked out from the window's current size.
    SDL_SetWindowPosition(mWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    return true;
}

// Covers the desktop at its present resolution instead of switching the display mode.
bool TSdlHost::SetDesktopFullscreen() {
    if (!mWindow)
        return false;
    if (SDL_SetWindowFullscreen(mWindow, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Fail("SDL_SetWindowFullscreen");
        return false;
    }
    return true;
}

void TSdlHost::ShowWindow() {
    if (mWindow)
        SDL_ShowWindow(mWindow);
}

void TSdlHost::RaiseWindow() {
    if (mWindow)
        SDL_RaiseWindow(mWindow);
}

void TSdlHost::MinimizeWindow() {
    if (mWindow)
        SDL_MinimizeWindow(mWindow);
}

// Gives 0 by 0 while there is no window.
void TSdlHost::WindowSize(int* width, int* height) {
    *width = 0;
    *height = 0;
    if (mWindow)
        SDL_GetWindowSize(mWindow, width, height);
}

void TSdlHost::SetTitle(const char* titleUtf8) {
    if (mWindow)
        SDL_SetWindowTitle(mWindow, titleUtf8);
}

bool TSdlHost::MakeCurrent() {
    if (!mWindow || !mContext)
        return false;
    if (SDL_GL_MakeCurrent(mWindow, mContext) != 0) {
        Fail("SDL_GL_MakeCurrent");
        return false;
    }
    return true;
}

void TSdlHost::SetSwapInterval(int interval) {
    // Refused where the driver cannot wait for the display; the renderer then
    // paces frames by the timer.
    SDL_GL_SetSwapInterval(interval);
}

void TSdlHost::SwapBuffers() {
    if (mWindow)
        SDL_GL_SwapWindow(mWindow);
}

// Asks about display 0 whatever display the window is on; 0 means that the height is unknown.
int TSdlHost::DisplayHeight() {
    SDL_DisplayMode mode;
    if (!mStarted || SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return 0;
    return mode.h;
}

bool TSdlHost::OpenURL(const char* address) {
    return SDL_OpenURL(address) == 0;
}
