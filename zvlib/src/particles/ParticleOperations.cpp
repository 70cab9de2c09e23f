// The particle machine's built-in operations, each working over a batch of particles.
#include "particles/ParticleOperations.h"

#include "core/TRandom.h"
#include "particles/TLuaParticleSystem.h"
#include "particles/TParticleMachineState.h"
#include "particles/TParticleState.h"

#include <cmath>

namespace {

// Values on the stack are stored by component: component c of lane l sits at c * K + l, so a width
// 3 value takes three columns of K floats. The stride is K even when fewer lanes are in use, and
// all loops below rely on that.
constexpr int K = TParticleMachineState::kLanes;

// A float as a record index; false for values no record could hold (NaN,
// infinities, huge values), which would be undefined to convert.
inline bool sIndexOf(float value, int* out) {
    // Written as a negated range test because every comparison with NaN is false, so NaN is
    // refused too. The bounds also keep later sums such as off + i - 1 far from int overflow.
    if (!(value > -65536.0f && value < 65536.0f))
        return false;
    *out = int(value);
    // The conversion cuts toward zero: 2.9 becomes 2 and -0.5 becomes 0, so a slightly negative
    // offset still counts as 0.
    return true;
}

// Gives 0 when there are no widths or no argument k, so GetReturnSize can be asked without a full
// argument list.
inline int sWidth(int argc, const unsigned char* widths, int k) {
    return (widths && k < argc) ? widths[k] : 0;
}

// The upper limit matters beyond the argument check: FFade gathers its result in a four-float
// buffer.
inline bool sVectorWidth(int w) {
    return w >= 1 && w <= 4;
}

} // namespace

float ZvParticleRandom() {
    // The product is exact in double; rounding happens only in the conversion to float, where
    // draws from 4294967168 upward become 1. All callers take from the one shared generator, so
    // adding, removing or reordering a draw changes the values that later operations get.
    return float(double(TLuaParticleSystem::Random().Rand32()) * (1.0 / 4294967296.0));
}

// FGetParticleParam ----------------------------------------------------------

int FGetParticleParam::GetReturnSize(int, unsigned char*) {
    return int(ZvParticleMemberWidth(mHandle));
}

bool FGetParticleParam::Accepts(int argc, const unsigned char*) const {
    return argc == 0 && sVectorWidth(int(ZvParticleMemberWidth(mHandle)));
}

// Copies a member straight from the records into the result columns, or for a negative offset runs
// the data source once for each running lane.
bool FGetParticleParam::Process(TParticleState& state, TParticleMachineState& machine) {
    int offset = ZvParticleMemberOffset(mHandle);
    int n = state.Lanes();
    if (offset >= 0) {
        // The layout has checked that the member lies inside the record.
        unsigned off = unsigned(offset) & 255u, w = ZvParticleMemberWidth(mHandle);
        float* __restrict out = machine.Result();
        float* const* records = state.mRecords;
        for (int l = 0; l < n; ++l) {
            const float* p = records[l] + off;
            for (unsigned c = 0; c < w; ++c)
                out[c * K + l] = p[c];
        }
        return true;
    }
    // The sign is turned back to get the source number: offset -3 asks for source 3. Without a
    // system or a matching source the pointer stays null and the loop fails each running lane.
    TParticleFunction* source = machine.GetSystem() ? machine.GetSystem()->GetDataSource(-offset) : nullptr;
    const TParticleStep* step = machine.Step();
    for (int l = 0; l < n; ++l) {
        if (!state.Running(l))
            continue;
        // The source works on one particle at a time, so the state's current record and the
        // machine's lane must both be set before its Process is called.
        state.mRecord.mValues = state.mRecords[l];
        machine.Begin(step, l);
        // A source that returns false, or returns true without pushing anything, fails only its
        // own particle; the step itself still succeeds for the others.
        if (!source || !source->Process(state, machine) || !machine.Pushed())
            state.Fail(l);
    }
    return true;
}

// FPush ----------------------------------------------------------------------

