// TTexture: the image asset: lookup and loading by name, blank render targets, and sprite drawing.
#pragma once
#include "assets/TAsset.h"
#include "core/Math.h"
#include "core/str.h"
#include "render/TDrawSpec.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <utility>

class TTextureData;

// Textures are shared through boost::shared_ptr and cached by handle in the
// asset manager (weakly): a second request for a live handle gets the same
// object. Get's options are the kGet bits below; name options after the last
// '?': "slow", "simple", "alpha", "mipmap".
class TTexture : public TAsset {
public:
    ZV_DECLARE_CLASS()

    // The options of Get and GetMerged (GetMerged takes kGetMipmapped only;
    // its alpha is always on). With neither kGetAlpha nor kGetOpaque a PNG's
    // own alpha decides.
    enum : unsigned int {
        kGetMipmapped = 1,
        kGetAlpha = 2,   // the pixels' alpha is used
        kGetOpaque = 4,  // the pixels' alpha is ignored
    };

    ~TTexture();

    static boost::shared_ptr<TTexture> Get(str name, unsigned int flags = 0);
    static boost::shared_ptr<TTexture> GetMerged(str colorName, str maskName, unsigned int flags = 0);
    static boost::shared_ptr<TTexture> GetSimple(str name);
    // A blank, cleared texture usable as a render target; empty when its
    // surface cannot be made.
    static boost::shared_ptr<TTexture> Create(unsigned int w, unsigned int h, bool alpha);
    static boost::shared_ptr<TTexture> InternalGet(str handle);
    static boost::shared_ptr<TTexture> InternalNew(str handle);

    void Release();
    void Restore();
    virtual void DrawSprite(float x, float y, float alpha = 1, float scale = 1, float rotation = 0,
                            unsigned int flags = 0);
    virtual void DrawSprite(const TDrawSpec& spec);
    // Copies the source rectangle (the whole image without one) to (x, y) of
    // the destination texture, or of the drawing surface when it is empty.
    // Nothing while a frame or render target is being drawn.
    virtual void CopyPixels(int x, int y, const TRect* source, boost::shared_ptr<TTexture> destination);
    virtual unsigned int GetWidth();
    virtual unsigned int GetHeight();

    // The surface's size: image size plus twice the centring offset, each
    // rounded up to even.
    std::pair<unsigned int, unsigned int> GetInternalSize() const;
    bool IsSimple() const;
    bool HasAlpha() const;
    bool Lock(TColor32** pixels, unsigned int* pitch);
    void Unlock();

    TTextureData* GetTextureData() const { return mData.get(); }
    // The handle a Create texture is cached under.
    const str& GetHandle() const { return mHandle; }

protected:
    TTexture();

private:
    std::unique_ptr<TTextureData> mData;
    str mHandle;
};
