// TImage: the window that shows one texture, sized to it, with scale, opacity, mirroring and a quarter turn.
#pragma once
#include "windows/TWindow.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

class TTexture;

class TImage;
ZV_DECLARE_FACTORY(TImage, TWindow)

// Opaque (flag kOpaque) unless drawn with partial opacity or loaded with alpha.
class TImage : public TWindow {
public:
    explicit TImage(bool cacheable = false);
    ZV_DECLARE_CLASS()
    ~TImage() override;
    void Init(TWindowStyle& style) override;
    void Draw() override;

    // The window takes the texture's size times the scale (swapped when
    // rotated); an empty texture leaves the size as it is.
    void SetTexture(boost::shared_ptr<TTexture> texture, float scale);
    boost::shared_ptr<TTexture> GetTexture() const { return mTexture; }
    float GetScale() const { return mScale; }
    // Exactly 1 marks the window opaque, anything else clears the mark.
    void SetAlpha(float alpha);
    float GetAlpha() const { return mAlpha; }
    // The sprite flags added to every draw (1 mirror horizontally, 2 vertically).
    void SetDrawFlags(unsigned int flags);
    unsigned int GetDrawFlags() const { return mDrawFlags; }
    void SetRotate(bool rotate);
    bool GetRotate() const { return mRotate; }

private:
    void SizeToTexture();

    boost::shared_ptr<TTexture> mTexture;
    float mScale;
    float mAlpha;
    uint32_t mDrawFlags;
    bool mRotate;
};