template <typename T>
bool FPush<T>::Process(TParticleState& state, TParticleMachineState& machine) {
    (void)state;
    // Reads T as kWidth consecutive floats, so a type used with FPush must consist of plain floats
    // and nothing else.
    const float* v = reinterpret_cast<const float*>(&mValue);
    float* __restrict out = machine.Result();
    // Fills all K lanes rather than just those in use, which keeps the loop count fixed and needs
    // no look at the state.
    for (int c = 0; c < kWidth; ++c)
        for (int l = 0; l < K; ++l)
            out[c * K + l] = v[c];
    return true;
}

// Process is defined only in this file, and the header declares these instantiations extern. A
// further constant type needs a line in both places.
template class FPush<float>;
template class FPush<TVec2>;
template class FPush<TVec3>;
template class FPush<TVec4>;

// Record access ----------------------------------------------------------------

ZV_IMPLEMENT_DYNAMIC(FAssign, TParticleFunction, TParticleFunction)

int FAssign::GetReturnSize(int, unsigned char*) {
    return 0;
}

bool FAssign::Accepts(int argc, const unsigned char* w) const {
    // The arguments are the value, the record offset and the width of the member at that offset;
    // the last two are single floats.
    return argc == 3 && sVectorWidth(w[0]) && w[1] == 1 && w[2] == 1;
}

// The value must fit both the member it is meant for and the record.
bool FAssign::Process(TParticleState& state, TParticleMachineState& machine) {
    const float* value = machine.Arg(0);
    int w = machine.ArgWidth(0), n = state.Lanes(), size = int(state.RecordFloats());
    // A constant is the same in every lane, so lane 0 supplies the offset for the whole batch and
    // the range tests of the general path are skipped.
    if (machine.IsConstant(1) && machine.IsConstant(2)) {
        // Both were checked against the record when compiling; it only grows.
        int off = int(machine.Scalar(1, 0));
        for (int l = 0; l < n; ++l) {
            if (!state.Running(l))
                continue;
            float* rec = state.mRecords[l] + off;
            for (int c = 0; c < w; ++c)
                rec[c] = value[c * K + l];
        }
        return true;
    }
    for (int l = 0; l < n; ++l) {
        int off = 0, room = 0;
        if (!state.Running(l))
            continue;
        // All tests come before the first write, so a failing particle's record is left untouched
        // by this step. For example, a width 3 value fails with room 2, and also at offset 10 in a
        // record of 12 floats, since 10 + 3 > 12.
        if (!sIndexOf(machine.Scalar(1, l), &off) || !sIndexOf(machine.Scalar(2, l), &room) || off < 0 || w > room ||
            off + w > size) {
            state.Fail(l);
            continue;
        }
        float* rec = state.mRecords[l] + off;
        for (int c = 0; c < w; ++c)
            rec[c] = value[c * K + l];
    }
    return true;
}

ZV_IMPLEMENT_DYNAMIC(FIndex, TParticleFunction, TParticleFunction)

int FIndex::GetReturnSize(int, unsigned char*) {
    return 1;
}

bool FIndex::Accepts(int argc, const unsigned char* w) const {
    return argc == 2 && w[0] == 1 && w[1] == 1;
}

// Indices count from 1 relative to the offset: offset 6 with index 2 reads record float 7.
bool FIndex::Process(TParticleState& state, TParticleMachineState& machine) {
    float* out = machine.Result();
    int n = state.Lanes(), size = int(state.RecordFloats());
    if (machine.IsConstant(0) && machine.IsConstant(1)) {
        // There is no range test on this path, so constant arguments must already be known to land
        // inside the record. The index is worked out before the loop because the result is written
        // over the first argument.
        int i = int(machine.Scalar(0, 0)) + int(machine.Scalar(1, 0)) - 1;
        for (int l = 0; l < n; ++l)
            out[l] = state.mRecords[l][i];
        return true;
    }
    for (int l = 0; l < n; ++l) {
        int off = 0, i = 0;
        if (!sIndexOf(machine.Scalar(0, l), &off) || !sIndexOf(machine.Scalar(1, l), &i) || off + i - 1 < 0 ||
            off + i - 1 >= size) {
            state.Fail(l);
            // The lane still gets a defined value, since the steps that follow compute on it
            // regardless of the failure.
            out[l] = 0;
            continue;
        }
        out[l] = state.mRecords[l][off + i - 1];
    }
    return true;
}

