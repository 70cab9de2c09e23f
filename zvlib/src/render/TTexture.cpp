// TTexture: handles, the cache, loading, render-target textures and sprite drawing.
#include "render/TTexture.h"

#include "assets/TAssetManager.h"
#include "render/TGLDisplayHandler.h"
#include "render/TGLTextureData.h"
#include "render/TRenderer.h"
#include "render/TTransformedLitVert.h"
#include "render/TVertexSet.h"

#include <cinttypes>
#include <cstdio>

// Finds or builds image textures and draws them as sprites. The named lookups build a handle and
// ask the asset manager for a live object through InternalGet; on a miss InternalNew registers a
// new one, whose flags are then set and whose pixels are loaded into mData. Flags must be set
// before the load because the loader reads them. A failed load gives an empty pointer. Drawing
// turns a TDrawSpec into four vertices and hands them to the renderer, which must be in 2D mode.
ZV_IMPLEMENT_CLASS(TTexture, TAsset)

namespace {

// A handle made from the texture's address; every bit of the pointer is
// used so two live targets never share a name.
str sAddressHandle(const void* p) {
    return str::getFormatted("%" PRIxPTR ":tex:r", reinterpret_cast<uintptr_t>(p));
}

str sReplaceBackslashes(str name) {
    name.replace(str("\\"), str("/"), str::kAll);
    return name;
}

}  // namespace

TTexture::TTexture() {
    if (TGLDisplayHandler* display = TGLDisplayHandler::GetInstance())
        mData.reset(display->NewTextureData());
    else
        mData.reset(new TGLTextureData);
}

TTexture::~TTexture() {
    // LoadFile fills mFileName only on success, so an empty name marks a Create texture or a
    // failed load, and its handle is removed here. A texture loaded from a file leaves its entry
    // alone.
    if (mData && mData->mFileName.length() == 0 && mHandle.length() != 0)
        UnregisterAsset(mHandle);
}

boost::shared_ptr<TTexture> TTexture::InternalGet(str handle) {
    TAssetManager* manager = TAssetManager::GetInstance();
    // No manager counts as a miss, so the callers go on to build an uncached texture.
    if (!manager)
        return boost::shared_ptr<TTexture>();
    return GetCast<TTexture>(manager->GetAsset(handle));
}

boost::shared_ptr<TTexture> TTexture::InternalNew(str handle) {
    boost::shared_ptr<TTexture> texture(new TTexture);
    // The object must exist before its address can serve as the fallback handle. mHandle is set
    // even when there is no manager to register it with.
    texture->mHandle = handle.length() != 0 ? handle : sAddressHandle(texture.get());
    if (TAssetManager* manager = TAssetManager::GetInstance())
        manager->AddAsset(texture->mHandle, texture);
    return texture;
}

boost::shared_ptr<TTexture> TTexture::Get(str name, unsigned int flags) {
    str handle = TTextureData::TextureHandle(name, flags);
    boost::shared_ptr<TTexture> texture = InternalGet(handle);
    // A hit returns the live object as it is; the flags of this call are not applied to it.
    if (texture)
        return texture;
    texture = InternalNew(handle);
    TTextureData* data = texture->mData.get();
    // kGetAlpha wins if both alpha options are passed. With kGetOpaque alone neither flag is set,
    // so alpha stays off unless the name carries the "alpha" option.
    if (flags & kGetAlpha)
        data->SetFlag(TTextureData::kAlpha, true);
    else if (!(flags & kGetOpaque))
        data->SetFlag(TTextureData::kAlphaFromFile, true);
    data->SetFlag(TTextureData::kMipmapped, (flags & kGetMipmapped) != 0);
    if (!data->LoadFile(sReplaceBackslashes(name).c_str()))
        return boost::shared_ptr<TTexture>();
    return texture;
}

