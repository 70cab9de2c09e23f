// TParticleMachineState: the evaluation stack of the particle machine, laid out when a stream is compiled.
#pragma once
#include "particles/TParamSet.h"
#include "particles/TParticleState.h"

#include <cstdint>

class TLuaParticleSystem;
class TParticleFunction;

// One instruction as laid out on the stack: which stack floats hold each
// argument and where the result goes. Widths are known when compiling, so
// at run time nothing is recomputed.
struct TParticleStep {
    static constexpr int kMaxArgs = 11;

    TParticleFunction* mOp = nullptr;
    unsigned char mArgCount = 0;
    unsigned char mWidths[kMaxArgs] = {};
    uint16_t mArgSlot[kMaxArgs] = {};
    uint16_t mResultSlot = 0;
    unsigned char mResultWidth = 0;
    bool mBatched = false;
    // Scalar arguments known when compiling (bit k for argument k), for the
    // record operations: the pushes that made them need not run.
    uint16_t mConstMask = 0;
    float mConst[kMaxArgs] = {};
    bool mSkip = false;
    // The step of the statement that made argument k, or -1 for an entry
    // left by an earlier statement; lets a statement be matched as a whole.
    int16_t mArgStep[kMaxArgs] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// The stack has room for 255 entries and 1020 floats. Each stack float holds
// one value per lane of the batch: float s of lane l is Slots()[s * kLanes + l].
class TParticleMachineState {
public:
    static constexpr int kStackEntries = 255;
    static constexpr int kStackFloats = 1020;
    static constexpr int kLanes = TParticleState::kLanes;

    TParticleMachineState(TLuaParticleSystem* system, float* slots) : mSystem(system), mSlots(slots) {}

    TLuaParticleSystem* GetSystem() const { return mSystem; }

    // Writes the result of the running instruction for the current lane (an
    // operation called per particle). False, writing nothing, when it is not
    // the width the instruction was compiled for or a result was pushed.
    bool Push(const float* values, unsigned char width);

    // For batched operations: argument k's first float across the lanes
    // (component c at + c * kLanes), and the result's.
    float* Arg(int k) const { return mSlots + size_t(mStep->mArgSlot[k]) * kLanes; }
    float* Result() const { return mSlots + size_t(mStep->mResultSlot) * kLanes; }
    unsigned char ArgWidth(int k) const { return mStep->mWidths[k]; }
    // A scalar argument of one lane, constant or on the stack.
    float Scalar(int k, int lane) const
    {
        return (mStep->mConstMask >> k & 1) ? mStep->mConst[k] : Arg(k)[lane];
    }
    bool IsConstant(int k) const { return (mStep->mConstMask >> k & 1) != 0; }
    unsigned char ArgCount() const { return mArgCount; }
    unsigned char ResultWidth() const { return mStep->mResultWidth; }
    int Lane() const { return mLane; }
    const TParticleStep* Step() const { return mStep; }

    // The run's bookkeeping, set by the system for each instruction.
    void Begin(const TParticleStep* step, int lane)
    {
        mStep = step;
        mLane = lane;
        mArgCount = step->mArgCount;
        mPushed = false;
    }
    bool Pushed() const { return mPushed; }

    unsigned char mBase = 0;
    unsigned char mTop = 0;

private:
    TLuaParticleSystem* mSystem;
    float* mSlots;
    const TParticleStep* mStep = nullptr;
    int mLane = 0;
    unsigned char mArgCount = 0;
    bool mPushed = false;
};
