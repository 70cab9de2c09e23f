// E2EState: look-ups in the window manager's modal stack and the window script's globals.
#include "E2EState.h"

#include "script/LuaCompat.h"
#include "ui/TWindowScript.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

namespace e2e {

namespace {

// Every look-up starts at the window manager and goes on to its top modal window or its script.
// Without a manager the answers are neutral ("", null, 0 or "nil"), so a condition can be polled
// before the interface exists. The condition makers wrap these look-ups and ask afresh at each
// call.
TModalWindow* Top() {
    TWindowManager* manager = TWindowManager::GetInstance();
    return manager ? manager->GetTopModalWindow() : nullptr;
}

}  // namespace

std::string TopModalName() {
    TModalWindow* top = Top();
    return top ? top->GetName().c_str() : "";
}

TWindow* FindShownWindow(const std::string& name) {
    TModalWindow* top = Top();
    TWindow* window = top ? top->GetChildWindow(str(name.c_str()), -1) : nullptr;
    // One hidden parent is enough to hide the window; the walk stops before the modal window
    // itself, whose own visibility is not tested.
    for (TWindow* w = window; w && w != top; w = w->GetParent()) {
        if (!w->IsVisible())
            return nullptr;
    }
    return window;
}

uint32_t FramesDrawn() {
    TWindowManager* manager = TWindowManager::GetInstance();
    return manager ? manager->GetFrameCount() : 0;
}

std::string ScriptGlobal(const std::string& name) {
    TWindowManager* manager = TWindowManager::GetInstance();
    TWindowScript* script = manager ? manager->GetScript() : nullptr;
    if (!script)
        return "nil";
    lua_State* L = script->GetState();
    // Restoring this height at the end drops whatever the call left, be it a result or an error
    // message.
    int top = lua_gettop(L);
    lua_getglobal(L, "tostring");
    lua_getglobal(L, name.c_str());
    std::string value = "nil";
    if (lua_pcall(L, 1, 1, 0) == 0 && lua_isstring(L, -1))
        value = lua_tostring(L, -1);
    lua_settop(L, top);
    return value;
}

void OpenScreen(const std::string& script) {
    TWindowManager* manager = TWindowManager::GetInstance();
    TWindowScript* lua = manager ? manager->GetScript() : nullptr;
    if (!lua)
        return;
    // The name goes in as a value, never as Lua source.
    lua->SetGlobalString(str("gE2EScreen"), str(script.c_str()));
    // The result is cleared before the function is queued, so a wait for something other than
    // "nil" cannot be met by an earlier screen's answer.
    lua->DoLuaString(str("gE2EResult = nil gE2EOpen = function() gE2EResult = tostring(DoModal(gE2EScreen)) end "
                         "table.insert(gCommandQueue, gE2EOpen)"));
}

TCondition TopModalIs(const std::string& name) {
    // The name is captured by value, since the condition is asked long after this call has
    // returned.
    return [name] { return TopModalName() == name; };
}

TCondition WindowShown(const std::string& name) {
    return [name] { return FindShownWindow(name) != nullptr; };
}

}  // namespace e2e
