// Helpers of the widget tests.
#include "UiTestSupport.h"

#include "WindowsTestSupport.h"

#include "files/TFile.h"
#include "platform/TEvent.h"
#include "platform/TPlatform.h"
#include "script/LuaCompat.h"
#include "tasks/TTaskList.h"
#include "ui/TWindowScript.h"
#include "windows/TWindowManager.h"

#include <list>
#include <memory>

namespace uitest {

// Drives a window script and its windows from a test: Lua text is run and read back on the
// script's own state, screens are registered as in-memory files, and input goes to the window
// manager as events. kLogText gives the Lua side the gLog table that Log reads back in C++. The
// four Lua helpers note the stack top on entry and restore it before returning, so neither results
// nor error values pile up on the shared state.
const char* const kLogText =
    "gLog = {}\n"
    "function Log(text) table.insert(gLog, tostring(text)) end\n"
    "function LogMessage(m) if m then Log('msg ' .. m.type .. ' ' .. m.name) end end\n";

bool Lua(TWindowScript* script, const std::string& code) {
    lua_State* L = script->GetState();
    int top = lua_gettop(L);
    bool ok = ZvLoadSource(L, code.c_str(), code.size(), "test") == 0 && TScript::CallWithAlert(L, 0, 0) == 0;
    lua_settop(L, top);
    return ok;
}

std::string Global(TWindowScript* script, const char* name) {
    lua_State* L = script->GetState();
    int top = lua_gettop(L);
    lua_getglobal(L, "tostring");
    lua_getglobal(L, name);
    std::string out = "nil";
    // The protected call keeps an error raised by a __tostring metamethod from unwinding through
    // the test; the result then stays "nil", the same text an unset global gives.
    if (lua_pcall(L, 1, 1, 0) == 0 && lua_isstring(L, -1))
        out = lua_tostring(L, -1);
    lua_settop(L, top);
    return out;
}

std::vector<std::string> Log(TWindowScript* script) {
    std::vector<std::string> out;
    lua_State* L = script->GetState();
    int top = lua_gettop(L);
    lua_getglobal(L, "gLog");
    if (lua_istable(L, -1)) {
        // Lua arrays start at 1, and the walk ends at the first nil, so entries behind a hole are
        // not seen.
        for (int i = 1;; ++i) {
            lua_rawgeti(L, -1, i);
            if (lua_isnil(L, -1))
                break;
            // lua_tostring gives null for a value that is neither string nor number; such an entry
            // becomes "?" and still holds its place.
            out.push_back(lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
            lua_pop(L, 1);
        }
    }
    lua_settop(L, top);
    return out;
}

bool StartCoroutine(TWindowScript* script, const std::string& functionText) {
    lua_State* L = script->GetState();
    int top = lua_gettop(L);
    // The prefix makes a function expression a chunk that returns it: "function() end" becomes
    // "return function() end".
    std::string text = "return " + functionText;
    bool ok = ZvLoadSource(L, text.c_str(), text.size(), "body") == 0 && TScript::CallWithAlert(L, 0, 1) == 0 &&
              lua_isfunction(L, -1) && script->StartCoroutine(0) == 0;
    lua_settop(L, top);
    return ok;
}

void AddScreen(const std::string& name, const std::string& text) {
    // A list never moves its elements as it grows, so the pointers handed to AddMemoryFile for
    // earlier screens stay good; a vector could move them.
    static std::list<std::string> sKept;
    sKept.push_back(text);
    // Names under assets/ are looked up without that folder.
    std::string key = name.compare(0, 7, "assets/") == 0 ? name.substr(7) : name;
    TFile::AddMemoryFile(str(key.c_str()), &sKept.back()[0], unsigned(sKept.back().size()));
}

void Pass(TPlatform* platform, TWindowManager* wm, int count) {
    for (int i = 0; i < count; ++i) {
        platform->GetTaskList()->DoAll(TTask::kLogicPass);
        wm->DispatchMessages();
    }
}

namespace {

void Send(TWindowManager* wm, int32_t type, int x, int y, int code, unsigned modifiers = 0) {
    TEvent e = wintest::MakeEvent(type, x, y, code);
    e.modifiers = modifiers;
    wm->HandleEvent(&e);
}

}  // namespace

void Click(TWindowManager* wm, int x, int y) {
    Send(wm, TEvent::kMouseMove, x, y, 0);
    Send(wm, TEvent::kMouseDown, x, y, 1);
    Send(wm, TEvent::kMouseUp, x, y, 1);
}

void Move(TWindowManager* wm, int x, int y) {
    Send(wm, TEvent::kMouseMove, x, y, 0);
}

void Char(TWindowManager* wm, int c) {
    // The cast makes codes above 127 negative, as a signed char carries them: 233 becomes -23,
    // while 65 stays 65.
    Send(wm, TEvent::kChar, 0, 0, int(static_cast<signed char>(c)));
}

void Key(TWindowManager* wm, int c, unsigned modifiers) {
    Send(wm, TEvent::kKeyDown, 0, 0, int(static_cast<signed char>(c)), modifiers);
}

}  // namespace uitest
