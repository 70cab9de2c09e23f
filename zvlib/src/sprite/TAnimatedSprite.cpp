// TAnimatedSprite: the sprite's Lua state and coroutine, its Lua globals, frames, drawing and rectangle.
#include "sprite/TAnimatedSprite.h"

#include "core/BuiltinScripts.h"
#include "platform/TPlatform.h"
#include "script/TScript.h"
#include "sprite/TAnimatedSpriteData.h"
#include "sprite/TAnimatedTexture.h"
#include "sprite/TSpriteKeeper.h"

#include <cstdlib>

// Runs a sprite's animation as a Lua coroutine that picks the frame to show and yields between
// steps. NewScript builds the Lua state and Play starts a coroutine in it. WaitLuaNextFrame then
// schedules that coroutine and hands control back to the engine. A replaced or stopped script is
// first parked in mOldScript, because the call that ends it may come from that very script. The
// frame number lives in the sprite's data and is handed to the texture again before drawing or
// measuring.
ZV_IMPLEMENT_CLASS(TAnimatedSprite, TSprite)

namespace {

// A coroutine can yield to the engine only when no C call (pcall, a library
// iterator, a metamethod's caller) lies between it and its resume.
bool sCanYield(lua_State* L) {
    if (lua_pushthread(L)) {
        lua_pop(L, 1);
        return false;  // the main state is never a coroutine
    }
    lua_pop(L, 1);
    lua_Debug ar;
    for (int level = 1; lua_getstack(L, level, &ar); ++level) {
        if (!lua_getinfo(L, "S", &ar))
            return false;
        if (ar.what && ar.what[0] == 'C')
            return false;
    }
    return true;
}

}  // namespace

TAnimatedSprite::TAnimatedSprite(int layer) : TSprite(layer), mData(new TAnimatedSpriteData) {}

// Defined here because the header only forward-declares TAnimatedSpriteData, and the unique_ptr
// needs the complete type to delete it.
TAnimatedSprite::~TAnimatedSprite() {
    mData.reset();
}

// The constructor is protected, so sprites start out in a shared_ptr, which RemoveSprite relies on
// when it locks weak_from_this.
boost::shared_ptr<TAnimatedSprite> TAnimatedSprite::Create(int layer) {
    return boost::shared_ptr<TAnimatedSprite>(new TAnimatedSprite(layer));
}

// The bound methods hold raw pointers to this sprite and its data, so the bindings must not
// outlive either.
void TAnimatedSprite::BindGlobals(lua_State* L) {
    // Released first: a new state may sit at the address of a closed one,
    // which the bindings would take for the state they already hold.
    mData->mBindings.Unbind();
    mData->mBindings.Bind(L, {
        {"SetCurrentFrame", LPCD::Method(this, &TAnimatedSprite::SetCurrentFrame)},
        {"WaitLuaNextFrame", LPCD::Method(this, &TAnimatedSprite::WaitLuaNextFrame)},
        {"Die", LPCD::Method(this, &TAnimatedSprite::Die)},
        {"Pause", LPCD::Method(this, &TAnimatedSprite::Pause)},
        {"IsPlaying", LPCD::Method(this, &TAnimatedSprite::IsPlaying)},
        {"Load", LPCD::Method(this, &TAnimatedSprite::Init)},
        {"GetScript", LPCD::Method(mData.get(), &TAnimatedSpriteData::GetScriptString)},
        {"SetAlpha", LPCD::Method(this, &TAnimatedSprite::SetAlpha)},
        {"SetLayer", LPCD::Method(this, &TSprite::SetLayer)},
        {"RemoveSprite", LPCD::Method(this, &TAnimatedSprite::RemoveSprite)},
        {"Random", LPCD::Function(&TAnimatedSprite::Random)},
    });
}

void TAnimatedSprite::SetTexture(boost::shared_ptr<TTexture> texture) {
    TSprite::SetTexture(texture);
    // Any other texture, or null, clears mTexture: the sprite then reports one frame, draws as a
    // plain TSprite and cannot build a script.
    if (texture && texture->IsKindOf(TAnimatedTexture::ClassId()))
        mData->mTexture = boost::static_pointer_cast<TAnimatedTexture>(texture);
    else
        mData->mTexture.reset();
}

bool TAnimatedSprite::Init(str file, str image, str mask) {
    boost::shared_ptr<TAnimatedTexture> texture = TAnimatedTexture::Get(file, image, mask);
    SetTexture(texture);
    return texture.get() != nullptr;
}

void TAnimatedSprite::SetClock(TClock* clock) {
    mData->mClock = clock;
    if (mData->mThread)
        mData->mThread->SetClock(clock);
}

