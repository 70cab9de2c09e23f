// The particle machine's built-in operations: record access, constants, arithmetic, comparisons, random values, fades and vectors.
#pragma once
#include "core/Math.h"
#include "particles/ParticleMember.h"
#include "particles/TParticleFunction.h"

// Argument rules are in Accepts; at run time a batched operation only fails
// for particles whose record access falls outside the record.
#define ZV_PARTICLE_OPERATION(Class)                                          \
    class Class : public TParticleFunction {                                \
    public:                                                                 \
        ZV_DECLARE_CLASS()                                                  \
        int GetReturnSize(int argc, unsigned char* argWidths) override;     \
        bool Process(TParticleState& state, TParticleMachineState& machine) override; \
        bool Accepts(int argc, const unsigned char* argWidths) const override; \
        bool IsBatched() const override { return true; }                    \
        ZV_PARTICLE_OPERATION_EXTRA_##Class                                 \
    };                                                                      \
    ZV_DECLARE_FACTORY(Class, TParticleFunction)

#define ZV_PARTICLE_OPERATION_EXTRA_FAssign int RecordOffsetArgument() const override { return 1; }
#define ZV_PARTICLE_OPERATION_EXTRA_FIndex int RecordOffsetArgument() const override { return 0; }
#define ZV_PARTICLE_OPERATION_EXTRA_FNewIndex int RecordOffsetArgument() const override { return 0; }
#define ZV_PARTICLE_OPERATION_EXTRA_FTimeScale
#define ZV_PARTICLE_OPERATION_EXTRA_FAge
#define ZV_PARTICLE_OPERATION_EXTRA_FExpire
#define ZV_PARTICLE_OPERATION_EXTRA_FVec
#define ZV_PARTICLE_OPERATION_EXTRA_FAdd
#define ZV_PARTICLE_OPERATION_EXTRA_FSub
#define ZV_PARTICLE_OPERATION_EXTRA_FMul
#define ZV_PARTICLE_OPERATION_EXTRA_FDiv
#define ZV_PARTICLE_OPERATION_EXTRA_FLt
#define ZV_PARTICLE_OPERATION_EXTRA_FLe
#define ZV_PARTICLE_OPERATION_EXTRA_FRange
#define ZV_PARTICLE_OPERATION_EXTRA_FPick
#define ZV_PARTICLE_OPERATION_EXTRA_FFade
#define ZV_PARTICLE_OPERATION_EXTRA_F2dRadius
#define ZV_PARTICLE_OPERATION_EXTRA_F2dRotation

ZV_PARTICLE_OPERATION(FAssign)
ZV_PARTICLE_OPERATION(FIndex)
ZV_PARTICLE_OPERATION(FNewIndex)
ZV_PARTICLE_OPERATION(FTimeScale)
ZV_PARTICLE_OPERATION(FAge)
ZV_PARTICLE_OPERATION(FExpire)
ZV_PARTICLE_OPERATION(FVec)
ZV_PARTICLE_OPERATION(FAdd)
ZV_PARTICLE_OPERATION(FSub)
ZV_PARTICLE_OPERATION(FMul)
ZV_PARTICLE_OPERATION(FDiv)
ZV_PARTICLE_OPERATION(FLt)
ZV_PARTICLE_OPERATION(FLe)
ZV_PARTICLE_OPERATION(FRange)
ZV_PARTICLE_OPERATION(FPick)
ZV_PARTICLE_OPERATION(FFade)
ZV_PARTICLE_OPERATION(F2dRadius)
ZV_PARTICLE_OPERATION(F2dRotation)

// A member's value, or a data source's result for a negative offset. Not
// made by name; answers "TParticleFunction".
class FGetParticleParam : public TParticleFunction {
public:
    explicit FGetParticleParam(ParticleMember handle = 0) : mHandle(handle) {}
    int GetReturnSize(int argc, unsigned char* argWidths) override;
    bool Process(TParticleState& state, TParticleMachineState& machine) override;
    bool Accepts(int argc, const unsigned char* argWidths) const override;
    bool IsBatched() const override { return true; }
    ParticleMember GetHandle() const { return mHandle; }

private:
    ParticleMember mHandle;
};

// A constant of 1 to 4 floats (float, TVec2, TVec3, TVec4). Answers
// "TParticleFunction".
template <typename T>
class FPush : public TParticleFunction {
public:
    static constexpr int kWidth = int(sizeof(T) / sizeof(float));
    explicit FPush(const T& value = T()) : mValue(value) {}
    int GetReturnSize(int, unsigned char*) override { return kWidth; }
    bool Process(TParticleState& state, TParticleMachineState& machine) override;
    bool Accepts(int argc, const unsigned char*) const override { return argc == 0; }
    bool IsBatched() const override { return true; }
    bool GetConstant(float* value) const override
    {
        if (kWidth != 1)
            return false;
        *value = *reinterpret_cast<const float*>(&mValue);
        return true;
    }
    const T& GetValue() const { return mValue; }

private:
    T mValue;
};

extern template class FPush<float>;
extern template class FPush<TVec2>;
extern template class FPush<TVec3>;
extern template class FPush<TVec4>;

// The random value t of an operation: Rand32() times 2^-32 as a float, so it
// may round up to exactly 1.
float ZvParticleRandom();
