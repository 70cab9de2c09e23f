// TParticleFunction: the operation base's identity and defaults.
#include "particles/TParticleFunction.h"

// Gives operations their inherited defaults: called once per particle, taking any arguments,
// offering no constant and naming no record offset argument. The class id is made from the address
// of the create function, which returns null because the base is abstract.
TParticleFunction* TParticleFunctionDynamicCreate() {
    return nullptr;
}

TClassId TParticleFunction::ClassId() {
    return ZvFunctionId(&TParticleFunctionDynamicCreate);
}

const char* TParticleFunction::GetTypeName() const {
    return "TParticleFunction";
}

bool TParticleFunction::IsKindOf(TClassId id) const {
    return id == ClassId();
}

TParticleFunction::~TParticleFunction() = default;

void TParticleFunction::InitFrame() {}

bool TParticleFunction::Accepts(int, const unsigned char*) const {
    return true;
}

bool TParticleFunction::IsBatched() const {
    return false;
}

bool TParticleFunction::GetConstant(float*) const {
    return false;
}

int TParticleFunction::RecordOffsetArgument() const {
    return -1;
}
