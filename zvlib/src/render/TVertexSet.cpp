// TVertexSet: the handle's record.
#include "render/TVertexSet.h"

// Tags the caller's vertices with a kind chosen by their type, in a heap record that the
// destructor frees.
TVertexSet::TVertexSet(TTransformedLitVert* vertices, unsigned int count)
    : mRecord(new TRecord{kScreen, vertices, count}) {}

TVertexSet::TVertexSet(TPreScaledTransformedLitVert* vertices, unsigned int count)
    : mRecord(new TRecord{kPreScaled, vertices, count}) {}

TVertexSet::~TVertexSet() {
    delete mRecord;
}
