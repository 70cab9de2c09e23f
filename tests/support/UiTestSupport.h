// Helpers of the widget tests: Lua on the window script's state, memory screen files, passes of the script task.
#pragma once
#include "core/str.h"

#include <string>
#include <vector>

class TPlatform;
class TWindowManager;
class TWindowScript;

namespace uitest {

// Runs Lua text on the script's main state at once (never injected into the
// waiting coroutine); false after an error.
bool Lua(TWindowScript* script, const std::string& code);
// The global's value as Lua's tostring gives it ("nil" when unset).
std::string Global(TWindowScript* script, const char* name);
// The strings of the global table gLog in order.
std::vector<std::string> Log(TWindowScript* script);
// Makes the function that the Lua text evaluates to the interface coroutine
// and runs it to its first wait.
bool StartCoroutine(TWindowScript* script, const std::string& functionText);
// A screen file as the file layer sees it, kept for the run.
void AddScreen(const std::string& name, const std::string& text);
// One pass of the platform tasks (the script's time-outs), then the message
// dispatch.
void Pass(TPlatform* platform, TWindowManager* wm, int count = 1);
// Mouse down and up at a screen point, as the platform hands them over.
void Click(TWindowManager* wm, int x, int y);
void Move(TWindowManager* wm, int x, int y);
void Char(TWindowManager* wm, int c);
void Key(TWindowManager* wm, int c, unsigned modifiers = 0);

// The Lua text every test script starts with: gLog and Log(text).
extern const char* const kLogText;

}  // namespace uitest
