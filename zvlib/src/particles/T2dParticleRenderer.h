// T2dParticleRenderer: particles as textured, coloured, rotated screen quads in one indexed draw.
#pragma once
#include "particles/TParticleRenderer.h"

#include <cstdint>

struct TTransformedLitVert;

// Reads the standard members at the start of a record: 0-1 position, 2-3 up
// direction, 4 scale, 5-8 colour (0..1), 9 frame of an animated texture.
// The vertex and index buffers are shared by all instances, grow to twice
// the need and are freed with the last instance.
class T2dParticleRenderer : public TParticleRenderer {
public:
    T2dParticleRenderer();
    ~T2dParticleRenderer() override;
    T2dParticleRenderer(const T2dParticleRenderer&) = delete;
    T2dParticleRenderer& operator=(const T2dParticleRenderer&) = delete;

    void Draw(TVec3 const& origin, float alpha, std::list<float*> const& particles, int count) override;
    void SetTexture(boost::shared_ptr<TTexture> texture) override;
    void SetRendererOption(str name, float const (&values)[4]) override;
    float* GetPrototypeParticle() override { return mPrototype; }
    int GetPrototypeParticleSize() override { return 10; }

    // One particle's quad: positions and colours of four vertices, corners
    // in the order (0, 0), (1, 0), (0, 1), (1, 1).
    void MakeQuad2di(TTransformedLitVert* out, float const* particle, TVec3 const& origin, float alpha);
    // The same with texture coordinates (uMin, vMin)-(uMax, vMax) by corner.
    void MakeQuad2diuv(TTransformedLitVert* out, float const* particle, TVec3 const& origin, TVec2* uvRect,
                       float alpha);

    unsigned int GetBlendMode() const { return mBlendMode; }
    TVec2 GetTextureSize() const { return mTextureSize; }
    boost::shared_ptr<TTexture> GetTexture() const { return mTexture; }

    // The shared buffers' size in vertices (0 when none exist).
    static unsigned int GetSharedBufferSize() { return mVertBufferSize; }

private:
    static void GrowBuffers(unsigned int count);

    unsigned int mBlendMode = 0;
    TVec2 mTextureSize = TVec2(1, 1);
    float mPrototype[10] = {0, 0, 0, -1, 1, 1, 1, 1, 1, 0};
    boost::shared_ptr<TTexture> mTexture;

    static int mParticleSystems;
    static TTransformedLitVert* mVertBuffer;
    static unsigned int mVertBufferSize;
    static uint16_t* mIndices;
};
