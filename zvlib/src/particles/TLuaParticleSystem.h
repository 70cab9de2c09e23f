// TLuaParticleSystem: a particle pool animated by instruction streams that a Lua effect script compiles.
#pragma once
#include "core/ClassId.h"
#include "core/Math.h"
#include "core/str.h"
#include "particles/ParticleMember.h"
#include "particles/TParamSet.h"
#include "particles/TParticleMachineState.h"
#include "script/LuaCompat.h"
#include "script/TLuaBindings.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <string>
#include <vector>

class TParticleCollection;
class TParticleFunction;
class TParticleRenderer;
class TParticleState;
class TRandom;
class TScript;
class TScriptCode;

// The script declares what each new particle starts with (the init stream)
// and how every particle changes per update (the anim stream); its Update
// function decides when particles are made. Main thread only.
class TLuaParticleSystem {
public:
    typedef TParticleFunction* (*TFactory)();

    struct PInstruction {
        boost::shared_ptr<TParticleFunction> mFunction;
        unsigned char mArgCount = 0;
        unsigned char mArgWidths[TParticleStep::kMaxArgs] = {};
    };

    // With a null renderer the system makes and owns a T2dParticleRenderer.
    explicit TLuaParticleSystem(TParticleRenderer* renderer = nullptr);
    virtual ~TLuaParticleSystem();
    TLuaParticleSystem(const TLuaParticleSystem&) = delete;
    TLuaParticleSystem& operator=(const TLuaParticleSystem&) = delete;

    // Loads and runs an effect: a file when the text holds ".lua" (false when
    // it is missing or does not compile), else Lua source. Clears done.
    virtual bool Init(str script);
    // Runs the script's Update(seconds), then the anim stream.
    virtual void Update(int ms);

    // A fresh Lua state with the particle environment and the built-in
    // chunk; empty streams, the five standard members, no storage.
    void NewScript();
    void ProcessParticles(int ms);
    void CreateParticles(float count);
    void Draw(TVec3 const& origin);
    void SetNumParticles(int capacity);
    // Appends a member of 1 to 4 floats; 0 (refused) when the record would
    // pass 255 floats. Live storage is widened to the new record.
    ParticleMember Allocate(unsigned char width);
    // Exposes source (not owned) to the script as the member name; returns
    // its offset, -(number of sources).
    int RegisterDataSource(str name, TParticleFunction* source);
    // An expression node name and the id (the factory) of its operation.
    void RegisterFunction(str name, TClassId factory);
    void SetRendererOption1(char const* name, float value);
    void SetTexture(str name);
    void SetDone() { mDone = true; }
    bool IsDone() const { return mDone; }
    void AccumulateInitStream();
    void AccumulateAnimStream();
    int CompileParam(lua_State* L);
    int GetParticleMemberParts(lua_State* L);
    boost::shared_ptr<TParticleFunction> GetParticleFunction(str name);

    // Whether statements compiled from now on may run as fused steps (on by
    // default; off gives the general steps, for comparing the two), and how
    // many of the streams' steps are fused.
    void SetFusion(bool on) { mFusion = on; }
    int GetFusedSteps() const { return int(mInit.mFused.size() + mAnim.mFused.size()); }

    // The system's own Lua state, for the owner's signals ("gActive = false").
    TScript* GetScript() const { return mScript; }
    // Runs Lua text on that state; 0 after success.
    int DoLuaString(str text);

    void SetAlpha(float alpha) { mAlpha = alpha; }
    float GetAlpha() const { return mAlpha; }
    float GetBalance() const { return mBalance; }
    int GetCount() const;
    unsigned GetRecordSize() const { return mRecordSize; }
    TParticleCollection* GetCollection() const { return mCollection; }
    TParticleRenderer* GetRenderer() const { return mRenderer; }
    const std::vector<PInstruction>& GetInitStream() const { return mInit.mCode; }
    const std::vector<PInstruction>& GetAnimStream() const { return mAnim.mCode; }
    // Data source k (from 1), or null.
    TParticleFunction* GetDataSource(int k) const;

    // The generator every effect draws from; made with the first system.
    static TRandom& Random();

private:
    struct TEntry {
        unsigned char mWidth = 0;
        uint16_t mSlot = 0;
        bool mConstant = false;
        float mValue = 0;
        int mStep = -1;   // the push that made it, in the statement being laid out
    };
    // A stream: its instructions and their layout on the stack. The layout
    // ends at the first instruction whose arguments do not fit it, since
    // every particle's run would stop there.
    struct TStream {
        std::vector<PInstruction> mCode;
        std::vector<TParticleStep> mSteps;
        std::vector<boost::shared_ptr<TParticleFunction>> mFused;   // operations of fused steps
        std::vector<TEntry> mEntries;
        unsigned mMaxFloats = 0;
        bool mStopped = false;
        void Clear() { *this = TStream(); }
    };

    int CompileNode(lua_State* L, int index, int depth);
    void Accumulate(TStream& target);
    bool LayOut(TStream& stream, const PInstruction& instruction, str* refusal);
    void RunStream(const TStream& stream, TParticleState& state);
    void PrepareState(TParticleState& state, uint32_t elapsed);
    void Alert(str message);
    void RunChunk(const char* bytes, size_t size, const char* name);
    int LuaAllocate(lua_State* L);
    bool IsMember(lua_State* L, int index) const;
    void PushMember(lua_State* L, ParticleMember handle);

    bool mOwnsRenderer = false;
    TParticleRenderer* mRenderer = nullptr;
    TParticleCollection* mCollection = nullptr;
    TScript* mScript = nullptr;
    boost::shared_ptr<TScriptCode> mScriptCode;
    str mFolder;
    std::vector<float> mStorage;
    unsigned char mRecordSize = 0;
    std::vector<unsigned char> mMemberWidths;
    std::vector<TParticleFunction*> mDataSources;
    std::map<std::string, TFactory> mOperations;
    TStream mInit, mAnim;
    std::vector<PInstruction> mCurrent;
    float mAlpha = 1.0f;
    bool mDone = false;
    bool mFusion = true;
    float mBalance = 0;

    std::vector<float> mSlots;
    TLuaBindings mBindings;
    int mMemberMT = LUA_NOREF;
};
