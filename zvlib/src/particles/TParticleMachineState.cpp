// TParticleMachineState: pushing a per-particle result onto the laid-out stack.
#include "particles/TParticleMachineState.h"

// Stores one lane's result with its components kLanes floats apart and takes one push per Begin:
// lane 3, component 2 lands at Result()[131].
bool TParticleMachineState::Push(const float* values, unsigned char width) {
    if (!mStep || mPushed || !values || width != mStep->mResultWidth || width == 0)
        return false;
    float* out = Result() + mLane;
    for (unsigned c = 0; c < width; ++c)
        out[size_t(c) * kLanes] = values[c];
    mPushed = true;
    mBase = mTop = (unsigned char)(mBase + 1);
    return true;
}
