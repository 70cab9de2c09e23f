// TParticleFunction: base of the particle machine's operations and of native data sources.
#pragma once
#include "core/ClassId.h"

class TParticleState;
class TParticleMachineState;

// An operation is an instruction of a compiled stream. Its arguments are
// stack entries, its result replaces them. Operations keep no state between
// particles except their constant.
//
// Built-in operations are batched: one Process call works on every particle
// of the batch (TParticleState::Lanes()). Other operations, data sources
// among them, are called once per particle with TParticleMachineState::Lane()
// set, and push their result with TParticleMachineState::Push.
class TParticleFunction {
public:
    ZV_DECLARE_CLASS()
    virtual ~TParticleFunction();

    // A hook nothing calls.
    virtual void InitFrame();
    // Width in floats of the result, from the argument count and widths.
    virtual int GetReturnSize(int argc, unsigned char* argWidths) = 0;
    // False when the operation cannot run (for a batched operation: for any
    // particle, by clearing its running flag instead).
    virtual bool Process(TParticleState& state, TParticleMachineState& machine) = 0;

    // Whether the argument count and widths are ones the operation takes;
    // known when the stream is laid out, so a mismatch is found once.
    virtual bool Accepts(int argc, const unsigned char* argWidths) const;
    virtual bool IsBatched() const;
    // A constant number the operation pushes (for bounds known when compiling).
    virtual bool GetConstant(float* value) const;
    // Where an operation touches the record at an offset given by its
    // arguments: the index of that argument, or -1.
    virtual int RecordOffsetArgument() const;
};

TParticleFunction* TParticleFunctionDynamicCreate();
