// THostEvent: one event of the host toolkit, reduced to what the engine translates.
#pragma once
#include <cstdint>

// Key identities: below 128 the key's ASCII code as the toolkit names it
// (lower-case letters, unshifted punctuation, 8 backspace, 9 tab, 13 return,
// 27 escape, 127 delete); named keys from 0x100.
enum THostKey : int32_t {
    kHostKeyNone = 0,
    kHostKeyNamed = 0x100,
    kHostKeyKeypadEnter = kHostKeyNamed,
    kHostKeyLeft,
    kHostKeyRight,
    kHostKeyUp,
    kHostKeyDown,
    kHostKeyHome,
    kHostKeyEnd,
    kHostKeyPageUp,
    kHostKeyPageDown,
    kHostKeyHelp,  // also Insert, which sits where Help sat
    kHostKeyFunction,  // F1 and the other function keys
    kHostKeyShift,
    kHostKeyControl,
    kHostKeyAlt,
    kHostKeyGui,
    kHostKeyCapsLock,
    kHostKeyOther,  // a key the engine has no code for
};

struct THostEvent {
    enum EKind : int32_t {
        kOther = 0,    // anything the engine does not translate
        kKeyDown,      // key, repeat
        kKeyUp,        // key
        kText,         // text (UTF-8)
        kMouseDown,    // button, x, y
        kMouseUp,      // button, x, y
        kMouseMove,    // x, y, buttons
        kWheel,        // wheelX, wheelY
        kMouseEnter,
        kMouseLeave,
        kFocusGained,
        kFocusLost,
        kMinimized,
        kRestored,
        kResized,      // the window's bounds changed
        kWindowClose,  // the user asked to close the main window
        kQuit,         // the session asked the program to quit
        kCommand,      // a command the host layer posted to itself (command)
        kWake,         // THost::Wake ended the wait: something is due
    };

    // Modifier bits of THost::Modifiers, the same bits as TEvent's.
    enum : uint32_t { kModShift = 1, kModControl = 2, kModOption = 4 };

    // Host mouse buttons, numbered as the toolkit numbers them.
    enum : int32_t { kButtonLeft = 1, kButtonMiddle = 2, kButtonRight = 3 };

    // Commands the host layer posts to itself.
    static const uint32_t kCommandNew = 0x6E657720;  // 'new '

    int32_t kind = kOther;
    int32_t key = kHostKeyNone;
    int32_t scancode = 0;  // the physical key; 0 when not known
    bool repeat = false;
    int32_t button = 0;
    int32_t x = 0;  // window coordinates
    int32_t y = 0;
    uint32_t buttons = 0;  // buttons held during a move (non-zero: a drag)
    int32_t wheelX = 0;
    int32_t wheelY = 0;
    uint32_t command = 0;
    char text[32] = {};
};
