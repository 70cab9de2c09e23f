// TLuaMessage: the kept Lua value of a message that a script posted.
#pragma once
#include "script/TLuaObjectWrapper.h"

class TLuaMessage : public TLuaObjectWrapper {
public:
    // Takes the value on top of L's stack (popping it).
    explicit TLuaMessage(lua_State* L) : TLuaObjectWrapper(L) {}
    ~TLuaMessage() override;
};
