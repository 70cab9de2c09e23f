// TAnimatedSprite: a sprite whose frame a Lua coroutine of its own little Lua state chooses.
#pragma once
#include "core/str.h"
#include "sprite/TSprite.h"

#include <memory>

struct lua_State;
class TAnimatedSpriteData;
class TClock;
class TTexture;

// On first Play the sprite's Lua state runs the built-in animation language
// (animationscript.lua) and the script its animated texture carries; Play
// then starts one of that script's functions as a coroutine, which shows
// frames and waits on the sprite's clock (the platform timer without one).
// Needs the platform: the coroutine is a task of its task list.
class TAnimatedSprite : public TSprite {
public:
    ZV_DECLARE_CLASS()

    ~TAnimatedSprite() override;

    static boost::shared_ptr<TAnimatedSprite> Create(int layer = 0);

    void Draw(const TDrawSpec& parent, int depth = -1) override;
    // Anchored at the current frame's registration point unless the sprite's
    // own spec has an anchor.
    TRect GetRect(const TDrawSpec& parent, int depth = -1) override;
    // An animated texture also becomes the one whose frames and script are used.
    void SetTexture(boost::shared_ptr<TTexture> texture) override;

    // Loads TAnimatedTexture::Get(file, image, mask) as the texture; false
    // (and no texture) when that fails.
    bool Init(str file, str image = str(), str mask = str());
    void SetClock(TClock* clock);
    // Starts the global Lua function name as the coroutine, replacing the
    // running one; "" only stops it.
    void Play(str name);
    // Pauses the coroutine, or makes it due in 1 ms; depth reaches animated
    // children (-1: the whole tree).
    void Pause(bool pause, int depth = -1);
    bool IsPlaying(int depth = -1);
    // Stops the coroutine and drops the Lua state; the next Play makes a new one.
    void Die();
    // Leaves the parent. From the sprite's own script the sprite stays alive
    // until the script has returned to the engine.
    void RemoveSprite();
    // Values below -1 are ignored; the texture takes those below its count.
    void SetCurrentFrame(int frame);
    int GetCurrentFrame() const;
    int GetNumFrames();
    void SetAlpha(float alpha);
    // min + Rand() % (max - min) in unsigned 32-bit arithmetic; min when equal.
    static unsigned int Random(unsigned int min, unsigned int max);

    // Lua: WaitLuaNextFrame([ms]) makes the coroutine due after ms, or pauses
    // it without one (or with nil), then yields. It returns at once, scheduling
    // nothing, when the caller is not a coroutine the engine resumed for this
    // sprite or cannot yield (a C call such as pcall lies between); when the
    // sprite has no running coroutine (after Die or a reset, or while a new
    // script is set up) nothing is scheduled.
    int WaitLuaNextFrame(lua_State* L);

    TAnimatedSpriteData* GetData() const { return mData.get(); }

protected:
    explicit TAnimatedSprite(int layer);

private:
    // Makes the Lua state: the animation language, the bound globals, the
    // texture's script.
    bool NewScript();
    void BindGlobals(lua_State* L);

    std::unique_ptr<TAnimatedSpriteData> mData;
};
