// TPlatformData: host events translated into TEvent records, and the event pump.
#include "platform/TPlatformData.h"

#include "core/Timer.h"
#include "host/THost.h"
#include "host/THostEvent.h"
#include "net/THttpData.h"
#include "platform/TPlatform.h"
#include "sound/TSoundManager.h"
#include "windows/TWindowManager.h"

#include <algorithm>
#include <cctype>
#include <vector>

// The host's modifier bits pass into TEvent records unchanged.
static_assert(uint32_t(THostEvent::kModShift) == uint32_t(TEvent::kShift) &&
                  uint32_t(THostEvent::kModControl) == uint32_t(TEvent::kControl) &&
                  uint32_t(THostEvent::kModOption) == uint32_t(TEvent::kOption),
              "host and event modifier bits agree");

namespace {

const int32_t kSecondaryUp = TPlatform::kSecondaryButtonUp;
const int32_t kSecondaryDown = TPlatform::kSecondaryButtonDown;
const int32_t kTertiaryUp = TPlatform::kTertiaryButtonUp;
const int32_t kTertiaryDown = TPlatform::kTertiaryButtonDown;
const int32_t kWheelHorizontal = TPlatform::kWheelHorizontal;
const int32_t kWheelHorizontalNegative = TPlatform::kWheelHorizontalNegative;
const int32_t kWheelVertical = TPlatform::kWheelVertical;
const int32_t kWheelVerticalNegative = TPlatform::kWheelVerticalNegative;

// The 8-bit character of a key for which the toolkit sends no text (named
// keys, and letters typed with Control); 0 when the key has none.
uint8_t KeyCharacter(int32_t key, uint32_t modifiers) {
    // Below 128 the key value is the character itself. Shift changes letters only: 'a' (97)
    // becomes 97 - 97 + 65 = 65, while '1' stays '1', because what Shift makes of other keys
    // depends on the keyboard layout.
    if (key > 0 && key < 128) {
        if (key >= 'a' && key <= 'z' && (modifiers & TEvent::kShift))
            return uint8_t(key - 'a' + 'A');
        return uint8_t(key);
    }
    switch (key) {
    case kHostKeyKeypadEnter: return 13;
    case kHostKeyLeft: return 28;
    case kHostKeyRight: return 29;
    case kHostKeyUp: return 30;
    case kHostKeyDown: return 31;
    case kHostKeyHome: return 1;
    case kHostKeyEnd: return 4;
    case kHostKeyPageUp: return 11;
    case kHostKeyPageDown: return 12;
    case kHostKeyHelp: return 5;
    case kHostKeyFunction: return 16;
    default: return 0;  // modifier keys and keys without a code
    }
}

// UTF-8 text as 8-bit (Latin-1) characters; what does not fit, and malformed
// bytes, are dropped.
std::vector<uint8_t> TextCharacters(const char* text, size_t size) {
    std::vector<uint8_t> out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = p + size;
    // Ends at the first null byte or at size, whichever comes first, so callers can pass the whole
    // fixed array.
    while (p < end && *p) {
        unsigned c = *p;
        if (c < 0x80) {
            out.push_back(uint8_t(c));
            ++p;
            continue;
        }
        // The lead byte tells how many continuation bytes follow. A byte from 0x80 to 0xBF cannot
        // lead, gives -1 and is skipped alone.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
        if (extra < 0) {
            ++p;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F for one extra byte, 0x0F for two, 0x07 for
        // three. For C3 A9, 0xC3 gives 3, and (3 << 6) | 0x29 is 0xE9, which fits.
        unsigned code = c & (0x3F >> extra);
        const unsigned char* q = p + 1;
        bool ok = true;
        for (int i = 0; i < extra; ++i, ++q) {
            if (q >= end || (*q & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            code = (code << 6) | (*q & 0x3F);
        }
        // After a broken sequence q stands on the byte that broke it, which is then read as a
        // possible start: in C3 41 the 'A' survives.
        p = q;
        // The lower bound drops overlong forms: C1 81 decodes to 0x41, which should have been one
        // byte. The upper one drops what Latin-1 lacks, such as 0x20AC.
        if (ok && code >= 0x80 && code <= 0xFF)
            out.push_back(uint8_t(code));
    }
    return out;
}

// Host codes are 8-bit and reach the engine widened with sign.
int32_t Widen(uint8_t c) {
    // 0xE9 becomes -23, so codes above 127 reach the records as negative numbers; comparisons with
    // them must be widened in the same way.
    return int32_t(int8_t(c));
}

uint8_t Upper(uint8_t c) {
    return uint8_t(toupper(c));
}

int32_t KeyIdentity(const THostEvent& event) {
    // The scan code names the physical key, which stays the same if a modifier changes between
    // press and release. The added bit keeps it apart from small key values: scan code 4 gives
    // 0x100004, key value 4 stays 4.
    return event.scancode != 0 ? (event.scancode | 0x100000) : event.key;
}

}  // namespace

TEvent TPlatformData::DefaultRecord() {
    TEvent record;
    // A frame event is the fallback: translators that find nothing to report queue this record
    // unchanged, so each host event still yields one.
    record.type = TEvent::kFrame;
    record.modifiers = mHost->Modifiers();
    return record;
}

void TPlatformData::AppendRecord(int32_t type, int32_t code, int32_t x, int32_t y) {
    TEvent record;
    record.type = type;
    record.code = code;
    record.x = x;
    record.y = y;
    record.modifiers = mHost->Modifiers();
    mEventQueue.push_back(record);
}

void TPlatformData::WindowToLogical(int32_t wx, int32_t wy, int32_t* lx, int32_t* ly) {
    GetLetterbox().ToLogical(wx, wy, lx, ly);
}

void TPlatformData::MousePositionLogical(int32_t* x, int32_t* y) {
    int wx = 0, wy = 0;
    mHost->MousePosition(&wx, &wy);
    WindowToLogical(wx, wy, x, y);
}

void TPlatformData::WarpMouse(int32_t x, int32_t y) {
    int32_t wx = 0, wy = 0;
    GetLetterbox().ToWindow(x, y, &wx, &wy);
    mHost->WarpMouse(wx, wy);
}

void TPlatformData::Exit(int) {
    // Only a flag: the program goes on until GetEvent turns it into a quit event. The status is
    // not used.
    mQuit = true;
}

void TPlatformData::PauseSounds(bool pause) {
    // The sound manager may not exist, since this constructor does not make one.
    if (mSoundManager)
        mSoundManager->PauseAllSounds(pause, -1);
}

void TPlatformData::InvalidateScreen() {
    ++mScreenInvalidations;
    if (mWindowManager)
        mWindowManager->InvalidateScreen();
}

void TPlatformData::GetEvent(TEvent* event) {
    // Quit goes ahead of anything still queued and is given once; later calls go on with the queue
    // and the host as before.
    if (mQuit && !mQuitSent) {
        mQuitSent = true;
        *event = DefaultRecord();
        event->type = TEvent::kQuit;
        return;
    }
    if (mEventQueue.empty()) {
        THostEvent host;
        // A timeout and a wake-up both lead to the idle work, which is how a wake from the audio
        // thread gets its sound notifications handled.
        if (!mHost->WaitEvent(&host, IdleWait()) || host.kind == THostEvent::kWake) {
            IdleWork(event);
            return;
        }
        // This must add at least one record, because back() on an empty vector is undefined.
        QueueEvent(host);
    }
    *event = mEventQueue.back();
    // Records leave from the back, so the one appended last is handed out first. The translators
    // therefore append in reverse of the order they want. The host is asked again only when the
    // queue is empty, so records of one host event are not mixed with those of the next.
    mEventQueue.pop_back();
}

void TPlatformData::WakeFromAnyThread(void* platformData) {
    // Just the host's Wake is called here; the other members belong to the main thread and are not
    // touched.
    static_cast<TPlatformData*>(platformData)->mHost->Wake();
}

int32_t TPlatformData::TimeUntilDue(uint32_t now) const {
    int32_t due = TTask::kNotDue;
    // Keeps the smallest time offered. A negative one means nothing is due and is passed over: 5,
    // -1 and 3 leave 3.
    auto take = [&due](int32_t t) {
        if (t >= 0 && (due < 0 || t < due))
            due = t;
    };
    // With the last idle work at 1000 and now at 1005 this is 12; at 1030 the difference is -13
    // and becomes 0. The signed cast of the unsigned difference keeps this right when the timer
    // wraps.
    int32_t pass = std::max<int32_t>(0, int32_t(mLastIdle + kPassInterval - now));
    int32_t tasks = mTaskList.TimeUntilDue();
    // A task list that is due at once waits for the pass interval instead; otherwise the pump
    // would spin without sleeping for as long as such a task exists.
    take(tasks == 0 ? pass : tasks);
    if (mWindowManager)
        take(mWindowManager->TimeUntilDue(now, pass));
    if (mSoundManager)
        take(mSoundManager->TimeUntilNotification());
    take(THttpData::TimeUntilPump());
    return due;
}

uint32_t TPlatformData::IdleWait() {
    uint32_t now = ZvTimer();
    // A negative time means that nothing but an event can bring work, so the host may sleep
    // without a limit, in the background too.
    int32_t due = TimeUntilDue(now);
    if (due < 0)
        return THost::kWaitForever;
    if (!mForeground) {
        // In the background the idle work slows down step by step.
        uint32_t step = std::min(mSleepTime + kBackgroundStep, kBackgroundMost);
        // The background can only lengthen the wait. With mSleepTime at 40, the last work at 1000
        // and now at 1005, the step is 50 and a task due in 12 ms waits 45. The step grows by 10 a
        // pass and stops at 1000.
        due = std::max(due, int32_t(mLastIdle + step - now));
    }
    return uint32_t(due);
}

void TPlatformData::IdleWork(TEvent* event) {
    // Stamped before the work, so the pass interval runs from start to start and the time the work
    // takes is part of it.
    mLastIdle = ZvTimer();
    mSleepTime = mForeground ? 0 : std::min(mSleepTime + kBackgroundStep, kBackgroundMost);
    if (mSoundManager)
        mSoundManager->HandleNotifications();
    // HTTP transfers whose requester stopped polling (or let them go) move on here.
    THttpData::Pump();
    mTaskList.DoAll(TTask::kLogicPass);
    *event = DefaultRecord();
}

void TPlatformData::QueueEvent(const THostEvent& event) {
    // Cases that return have handed the record to a helper which queues it; cases that break let
    // the last line queue it. A new case must do one or the other, never both.
    TEvent record = DefaultRecord();
    switch (event.kind) {
    case THostEvent::kKeyDown:
        TranslateKeyDown(event, record);
        return;
    case THostEvent::kKeyUp:
        TranslateKeyUp(event, record);
        return;
    case THostEvent::kText:
        TranslateText(event, record);
        return;
    case THostEvent::kMouseDown:
    case THostEvent::kMouseUp:
    case THostEvent::kMouseMove:
    case THostEvent::kWheel:
        TranslateMouse(event, record);
        return;
    case THostEvent::kMouseEnter:
        // Entering the window is not enough: the pointer must also be over the logical screen, and
        // the system pointer must have a replacement or be switched off.
        if (mHost->IsSystemCursorVisible() && IsMouseInContent() && (mSoftwareCursor || !mCursorShown))
            mHost->ShowSystemCursor(false);
        break;
    case THostEvent::kMouseLeave:
        mHost->SetArrowCursor();
        // Outside the content nothing draws the software cursor, so the system pointer has to come
        // back even after ShowCursor(false).
        if (!mHost->IsSystemCursorVisible() && !IsMouseInContent())
            mHost->ShowSystemCursor(true);
        record.type = TEvent::kMouseLeave;
        MousePositionLogical(&record.x, &record.y);
        break;
    case THostEvent::kFocusGained:
        Activate(record, true);
        return;
    case THostEvent::kFocusLost:
        // Tested before Activate clears mForeground, so a repeated loss of focus does not minimise
        // the window again.
        if (mForeground && mFullscreen)
            mHost->MinimizeWindow();  // a full-screen program hides itself
        Activate(record, false);
        return;
    case THostEvent::kMinimized:
        // SwapDisplayMode is a toggle, so a second minimise report would take full screen back.
        // mAppHidden lets it run once until the restore.
        if (mFullscreen && !mAppHidden) {
            PauseSounds(true);
            SwapDisplayMode();
            mAppHidden = true;
        }
        if (!mHost->IsSystemCursorVisible() && !IsMouseInContent())
            mHost->ShowSystemCursor(true);
        Activate(record, false);
        return;
    case THostEvent::kRestored:
        if (mFullscreen && mAppHidden) {
            // The mirror of the minimise case: the display is taken back before the sounds resume,
            // and clearing mAppHidden arms the next minimise.
            SwapDisplayMode();
            PauseSounds(false);
            mAppHidden = false;
        }
        mHost->RaiseWindow();
        Activate(record, true);
        return;
    case THostEvent::kResized:
        BuildMouseTracker();
        break;
    case THostEvent::kWindowClose:
    case THostEvent::kQuit:
        // The record queued below is still a frame event; the GetEvent call after it sees mQuit
        // and gives the quit event.
        Exit(0);
        break;
    default:
        break;
    }
    mEventQueue.push_back(record);
}

void TPlatformData::Activate(TEvent record, bool active) {
    // The toolkit reports focus and minimising separately; only a real change
    // of the foreground state is an activation.
    if (mForeground != active) {
        // Losing the focus and then being minimised gives one kActivate with code 0, then a plain
        // frame event, since the second report finds the state already changed.
        mForeground = active;
        // The background's slower idle work counts from here.
        if (!active)
            mLastIdle = ZvTimer();
        PauseSounds(!active);
        record.type = TEvent::kActivate;
        record.code = active ? 1 : 0;
        if (active && mFullscreen && mHost->IsSystemCursorVisible() && IsMouseInContent() &&
            (mSoftwareCursor || !mCursorShown))
            mHost->ShowSystemCursor(false);
    }
    mEventQueue.push_back(record);
}

void TPlatformData::TranslateKeyDown(const THostEvent& event, TEvent record) {
    MousePositionLogical(&record.x, &record.y);
    std::vector<uint8_t> typed;
    THostEvent text;
    // The text belonging to this key is fetched together with it, so one key press gives its
    // key-down and characters as a single group.
    bool hadText = mHost->TakeFollowingText(&text);
    if (hadText)
        typed = TextCharacters(text.text, sizeof(text.text));
    // The key value stands in only when there was no text at all. Text that was dropped as outside
    // Latin-1 must not turn into some other character here.
    if (!hadText) {
        uint8_t c = KeyCharacter(event.key, record.modifiers);
        if (c != 0)
            typed.push_back(c);
    }
    if (typed.empty()) {
        // A modifier alone, a key without a code, or text that does not fit.
        mEventQueue.push_back(record);
        return;
    }
    uint8_t upper = Upper(typed[0]);
    // Option-Return is used up here: the engine gets a frame event in place of the key-down. It
    // comes before the mKeysDown entry, so the key-up takes its code from KeyCharacter.
    if (upper == TEvent::kEnter && (record.modifiers & TEvent::kOption)) {
        if (!gbFlashPlaying)
            SetFullscreen(!mFullscreen);
        mEventQueue.push_back(record);
        return;
    }
    // Remembered for the key-up. A typed 'a' stores 65 and yields kKeyDown with 65 first, then
    // kChar with 97. A repeated key-down overwrites its own entry.
    mKeysDown[KeyIdentity(event)] = Widen(upper);
    // Newest first out: the key-down, then the characters in typed order.
    for (size_t i = typed.size(); i-- > 0;)
        AppendRecord(TEvent::kChar, Widen(typed[i]), record.x, record.y);
    AppendRecord(TEvent::kKeyDown, Widen(upper), record.x, record.y);
}

void TPlatformData::TranslateKeyUp(const THostEvent& event, TEvent record) {
    MousePositionLogical(&record.x, &record.y);
    int32_t code = 0;
    auto down = mKeysDown.find(KeyIdentity(event));
    if (down != mKeysDown.end()) {
        // The code its key-down gave, so a shifted key is released as it was typed.
        code = down->second;
        mKeysDown.erase(down);
    } else if (uint8_t c = KeyCharacter(event.key, record.modifiers)) {
        code = Widen(Upper(c));
    }
    if (code != 0) {
        record.type = TEvent::kKeyUp;
        record.code = code;
    }
    mEventQueue.push_back(record);
}

void TPlatformData::TranslateText(const THostEvent& event, TEvent record) {
    // Text without a key-down before it (composed characters).
    std::vector<uint8_t> typed = TextCharacters(event.text, sizeof(event.text));
    MousePositionLogical(&record.x, &record.y);
    if (typed.empty()) {
        mEventQueue.push_back(record);
        return;
    }
    // Appended from last to first, so that taking from the back gives the characters in typed
    // order.
    for (size_t i = typed.size(); i-- > 0;)
        AppendRecord(TEvent::kChar, Widen(typed[i]), record.x, record.y);
}

void TPlatformData::TranslateMouse(const THostEvent& event, TEvent record) {
    int32_t x = 0, y = 0;
    WindowToLogical(event.x, event.y, &x, &y);
    // Primary, secondary, tertiary; the toolkit numbers the last two the other way round.
    int32_t button = event.button == THostEvent::kButtonLeft     ? 1
                     : event.button == THostEvent::kButtonRight  ? 2
                     : event.button == THostEvent::kButtonMiddle ? 3
                                                                 : 0;
    // A held modifier overrides the physical button, and Control wins over Option: a left click
    // with Control counts as secondary, with Option as tertiary.
    if (record.modifiers & TEvent::kControl)
        button = 2;
    else if (record.modifiers & TEvent::kOption)
        button = 3;
    switch (event.kind) {
    case THostEvent::kMouseDown:
        record.x = x;
        record.y = y;
        if (button == 1) {
            record.type = TEvent::kMouseDown;
        } else if (button == 2 || button == 3) {
            record.type = TEvent::kExtendedMouse;
            record.code = button == 2 ? kSecondaryDown : kTertiaryDown;
        } else {
            // An unknown button leaves the frame event as it was, so the position is set back to
            // 0.
            record.x = record.y = 0;
        }
        break;
    case THostEvent::kMouseUp:
        // Appended before the release, so it is handed out after it: the engine sees the button go
        // up at this point, then a move to the same point.
        AppendRecord(TEvent::kMouseMove, 0, x, y);
        record.x = x;
        record.y = y;
        if (button == 1) {
            record.type = TEvent::kMouseUp;
        } else if (button == 2 || button == 3) {
            record.type = TEvent::kExtendedMouse;
            record.code = button == 2 ? kSecondaryUp : kTertiaryUp;
        } else {
            record.x = record.y = 0;
        }
        break;
    case THostEvent::kMouseMove:
        // Dragging redraws as moving does.
        record.type = TEvent::kMouseMove;
        record.x = x;
        record.y = y;
        InvalidateScreen();
        break;
    case THostEvent::kWheel:
        record.type = TEvent::kExtendedMouse;
        record.x = x;
        record.y = y;
        // Only the sign is passed on, not the distance, and the vertical axis wins when both
        // moved. wheelX -2 with wheelY 0 gives kWheelHorizontalNegative; with both at 0 the code
        // is kWheelVertical.
        if (event.wheelY == 0 && event.wheelX != 0)
            record.code = event.wheelX >= 0 ? kWheelHorizontal : kWheelHorizontalNegative;
        else
            record.code = event.wheelY >= 0 ? kWheelVertical : kWheelVerticalNegative;
        break;
    default:
        break;
    }
    mEventQueue.push_back(record);
}