bool TAnimatedSprite::NewScript() {
    TAnimatedSpriteData& d = *mData;
    TPlatform* platform = TPlatform::GetInstance();
    // The keeper goes into the list ahead of the scripts (see TSpriteKeeper).
    TSpriteKeeper* keeper = TSpriteKeeper::Instance(true);
    if (!platform || !keeper)
        return false;
    d.ResetThread();
    // The field is cleared before Dispose, so it never names a script already given up. The
    // current script then takes its place, leaving at most one parked.
    TScript* old = d.mOldScript;
    d.mOldScript = nullptr;
    TSpriteKeeper::Dispose(old);
    if (d.mScript) {
        TAnimatedSpriteData::Orphan(d.mScript);
        d.mOldScript = d.mScript;
        d.mScript = nullptr;
    }
    TScript* script = new TScript();
    if (d.mClock)
        script->SetClock(d.mClock);
    platform->AdoptTask(script);
    keeper->Register(mData.get());
    // Set before any Lua runs, so a texture script that calls Die changes mScript and the
    // comparison at the end reports failure.
    d.mScript = script;

    lua_State* L = script->GetState();
    TBuiltinScript language = ZvFindBuiltinScript("animationscript.lua");
    if (language.data)
        lua_dobuffer(L, language.data, language.size, "ganimationscript");
    else
        WriteDbg("TAnimatedSprite: the built-in animationscript is missing");
    // Bound after the animation language and before the texture's script, whose top-level code can
    // therefore already call these functions.
    BindGlobals(L);
    if (d.mTexture)
        script->DoLuaString(d.mTexture->GetScript());
    // The texture's script may have stopped the state it ran in.
    return d.mScript == script;
}

void TAnimatedSprite::Play(str name) {
    TAnimatedSpriteData& d = *mData;
    if (!d.mScript) {
        if (!d.mTexture || !NewScript())
            return;
    }
    // The Lua state is kept between plays, so globals set by one animation are still there for the
    // next; only the coroutine is replaced.
    d.ResetThread();
    TPlatform* platform = TPlatform::GetInstance();
    if (!platform)
        return;
    TScript* thread = d.mScript->NewThread();
    if (d.mClock)
        thread->SetClock(d.mClock);
    platform->AdoptTask(thread);
    // Must precede StartCoroutine: WaitLuaNextFrame recognises its caller by comparing the state
    // with this thread's.
    d.mThread = thread;
    if (name.length() == 0)
        return;
    lua_State* co = thread->GetState();
    lua_getglobal(co, name.c_str());
    thread->StartCoroutine(0);
}

// Resuming does not restore the rest of an interrupted wait. A depth of 1 reaches the direct
// children, while -1 counts down without meeting 0. A child that is not animated is skipped along
// with everything below it.
void TAnimatedSprite::Pause(bool pause, int depth) {
    TAnimatedSpriteData& d = *mData;
    if (d.mScript && d.mThread) {
        if (pause)
            d.mThread->Pause();
        else
            d.mThread->SetDelay(1, true, true, false);
    }
    if (depth == 0)
        return;
    for (size_t i = 0; i < mChildren.size(); ++i) {
        boost::shared_ptr<TAnimatedSprite> child = GetCast<TAnimatedSprite>(mChildren[i]);
        if (child)
            child->Pause(pause, depth - 1);
    }
}

bool TAnimatedSprite::IsPlaying(int depth) {
    if (mData->mThread && mData->mThread->CoroutineActive())
        return true;
    if (depth == 0)
        return false;
    for (size_t i = 0; i < mChildren.size(); ++i) {
        boost::shared_ptr<TAnimatedSprite> child = GetCast<TAnimatedSprite>(mChildren[i]);
        if (child && child->IsPlaying(depth - 1))
            return true;
    }
    return false;
}

void TAnimatedSprite::Die() {
    TAnimatedSpriteData& d = *mData;
    // The coroutine goes before the state it runs in. The texture stays, so a later Play can build
    // a fresh script from it.
    d.ResetThread();
    TScript* old = d.mOldScript;
    d.mOldScript = nullptr;
    TSpriteKeeper::Dispose(old);
    if (d.mScript) {
        TAnimatedSpriteData::Orphan(d.mScript);
        d.mOldScript = d.mScript;
        d.mScript = nullptr;
    }
}

void TAnimatedSprite::RemoveSprite() {
    if (!mParent)
        return;
    boost::shared_ptr<TSprite> self = weak_from_this().lock();
    if (!self)
        return;
    TAnimatedSpriteData& d = *mData;
    // From its own script: the parent's reference may be the last one, and the
    // script must not lose its state mid-run.
    bool running = TSpriteKeeper::IsExecuting(d.mScript) || TSpriteKeeper::IsExecuting(d.mOldScript) ||
                   TSpriteKeeper::IsExecuting(d.mThread) || TSpriteKeeper::IsExecuting(d.mOldThread);
    if (running) {
        TSpriteKeeper* keeper = TSpriteKeeper::Instance(true);
        if (!keeper)
            return;
        // Keep has to come before RemoveChild, which may drop the last other reference.
        keeper->Keep(self);
    }
    mParent->RemoveChild(self);
}

