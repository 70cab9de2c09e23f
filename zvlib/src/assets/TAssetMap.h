// TAssetMap: strong references to assets that a holder keeps loaded, by name.
#pragma once
#include "assets/TAsset.h"
#include "core/str.h"

#include <boost/shared_ptr.hpp>

#include <map>

// The holder inserts into the map directly; dropping an entry frees the asset
// when nothing else holds it.
class TAssetMap : public std::map<str, boost::shared_ptr<TAsset>> {
public:
    TAssetMap() = default;
    virtual ~TAssetMap();
    // Empties the map, dropping its references.
    void Release();
};
