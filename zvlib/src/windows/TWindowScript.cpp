// TWindowScript: stand-in: the creation stack and the seams of message delivery.
#include "windows/TWindowScript.h"

TWindowScript::TWindowScript(lua_State* parent) : TScript(parent) {}

TWindowScript::~TWindowScript() {}

void TWindowScript::AddWindowType(str, TClassId) {
    // The Lua constructor of the type is defined here by the window language.
}

void TWindowScript::PushWindow(TWindow* window) {
    mCreationStack.push_back(window);
}

void TWindowScript::PopWindow() {
    if (mCreationStack.size() > 1)
        mCreationStack.pop_back();
}

void TWindowScript::NewModalWindow(TWindow* window) {
    mCreationStack.clear();
    if (window)
        mCreationStack.push_back(window);
}

bool TWindowScript::OnMessage(TMessage*, TLuaFunction*) {
    return false;
}

bool TWindowScript::EnableStringTable(bool enable) {
    bool previous = mStringTable;
    mStringTable = enable;
    return previous;
}
