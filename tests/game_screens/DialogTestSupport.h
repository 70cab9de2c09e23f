// Helpers of the dialog tests: the headless engine with the game's window types, a driven clock, frames and Lua.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class TModalWindow;
class TPlatform;
class TWindow;
class TWindowManager;
class TWindowScript;

namespace dialogtest {

// Runs body inside the headless engine (an 800 by 600 display) with the
// game's window types registered, gLog and Log(text) defined, and the timer
// standing still unless Advance moves it.
void InEngine(const std::function<void(TPlatform*, TWindowManager*)>& body);
// The same in a working folder holding the files (paths relative to it,
// "assets/..." for resources).
void InEngine(const std::map<std::string, std::string>& files,
              const std::function<void(TPlatform*, TWindowManager*)>& body);
// The shipped key of the preference store as assets/settings.xml, for tests
// whose settings object reads and writes the preference file.
std::map<std::string, std::string> SettingsFiles();

// Moves the driven timer on.
void Advance(uint32_t ms);
// One frame event after ms milliseconds: the top modal window's update
// pass and, when the frame is drawn, its draw pass.
void Frame(TWindowManager* wm, uint32_t ms = 17);
// Lua text run at once on the script's main state; false after an error.
bool Lua(const std::string& code);
// A global as Lua's tostring gives it ("nil" when unset).
std::string Global(const char* name);
// What Log(text) has recorded, in order.
std::vector<std::string> Logged();
// The top modal window's name.
std::string TopName();
// The window of that name below the top modal window, or null.
TWindow* Find(const char* name);
// Orphans the window and deletes it, as a closed dialog's windows go.
void Destroy(TWindow* window);

}  // namespace dialogtest
