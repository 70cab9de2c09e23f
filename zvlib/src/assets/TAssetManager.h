// TAssetManager: the process-wide cache of live assets by name, through weak references.
#pragma once
#include "assets/TAsset.h"
#include "core/str.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <map>

// Holds only weak references: an asset lives as long as its holders, and while
// it lives every request for its name gets the same object. Names are
// compared exactly; callers pass normalised asset names.
class TAssetManager {
public:
    // The first manager made becomes the instance until it is destroyed.
    TAssetManager();
    virtual ~TAssetManager();
    TAssetManager(const TAssetManager&) = delete;
    TAssetManager& operator=(const TAssetManager&) = delete;

    // The process's manager, null when there is none (before start-up, after
    // shut-down). The host layer may point it at the manager it owns.
    static TAssetManager* GetInstance();
    static void SetInstance(TAssetManager* manager);

    // The live asset of name, or empty. An unknown name gets an empty entry.
    boost::shared_ptr<TAsset> GetAsset(str name);
    // Makes name refer weakly to asset (an empty pointer leaves an empty entry).
    void AddAsset(str name, boost::shared_ptr<TAsset> asset);
    // Deletes the entry of name.
    void RemoveAsset(str name);
    // Deletes the entry of name only while it refers to asset, which may be
    // in its destructor (the entry's reference is then dead, but still its).
    void RemoveAsset(str name, const TAsset* asset);

    size_t GetEntryCount() const { return mAssets.size(); }

private:
    std::map<str, boost::weak_ptr<TAsset>> mAssets;

    static TAssetManager* sInstance;
};
