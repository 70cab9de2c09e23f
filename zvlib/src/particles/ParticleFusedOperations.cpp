// Fused particle operations, and the matcher that picks them for a statement when it is compiled.
#include "particles/ParticleFusedOperations.h"

#include "particles/ParticleOperations.h"
#include "particles/TParticleState.h"

#include <typeinfo>

namespace {

// Replaces a compiled particle statement of several steps by one step that does the work in a
// single pass over the lanes. ZvFuseParticleStatement tries two shapes: a member assigned from an
// arithmetic operation on a member and an operand, and an expire on a < or <= comparison. SMatcher
// goes from the last step to its arguments and marks what it takes; a match counts when every step
// that runs was taken. The constructors of FMemberUpdate and FExpireCompare pick a template
// kernel, which Process then calls.
struct SAdd {
    float operator()(float a, float b) const { return a + b; }
};
struct SSub {
    float operator()(float a, float b) const { return a - b; }
};
struct SMul {
    float operator()(float a, float b) const { return a * b; }
};
struct SDiv {
    float operator()(float a, float b) const { return a / b; }
};

// The operand is read for every component before the destination is
// written, so a destination overlapping its own operands reads the old
// values, as through the stack.
template <int W, typename F, int B>
inline void sUpdateRecord(float* r, size_t dest, size_t a, size_t b, size_t stride, const float* k, float scale) {
    F f;
    float t[W];
    for (int c = 0; c < W; ++c) {
        float y;
        if (B == FMemberUpdate::kConstant) {
            y = k[c];
        } else {
            // Stride 0 rereads one scalar for each component: with b 7 and W 3 it reads r[7] three
            // times, with stride 1 it reads r[7], r[8] and r[9].
            y = r[b + c * stride];
            if (B == FMemberUpdate::kScaledMember)
                y *= scale;
        }
        t[c] = f(r[a + c], y);
    }
    // Take a record starting 2, 3, 4 that is multiplied by its own first float. The buffer gives
    // 4, 6, 8; writing at once would change the factor to 4 and give 4, 12, 16.
    for (int c = 0; c < W; ++c)
        r[dest + c] = t[c];
}

template <int W, typename F, int B>
void sUpdate(const FMemberUpdate& u, TParticleState& state) {
    const float scale = float(state.Elapsed()) / 1000.0f;
    float k[4] = {};
    if (B == FMemberUpdate::kConstant)
        for (int c = 0; c < W; ++c) {
            // Worked out once, as it is the same for each lane. With mScaleConstant and an elapsed
            // value of 20, scale is 0.02 and a constant 5 becomes 0.1.
            float v = u.mConst[c * u.mBStride];
            k[c] = u.mScaleConstant ? v * scale : v;
        }
    const size_t dest = u.mDest, a = u.mA, b = u.mB, stride = u.mBStride;
    const int n = state.Lanes();
    float* const* records = state.mRecords;
    // Without failures the loop drops the Running test. Otherwise the second loop leaves the
    // records of lanes that are not running unchanged.
    if (state.Failures() == 0) {
#pragma GCC unroll 4
        for (int l = 0; l < n; ++l)
            sUpdateRecord<W, F, B>(records[l], dest, a, b, stride, k, scale);
        return;
    }
    for (int l = 0; l < n; ++l)
        if (state.Running(l))
            sUpdateRecord<W, F, B>(records[l], dest, a, b, stride, k, scale);
}

// Widths other than 1 to 4 give a null kernel, which FMemberUpdate::Process answers with false.
template <typename F, int B>
FMemberUpdate::TKernel sKernelOfWidth(int width) {
    switch (width) {
    case 1: return &sUpdate<1, F, B>;
    case 2: return &sUpdate<2, F, B>;
    case 3: return &sUpdate<3, F, B>;
    case 4: return &sUpdate<4, F, B>;
    default: return nullptr;
    }
}

// Turns the run-time operand kind into a template argument, so the choice falls at construction
// and not in the loop.
template <typename F>
FMemberUpdate::TKernel sKernelOfOperand(FMemberUpdate::TOperand kind, int width) {
    switch (kind) {
    case FMemberUpdate::kConstant: return sKernelOfWidth<F, FMemberUpdate::kConstant>(width);
    case FMemberUpdate::kMember: return sKernelOfWidth<F, FMemberUpdate::kMember>(width);
    default: return sKernelOfWidth<F, FMemberUpdate::kScaledMember>(width);
    }
}

template <bool OrEqual, bool XConstant, bool YConstant>
void sExpire(const FExpireCompare& e, TParticleState& state, float* out) {
    // Copied to locals before the loop: alive points to unsigned char, and writes through it may
    // alias other objects, so values read through e or state inside the loop might have to be
    // loaded again for each lane.
    const float xc = e.mX.mValue, yc = e.mY.mValue;
    const size_t xi = e.mX.mIndex, yi = e.mY.mIndex;
    float* const* records = state.mRecords;
    unsigned char* alive = state.mAlive;
    const unsigned char* running = state.mRunning;
    const int n = state.Lanes();
    // Without branches: a running particle that expires is no longer alive.
#pragma GCC unroll 4
    for (int l = 0; l < n; ++l) {
        const float* r = records[l];
        float x = XConstant ? xc : r[xi];
        float y = YConstant ? yc : r[yi];
        // A NaN on either side compares false and so expires nothing.
        bool expire = OrEqual ? x <= y : x < y;
        // alive changes for running lanes alone, while out gets 1 or 0 for every lane, running or
        // not.
        alive[l] = (expire & (running[l] != 0)) ? 0 : alive[l];
        out[l] = expire ? 1.0f : 0.0f;
    }
}

template <bool OrEqual>
FExpireCompare::TKernel sExpireKernel(bool xConstant, bool yConstant) {
    if (xConstant)
        return yConstant ? &sExpire<OrEqual, true, true> : &sExpire<OrEqual, true, false>;
    return yConstant ? &sExpire<OrEqual, false, true> : &sExpire<OrEqual, false, false>;
}

} // namespace

