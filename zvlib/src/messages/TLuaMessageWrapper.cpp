// TLuaMessageWrapper: construction from a Lua message value and the look-up of the inner message.
#include "messages/TLuaMessageWrapper.h"

#include "messages/MessageLua.h"

ZV_IMPLEMENT_CLASS(TLuaMessageWrapper, TMessage)

TLuaMessageWrapper* TLuaMessageWrapper::Create(lua_State* L, int index) {
    TMessage* inner = LPCD::ToMessage(L, index);
    if (!inner)
        return nullptr;
    lua_pushvalue(L, index);
    return new TLuaMessageWrapper(L, *inner);
}

// mValue takes the copy pushed by Create.
TLuaMessageWrapper::TLuaMessageWrapper(lua_State* L, const TMessage& inner)
    : TMessage(inner.GetType(), inner.GetName(), inner.GetTarget()), mValue(L)
{
}

TLuaMessageWrapper::~TLuaMessageWrapper() {}

TMessage* TLuaMessageWrapper::GetInnerMessage() const {
    lua_State* L = mValue.GetState();
    if (!mValue.IsAlive())
        return nullptr;
    mValue.Push(L);
    TMessage* inner = LPCD::ToMessage(L, -1);
    lua_pop(L, 1);
    return inner;
}
