// TAsset: base of the cached, shared resources.
#include "assets/TAsset.h"

#include "assets/TAssetManager.h"

ZV_IMPLEMENT_ROOT_CLASS(TAsset)

TAsset::~TAsset() = default;

void TAsset::Release() {}

void TAsset::Restore() {}

void TAsset::UnregisterAsset(str name) const {
    if (TAssetManager* manager = TAssetManager::GetInstance())
        manager->RemoveAsset(name, this);
}
