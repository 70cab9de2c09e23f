// TScriptRegistry: the live scripts of each Lua state, so nothing reaches a script that is gone.
#pragma once
#include "script/LuaCompat.h"

#include <memory>
#include <vector>

class TScript;

// One per Lua state that scripts run on (shared by all its coroutine threads).
// Found from any thread of the state through a registry entry.
struct TLuaUniverse {
    lua_State* mMain = nullptr;
    bool mClosed = false;           // the state has been closed; never touch it
    std::vector<TScript*> mScripts; // live scripts, oldest first
};

class TScriptRegistry {
public:
    // Adds a script to the universe of L, making the universe on first need.
    static std::shared_ptr<TLuaUniverse> Attach(TScript* script, lua_State* L);
    // Removes the script; with closing set its state is about to be closed.
    static void Detach(TScript* script, const std::shared_ptr<TLuaUniverse>& universe, bool closing);

    // The universe of L's state, or null when no script runs on it.
    static std::shared_ptr<TLuaUniverse> Find(lua_State* L);
    // The newest live script of L's state (what `_SCRIPT` names), or null.
    static TScript* GetNewest(lua_State* L);
    // The main state of L's state; L itself when no script runs on it.
    static lua_State* GetMainState(lua_State* L);

private:
    static TLuaUniverse* Lookup(lua_State* L);
    static void SetScriptGlobal(TLuaUniverse* universe);
};
