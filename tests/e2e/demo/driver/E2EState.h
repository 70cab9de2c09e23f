// E2EState: what a schedule reads of the program: the top modal window, the windows shown in it, the screen scripts' globals.
#pragma once
#include "E2EDriver.h"

#include <cstdint>
#include <string>

class TWindow;

namespace e2e {

// The top modal window's name ("" without one). A screen script names its
// modal window with the name of its description (MakeDialog{ name = ... }).
std::string TopModalName();
// The window of that name in the top modal window when it and every window
// above it are visible; null otherwise.
TWindow* FindShownWindow(const std::string& name);

// Frames the window manager has drawn and presented so far.
uint32_t FramesDrawn();
// A global of the window script's Lua state as Lua's tostring gives it
// ("nil" when unset).
std::string ScriptGlobal(const std::string& name);

// Opens the screen script (a name below assets/) over the top modal window
// as the game's own code queues a dialog: a function appended to
// gCommandQueue, which the interface runs at its next pass. When the screen
// closes, its value as Lua's tostring gives it goes to the global
// gE2EResult; it is "nil" meanwhile.
void OpenScreen(const std::string& script);

// Conditions for TDriver::WaitUntil.
TCondition TopModalIs(const std::string& name);
TCondition WindowShown(const std::string& name);

}  // namespace e2e
