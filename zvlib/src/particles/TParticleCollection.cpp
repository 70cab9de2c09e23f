// TParticleCollection: building, widening and emptying the particle pool.
#include "particles/TParticleCollection.h"

#include <algorithm>
#include <cstring>
#include <new>

// Carves one block of floats into equal records and tracks them by pointer in two lists.
// InitNumParticles starts from Reset, so rebuilding drops every earlier record pointer; Restride
// instead moves the records and rewrites the pointers in both lists. A block supplied by the
// caller is used but not deleted here.
TParticleCollection::TParticleCollection() = default;

TParticleCollection::~TParticleCollection() {
    Reset();
}

void TParticleCollection::Reset() {
    if (!mExternal)
        delete[] mStorage;
    mStorage = nullptr;
    mCapacity = 0;
    mStride = 0;
    mExternal = false;
    mLive.clear();
    mFree.clear();
    mLiveCount = 0;
}

// The capacity is clamped before the allocation, so a request for 20000 records yields 16384.
void TParticleCollection::InitNumParticles(int capacity, unsigned int recordFloats, float* storage) {
    Reset();
    capacity = std::max(0, std::min(capacity, kMaxCapacity));
    mStride = recordFloats * sizeof(float);
    if (storage) {
        mStorage = storage;
        mExternal = true;
    } else if (capacity > 0 && recordFloats > 0) {
        mStorage = new (std::nothrow) float[size_t(capacity) * recordFloats]();
        if (!mStorage)
            capacity = 0;
    }
    mCapacity = mStorage ? capacity : 0;
    for (int i = 0; i < mCapacity; ++i)
        mFree.push_front(mStorage + size_t(i) * recordFloats);
}

bool TParticleCollection::Restride(unsigned int recordFloats, float* storage) {
    unsigned int old = GetRecordFloats();
    if (recordFloats < old)
        return false;
    if (recordFloats == old)
        return true;
    float* grown = storage;
    if (!grown && mCapacity > 0)
        grown = new (std::nothrow) float[size_t(mCapacity) * recordFloats]();
    // Nothing has been changed yet, so a failed allocation leaves the old pool usable.
    if (!grown && mCapacity > 0)
        return false;
    for (int i = 0; i < mCapacity; ++i) {
        float* to = grown + size_t(i) * recordFloats;
        std::memcpy(to, mStorage + size_t(i) * old, old * sizeof(float));
        std::fill(to + old, to + recordFloats, 0.0f);
    }
    auto move = [&](std::list<float*>& list) {
        // The record index comes from the distance to the old block, which must therefore still be
        // in mStorage: widening 4 floats to 6 moves offset 8, record 2, to offset 12.
        for (float*& p : list)
            p = grown + size_t(p - mStorage) / old * recordFloats;
    };
    if (old > 0) {
        move(mLive);
        move(mFree);
    }
    if (!mExternal)
        delete[] mStorage;
    mStorage = grown;
    mExternal = storage != nullptr;
    mStride = recordFloats * sizeof(float);
    return true;
}
