// TSpriteKeeper: the platform task that frees animated sprites' Lua states and removed sprites once no Lua code of theirs runs.
#pragma once
#include "tasks/TTask.h"

#include <boost/shared_ptr.hpp>

#include <vector>

struct lua_State;
class TAnimatedSpriteData;
class TScript;
class TSprite;

// A sprite's script may stop itself (Die), or remove its own sprite, while it
// runs; its Lua state must outlive that run. What cannot go at once waits
// here and goes on a later pass of the platform task list, when the run has
// returned to the engine.
//
// The keeper is adopted ahead of every sprite script, so when the platform's
// tasks are destroyed it goes first and hands each live sprite's scripts back
// from the list before the list would delete them.
class TSpriteKeeper : public TTask {
public:
    // The keeper of the platform task list; made and adopted on first need
    // when create is set. Null without a platform.
    static TSpriteKeeper* Instance(bool create);

    ~TSpriteKeeper() override;

    bool Ready(ETaskContext context) override;
    bool DoTask() override;
    int32_t TimeUntilDue() const override;

    // Whether Lua code of the script's state runs now (on any of its threads).
    static bool IsExecuting(const TScript* script);
    // Deletes an orphaned script, or keeps it while its state runs. Works
    // without a keeper only for a script that is not running.
    static void Dispose(TScript* script);

    // Keeps a sprite alive until the next pass.
    void Keep(boost::shared_ptr<TSprite> sprite);
    // Whether L is the thread of a script waiting here to be freed.
    bool HoldsThread(lua_State* L) const;

    // Sprites whose scripts are in the platform task list.
    void Register(TAnimatedSpriteData* record);
    void Unregister(TAnimatedSpriteData* record);

private:
    TSpriteKeeper() = default;

    std::vector<boost::shared_ptr<TSprite>> mSprites;
    std::vector<TScript*> mScripts;
    std::vector<TAnimatedSpriteData*> mRecords;
};