// FMemberUpdate ---------------------------------------------------------------

ZV_IMPLEMENT_CLASS(FMemberUpdate, TParticleFunction)

FMemberUpdate::FMemberUpdate(TOperator op, int width, unsigned dest, unsigned a, TOperand kind, unsigned b,
                             int bWidth, const float* constant, bool scaleConstant)
    : mDest(dest), mA(a), mB(b), mBStride(bWidth == 1 ? 0u : 1u), mConst(), mScaleConstant(scaleConstant) {
    for (int c = 0; c < bWidth && c < 4; ++c)
        mConst[c] = constant ? constant[c] : 0.0f;
    switch (op) {
    case kAdd: mKernel = sKernelOfOperand<SAdd>(kind, width); break;
    case kSub: mKernel = sKernelOfOperand<SSub>(kind, width); break;
    case kMul: mKernel = sKernelOfOperand<SMul>(kind, width); break;
    default: mKernel = sKernelOfOperand<SDiv>(kind, width); break;
    }
}

// An update leaves no result, so the machine state is not used.
bool FMemberUpdate::Process(TParticleState& state, TParticleMachineState&) {
    if (!mKernel)
        return false;
    mKernel(*this, state);
    return true;
}

// FExpireCompare ----------------------------------------------------------------

ZV_IMPLEMENT_CLASS(FExpireCompare, TParticleFunction)

FExpireCompare::FExpireCompare(bool orEqual, const TScalar& x, const TScalar& y)
    : mX(x), mY(y),
      mKernel(orEqual ? sExpireKernel<true>(x.mConstant, y.mConstant) : sExpireKernel<false>(x.mConstant, y.mConstant)) {}

bool FExpireCompare::Process(TParticleState& state, TParticleMachineState& machine) {
    mKernel(*this, state, machine.Result());
    return true;
}

// Matching ------------------------------------------------------------------------

namespace {

// Exactly the built-in operation: a registered class derived from it may
// compute something else.
template <typename T>
bool sIs(const TParticleFunction* op) {
    // typeid of the object gives its dynamic type, so a derived class does not match. The null
    // test comes first because typeid throws on a dereferenced null pointer.
    return op && typeid(*op) == typeid(T);
}

// Records which steps a shape has consumed. It holds a reference to the steps, so they must
// outlive it. Marks remain after a failed attempt, so each attempt needs a new matcher.
class SMatcher {
public:
    explicit SMatcher(const std::vector<TParticleStep>& steps) : mSteps(steps), mUsed(steps.size(), false) {}

