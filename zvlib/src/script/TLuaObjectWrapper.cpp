// TLuaObjectWrapper: storing and releasing a registry entry keyed by the wrapper's address.
#include "script/TLuaObjectWrapper.h"

#include "script/TScriptRegistry.h"

TLuaObjectWrapper::TLuaObjectWrapper(lua_State* L)
    : mState(TScriptRegistry::GetMainState(L)), mUniverse(TScriptRegistry::Find(L))
{
    lua_pushlightuserdata(L, this);
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

TLuaObjectWrapper::~TLuaObjectWrapper() {
    if (!IsAlive())
        return;
    lua_pushlightuserdata(mState, this);
    lua_pushnil(mState);
    lua_rawset(mState, LUA_REGISTRYINDEX);
}

void TLuaObjectWrapper::Push(lua_State* L) const {
    if (!IsAlive()) {
        lua_pushnil(L);
        return;
    }
    lua_pushlightuserdata(L, const_cast<TLuaObjectWrapper*>(this));
    lua_rawget(L, LUA_REGISTRYINDEX);
}

bool TLuaObjectWrapper::IsAlive() const {
    return !mUniverse || !mUniverse->mClosed;
}