ZV_IMPLEMENT_DYNAMIC(FNewIndex, TParticleFunction, TParticleFunction)

int FNewIndex::GetReturnSize(int, unsigned char*) {
    return 1;
}

bool FNewIndex::Accepts(int argc, const unsigned char* w) const {
    return argc == 3 && w[0] == 1 && w[1] == 1 && w[2] == 1;
}

// Stores one float at offset + index - 1 and leaves the stored value as the result, so an
// assignment can itself be used as a value.
bool FNewIndex::Process(TParticleState& state, TParticleMachineState& machine) {
    const float* value = machine.Arg(2);
    float* out = machine.Result();
    int n = state.Lanes(), size = int(state.RecordFloats());
    for (int l = 0; l < n; ++l) {
        int off = 0, i = 0;
        float v = value[l];
        // Must be evaluated before out[l] is written: the result shares its place with the offset
        // argument, and writing first would destroy the offset.
        bool inside = sIndexOf(machine.Scalar(0, l), &off) && sIndexOf(machine.Scalar(1, l), &i) &&
                      off + i - 1 >= 0 && off + i - 1 < size;
        out[l] = v;   // over the offset
        if (!state.Running(l))
            continue;
        if (!inside) {
            state.Fail(l);
            continue;
        }
        state.mRecords[l][off + i - 1] = v;
    }
    return true;
}

// Time and life ------------------------------------------------------------------

ZV_IMPLEMENT_DYNAMIC(FTimeScale, TParticleFunction, TParticleFunction)

int FTimeScale::GetReturnSize(int argc, unsigned char* w) {
    return sWidth(argc, w, 0);
}

bool FTimeScale::Accepts(int argc, const unsigned char* w) const {
    return argc == 1 && sVectorWidth(w[0]);
}

bool FTimeScale::Process(TParticleState& state, TParticleMachineState& machine) {
    // Elapsed is divided by 1000, so an elapsed value of 20 scales by 0.02. One factor serves the
    // whole batch, which lets the loop below run over all K lanes without looking at individual
    // particles.
    float scale = float(state.Elapsed()) / 1000.0f;
    float* __restrict x = machine.Arg(0);
    int w = machine.ArgWidth(0);
    for (int i = 0; i < w * K; ++i)
        x[i] *= scale;
    return true;
}

ZV_IMPLEMENT_DYNAMIC(FAge, TParticleFunction, TParticleFunction)

int FAge::GetReturnSize(int, unsigned char*) {
    return 1;
}

bool FAge::Accepts(int argc, const unsigned char*) const {
    return argc == 0;
}

bool FAge::Process(TParticleState& state, TParticleMachineState& machine) {
    // The raw elapsed value, without the division by 1000 that FTimeScale applies; comparisons
    // against it must use the same unit.
    float age = float(state.Elapsed());
    float* out = machine.Result();
    for (int l = 0, n = state.Lanes(); l < n; ++l)
        out[l] = age;
    return true;
}

ZV_IMPLEMENT_DYNAMIC(FExpire, TParticleFunction, TParticleFunction)

int FExpire::GetReturnSize(int, unsigned char*) {
    return 1;
}

bool FExpire::Accepts(int argc, const unsigned char* w) const {
    return argc == 1 && w[0] == 1;
}

bool FExpire::Process(TParticleState& state, TParticleMachineState& machine) {
    float* x = machine.Arg(0);
    for (int l = 0, n = state.Lanes(); l < n; ++l) {
        // Any nonzero value expires the particle, and that includes NaN, which compares unequal to
        // 0.
        bool expire = x[l] != 0;
        // Only a running particle is killed, but the flag is written for every lane in use,
        // normalised to 1 or 0 in the argument's place.
        if (expire && state.Running(l))
            state.Kill(l);
        x[l] = expire ? 1.0f : 0.0f;
    }
    return true;
}

