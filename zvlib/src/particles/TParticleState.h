// TParticleState: the particles under evaluation (a batch of records), the elapsed time and their flags.
#pragma once
#include "particles/TParamSet.h"

#include <cstdint>

// Streams run over a batch of up to kLanes particles at once, one instruction
// over every particle before the next, so the cost of dispatch is shared.
// Each lane has its own record, alive flag and running flag: an operation
// that fails for one particle clears that particle's running flag, and no
// later operation of the run writes to its record.
class TParticleState {
public:
    static constexpr int kLanes = 64;

    // The record of a lane.
    float* Record(int lane) const { return mRecords[lane]; }
    int Lanes() const { return mLanes; }
    uint32_t Elapsed() const { return mElapsed; }
    uint32_t RecordFloats() const { return mRecordFloats; }
    bool Alive(int lane) const { return mAlive[lane] != 0; }
    void Kill(int lane) { mAlive[lane] = 0; }
    bool Running(int lane) const { return mRunning[lane] != 0; }
    void Fail(int lane)
    {
        mFailures += mRunning[lane];
        mRunning[lane] = 0;
    }
    // Lanes whose run has stopped.
    int Failures() const { return mFailures; }

    // The view of the record of the lane being processed one by one (for
    // operations that are not batched, such as data sources): values are that
    // record, widths the system's member widths.
    TParamSet mRecord;

    float* mRecords[kLanes] = {};
    unsigned char mAlive[kLanes] = {};
    unsigned char mRunning[kLanes] = {};
    int mLanes = 0;
    int mFailures = 0;
    uint32_t mElapsed = 0;
    uint32_t mRecordFloats = 0;
};
