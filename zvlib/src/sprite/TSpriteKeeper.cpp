// TSpriteKeeper: deferred release of sprites and sprite scripts, and hand-back of sprite scripts at shut-down.
#include "sprite/TSpriteKeeper.h"

#include "platform/TPlatform.h"
#include "script/TScript.h"
#include "script/TScriptRegistry.h"
#include "sprite/TAnimatedSpriteData.h"
#include "sprite/TSprite.h"

#include <algorithm>

namespace {

TSpriteKeeper* sInstance = nullptr;

// Running, or resuming another coroutine: it has active calls and is not
// suspended in a yield.
bool sRunning(lua_State* L) {
    lua_Debug ar;
    return L && lua_status(L) == 0 && lua_getstack(L, 0, &ar) != 0;
}

}  // namespace

TSpriteKeeper* TSpriteKeeper::Instance(bool create) {
    if (!sInstance && create) {
        TPlatform* platform = TPlatform::GetInstance();
        if (!platform)
            return nullptr;
        sInstance = new TSpriteKeeper;
        platform->AdoptTask(sInstance);
    }
    return sInstance;
}

TSpriteKeeper::~TSpriteKeeper() {
    if (sInstance == this)
        sInstance = nullptr;
    // Nothing runs while the task list is destroyed: every script can go.
    std::vector<TAnimatedSpriteData*> records;
    records.swap(mRecords);
    for (TAnimatedSpriteData* record : records)
        record->DetachTasks();
    std::vector<boost::shared_ptr<TSprite>> sprites;
    sprites.swap(mSprites);
    sprites.clear();
    for (TScript* script : mScripts)
        delete script;
    mScripts.clear();
}

bool TSpriteKeeper::Ready(ETaskContext context) {
    return context == kLogicPass && (!mSprites.empty() || !mScripts.empty());
}

int32_t TSpriteKeeper::TimeUntilDue() const {
    return mSprites.empty() && mScripts.empty() ? kNotDue : 0;
}

bool TSpriteKeeper::DoTask() {
    // Taken out first: a released sprite's destructor hands its scripts here.
    std::vector<boost::shared_ptr<TSprite>> sprites;
    sprites.swap(mSprites);
    sprites.clear();
    std::vector<TScript*> scripts;
    scripts.swap(mScripts);
    for (TScript* script : scripts) {
        if (IsExecuting(script))
            mScripts.push_back(script);
        else
            delete script;
    }
    return true;
}

bool TSpriteKeeper::IsExecuting(const TScript* script) {
    if (!script)
        return false;
    std::shared_ptr<TLuaUniverse> universe = TScriptRegistry::Find(script->GetState());
    if (!universe)
        return sRunning(script->GetState()) || sRunning(script->GetCoroutine());
    if (universe->mClosed)
        return false;
    // A thread runs on its state's stack of calls, and closing the state
    // would free it: any running thread of the state counts.
    for (const TScript* s : universe->mScripts)
        if (sRunning(s->GetState()) || sRunning(s->GetCoroutine()))
            return true;
    return false;
}

void TSpriteKeeper::Dispose(TScript* script) {
    if (!script)
        return;
    if (!IsExecuting(script)) {
        delete script;
        return;
    }
    if (TSpriteKeeper* keeper = Instance(true))
        keeper->mScripts.push_back(script);
    else
        WriteDbg("TSpriteKeeper: a running sprite script is left allocated (no platform to free it later)");
}

void TSpriteKeeper::Keep(boost::shared_ptr<TSprite> sprite) {
    if (sprite)
        mSprites.push_back(sprite);
}

bool TSpriteKeeper::HoldsThread(lua_State* L) const {
    for (const TScript* script : mScripts)
        if (script->GetState() == L)
            return true;
    return false;
}

void TSpriteKeeper::Register(TAnimatedSpriteData* record) {
    if (record && std::find(mRecords.begin(), mRecords.end(), record) == mRecords.end())
        mRecords.push_back(record);
}

void TSpriteKeeper::Unregister(TAnimatedSpriteData* record) {
    auto it = std::find(mRecords.begin(), mRecords.end(), record);
    if (it != mRecords.end())
        mRecords.erase(it);
}
