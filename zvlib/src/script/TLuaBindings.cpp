// TLuaBindings: binding globals to closures and releasing only the ones still our own.
#include "script/TLuaBindings.h"

#include "script/TScriptRegistry.h"

TLuaBindings::~TLuaBindings() {
    Unbind();
}

bool TLuaBindings::StateAlive() const {
    return mState && (!mUniverse || !mUniverse->mClosed);
}

// Pushes this object's anchor table (name -> closure), making it on first need.
void TLuaBindings::PushAnchor() {
    lua_State* L = mState;
    lua_pushlightuserdata(L, this);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushlightuserdata(L, this);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void TLuaBindings::Bind(lua_State* L, const char* name, const LPCD::TCall& call) {
    L = TScriptRegistry::GetMainState(L);
    // A new state can reuse a closed one's address: treat it as another state.
    if (mState != L || !StateAlive()) {
        Unbind();
        mState = L;
        mUniverse = TScriptRegistry::Find(L);
    }
    if (!StateAlive())
        return;
    PushAnchor();
    lua_pushstring(L, name);
    call.PushClosure(L);
    lua_pushstring(L, name);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void TLuaBindings::Bind(lua_State* L, std::initializer_list<TEntry> entries) {
    for (const TEntry& entry : entries)
        Bind(L, entry.mName, entry.mCall);
}

void TLuaBindings::Unbind() {
    if (StateAlive()) {
        lua_State* L = mState;
        lua_pushlightuserdata(L, this);
        lua_rawget(L, LUA_REGISTRYINDEX);
        if (lua_istable(L, -1)) {
            lua_pushnil(L);
            while (lua_next(L, -2)) {
                // key at -2, our closure at -1
                lua_pushvalue(L, -2);
                lua_rawget(L, LUA_GLOBALSINDEX);
                bool ours = lua_rawequal(L, -1, -2) != 0;
                lua_pop(L, 2);
                if (ours) {
                    lua_pushvalue(L, -1);
                    lua_pushnil(L);
                    lua_rawset(L, LUA_GLOBALSINDEX);
                }
            }
        }
        lua_pop(L, 1);
        lua_pushlightuserdata(L, this);
        lua_pushnil(L);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    mState = nullptr;
    mUniverse.reset();
}
