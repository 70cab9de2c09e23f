// TParticleCollection: a fixed pool of particle records on a live list and a free list.
#pragma once
#include <list>

// Records are floats, one after the other. The system takes records from
// the front of the free list, puts new particles at the front of the live
// list and returns expired ones to the front of the free list.
class TParticleCollection {
public:
    // The renderer draws a pool's quads with 16-bit vertex indices, four
    // vertices a particle.
    static constexpr int kMaxCapacity = 65536 / 4;

    TParticleCollection();
    virtual ~TParticleCollection();
    TParticleCollection(const TParticleCollection&) = delete;
    TParticleCollection& operator=(const TParticleCollection&) = delete;

    // (Re)builds the pool: capacity records of recordFloats floats, in the
    // given storage (kept by the caller) or in storage of its own. A capacity
    // beyond kMaxCapacity is cut to it; a negative one gives an empty pool.
    // The free list runs from the last record to the first.
    void InitNumParticles(int capacity, unsigned int recordFloats, float* storage);
    // Widens every record to recordFloats floats (not fewer) in new storage
    // (own, or the caller's of capacity * recordFloats floats), keeping each
    // record's values, zeroing the new floats and keeping both lists' order.
    bool Restride(unsigned int recordFloats, float* storage);
    void Reset();
    int GetCount() const { return mLiveCount; }
    int GetCapacity() const { return mCapacity; }
    unsigned int GetRecordFloats() const { return mStride / sizeof(float); }
    float* GetStorage() const { return mStorage; }

    std::list<float*> mLive;
    std::list<float*> mFree;
    int mLiveCount = 0;

private:
    float* mStorage = nullptr;
    int mCapacity = 0;
    unsigned int mStride = 0;
    bool mExternal = false;
};
