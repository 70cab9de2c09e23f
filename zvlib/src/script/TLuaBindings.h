// TLuaBindings: the Lua globals one native object has bound, and their release.
#pragma once
#include "script/LuaBind.h"

#include <initializer_list>
#include <memory>

struct TLuaUniverse;

// A class keeps one of these as a member and binds all its globals in one
// block in its constructor:
//
//     mBindings.Bind(state, {
//         {"SetLabel", LPCD::Method(this, &TWindowScript::SetLabel)},
//         {"GetTimer", LPCD::Function(&GetTimer)},
//     });
//
// Unbinding (at destruction, or by Unbind) sets a name to nil only while the
// global still holds this object's own closure, so when a newer object has
// bound the same name, its binding survives the older object's destruction.
// The closures are anchored in the registry meanwhile, so their identity
// cannot be reused by a later closure. Nothing is touched once the Lua state
// has been closed by its script.
class TLuaBindings {
public:
    struct TEntry {
        const char* mName;
        LPCD::TCall mCall;
    };

    TLuaBindings() = default;
    ~TLuaBindings();
    TLuaBindings(const TLuaBindings&) = delete;
    TLuaBindings& operator=(const TLuaBindings&) = delete;

    // Sets each name as a global of L's state (replacing what it held). All
    // bindings of one object go to one state: binding to another state first
    // unbinds the old ones.
    void Bind(lua_State* L, std::initializer_list<TEntry> entries);
    void Bind(lua_State* L, const char* name, const LPCD::TCall& call);
    void Unbind();

    lua_State* GetState() const { return mState; }

private:
    bool StateAlive() const;
    void PushAnchor();

    lua_State* mState = nullptr;
    std::shared_ptr<TLuaUniverse> mUniverse;
};