// Vectors and arithmetic -----------------------------------------------------------

ZV_IMPLEMENT_DYNAMIC(FVec, TParticleFunction, TParticleFunction)

int FVec::GetReturnSize(int argc, unsigned char*) {
    return argc;
}

bool FVec::Accepts(int argc, const unsigned char* w) const {
    if (argc < 1 || argc > 4)
        return false;
    for (int k = 0; k < argc; ++k)
        if (w[k] != 1)
            return false;
    return true;
}

// Scalar arguments lie one after the other, already where the vector goes.
bool FVec::Process(TParticleState& state, TParticleMachineState& machine) {
    float* out = machine.Result();
    // Starts at 1 because the first argument already is column 0 of the result. The others are
    // copied only when they do not lie in their column yet.
    for (int k = 1, a = machine.ArgCount(); k < a; ++k) {
        float* in = machine.Arg(k);
        if (in != out + k * K)
            for (int l = 0, n = state.Lanes(); l < n; ++l)
                out[k * K + l] = in[l];
    }
    return true;
}

namespace {

// Both operands need the same width; a vector and a scalar are refused here, with no spreading of
// the scalar.
bool sSameWidths(int argc, const unsigned char* w) {
    return argc == 2 && sVectorWidth(w[0]) && w[1] == w[0];
}

// The scalar must come second: widths 3 and 1 are accepted, 1 and 3 are not.
bool sByScalar(int argc, const unsigned char* w) {
    return argc == 2 && sVectorWidth(w[0]) && w[1] == 1;
}

// Stack-only operations run over every lane, used or not: a fixed count
// with unaliased columns is what lets the compiler vectorise them. Unused
// lanes hold values of earlier batches, never records.
template <typename F>
void sComponentwise(TParticleMachineState& machine, F f) {
    // The result replaces the first argument, so the width of that argument sets the number of
    // columns.
    int w = machine.ArgWidth(0);
    for (int c = 0; c < w; ++c) {
        float* __restrict x = machine.Arg(0) + c * K;
        const float* __restrict y = machine.Arg(1) + c * K;
        for (int l = 0; l < K; ++l)
            x[l] = f(x[l], y[l]);
    }
}

template <typename F>
void sByScalarEach(TParticleMachineState& machine, F f) {
    int w = machine.ArgWidth(0);
    // The scalar has a single column, which is reused for every component; x never covers it
    // because it is a separate argument.
    const float* __restrict y = machine.Arg(1);
    for (int c = 0; c < w; ++c) {
        float* __restrict x = machine.Arg(0) + c * K;
        for (int l = 0; l < K; ++l)
            x[l] = f(x[l], y[l]);
    }
}

} // namespace

ZV_IMPLEMENT_DYNAMIC(FAdd, TParticleFunction, TParticleFunction)
int FAdd::GetReturnSize(int argc, unsigned char* w) { return sWidth(argc, w, 0); }
bool FAdd::Accepts(int argc, const unsigned char* w) const { return sSameWidths(argc, w); }
bool FAdd::Process(TParticleState&, TParticleMachineState& machine) {
    sComponentwise(machine, [](float a, float b) { return a + b; });
    return true;
}

ZV_IMPLEMENT_DYNAMIC(FSub, TParticleFunction, TParticleFunction)
int FSub::GetReturnSize(int argc, unsigned char* w) { return sWidth(argc, w, 0); }
bool FSub::Accepts(int argc, const unsigned char* w) const { return sSameWidths(argc, w); }
bool FSub::Process(TParticleState&, TParticleMachineState& machine) {
    sComponentwise(machine, [](float a, float b) { return a - b; });
    return true;
}

ZV_IMPLEMENT_DYNAMIC(FMul, TParticleFunction, TParticleFunction)
int FMul::GetReturnSize(int argc, unsigned char* w) { return sWidth(argc, w, 0); }
bool FMul::Accepts(int argc, const unsigned char* w) const { return sByScalar(argc, w); }
bool FMul::Process(TParticleState&, TParticleMachineState& machine) {
    sByScalarEach(machine, [](float a, float b) { return a * b; });
    return true;
}