boost::shared_ptr<TTexture> TTexture::GetSimple(str name) {
    name = sReplaceBackslashes(name);
    // The extra ":s" keeps a simple texture apart from the one Get caches for the same name:
    // "a.png:s:tex" against "a.png:tex". Otherwise Get could return one that DrawSprite refuses.
    str handle = name + str(":s:tex");
    boost::shared_ptr<TTexture> texture = InternalGet(handle);
    if (texture)
        return texture;
    texture = InternalNew(handle);
    texture->mData->SetFlag(TTextureData::kSimple | TTextureData::kAlphaFromFile, true);
    if (!texture->mData->LoadFile(name.c_str()))
        return boost::shared_ptr<TTexture>();
    return texture;
}

boost::shared_ptr<TTexture> TTexture::GetMerged(str colorName, str maskName, unsigned int flags) {
    str handle = TTextureData::TextureHandle(colorName, maskName, flags);
    boost::shared_ptr<TTexture> texture = InternalGet(handle);
    if (texture)
        return texture;
    texture = InternalNew(handle);
    // The mask ends up in the alpha channel, so alpha is forced on. kAlphaFromFile stays unset, or
    // a colour PNG without alpha would switch it off again during the load.
    texture->mData->SetFlag(TTextureData::kAlpha, true);
    texture->mData->SetFlag(TTextureData::kMipmapped, (flags & kGetMipmapped) != 0);
    if (!texture->mData->LoadFile(colorName.c_str(), maskName.c_str()))
        return boost::shared_ptr<TTexture>();
    return texture;
}

boost::shared_ptr<TTexture> TTexture::Create(unsigned int w, unsigned int h, bool alpha) {
    boost::shared_ptr<TTexture> texture = InternalNew(str());
    texture->mData->SetFlag(TTextureData::kAlpha, alpha);
    // On failure the only strong reference here is dropped, and the destructor takes the handle
    // out of the manager again.
    if (!texture->mData->CreateSurface(w, h))
        return boost::shared_ptr<TTexture>();
    return texture;
}

void TTexture::Release() {
    mData->Release();
}

void TTexture::Restore() {
    mData->Restore();
}

unsigned int TTexture::GetWidth() {
    return mData->mImageWidth;
}

unsigned int TTexture::GetHeight() {
    return mData->mImageHeight;
}

std::pair<unsigned int, unsigned int> TTexture::GetInternalSize() const {
    // An image 101 wide on a 128 surface has offset (128 - 101) / 2 = 13, giving 101 + 26 = 127.
    // Rounding up to even restores the 128 lost in the integer halving.
    unsigned int w = mData->mImageWidth + 2 * mData->mOffsetX;
    unsigned int h = mData->mImageHeight + 2 * mData->mOffsetY;
    return std::make_pair((w + 1) & ~1u, (h + 1) & ~1u);
}

bool TTexture::IsSimple() const {
    return mData->HasFlag(TTextureData::kSimple);
}

bool TTexture::HasAlpha() const {
    return mData->HasFlag(TTextureData::kAlpha);
}

bool TTexture::Lock(TColor32** pixels, unsigned int* pitch) {
    return mData->Lock(pixels, pitch);
}

void TTexture::Unlock() {
    mData->Unlock();
}

void TTexture::CopyPixels(int x, int y, const TRect* source, boost::shared_ptr<TTexture> destination) {
    TRenderer* renderer = TRenderer::PeekInstance();
    // Refused only while a renderer is drawing; with no renderer at all the copy goes ahead.
    if (!mData || (renderer && renderer->InDraw()))
        return;
    if (!source) {
        mData->CopyPixels(x, y, nullptr, destination);
        return;
    }
    // Clipping works on a copy, so the caller's rectangle is unchanged.
    TRect cut = *source;
    if (cut.left < 0)
        cut.left = 0;
    if (cut.top < 0)
        cut.top = 0;
    // The cast keeps the comparison signed. Compared as unsigned, a negative edge would look
    // larger than the image.
    if (cut.right > int32_t(mData->mImageWidth))
        cut.right = int32_t(mData->mImageWidth);
    if (cut.bottom > int32_t(mData->mImageHeight))
        cut.bottom = int32_t(mData->mImageHeight);
    mData->CopyPixels(x, y, &cut, destination);
}

