// Helpers of the host-layer tests: a headless host layer and host events made by hand.
#pragma once
#include "host/THeadlessHost.h"
#include "platform/TPlatformData.h"

#include <memory>
#include <vector>

namespace hosttest {

// A headless host layer with its window open at 800 by 600 and the pointer
// over it at (x, y).
std::unique_ptr<TPlatformData> MakeHost(bool openWindow = true);

THostEvent KeyDown(int32_t key, int32_t scancode = 0);
THostEvent KeyUp(int32_t key, int32_t scancode = 0);
THostEvent Text(const char* utf8);
THostEvent Mouse(int32_t kind, int32_t button, int32_t x, int32_t y);
THostEvent Move(int32_t x, int32_t y, uint32_t buttons = 0);
THostEvent Wheel(int32_t dx, int32_t dy, int32_t x = 0, int32_t y = 0);
THostEvent Plain(int32_t kind);

// Pumps until the host's queue and the record queue are both empty and
// returns the records; the idle frame that follows is not included.
std::vector<TEvent> Drain(TPlatformData* data);

}  // namespace hosttest
