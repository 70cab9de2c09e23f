// TAssetMap: strong references to assets that a holder keeps loaded, by name.
#include "assets/TAssetMap.h"

TAssetMap::~TAssetMap() {
    Release();
}

void TAssetMap::Release() {
    // Assets freed here may run code that looks at this map: empty it first.
    std::map<str, boost::shared_ptr<TAsset>> dropped;
    dropped.swap(*this);
    dropped.clear();
}
