// TWindowScript: minimal stand-in (the window system's Lua state); see the header.
#include "windows/TWindowScript.h"

TWindowScript::TWindowScript(lua_State*) {}

TWindowScript::~TWindowScript() {}
