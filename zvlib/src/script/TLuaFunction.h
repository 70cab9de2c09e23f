// TLuaFunction: a kept Lua function (a button's command, a command queued with a message).
#pragma once
#include "script/TLuaObjectWrapper.h"

class TLuaFunction : public TLuaObjectWrapper {
public:
    // Takes the function on top of L's stack (popping it).
    explicit TLuaFunction(lua_State* L) : TLuaObjectWrapper(L) {}
    ~TLuaFunction() override;
};
