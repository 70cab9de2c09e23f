// TLuaThread: a Lua coroutine thread kept alive by a registry anchor.
#pragma once
#include "script/TLuaObjectWrapper.h"

class TLuaThread {
public:
    // Creates a new thread of L's state.
    explicit TLuaThread(lua_State* L);
    // Releases the thread to the collector.
    ~TLuaThread();
    TLuaThread(const TLuaThread&) = delete;
    TLuaThread& operator=(const TLuaThread&) = delete;

    lua_State* GetState() const { return mThread; }

private:
    TLuaObjectWrapper* mAnchor;
    lua_State* mThread;
};