void TAnimatedSprite::SetCurrentFrame(int frame) {
    if (frame < -1)
        return;
    // Stored even when the texture has too few frames: with 4 frames, 7 is remembered but not
    // passed on here, while -1 passes both tests.
    mData->mCurrentFrame = frame;
    if (mData->mTexture && frame < mData->mTexture->GetNumFrames())
        mData->mTexture->SetCurrentFrame(frame);
}

int TAnimatedSprite::GetCurrentFrame() const {
    return mData->mCurrentFrame;
}

int TAnimatedSprite::GetNumFrames() {
    return mData->mTexture ? mData->mTexture->GetNumFrames() : 1;
}

void TAnimatedSprite::SetAlpha(float alpha) {
    mDrawSpec.mAlpha = alpha;
}

// max itself is excluded: Random(3, 7) with a raw value of 10 gives 3 + 10 % 4 = 5. The equality
// test also prevents a modulo by zero. With min above max the difference wraps around to a large
// range.
unsigned int TAnimatedSprite::Random(unsigned int min, unsigned int max) {
    uint32_t lo = uint32_t(min), hi = uint32_t(max);
    if (hi == lo)
        return lo;
    TPlatform* platform = TPlatform::GetInstance();
    uint32_t r = platform ? platform->Rand() : uint32_t(rand());
    return lo + r % (hi - lo);
}

int TAnimatedSprite::WaitLuaNextFrame(lua_State* L) {
    TAnimatedSpriteData& d = *mData;
    bool current = d.mThread && d.mThread->GetState() == L;
    bool stopped = (d.mOldThread && d.mOldThread->GetState() == L);
    if (!stopped && !current) {
        TSpriteKeeper* keeper = TSpriteKeeper::Instance(false);
        stopped = keeper && keeper->HoldsThread(L);
    }
    if ((!current && !stopped) || !sCanYield(L))
        return 0;
    if (current) {
        // pause() hands its missing time on as nil: that waits to be woken too.
        if (lua_gettop(L) == 1 && !lua_isnil(L, 1)) {
            double ms = lua_tonumber(L, 1);
            // The negated test also sends NaN to 0, and the upper bound keeps the conversion
            // within unsigned range. Fractions are cut, so 12.9 waits 12 ms.
            unsigned delay = !(ms > 0) ? 0u : ms >= 4294967295.0 ? 0xFFFFFFFEu : unsigned(ms);
            d.mThread->SetDelay(delay, true, true, false);
        } else {
            d.mThread->Pause();
        }
    }
    // A stopped coroutine waits for good: nothing resumes it again.
    return lua_yield(L, 0);
}

void TAnimatedSprite::Draw(const TDrawSpec& parent, int depth) {
    // Sprites given the same texture share its one current frame, so each selects its own again
    // before drawing.
    if (mData->mTexture)
        mData->mTexture->SetCurrentFrame(mData->mCurrentFrame);
    TSprite::Draw(parent, depth);
}

TRect TAnimatedSprite::GetRect(const TDrawSpec& parent, int depth) {
    boost::shared_ptr<TAnimatedTexture> texture = mData->mTexture;
    if ((mDrawSpec.mFlags & TDrawSpec::kUseAnchor) || !texture)
        return TSprite::GetRect(parent, depth);
    texture->SetCurrentFrame(mData->mCurrentFrame);
    // Without a valid frame the texture draws nothing, and its size is 0: the
    // anchor is then the origin.
    int frame = texture->GetCurrentFrame();
    TPoint reg = texture->GetRegistrationPoint(frame);
    TVec2 anchor(float(reg.x), float(reg.y));
    // The mirror flags as drawing composes them.
    uint32_t flags = mDrawSpec.mFlags ^ (parent.mFlags & (TDrawSpec::kFlipH | TDrawSpec::kFlipV));
    if (flags & TDrawSpec::kFlipH)
        anchor.x = float(texture->GetWidth()) - float(reg.x);
    if (flags & TDrawSpec::kFlipV)
        anchor.y = float(texture->GetHeight()) - float(reg.y);
    mDrawSpec.mAnchor = anchor;
    // The base class reads the anchor from the sprite's own spec, so it is lent for this call. The
    // flag was clear on entry, and clearing it afterwards lets the next call compute the anchor
    // anew.
    mDrawSpec.mFlags |= TDrawSpec::kUseAnchor;
    TRect rect = TSprite::GetRect(parent, depth);
    mDrawSpec.mFlags &= ~uint32_t(TDrawSpec::kUseAnchor);
    return rect;
}
