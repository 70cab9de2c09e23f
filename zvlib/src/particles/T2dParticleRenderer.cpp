// T2dParticleRenderer: quads of particles, the shared buffers and the one indexed draw.
#include "particles/T2dParticleRenderer.h"

#include "render/TRenderer.h"
#include "render/TTexture.h"
#include "render/TTextureData.h"
#include "render/TTransformedLitVert.h"
#include "render/TVertexSet.h"
#include "sprite/TAnimatedTexture.h"

#include <algorithm>
#include <cstring>

// Turns particle records into textured quads and submits them with one indexed draw call. Draw
// makes sure the static buffers are large enough, writes four vertices per record through
// MakeQuad2diuv, then hands the vertices and the prepared index pattern to the renderer.
// GrowBuffers fills in what stays the same between draws, while positions, colours and texture
// coordinates are rewritten on each draw. Since the buffers are static, their contents hold only
// for the draw in progress.
int T2dParticleRenderer::mParticleSystems = 0;
TTransformedLitVert* T2dParticleRenderer::mVertBuffer = nullptr;
unsigned int T2dParticleRenderer::mVertBufferSize = 0;
uint16_t* T2dParticleRenderer::mIndices = nullptr;

namespace {

const float sOffsetsI[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};

// Quads whose four vertices all have 16-bit indices.
constexpr unsigned kMaxIndexedQuads = 65536 / 4;

} // namespace

T2dParticleRenderer::T2dParticleRenderer() {
    ++mParticleSystems;
}

// Size and pointers are cleared together, so an instance made later finds a size of 0 and
// allocates again in Draw.
T2dParticleRenderer::~T2dParticleRenderer() {
    mTexture.reset();
    if (--mParticleSystems == 0) {
        delete[] mVertBuffer;
        delete[] mIndices;
        mVertBuffer = nullptr;
        mIndices = nullptr;
        mVertBufferSize = 0;
    }
}

void T2dParticleRenderer::SetTexture(boost::shared_ptr<TTexture> texture) {
    mTexture = texture;
    // A null texture keeps the previous mTextureSize, which MakeQuad2di goes on using for the size
    // of the quads.
    if (texture)
        mTextureSize = TVec2(float(texture->GetWidth()), float(texture->GetHeight()));
}

void T2dParticleRenderer::SetRendererOption(str name, float const (&values)[4]) {
    if (name != "blendmode")
        return;
    float v = values[0];
    // The range is tested before the conversion because converting an out-of-range float to
    // unsigned is undefined. NaN fails both tests and gives 0, and 2.7 becomes 2.
    mBlendMode = (v > 0 && v < 4294967296.0f) ? unsigned(v) : 0u;
}

// Rotates each corner by the direction (p[2], p[3]), whose length also scales the quad. With
// direction (0, -1), scale 1, a 32x16 texture, position (100, 50) and a zero origin, corner 0
// lands at (83.5, 41.5) and corner 3 at (115.5, 57.5).
void T2dParticleRenderer::MakeQuad2di(TTransformedLitVert* out, float const* p, TVec3 const& origin, float alpha) {
    float sw = mTextureSize.x * p[4], sh = mTextureSize.y * p[4];
    float ux = p[2], uy = p[3];
    TColor32 color(TColor(p[5], p[6], p[7], p[8]));
    // Clamping keeps the product below within the range of a byte; a NaN alpha ends as 0.
    alpha = std::max(0.0f, std::min(alpha, 1.0f));
    color.SetAlpha((unsigned char)(float(color.Alpha()) * alpha));
    for (int i = 0; i < 4; ++i) {
        float dx = sOffsetsI[i][0] - 0.5f, dy = sOffsetsI[i][1] - 0.5f;
        out[i].position.x = p[0] - dx * sw * uy - dy * sh * ux - 0.5f + origin.x;
        out[i].position.y = p[1] - dy * sh * uy + dx * sw * ux - 0.5f + origin.y;
        out[i].position.z = origin.z;
        out[i].diffuse = color;
    }
}

void T2dParticleRenderer::MakeQuad2diuv(TTransformedLitVert* out, float const* p, TVec3 const& origin, TVec2* uv,
                                        float alpha) {
    MakeQuad2di(out, p, origin, alpha);
    for (int i = 0; i < 4; ++i)
        out[i].uv = TVec2(sOffsetsI[i][0] ? uv[1].x : uv[0].x, sOffsetsI[i][1] ? uv[1].y : uv[0].y);
}

