// TLuaObjectWrapper: a native handle that keeps one Lua value alive in the registry.
#pragma once
#include "script/LuaCompat.h"

#include <memory>

struct TLuaUniverse;

// The value lives in the Lua registry under a light-userdata key equal to the
// wrapper's address. The wrapper keeps the main state of the value's Lua
// state, never a coroutine thread that may be collected before it, and skips
// the registry when that state has been closed.
class TLuaObjectWrapper {
public:
    // Takes the value on top of L's stack (popping it).
    explicit TLuaObjectWrapper(lua_State* L);
    virtual ~TLuaObjectWrapper();
    TLuaObjectWrapper(const TLuaObjectWrapper&) = delete;
    TLuaObjectWrapper& operator=(const TLuaObjectWrapper&) = delete;

    // Pushes the value on the wrapper's state, or on L (a thread of the same
    // state). Once the state is closed this pushes nil, so call it then only
    // with another, live state.
    void Push() const { Push(mState); }
    void Push(lua_State* L) const;

    lua_State* GetState() const { return mState; }
    // False once the Lua state behind the value has been closed.
    bool IsAlive() const;

private:
    lua_State* mState;
    std::shared_ptr<TLuaUniverse> mUniverse; // null for a state no script knows
};
