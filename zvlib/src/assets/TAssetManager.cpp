// TAssetManager: the process-wide cache of live assets by name, through weak references.
#include "assets/TAssetManager.h"

TAssetManager* TAssetManager::sInstance = nullptr;

TAssetManager::TAssetManager() {
    if (!sInstance)
        sInstance = this;
}

TAssetManager::~TAssetManager() {
    if (sInstance == this)
        sInstance = nullptr;
}

TAssetManager* TAssetManager::GetInstance() {
    return sInstance;
}

void TAssetManager::SetInstance(TAssetManager* manager) {
    sInstance = manager;
}

boost::shared_ptr<TAsset> TAssetManager::GetAsset(str name) {
    return mAssets[name].lock();
}

void TAssetManager::AddAsset(str name, boost::shared_ptr<TAsset> asset) {
    mAssets[name] = asset;
}

void TAssetManager::RemoveAsset(str name) {
    mAssets.erase(name);
}

void TAssetManager::RemoveAsset(str name, const TAsset* asset) {
    if (!asset)
        return;
    auto it = mAssets.find(name);
    if (it == mAssets.end())
        return;
    boost::weak_ptr<const TAsset> self = asset->weak_from_this();
    // An asset never owned by a shared pointer cannot be in the map; an empty
    // entry would otherwise compare equal to its empty self-reference.
    if (self.empty())
        return;
    const boost::weak_ptr<TAsset>& entry = it->second;
    if (!entry.owner_before(self) && !self.owner_before(entry))
        mAssets.erase(it);
}
