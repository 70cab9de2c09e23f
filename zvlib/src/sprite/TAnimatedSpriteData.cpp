// TAnimatedSpriteData: stopping the coroutine and releasing the sprite's scripts safely.
#include "sprite/TAnimatedSpriteData.h"

#include "platform/TPlatform.h"
#include "script/TScript.h"
#include "sprite/TAnimatedTexture.h"
#include "sprite/TSpriteKeeper.h"

TAnimatedSpriteData::~TAnimatedSpriteData() {
    // Nothing in Lua may reach the sprite any more.
    mBindings.Unbind();
    ResetThread();
    TScript* doomed[] = {mOldThread, mScript, mOldScript};
    mOldThread = mScript = mOldScript = nullptr;
    for (TScript* script : doomed) {
        Orphan(script);
        TSpriteKeeper::Dispose(script);
    }
    if (TSpriteKeeper* keeper = TSpriteKeeper::Instance(false))
        keeper->Unregister(this);
}

str TAnimatedSpriteData::GetScriptString() {
    return mTexture ? mTexture->GetScript() : str();
}

void TAnimatedSpriteData::Orphan(TScript* script) {
    if (!script)
        return;
    if (TPlatform* platform = TPlatform::GetInstance())
        platform->OrphanTask(script);
    script->Pause();
}

void TAnimatedSpriteData::ResetThread() {
    TScript* old = mOldThread;
    mOldThread = nullptr;
    TSpriteKeeper::Dispose(old);
    if (!mThread)
        return;
    if (mScript) {
        // A thread shares its state's globals unless a script gave it its
        // own; either way the state takes the thread's table.
        lua_State* T = mThread->GetState();
        lua_State* M = mScript->GetState();
        if (T != M && lua_checkstack(T, 1) && lua_checkstack(M, 1)) {
            lua_pushvalue(T, LUA_GLOBALSINDEX);
            lua_xmove(T, M, 1);
            lua_replace(M, LUA_GLOBALSINDEX);
        }
    }
    Orphan(mThread);
    mOldThread = mThread;
    mThread = nullptr;
}

void TAnimatedSpriteData::DetachTasks() {
    mBindings.Unbind();
    TScript* doomed[] = {mThread, mOldThread, mScript, mOldScript};
    mThread = mOldThread = mScript = mOldScript = nullptr;
    for (TScript* script : doomed) {
        Orphan(script);
        delete script;
    }
}
