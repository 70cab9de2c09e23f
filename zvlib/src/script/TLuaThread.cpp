// TLuaThread: creating and anchoring a coroutine thread.
#include "script/TLuaThread.h"

TLuaThread::TLuaThread(lua_State* L) : mAnchor(nullptr), mThread(lua_newthread(L)) {
    mAnchor = new TLuaObjectWrapper(L);
}

TLuaThread::~TLuaThread() {
    delete mAnchor;
}
