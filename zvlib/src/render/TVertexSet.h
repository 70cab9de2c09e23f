// TVertexSet: a handle over caller-owned vertices and their kind, as the back end draws them.
#pragma once
#include "render/TTransformedLitVert.h"

#include <cstdint>

// The vertices are not copied and must stay alive while the set is drawn.
// Kinds: 0 lit 3D vertices, 1 coloured 3D vertices (neither made here),
// 2 screen vertices relative to the viewport, 3 absolute screen vertices.
class TVertexSet {
public:
    enum EKind : uint32_t { kLit3d = 0, kColored3d = 1, kScreen = 2, kPreScaled = 3 };

    TVertexSet(TTransformedLitVert* vertices, unsigned int count);
    TVertexSet(TPreScaledTransformedLitVert* vertices, unsigned int count);
    ~TVertexSet();
    TVertexSet(const TVertexSet&) = delete;
    TVertexSet& operator=(const TVertexSet&) = delete;

    void SetCount(unsigned int count) { mRecord->count = count; }
    uint32_t GetKind() const { return mRecord->kind; }
    unsigned int GetCount() const { return mRecord->count; }
    // The first vertex; all kinds have a 32-byte stride.
    const void* GetVertices() const { return mRecord->vertices; }

private:
    struct TRecord {
        uint32_t kind;
        void* vertices;
        uint32_t count;
    };
    TRecord* mRecord;
};
