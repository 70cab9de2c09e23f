// TAnimatedSpriteData: an animated sprite's frame, texture, clock, Lua state and coroutine.
#pragma once
#include "core/str.h"
#include "script/TLuaBindings.h"

#include <boost/shared_ptr.hpp>

class TAnimatedTexture;
class TClock;
class TScript;

// The scripts and threads are tasks of the platform task list while in use.
// Stopped ones may still be running (a script stops itself through its Lua
// globals): they are taken out of the list and paused, kept as mOldScript and
// mOldThread, and freed at the next occasion once no Lua code of theirs runs.
class TAnimatedSpriteData {
public:
    TAnimatedSpriteData() = default;
    ~TAnimatedSpriteData();
    TAnimatedSpriteData(const TAnimatedSpriteData&) = delete;
    TAnimatedSpriteData& operator=(const TAnimatedSpriteData&) = delete;

    // The texture's script text; "" without texture.
    str GetScriptString();
    // Stops the running coroutine: its global table becomes the state's, and
    // the thread is taken out of the list as mOldThread.
    void ResetThread();
    // Takes a script or thread out of the platform task list and pauses it.
    static void Orphan(TScript* script);
    // Hands back and frees every script and thread (the platform's tasks are
    // being destroyed); the sprite is idle afterwards.
    void DetachTasks();

    int mCurrentFrame = 0;
    boost::shared_ptr<TAnimatedTexture> mTexture;
    TClock* mClock = nullptr;
    TScript* mScript = nullptr;
    TScript* mThread = nullptr;
    TScript* mOldScript = nullptr;
    TScript* mOldThread = nullptr;
    // The sprite's globals in mScript's state.
    TLuaBindings mBindings;
};
