// TScriptRegistry: universes kept in their state's registry, and the `_SCRIPT` global.
#include "script/TScriptRegistry.h"

#include <algorithm>

namespace {

// Address used as the registry key of a state's universe.
const char sUniverseKey = 0;

// Universes own themselves through this list; scripts and wrappers share it.
std::vector<std::shared_ptr<TLuaUniverse>>& Universes() {
    // Being local to the function, the list is built on first use, so it is ready even for a call
    // made during static initialization.
    static std::vector<std::shared_ptr<TLuaUniverse>> sUniverses;
    return sUniverses;
}

} // namespace

TLuaUniverse* TScriptRegistry::Lookup(lua_State* L) {
    // An address as key cannot collide with the string keys other code puts in the registry. A
    // state without an entry gives nil, which lua_touserdata turns into null.
    lua_pushlightuserdata(L, const_cast<char*>(&sUniverseKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    TLuaUniverse* universe = static_cast<TLuaUniverse*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return universe;
}

std::shared_ptr<TLuaUniverse> TScriptRegistry::Find(lua_State* L) {
    TLuaUniverse* universe = L ? Lookup(L) : nullptr;
    if (!universe)
        return nullptr;
    // The registry holds a bare pointer, so the shared pointer is looked up in the list; making a
    // second one from the bare pointer would delete the universe twice.
    for (auto& u : Universes())
        if (u.get() == universe)
            return u;
    return nullptr;
}

std::shared_ptr<TLuaUniverse> TScriptRegistry::Attach(TScript* script, lua_State* L) {
    std::shared_ptr<TLuaUniverse> universe = Find(L);
    if (!universe) {
        universe = std::make_shared<TLuaUniverse>();
        // The L that makes the universe stays its mMain. Later scripts on other threads of the
        // state find the same entry, since threads share one registry.
        universe->mMain = L;
        Universes().push_back(universe);
        lua_pushlightuserdata(L, const_cast<char*>(&sUniverseKey));
        lua_pushlightuserdata(L, universe.get());
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    // Added before the global is set, because SetScriptGlobal names the last element.
    universe->mScripts.push_back(script);
    SetScriptGlobal(universe.get());
    return universe;
}

void TScriptRegistry::Detach(TScript* script, const std::shared_ptr<TLuaUniverse>& universe,
                             bool closing) {
    if (!universe)
        return;
    auto& scripts = universe->mScripts;
    // The order of the others is kept: of A, B and C, removing C makes B the newest, while
    // removing A leaves C.
    scripts.erase(std::remove(scripts.begin(), scripts.end(), script), scripts.end());
    // Once this is set, no Detach on the universe makes Lua calls. Scripts still listed keep it
    // alive through their shared pointers after it leaves the global list.
    if (closing)
        universe->mClosed = true;
    if (!universe->mClosed) {
        SetScriptGlobal(universe.get());
        if (!scripts.empty())
            return;
        // The state lives on with its owner: it forgets that scripts ran on it.
        lua_State* L = universe->mMain;
        lua_pushlightuserdata(L, const_cast<char*>(&sUniverseKey));
        lua_pushnil(L);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    auto& all = Universes();
    all.erase(std::remove(all.begin(), all.end(), universe), all.end());
}

TScript* TScriptRegistry::GetNewest(lua_State* L) {
    TLuaUniverse* universe = L ? Lookup(L) : nullptr;
    if (!universe || universe->mScripts.empty())
        return nullptr;
    return universe->mScripts.back();
}

lua_State* TScriptRegistry::GetMainState(lua_State* L) {
    TLuaUniverse* universe = L ? Lookup(L) : nullptr;
    return universe ? universe->mMain : L;
}

void TScriptRegistry::SetScriptGlobal(TLuaUniverse* universe) {
    lua_State* L = universe->mMain;
    lua_pushliteral(L, "_SCRIPT");
    if (universe->mScripts.empty())
        lua_pushnil(L);
    else
        lua_pushlightuserdata(L, universe->mScripts.back());
    lua_rawset(L, LUA_GLOBALSINDEX);
}
