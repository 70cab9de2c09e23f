// TLuaMessageWrapper: a message posted from Lua, keeping the Lua message value alive.
#pragma once
#include "messages/TLuaMessage.h"
#include "messages/TMessage.h"

class TLuaMessageWrapper : public TMessage {
public:
    // A wrapper over the message value at index of L's stack, copying its
    // type, name and target; null when the value is not a message (see
    // LPCD::ToMessage). The stack is left as it was.
    static TLuaMessageWrapper* Create(lua_State* L, int index);
    ~TLuaMessageWrapper() override;

    ZV_DECLARE_CLASS()

    // Pushes the very Lua value that was posted.
    void PushValue(lua_State* L) const { mValue.Push(L); }
    // The message inside that value; null once the Lua state is gone.
    TMessage* GetInnerMessage() const;

private:
    TLuaMessageWrapper(lua_State* L, const TMessage& inner);

    TLuaMessage mValue;
};
