// TTextureData: image loading with options, masks and extension retries, and the cache handles.
#include "render/TTextureData.h"

#include "files/TFile.h"
#include "image/JpegImage.h"
#include "image/PngImage.h"
#include "render/TGLDisplayHandler.h"
#include "render/TTexture.h"

#include <cstring>

namespace {

// The largest surface side of a texture that is not a software surface.
const int kMaxVideoSide = 1024;

// Matches the text anywhere and is case-sensitive: "a.png.bak" counts as a PNG name, "A.PNG" does
// not.
bool sContains(const str& s, const char* part) {
    return strstr(s.c_str(), part) != nullptr;
}

// A decoded block and the function that frees it.
struct TImageBlock {
    unsigned char* pixels = nullptr;
    bool png = false;
    int width = 0;
    int height = 0;
    int side = 0;
    int hasAlpha = 0;

    ~TImageBlock() { Free(); }
    void Free()
    {
        // The block must go back to the library that decoded it, so png has to describe the
        // current pixels.
        if (png)
            EzPngFreeImage(pixels);
        else
            EzJpegFreeImage(pixels);
        pixels = nullptr;
    }
    // Decodes by the extension in the name; false for any other name.
    bool Decode(const str& name)
    {
        // Frees the old block before png changes, or it would go to the wrong library's free
        // function.
        Free();
        if (sContains(name, ".png")) {
            png = true;
            unsigned long background = 0;
            return EzPngLoadImage(name.c_str(), &pixels, &width, &height, &side, &background, &hasAlpha);
        }
        png = false;
        if (sContains(name, ".jpg"))
            return EzJpegLoadImage(name.c_str(), &pixels, &width, &height, &side);
        return false;
    }
};

// Gives 128 for both 100 and 128, and 1 for 0. n must not exceed 2^30, the largest power of two an
// int holds.
int sPowerOfTwoAtLeast(uint32_t n) {
    int p = 1;
    while (uint32_t(p) < n)
        p <<= 1;
    return p;
}

}  // namespace

TTextureData::~TTextureData() = default;

str TTextureData::TextureHandle(str name, unsigned int flags) {
    name.replace(str("\\"), str("/"), str::kAll);
    // With both flags, "ui\a.png" becomes "ui/a.png:a:m:tex".
    str handle = name;
    if (flags & TTexture::kGetAlpha)
        handle += str(":a");
    if (flags & TTexture::kGetMipmapped)
        handle += str(":m");
    handle += str(":tex");
    return handle;
}

str TTextureData::TextureHandle(str colorName, str maskName, unsigned int flags) {
    str handle = colorName + str(":") + maskName;
    if (flags & TTexture::kGetMipmapped)
        handle += str(":m");
    handle += str(":tex");
    return handle;
}

bool TTextureData::LoadFile(char const* name, char const* maskName) {
    if (!name)
        return false;
    str full(name);
    str fileName = full;
    str options;
    int q = full.find('?', str::kBackward);  // the last '?'
    if (q >= 0) {
        fileName = full.substr(0, unsigned(q));
        options = full.substr(unsigned(q) + 1);
    }
    if (options.length() != 0) {
        if (sContains(options, "slow"))
            mFlags |= kSimple | kSoftware;
        if (sContains(options, "simple"))
            mFlags |= kSimple;
        // Clearing kAlphaFromFile makes the option final; otherwise LoadImageFile would overwrite
        // kAlpha with what the PNG reports.
        if (sContains(options, "alpha")) {
            mFlags |= kAlpha;
            mFlags &= ~kAlphaFromFile;
        }
        if (sContains(options, "mipmap"))
            mFlags |= kMipmapped;
    }
    // The retries need the options put back after the extension: "ui/btn?alpha" is tried as
    // "ui/btn.png?alpha", then "ui/btn.jpg?alpha". Parsing them again only sets the same flags.
    str suffix = q >= 0 ? str("?") + options : str();
    if (TFile::Exists(fileName)) {
        if (!LoadImageFile(fileName, options, maskName))
            return false;
        // The name is stored with its options, and only after success, which the TTexture
        // destructor relies on.
        mFileName = full;
        mMaskName = maskName ? str(maskName) : str();
        return true;
    }
    // A name that already has an extension is not retried, which ends the recursion after one
    // level.
    if (sContains(fileName, ".png") || sContains(fileName, ".jpg"))
        return false;
    if (LoadFile((fileName + str(".png") + suffix).c_str(), maskName))
        return true;
    return LoadFile((fileName + str(".jpg") + suffix).c_str(), maskName);
}

bool TTextureData::LoadImageFile(str fileName, str options, char const* maskName) {
    (void)options;
    TImageBlock image;
    if (!image.Decode(fileName))
        return false;
    // A JPEG leaves kAlpha as the caller or the options set it.
    if (image.png && HasFlag(kAlphaFromFile))
        SetFlag(kAlpha, image.hasAlpha != 0);

    if (maskName && *maskName) {
        str mask(maskName);
        if (!TFile::Exists(mask)) {
            // Each retry below decodes the colour image again, so this copy is freed first rather
            // than held alongside it.
            image.Free();
            if (sContains(mask, ".png") || sContains(mask, ".jpg"))
                return false;
            // Masks try ".jpg" before ".png", the reverse of colour images. The added extension
            // stops a further retry.
            if (LoadImageFile(fileName, options, (mask + str(".jpg")).c_str()))
                return true;
            return LoadImageFile(fileName, options, (mask + str(".png")).c_str());
        }
        if (sContains(mask, ".png") || sContains(mask, ".jpg")) {
            TImageBlock maskBlock;
            if (!maskBlock.Decode(mask))
                return false;
            // A mask with a different side is ignored and the load continues with the image's own
            // alpha. Equal sides let one index address the same pixel in both blocks.
            if (maskBlock.side == image.side) {
                TColor32* px = reinterpret_cast<TColor32*>(image.pixels);
                const TColor32* mp = reinterpret_cast<const TColor32*>(maskBlock.pixels);
                size_t count = size_t(image.side) * size_t(image.side);
                for (size_t i = 0; i < count; ++i)
                    px[i].SetAlpha(mp[i].Red());
            }
        }
    }

    TGLDisplayHandler* display = TGLDisplayHandler::GetInstance();
    bool square = display ? display->IsSquareOnly() : true;
    // For side 256 and height 100, a square surface is 256 high, otherwise 128. Simple textures
    // take the shorter form even on a square-only display.
    uint32_t surfaceHeight = (!HasFlag(kSimple) && square) ? uint32_t(image.side)
                                                           : uint32_t(sPowerOfTwoAtLeast(uint32_t(image.height)));
    // Only software surfaces may exceed the limit on either side.
    if ((image.side > kMaxVideoSide || surfaceHeight > uint32_t(kMaxVideoSide)) && !HasFlag(kSoftware))
        return false;
    if (!CreateSurface(uint32_t(image.side), surfaceHeight))
        return false;
    mImageWidth = uint32_t(image.width);
    mImageHeight = uint32_t(image.height);
    mOffsetX = (uint32_t(image.side) - mImageWidth) / 2;
    // The values are unsigned, so a surface lower than the image would wrap to a huge offset
    // without this test.
    mOffsetY = surfaceHeight >= mImageHeight ? (surfaceHeight - mImageHeight) / 2 : 0;
    if (!FillSurface(uint32_t(image.side), surfaceHeight, reinterpret_cast<TColor32*>(image.pixels)))
        return false;
    return true;
}
