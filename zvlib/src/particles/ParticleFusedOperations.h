// Fused particle operations: whole statements of common shapes run as one step straight on the records.
#pragma once
#include "particles/TParticleFunction.h"
#include "particles/TParticleMachineState.h"

#include <boost/shared_ptr.hpp>

#include <vector>

// "member = member op operand" with a constant destination: op is add, sub,
// mul or div; the operand a constant or a member, either of them possibly
// time-scaled. Reads and writes the records directly, with the same
// floating-point operations in the same order as the steps it replaces.
class FMemberUpdate : public TParticleFunction {
public:
    ZV_DECLARE_CLASS()
    enum TOperator { kAdd, kSub, kMul, kDiv };
    enum TOperand { kConstant, kMember, kScaledMember };

    // dest and a are record offsets; operand b is a member offset or, for
    // kConstant, the floats in constant (already scaled at run time when
    // scaleConstant). A width 1 operand applies to every component.
    FMemberUpdate(TOperator op, int width, unsigned dest, unsigned a, TOperand kind, unsigned b, int bWidth,
                  const float* constant, bool scaleConstant);
    int GetReturnSize(int, unsigned char*) override { return 0; }
    bool Process(TParticleState& state, TParticleMachineState& machine) override;
    bool IsBatched() const override { return true; }

    typedef void (*TKernel)(const FMemberUpdate& update, TParticleState& state);

    unsigned mDest, mA, mB, mBStride;
    float mConst[4];
    bool mScaleConstant;

private:
    TKernel mKernel;
};

// "fExpire( x < y )" or "fExpire( x <= y )" where x and y are each a
// constant, a one-float member or a constant index into the record. Leaves
// the expiry flag on the stack as the steps it replaces do.
class FExpireCompare : public TParticleFunction {
public:
    ZV_DECLARE_CLASS()
    struct TScalar {
        bool mConstant;
        float mValue;     // the constant
        unsigned mIndex;  // else the record float
    };
    FExpireCompare(bool orEqual, const TScalar& x, const TScalar& y);
    int GetReturnSize(int, unsigned char*) override { return 1; }
    bool Process(TParticleState& state, TParticleMachineState& machine) override;
    bool IsBatched() const override { return true; }

    typedef void (*TKernel)(const FExpireCompare& expire, TParticleState& state, float* out);

    TScalar mX, mY;

private:
    TKernel mKernel;
};

// When the laid-out steps of one statement have one of the shapes above,
// the single step that replaces them (and its operation); false to keep
// the steps. Steps must come from a statement whose layout did not stop.
bool ZvFuseParticleStatement(const std::vector<TParticleStep>& steps, TParticleStep* fused,
                             boost::shared_ptr<TParticleFunction>* op);
