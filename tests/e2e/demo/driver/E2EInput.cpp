// E2EInput: host events posted at window points mapped from logical ones.
#include "E2EInput.h"

#include "E2EState.h"

#include "core/Math.h"
#include "host/THostEvent.h"
#include "platform/TPlatform.h"
#include "platform/TPlatformData.h"
#include "windows/TWindow.h"

#include <algorithm>
#include <cstring>

namespace e2e {

namespace {

// Mouse, key and text actions are built as THostEvent values and handed to the platform data's
// PostHostEvent. Mouse points pass through the letterbox first, so callers stay in logical
// coordinates. The mouse actions also warp the pointer and leave the target in sLastWarp, which
// PointerSettled later compares with the position the host reports. Without a platform or its
// data, events are dropped and PointerSettled answers true.
TPlatformData* Host() {
    TPlatform* platform = TPlatform::GetInstance();
    return platform ? platform->GetPlatformData() : nullptr;
}

void Post(THostEvent event) {
    if (TPlatformData* host = Host())
        host->PostHostEvent(event);
}

// A mouse event at a logical point, in window coordinates.
THostEvent Mouse(int32_t kind, int x, int y, int32_t button = 0, uint32_t buttons = 0) {
    THostEvent e;
    e.kind = kind;
    e.button = button;
    e.buttons = buttons;
    if (TPlatformData* host = Host())
        host->GetLetterbox().ToWindow(x, y, &e.x, &e.y);
    return e;
}

// Holds the last target in logical coordinates; mMoved stays false until the first warp, which
// lets PointerSettled pass at once.
struct TWarp {
    bool mMoved = false;
    int mX = 0;
    int mY = 0;
} sLastWarp;

void Warp(int x, int y) {
    if (TPlatformData* host = Host())
        host->WarpMouse(x, y);
    sLastWarp = TWarp{true, x, y};
}

void Press(int x, int y, int32_t button) {
    Warp(x, y);
    Post(Mouse(THostEvent::kMouseMove, x, y));
    Post(Mouse(THostEvent::kMouseDown, x, y, button));
    Post(Mouse(THostEvent::kMouseUp, x, y, button));
}

// Codes other than the four arrows keep only their low byte: 321 (0x141) becomes 65.
int32_t HostKey(int code) {
    switch (code) {
    case 28: return kHostKeyLeft;
    case 29: return kHostKeyRight;
    case 30: return kHostKeyUp;
    case 31: return kHostKeyDown;
    default: return int32_t(code & 0xFF);
    }
}

}  // namespace

void MoveTo(int x, int y) {
    Warp(x, y);
    Post(Mouse(THostEvent::kMouseMove, x, y));
}

void Click(int x, int y) {
    Press(x, y, THostEvent::kButtonLeft);
}

void RightClick(int x, int y) {
    Press(x, y, THostEvent::kButtonRight);
}

void Drag(int fromX, int fromY, int toX, int toY, int steps) {
    // At least one step, since the loop below divides by it.
    steps = std::max(1, steps);
    Warp(fromX, fromY);
    Post(Mouse(THostEvent::kMouseMove, fromX, fromY));
    Post(Mouse(THostEvent::kMouseDown, fromX, fromY, THostEvent::kButtonLeft));
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last step land exactly on the end point: from 10
        // to 20 in 8 steps, step 3 gives 10 + 30 / 8 = 13 and step 8 gives 20.
        int x = fromX + (toX - fromX) * i / steps;
        int y = fromY + (toY - fromY) * i / steps;
        Post(Mouse(THostEvent::kMouseMove, x, y, 0, 1u));
    }
    // The intermediate moves are posted without a warp, so PointerSettled compares with the
    // release point once the drag is posted.
    Warp(toX, toY);
    Post(Mouse(THostEvent::kMouseUp, toX, toY, THostEvent::kButtonLeft));
}

bool ClickWindow(const std::string& name) {
    TWindow* window = FindShownWindow(name);
    if (!window)
        return false;
    TRect r;
    window->GetWindowRect(&r);
    Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return true;
}

void Key(int code) {
    THostEvent down;
    down.kind = THostEvent::kKeyDown;
    down.key = HostKey(code);
    Post(down);
    THostEvent up;
    up.kind = THostEvent::kKeyUp;
    up.key = down.key;
    Post(up);
}

void Text(const std::string& utf8) {
    // One event holds a short text: cut between characters, never inside one.
    const size_t room = sizeof(THostEvent().text) - 1;
    size_t at = 0;
    while (at < utf8.size()) {
        size_t n = std::min(room, utf8.size() - at);
        // A byte of the form 10xxxxxx continues a character, so the cut moves back until the next
        // piece starts on a lead byte. With room for 4 bytes, "abc" followed by a two-byte
        // character is cut after 3.
        while (n > 0 && at + n < utf8.size() && (static_cast<unsigned char>(utf8[at + n]) & 0xC0) == 0x80)
            --n;
        THostEvent e;
        e.kind = THostEvent::kText;
        memcpy(e.text, utf8.data() + at, n);
        e.text[n] = 0;
        Post(e);
        at += n;
    }
}

bool PointerSettled() {
    TPlatformData* host = Host();
    if (!sLastWarp.mMoved || !host)
        return true;
    int32_t x = 0, y = 0;
    host->MousePositionLogical(&x, &y);
    return x == sLastWarp.mX && y == sLastWarp.mY;
}

void CloseWindow() {
    THostEvent e;
    e.kind = THostEvent::kWindowClose;
    Post(e);
}

}  // namespace e2e
