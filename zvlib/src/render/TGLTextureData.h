// TGLTextureData: the OpenGL texture surface, or a pixel block in memory for a software surface.
#pragma once
#include "render/TTextureData.h"

#include <cstdint>

class TGLTextureData : public TTextureData {
public:
    TGLTextureData();
    ~TGLTextureData() override;

    void Release() override {}
    void Restore() override {}
    bool FillSurface(unsigned int w, unsigned int h, TColor32* pixels) override;
    bool CreateSurface(unsigned int w, unsigned int h) override;
    void CopyPixels(int x, int y, const TRect* source, boost::shared_ptr<TTexture> destination) override;
    void Clear() override;
    bool Lock(TColor32** pixels, unsigned int* pitch) override;
    void Unlock() override;

    // Colour key of cursor images: magenta becomes transparent, the rest
    // opaque; once per surface.
    void ProcessColor();
    void FillRect(int x1, int y1, int x2, int y2, const TColor& color);
    // Draws the source rectangle (the whole image without one) with its
    // top-left at (x, y) of the current drawing surface, upright.
    void Draw(int x, int y, const TRect* source, bool flipY);

    bool IsSoftware() const { return HasFlag(kSoftware); }
    unsigned int GetTextureName() const { return mTextureName; }
    bool HasTexture() const { return mTextureName != kNoTexture; }

private:
    static const unsigned int kNoTexture = 0xFFFFFFFFu;

    void DrawSoftwareToFrame(int x, int y, const TRect& source);
    void DrawSoftwareToVideo(int x, int y, const TRect& source, TGLTextureData* destination);
    void DrawVideoToVideo(int x, int y, const TRect& source, TGLTextureData* destination);
    void Upload(const TColor32* pixels, unsigned int w, unsigned int h);
    void DeleteTexture();

    unsigned int mTextureName = kNoTexture;
    uint32_t mContextGeneration = 0;
    int mMipmapLevel = 0;
    TColor32* mStaging = nullptr;   // the locked copy of a video surface
    TColor32* mSoftware = nullptr;  // the pixels of a software surface
    bool mColorKeyed = false;
};