// Nothing is copied from the old buffer, because Draw rewrites each quad it submits. A count of
// 100 gives 800 vertices and 1200 indices.
void T2dParticleRenderer::GrowBuffers(unsigned int count) {
    unsigned int verts = 8 * count;
    TTransformedLitVert* buffer = new TTransformedLitVert[verts];
    std::memset(static_cast<void*>(buffer), 0, sizeof(TTransformedLitVert) * verts);
    for (unsigned int i = 0; i < verts; ++i) {
        buffer[i].rhw = 0.5f;
        buffer[i].specular = TColor32(0xFFFFFFFFu);
        buffer[i].uv = TVec2(sOffsetsI[i % 4][0], sOffsetsI[i % 4][1]);
    }
    // Stopping at 16384 quads keeps the last index at 4 * 16383 + 3 = 65535, the largest a
    // uint16_t holds. Draw clamps its count to the same limit, so the indices cover what it
    // submits.
    unsigned int quads = std::min(2 * count, kMaxIndexedQuads);
    uint16_t* indices = new uint16_t[size_t(quads) * 6];
    for (unsigned int q = 0; q < quads; ++q) {
        uint16_t b = uint16_t(4 * q);
        uint16_t* o = indices + size_t(q) * 6;
        // Two triangles with the same winding share the edge between corners 1 and 2; quad 1 gets
        // 4, 5, 6, 5, 7, 6.
        o[0] = b;
        o[1] = uint16_t(b + 1);
        o[2] = uint16_t(b + 2);
        o[3] = uint16_t(b + 1);
        o[4] = uint16_t(b + 3);
        o[5] = uint16_t(b + 2);
    }
    delete[] mVertBuffer;
    delete[] mIndices;
    mVertBuffer = buffer;
    mIndices = indices;
    mVertBufferSize = verts;
}

// Here count is an upper limit, not the length of the list. Records need at least nine floats, and
// ten when the texture is animated.
void T2dParticleRenderer::Draw(TVec3 const& origin, float alpha, std::list<float*> const& particles, int count) {
    if (count <= 0 || particles.empty())
        return;
    count = std::min(count, int(kMaxIndexedQuads));
    if (4u * unsigned(count) > mVertBufferSize)
        GrowBuffers(unsigned(count));
    TRenderer* renderer = TRenderer::PeekInstance();
    if (!renderer)
        return;
    renderer->SetTexture(mTexture);
    renderer->SetBlendMode(TRenderer::EBlendMode(mBlendMode));

    // The image lies at the top-left of its surface, which may be larger (a
    // power of two, or square), so coordinates run to the image's share of it.
    boost::shared_ptr<TAnimatedTexture> animated;
    if (mTexture && mTexture->IsKindOf(TAnimatedTexture::ClassId()))
        animated = boost::static_pointer_cast<TAnimatedTexture>(mTexture);
    float surfaceW = 1, surfaceH = 1;
    TVec2 uv[2] = {TVec2(0, 0), TVec2(1, 1)};
    if (mTexture && mTexture->GetTextureData()) {
        const TTextureData* data = mTexture->GetTextureData();
        surfaceW = float(data->mSurfaceWidth ? data->mSurfaceWidth : 1);
        surfaceH = float(data->mSurfaceHeight ? data->mSurfaceHeight : 1);
        // A 100x60 image on a 128x64 surface ends at (0.78125, 0.9375).
        uv[1] = TVec2(float(data->mImageWidth) / surfaceW, float(data->mImageHeight) / surfaceH);
    }

    unsigned int n = 0;
    for (float* p : particles) {
        if (n >= unsigned(count))
            break;
        TTransformedLitVert* out = mVertBuffer + 4 * n;
        if (animated) {
            float f = p[9];
            // Fractions truncate towards zero, so 2.9 selects frame 2 and -0.5 frame 0; NaN and
            // values outside the int range become -1.
            int frame = (f > -1.0f && f < 2147483520.0f) ? int(f) : -1;
            TRect r = animated->GetFrameRect(frame);
            TVec2 frameUv[2] = {TVec2(float(r.left) / surfaceW, float(r.top) / surfaceH),
                                TVec2(float(r.right) / surfaceW, float(r.bottom) / surfaceH)};
            MakeQuad2diuv(out, p, origin, frameUv, alpha);
        } else {
            MakeQuad2diuv(out, p, origin, uv, alpha);
        }
        ++n;
    }
    TVertexSet set(mVertBuffer, 4 * n);
    renderer->DrawIndexedVertices(TRenderer::kTriangleList, set, mIndices, 6 * n);
    // Normal blending is set again so that this effect's mode does not carry over into later
    // draws.
    renderer->SetBlendMode(TRenderer::kBlendNormal);
}