ZV_IMPLEMENT_DYNAMIC(FDiv, TParticleFunction, TParticleFunction)
int FDiv::GetReturnSize(int argc, unsigned char* w) { return sWidth(argc, w, 0); }
bool FDiv::Accepts(int argc, const unsigned char* w) const { return sByScalar(argc, w); }
bool FDiv::Process(TParticleState&, TParticleMachineState& machine) {
    // Division by zero is not tested: it yields an infinity or NaN by the usual float rules and
    // does not fail the particle.
    sByScalarEach(machine, [](float a, float b) { return a / b; });
    return true;
}

ZV_IMPLEMENT_DYNAMIC(FLt, TParticleFunction, TParticleFunction)
int FLt::GetReturnSize(int, unsigned char*) { return 1; }
bool FLt::Accepts(int argc, const unsigned char* w) const { return argc == 2 && w[0] == 1 && w[1] == 1; }
bool FLt::Process(TParticleState&, TParticleMachineState& machine) {
    // A comparison with NaN on either side gives 0, so an expiry test built on it does not fire.
    sComponentwise(machine, [](float a, float b) { return a < b ? 1.0f : 0.0f; });
    return true;
}

ZV_IMPLEMENT_DYNAMIC(FLe, TParticleFunction, TParticleFunction)
int FLe::GetReturnSize(int, unsigned char*) { return 1; }
bool FLe::Accepts(int argc, const unsigned char* w) const { return argc == 2 && w[0] == 1 && w[1] == 1; }
bool FLe::Process(TParticleState&, TParticleMachineState& machine) {
    sComponentwise(machine, [](float a, float b) { return a <= b ? 1.0f : 0.0f; });
    return true;
}

// Random values ----------------------------------------------------------------------

ZV_IMPLEMENT_DYNAMIC(FRange, TParticleFunction, TParticleFunction)
int FRange::GetReturnSize(int argc, unsigned char* w) { return sWidth(argc, w, 0); }
bool FRange::Accepts(int argc, const unsigned char* w) const { return sSameWidths(argc, w); }
bool FRange::Process(TParticleState& state, TParticleMachineState& machine) {
    float* x = machine.Arg(0);
    const float* y = machine.Arg(1);
    int w = machine.ArgWidth(0), n = state.Lanes();
    // Lanes outside, components inside: this fixes the order of the random draws. Only lanes in
    // use draw, though stopped particles among them still do.
    for (int l = 0; l < n; ++l)
        for (int c = 0; c < w; ++c) {
            // Each component has its own t, so a vector result lies anywhere in the box between
            // the two corners. With bounds 2 and 6, t = 0.25 gives 3; bounds in reverse order work
            // as well.
            float t = ZvParticleRandom();
            x[c * K + l] += t * (y[c * K + l] - x[c * K + l]);
        }
    return true;
}

ZV_IMPLEMENT_DYNAMIC(FPick, TParticleFunction, TParticleFunction)
int FPick::GetReturnSize(int argc, unsigned char* w) { return sWidth(argc, w, 0); }

// All choices must have one width: the result takes the first one's place.
bool FPick::Accepts(int argc, const unsigned char* w) const {
    if (argc < 1 || !sVectorWidth(w[0]))
        return false;
    for (int k = 1; k < argc; ++k)
        if (w[k] != w[0])
            return false;
    return true;
}

bool FPick::Process(TParticleState& state, TParticleMachineState& machine) {
    int a = machine.ArgCount(), w = machine.ArgWidth(0), n = state.Lanes();
    float* out = machine.Result();
    for (int l = 0; l < n; ++l) {
        // One draw chooses a whole argument, so the components of a vector stay together. With
        // three choices, t = 0.7 gives 2.1 and so the third.
        int k = int(float(a) * ZvParticleRandom());
        if (k >= a)
            k = a - 1;   // t may be exactly 1
        // The first choice already lies where the result goes.
        if (k == 0)
            continue;
        const float* in = machine.Arg(k);
        for (int c = 0; c < w; ++c)
            out[c * K + l] = in[c * K + l];
    }
    return true;
}

