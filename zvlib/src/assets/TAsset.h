// TAsset: base of the cached, shared resources, and the GetCast templates.
#pragma once
#include "core/ClassId.h"
#include "core/str.h"

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

// Assets are always owned through boost::shared_ptr; the weak self-reference
// that the first owning pointer sets lets GetCast hand out more owners.
class TAsset : public boost::enable_shared_from_this<TAsset> {
public:
    TAsset() = default;
    virtual ~TAsset();
    TAsset(const TAsset&) = delete;
    TAsset& operator=(const TAsset&) = delete;

    ZV_DECLARE_CLASS()

    // Give up what depends on the drawing context, and rebuild it.
    virtual void Release();
    virtual void Restore();

protected:
    // For a destructor: drops the manager's entry for name only while it still
    // refers to this asset, and only while a manager exists.
    void UnregisterAsset(str name) const;
};

typedef boost::shared_ptr<TAsset> TAssetRef;

// A second owner of asset as a T, or an empty pointer when asset is null, not
// of kind T, or not owned by a shared pointer.
template <typename T>
boost::shared_ptr<T> GetCast(TAsset* asset) {
    if (!asset || !asset->IsKindOf(T::ClassId()))
        return boost::shared_ptr<T>();
    boost::shared_ptr<TAsset> owner = asset->weak_from_this().lock();
    return boost::static_pointer_cast<T>(owner);
}

template <typename T>
boost::shared_ptr<T> GetCast(const boost::shared_ptr<TAsset>& asset) {
    if (!asset || !asset->IsKindOf(T::ClassId()))
        return boost::shared_ptr<T>();
    return boost::static_pointer_cast<T>(asset);
}
