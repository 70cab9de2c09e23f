// TTextureData: the platform-neutral texture surface, its flags and the image loading.
#pragma once
#include "core/Color.h"
#include "core/Math.h"
#include "core/str.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

class TTexture;

// Holds the image's name and sizes and declares the surface operations that
// the OpenGL surface implements.
class TTextureData {
public:
    enum EFlags : uint32_t {
        kAlpha = 0x02,          // the pixels' alpha is used
        kAlphaFromFile = 0x04,  // a PNG decides kAlpha by whether it has alpha
        kMipmapped = 0x08,
        kSimple = 0x10,         // never a sprite, target or current texture
        kSoftware = 0x20,       // pixels only in memory
    };

    TTextureData() = default;
    virtual ~TTextureData();
    TTextureData(const TTextureData&) = delete;
    TTextureData& operator=(const TTextureData&) = delete;

    virtual void Release() = 0;
    virtual void Restore() = 0;
    // Takes a w by h block (rows w pixels apart) into the top-left of the surface.
    virtual bool FillSurface(unsigned int w, unsigned int h, TColor32* pixels) = 0;
    virtual bool CreateSurface(unsigned int w, unsigned int h) = 0;
    virtual void CopyPixels(int x, int y, const TRect* source, boost::shared_ptr<TTexture> destination) = 0;
    virtual void Clear() = 0;
    virtual bool Lock(TColor32** pixels, unsigned int* pitch) = 0;
    virtual void Unlock() = 0;

    // Loads name (options after the last '?') and, with a mask name, merges
    // the mask's red channel into alpha. False on every failure.
    bool LoadFile(char const* name, char const* maskName = nullptr);

    // The cache handles: Get's form (backslashes turned into slashes, ":a"
    // with TTexture::kGetAlpha, ":m" with kGetMipmapped, ":tex") and GetMerged's form.
    static str TextureHandle(str name, unsigned int flags);
    static str TextureHandle(str colorName, str maskName, unsigned int flags);

    bool HasFlag(uint32_t flag) const { return (mFlags & flag) != 0; }
    void SetFlag(uint32_t flag, bool on) { mFlags = on ? (mFlags | flag) : (mFlags & ~flag); }

    str mFileName;
    str mMaskName;
    uint32_t mImageWidth = 0;
    uint32_t mImageHeight = 0;
    uint32_t mSurfaceWidth = 0;
    uint32_t mSurfaceHeight = 0;
    uint32_t mOffsetX = 0;
    uint32_t mOffsetY = 0;
    uint32_t mFlags = 0;

private:
    bool LoadImageFile(str fileName, str options, char const* maskName);
};
