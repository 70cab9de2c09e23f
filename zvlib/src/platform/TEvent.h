// TEvent: one input or system event handed from the host layer to the game's loop.
#pragma once
#include <cstdint>

// Five 32-bit words. Character codes are 8-bit, widened with sign, so codes
// above 127 arrive negative.
struct TEvent {
    enum EType : int32_t {
        kFrame = 1,
        kCloseRequest = 3,
        kQuit = 4,
        kMouseDown = 5,
        kExtendedMouse = 6,
        kMouseUp = 7,
        kMouseMove = 8,
        kMouseLeave = 9,
        kMouseHover = 10,
        kKeyDown = 11,
        kKeyUp = 12,
        kChar = 13,
        kRedraw = 14,
        kDisplayReset = 16,
        kActivate = 17,
        kFullscreenChanged = 18,
    };

    // Modifier bits.
    enum : uint32_t { kShift = 1, kControl = 2, kOption = 4 };

    // Named key codes.
    static const int32_t kDelete = 127;
    static const int32_t kPaste = 0;  // no paste key on this host
    static const int32_t kEnter = 13;
    static const int32_t kRight = 29;
    static const int32_t kLeft = 28;

    int32_t type = kFrame;
    int32_t code = 0;
    int32_t x = 0;
    int32_t y = 0;
    uint32_t modifiers = 0;
};

static_assert(sizeof(TEvent) == 20, "TEvent is five 32-bit words");

// The code of an extended mouse event (TEvent type 6), also named through TPlatform.
struct TMouseCodes {
    enum ExtendedMouseEvents {
        kSecondaryButtonUp = 0,
        kSecondaryButtonDown = 1,
        kTertiaryButtonUp = 2,
        kTertiaryButtonDown = 3,
        kWheelHorizontal = 4,
        kWheelHorizontalNegative = 5,
        kWheelVertical = 6,
        kWheelVerticalNegative = 7,
    };
};