void TTexture::DrawSprite(float x, float y, float alpha, float scale, float rotation, unsigned int flags) {
    TRenderer* renderer = TRenderer::PeekInstance();
    if (!mData || !renderer || !renderer->In2d())
        return;
    TDrawSpec spec;
    if (scale != 1)
        spec.mMatrix.Scale(scale);
    // The position goes in the third row because CreateVertsFromRect multiplies each corner as a
    // row vector.
    spec.mMatrix.m[2][0] = x;
    spec.mMatrix.m[2][1] = y;
    spec.mMatrix.Rotate(rotation);
    spec.mAlpha = alpha;
    spec.mFlags = flags;
    // This call is virtual too, so a subclass that overrides the TDrawSpec form also receives
    // these draws.
    DrawSprite(spec);
}

void TTexture::DrawSprite(const TDrawSpec& spec) {
    TRenderer* renderer = TRenderer::PeekInstance();
    if (!mData || !renderer || !renderer->In2d() || IsSimple())
        return;
    TRect src = (spec.mFlags & TDrawSpec::kUseSourceRect)
                    ? spec.mSourceRect
                    : TRect(0, 0, int32_t(mData->mImageWidth), int32_t(mData->mImageHeight));
    float w = float(src.right - src.left), h = float(src.bottom - src.top);
    // Without an anchor the image is centred on the matrix position: a 64 by 32 source runs from
    // (-32, -16) to (32, 16). With one, the anchor point lands there instead.
    TVec2 origin = (spec.mFlags & TDrawSpec::kUseAnchor)
                       ? -spec.mAnchor
                       : TVec2(float(src.left - src.right) / 2, float(src.top - src.bottom) / 2);
    TVec2 corners[4] = {origin, origin + TVec2(w, 0), origin + TVec2(w, h), origin + TVec2(0, h)};
    // Flips exchange corner positions and leave uv alone, so the sprite covers the same rectangle
    // with its image mirrored. This relies on the corner order top-left, top-right, bottom-right,
    // bottom-left.
    if (spec.mFlags & TDrawSpec::kFlipV) {
        std::swap(corners[0].y, corners[2].y);
        std::swap(corners[1].y, corners[3].y);
    }
    if (spec.mFlags & TDrawSpec::kFlipH) {
        std::swap(corners[0].x, corners[1].x);
        std::swap(corners[2].x, corners[3].x);
    }
    // Texture coordinates are fractions of the surface, not of the image: the right edge of a 100
    // pixel image on a 128 surface is 0.78125. A side of 1 avoids dividing by zero when there is
    // no surface.
    float sw = float(mData->mSurfaceWidth ? mData->mSurfaceWidth : 1);
    float sh = float(mData->mSurfaceHeight ? mData->mSurfaceHeight : 1);
    TVec2 uv[2] = {TVec2(float(src.left) / sw, float(src.top) / sh), TVec2(float(src.right) / sw, float(src.bottom) / sh)};
    TTransformedLitVert verts[4];
    // The origin is zero because the matrix already carries the position.
    CreateVertsFromRect(TVec2(0, 0), verts, corners, uv, spec.mMatrix, spec.mAlpha, spec.mColor);

    // Raises the library's bad-weak-pointer error for a texture no shared
    // pointer owns, as every asset does.
    renderer->SetTexture(boost::static_pointer_cast<TTexture>(shared_from_this()));
    // A blend mode of -1 leaves the renderer's current mode in force.
    if (spec.mBlendMode != -1)
        renderer->SetBlendMode(TRenderer::EBlendMode(spec.mBlendMode));
    // The set only points at verts, so the array must outlive the draw call. The fan yields
    // triangles 0-1-2 and 0-2-3.
    TVertexSet set(verts, 4);
    renderer->DrawVertices(TRenderer::kTriangleFan, set);
}