    // The step that made argument k of step, taken once; null for an entry
    // of an earlier statement or a folded constant.
    const TParticleStep* Arg(const TParticleStep& step, int k) {
        int i = k < step.mArgCount ? step.mArgStep[k] : -1;
        if (i < 0 || size_t(i) >= mSteps.size() || mSteps[size_t(i)].mSkip || mUsed[size_t(i)])
            return nullptr;
        mUsed[size_t(i)] = true;
        return &mSteps[size_t(i)];
    }
    const TParticleStep& Root() {
        mUsed.back() = true;
        return mSteps.back();
    }
    // Every step that runs is part of the matched shape.
    bool AllUsed() const {
        // The effect of a running step left over would be lost if the statement were replaced.
        for (size_t i = 0; i < mSteps.size(); ++i)
            if (!mSteps[i].mSkip && !mUsed[i])
                return false;
        return true;
    }

private:
    const std::vector<TParticleStep>& mSteps;
    std::vector<bool> mUsed;
};

// A read of a record member (not a data source): its offset and width.
bool sMemberRead(const TParticleStep* step, unsigned* offset, int* width) {
    const FGetParticleParam* get = step && sIs<FGetParticleParam>(step->mOp)
                                       ? static_cast<const FGetParticleParam*>(step->mOp)
                                       : nullptr;
    if (!get || ZvParticleMemberOffset(get->GetHandle()) < 0)
        return false;
    *offset = unsigned(ZvParticleMemberOffset(get->GetHandle())) & 255u;
    *width = int(ZvParticleMemberWidth(get->GetHandle()));
    return true;
}

// A constant push: its floats and width.
bool sPushed(const TParticleStep* step, float* values, int* width) {
    // The caller's array needs room for four floats, the widest push accepted here. Pushes of
    // other types return false.
    if (!step)
        return false;
    const TParticleFunction* op = step->mOp;
    const float* v = nullptr;
    if (auto p1 = sIs<FPush<float>>(op) ? static_cast<const FPush<float>*>(op) : nullptr) {
        v = reinterpret_cast<const float*>(&p1->GetValue());
        *width = 1;
    } else if (auto p2 = sIs<FPush<TVec2>>(op) ? static_cast<const FPush<TVec2>*>(op) : nullptr) {
        v = reinterpret_cast<const float*>(&p2->GetValue());
        *width = 2;
    } else if (auto p3 = sIs<FPush<TVec3>>(op) ? static_cast<const FPush<TVec3>*>(op) : nullptr) {
        v = reinterpret_cast<const float*>(&p3->GetValue());
        *width = 3;
    } else if (auto p4 = sIs<FPush<TVec4>>(op) ? static_cast<const FPush<TVec4>*>(op) : nullptr) {
        v = reinterpret_cast<const float*>(&p4->GetValue());
        *width = 4;
    } else {
        return false;
    }
    for (int c = 0; c < *width; ++c)
        values[c] = v[c];
    return true;
}

// Matches member = member op operand, where the operand is a constant or a member, either of them
// possibly under FTimeScale.
bool sFuseUpdate(SMatcher& m, const TParticleStep& root, TParticleStep* fused,
                 boost::shared_ptr<TParticleFunction>* op) {
    // Bit k of mConstMask stands for argument k, so 0x6 asks that arguments 1 and 2 be constants;
    // argument 1 becomes the destination below.
    if (!sIs<FAssign>(root.mOp) || (root.mConstMask & 0x6) != 0x6)
        return false;
    const TParticleStep* value = m.Arg(root, 0);
    if (!value || value->mArgCount != 2)
        return false;
    FMemberUpdate::TOperator kind;
    if (sIs<FAdd>(value->mOp))
        kind = FMemberUpdate::kAdd;
    else if (sIs<FSub>(value->mOp))
        kind = FMemberUpdate::kSub;
    else if (sIs<FMul>(value->mOp))
        kind = FMemberUpdate::kMul;
    else if (sIs<FDiv>(value->mOp))
        kind = FMemberUpdate::kDiv;
    else
        return false;

    // The left operand must be as wide as the assignment, since the kernel uses one W for reading
    // a and writing dest.
    int width = root.mWidths[0], aWidth = 0, bWidth = 0;
    unsigned a = 0, b = 0;
    if (!sMemberRead(m.Arg(*value, 0), &a, &aWidth) || aWidth != width || value->mWidths[0] != width)
        return false;
    const TParticleStep* operand = m.Arg(*value, 1);
    // Time scaling is matched on the right operand alone; its step is consumed and the match goes
    // on with what it scales.
    bool scaled = operand && sIs<FTimeScale>(operand->mOp);
    if (scaled)
        operand = m.Arg(*operand, 0);
    float constant[4] = {};
    FMemberUpdate::TOperand source;
    if (sPushed(operand, constant, &bWidth))
        source = FMemberUpdate::kConstant;
    else if (sMemberRead(operand, &b, &bWidth))
        source = scaled ? FMemberUpdate::kScaledMember : FMemberUpdate::kMember;
    else
        return false;
    // A scalar may meet a wider member in multiplication and division only: width 3 times width 1
    // passes, width 3 plus width 1 does not. The test needs kMul and kDiv to be numbered above
    // kAdd and kSub.
    if (bWidth != value->mWidths[1] || !(bWidth == width || (bWidth == 1 && kind >= FMemberUpdate::kMul)))
        return false;

    // The layout has checked the destination, and record reads, against the
    // record; it only grows.
    unsigned dest = unsigned(int(root.mConst[1]));
    op->reset(new FMemberUpdate(kind, width, dest, a, source, b, bWidth, constant,
                                source == FMemberUpdate::kConstant && scaled));
    *fused = TParticleStep();
    // The step holds a plain pointer while op owns the object, so op must be kept as long as the
    // step is in use.
    fused->mOp = op->get();
    fused->mBatched = true;
    return true;
}

// Accepts a constant or member of width 1, or a constant index. The step is fetched once, because
// a second Arg call for it would return null.
bool sScalarOperand(SMatcher& m, const TParticleStep& step, int k, FExpireCompare::TScalar* out) {
    const TParticleStep* arg = m.Arg(step, k);
    float values[4];
    int width = 0;
    unsigned offset = 0;
    *out = FExpireCompare::TScalar();
    if (sPushed(arg, values, &width) && width == 1) {
        out->mConstant = true;
        out->mValue = values[0];
        return true;
    }
    if (sMemberRead(arg, &offset, &width) && width == 1) {
        out->mIndex = offset;
        return true;
    }
    // A constant index, checked against the record by the layout.
    if (arg && sIs<FIndex>(arg->mOp) && (arg->mConstMask & 0x3) == 0x3) {
        // The sum is one less than its two parts, as for an index that counts from 1: 6 and 2 give
        // 7.
        out->mIndex = unsigned(int(arg->mConst[0]) + int(arg->mConst[1]) - 1);
        return true;
    }
    return false;
}

bool sFuseExpire(SMatcher& m, const TParticleStep& root, TParticleStep* fused,
                 boost::shared_ptr<TParticleFunction>* op) {
    if (!sIs<FExpire>(root.mOp))
        return false;
    const TParticleStep* test = m.Arg(root, 0);
    bool orEqual = test && sIs<FLe>(test->mOp);
    if (!test || !(orEqual || sIs<FLt>(test->mOp)))
        return false;
    FExpireCompare::TScalar x, y;
    if (!sScalarOperand(m, *test, 0, &x) || !sScalarOperand(m, *test, 1, &y))
        return false;
    op->reset(new FExpireCompare(orEqual, x, y));
    *fused = TParticleStep();
    fused->mOp = op->get();
    fused->mBatched = true;
    // The result goes to the slot of the expire it replaces, so a step that reads that slot still
    // finds it there.
    fused->mResultSlot = root.mResultSlot;
    fused->mResultWidth = 1;
    return true;
}

} // namespace

// On true the step in fused stands for the whole statement. On false its value has no meaning,
// since an attempt may have filled it before AllUsed turned the match down.
bool ZvFuseParticleStatement(const std::vector<TParticleStep>& steps, TParticleStep* fused,
                             boost::shared_ptr<TParticleFunction>* op) {
    if (steps.empty())
        return false;
    {
        SMatcher m(steps);
        if (sFuseUpdate(m, m.Root(), fused, op) && m.AllUsed())
            return true;
    }
    SMatcher m(steps);
    if (sFuseExpire(m, m.Root(), fused, op) && m.AllUsed())
        return true;
    // A rejected attempt may have left its operation here; it must not reach the caller.
    op->reset();
    return false;
}
