// Helpers of the host-layer tests.
#include "HostTestSupport.h"

#include <cstring>

namespace hosttest {

// MakeHost builds a headless host layer, the small builders make host events by hand, and Drain
// pumps the layer until nothing is waiting and returns the records. Each builder sets the fields
// its kind of event uses and leaves the others as THostEvent starts them.
std::unique_ptr<TPlatformData> MakeHost(bool openWindow) {
    // Static storage keeps the argument list valid after this function returns, while the returned
    // object lives on.
    static char arg0[] = "test_host";
    static char* argv[] = {arg0, nullptr};
    std::unique_ptr<TPlatformData> data(new TPlatformData(1, argv, false, TPlatformData::kHostHeadless));
    if (openWindow) {
        data->SetDisplay(800, 600, false);
        // Records left from opening the window are dropped, so a test starts with an empty queue.
        data->mEventQueue.clear();
    }
    return data;
}

THostEvent KeyDown(int32_t key, int32_t scancode) {
    THostEvent e;
    e.kind = THostEvent::kKeyDown;
    e.key = key;
    e.scancode = scancode;
    return e;
}

THostEvent KeyUp(int32_t key, int32_t scancode) {
    THostEvent e = KeyDown(key, scancode);
    e.kind = THostEvent::kKeyUp;
    return e;
}

THostEvent Text(const char* utf8) {
    THostEvent e;
    e.kind = THostEvent::kText;
    // Text that is too long is cut, and the field's last byte is never written here.
    strncpy(e.text, utf8, sizeof(e.text) - 1);
    return e;
}

THostEvent Mouse(int32_t kind, int32_t button, int32_t x, int32_t y) {
    THostEvent e;
    e.kind = kind;
    e.button = button;
    e.x = x;
    e.y = y;
    return e;
}

THostEvent Move(int32_t x, int32_t y, uint32_t buttons) {
    THostEvent e;
    e.kind = THostEvent::kMouseMove;
    e.x = x;
    e.y = y;
    e.buttons = buttons;
    return e;
}

THostEvent Wheel(int32_t dx, int32_t dy, int32_t x, int32_t y) {
    THostEvent e;
    e.kind = THostEvent::kWheel;
    e.wheelX = dx;
    e.wheelY = dy;
    e.x = x;
    e.y = y;
    return e;
}

THostEvent Plain(int32_t kind) {
    THostEvent e;
    e.kind = kind;
    return e;
}

std::vector<TEvent> Drain(TPlatformData* data) {
    std::vector<TEvent> out;
    // Host events still pending have not become records yet, so an empty record queue alone does
    // not end the loop.
    while (data->Headless()->Pending() != 0 || !data->mEventQueue.empty()) {
        TEvent e;
        data->GetEvent(&e);
        out.push_back(e);
    }
    return out;
}

}  // namespace hosttest
