// TImage: style keys, texture and size, opacity flag and the sprite draw.
#include "widgets/TImage.h"

#include "render/TBegin2d.h"
#include "render/TDrawSpec.h"
#include "render/TTexture.h"
#include "windows/TWindowManager.h"
#include "windows/TWindowStyle.h"

#include <climits>
#include <cmath>

// Shows a texture as a window whose size follows the texture, the scale and the quarter turn. Init
// reads the style, picks a plain or merged texture and passes it to SetTexture, which sizes the
// window before the base set-up runs. The setters store values and ask for a redraw; Draw later
// turns them into one sprite call.
ZV_IMPLEMENT_WINDOW(TImage, TWindow, true)

namespace {

// A negative or NaN scale from a script gives 0 (the style's size then
// counts), a huge one the largest size, never an undefined conversion.
unsigned int ScaledExtent(unsigned int extent, float scale) {
    // Adding 0.5 rounds to the nearest whole pixel: 15 at scale 0.5 gives 8.
    float size = float(extent) * scale + 0.5f;
    // Written as a negation because NaN fails every comparison and so ends up here too.
    if (!(size > 0))
        return 0;
    if (size >= 4294967296.0f)
        return UINT_MAX;
    return unsigned(size);
}

}  // namespace

TImage::TImage(bool cacheable) : mScale(1), mAlpha(1), mDrawFlags(0), mRotate(false) {
    mFlags |= kOpaque;
    if (cacheable)
        mFlags |= kCacheable;
}

TImage::~TImage() {}

void TImage::Init(TWindowStyle& style) {
    str image = style.GetString(str("image"), str());
    str mask = style.GetString(str("mask"), str());
    float scale = float(style.GetNumber(str("scale"), 1.0));
    bool alpha = style.GetBool(str("alpha"), false);
    bool mipmap = style.GetBool(str("mipmap"), false);
    mDrawFlags = (style.GetBool(str("hflip"), false) ? TDrawSpec::kFlipH : 0u) |
                 (style.GetBool(str("vflip"), false) ? TDrawSpec::kFlipV : 0u);
    mRotate = style.GetBool(str("rotate"), false);
    unsigned int textureFlags = 0;
    if (alpha) {
        SetFlags(mFlags & ~uint32_t(kOpaque));
        textureFlags = TTexture::kGetAlpha;
    }
    if (mipmap)
        textureFlags |= TTexture::kGetMipmapped;
    boost::shared_ptr<TTexture> texture;
    // A mask counts only together with an image; alone it loads nothing.
    if (image.length() != 0 && mask.length() != 0)
        texture = TTexture::GetMerged(image, mask, textureFlags);
    else if (image.length() != 0)
        texture = TTexture::Get(image, textureFlags);
    SetTexture(texture, scale);
    TWindow::Init(style);
}

void TImage::SizeToTexture() {
    if (!mTexture)
        return;
    unsigned int w = ScaledExtent(mTexture->GetWidth(), mScale);
    unsigned int h = ScaledExtent(mTexture->GetHeight(), mScale);
    // A 64 by 32 texture at scale 2 makes a window 128 by 64, or 64 by 128 when rotated.
    if (mRotate)
        SetWindowSize(h, w);
    else
        SetWindowSize(w, h);
}

void TImage::SetTexture(boost::shared_ptr<TTexture> texture, float scale) {
    mTexture = texture;
    mScale = scale;
    SizeToTexture();
    TWindowManager::RedrawScreen();
}

void TImage::SetAlpha(float alpha) {
    mAlpha = alpha;
    SetFlags(alpha == 1.0f ? (mFlags | kOpaque) : (mFlags & ~uint32_t(kOpaque)));
    TWindowManager::RedrawScreen();
}

void TImage::SetDrawFlags(unsigned int flags) {
    mDrawFlags = flags;
    TWindowManager::RedrawScreen();
}

void TImage::SetRotate(bool rotate) {
    if (rotate == mRotate)
        return;
    // Stored before the resize, because SizeToTexture reads it to decide whether the sides swap.
    mRotate = rotate;
    SizeToTexture();
    TWindowManager::RedrawScreen();
}

void TImage::Draw() {
    if (!mTexture)
        return;
    TBegin2d begin;
    TDrawSpec spec;
    if (mScale != 1.0f)
        spec.mMatrix.Scale(mScale);
    spec.mAlpha = mAlpha;
    spec.mFlags = mDrawFlags | TDrawSpec::kUseAnchor;
    spec.mBlendMode = -1;
    if (mRotate) {
        // The anchor is in unscaled texture pixels, (0, 32) for a 64 by 32 texture, and goes with
        // the swapped sides of the window.
        spec.mAnchor = TVec2(0, float(mTexture->GetHeight()));
        spec.mMatrix.Rotate(float(M_PI / 2));
    }
    mTexture->DrawSprite(spec);
}