ZV_IMPLEMENT_DYNAMIC(FFade, TParticleFunction, TParticleFunction)
int FFade::GetReturnSize(int argc, unsigned char* w) { return sWidth(argc, w, 1); }

// Arguments run time, value, duration, value, duration, value and so on, ending with a value,
// hence the even count. Durations have width 1 and all values share the width of the first; a lone
// value is a constant fade.
bool FFade::Accepts(int argc, const unsigned char* w) const {
    if (argc < 2 || argc % 2 != 0 || w[0] != 1 || !sVectorWidth(w[1]))
        return false;
    for (int k = 2; k < argc; ++k)
        if (w[k] != (k % 2 == 0 ? 1 : w[1]))
            return false;
    return true;
}

// Finds the segment that holds the time by subtracting durations one by one, then blends linearly
// between the values on either side. Past the last duration the final value holds.
bool FFade::Process(TParticleState& state, TParticleMachineState& machine) {
    int a = machine.ArgCount(), w = machine.ArgWidth(1), n = state.Lanes(), values = a / 2;
    const float* time = machine.Arg(0);
    float* out = machine.Result();
    for (int l = 0; l < n; ++l) {
        // The result columns overlap the time and the first arguments, so the lane is gathered
        // here and stored only once all its inputs have been read.
        float t = time[l], result[4];
        int i = 0;
        // With durations 1 and 2 and time 1.5, the first pass leaves t = 0.5 and i = 1, and the
        // loop stops as 0.5 < 2. The result is then a quarter of the way from the second value to
        // the third. A zero duration is stepped over for times from 0 up, so the division below
        // does not meet it.
        while (i < values - 1 && !(t < machine.Arg(2 + 2 * i)[l])) {
            t -= machine.Arg(2 + 2 * i)[l];
            ++i;
        }
        const float* from = machine.Arg(1 + 2 * i);
        if (i < values - 1) {
            const float* to = machine.Arg(3 + 2 * i);
            float d = machine.Arg(2 + 2 * i)[l];
            for (int c = 0; c < w; ++c)
                result[c] = from[c * K + l] + (to[c * K + l] - from[c * K + l]) * t / d;
        } else {
            for (int c = 0; c < w; ++c)
                result[c] = from[c * K + l];
        }
        for (int c = 0; c < w; ++c)
            out[c * K + l] = result[c];
    }
    return true;
}

ZV_IMPLEMENT_DYNAMIC(F2dRadius, TParticleFunction, TParticleFunction)
int F2dRadius::GetReturnSize(int, unsigned char*) { return 2; }

// The second argument is checked but, as in the effects written for it,
// does not move the point.
bool F2dRadius::Accepts(int argc, const unsigned char* w) const {
    return (argc == 1 && w[0] == 1) || (argc == 2 && w[0] == 1 && w[1] == 2);
}

bool F2dRadius::Process(TParticleState& state, TParticleMachineState& machine) {
    float* out = machine.Result();
    for (int l = 0, n = state.Lanes(); l < n; ++l) {
        // The radius is read before its place is overwritten with the x component. The angle
        // covers the full circle, so points lie on the circle of radius r, not inside it.
        float r = out[l], theta = 6.2831853f * ZvParticleRandom();
        out[l] = r * std::cos(theta);
        out[K + l] = r * std::sin(theta);
    }
    return true;
}

ZV_IMPLEMENT_DYNAMIC(F2dRotation, TParticleFunction, TParticleFunction)
int F2dRotation::GetReturnSize(int, unsigned char*) { return 2; }
bool F2dRotation::Accepts(int argc, const unsigned char* w) const { return argc == 1 && w[0] == 1; }
// Turns an angle in radians into a unit direction, with 0 giving (1, 0). The angle is saved first
// because the cosine takes its place.
bool F2dRotation::Process(TParticleState& state, TParticleMachineState& machine) {
    float* out = machine.Result();
    for (int l = 0, n = state.Lanes(); l < n; ++l) {
        float angle = out[l];
        out[l] = std::cos(angle);
        out[K + l] = std::sin(angle);
    }
    return true;
}
