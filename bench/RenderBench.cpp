// Frames per second drawing 2,000 textured, blended 64 by 64 quads at 800 by 600, beside plain OpenGL doing the same.
#include "platform/TPlatformData.h"
#include "render/TDrawSpec.h"
#include "render/TGLDisplayHandler.h"
#include "render/TGLTextureData.h"
#include "render/TRenderer.h"
#include "render/TTexture.h"
#include "render/TVertexSet.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Draws the same 2,000 blended quads in three ways, by one sprite call each, by one indexed batch
// and by raw OpenGL calls, and reports frames per second. The three share one display object,
// built on first use, that holds the host, the sprite texture and the quad positions; if its setup
// fails they skip. Each frame runs BeginDraw, Begin2d and a black fill of the whole target, then
// submits its quads and closes through EndFrame.
const int kQuads = 2000;

struct TBenchDisplay {
    std::unique_ptr<TPlatformData> host;
    boost::shared_ptr<TTexture> texture;
    std::vector<TVec2> positions;
    bool ok = false;

    TBenchDisplay()
    {
        // The final 0 keeps a driver already set in the environment; otherwise the dummy driver
        // spares the host a real sound device.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // Static, so the pointers given to the host stay valid after this constructor returns.
        static char arg0[] = "zvbench";
        static char* argv[] = {arg0, nullptr};
        TRenderer::GetInstance();
        host.reset(new TPlatformData(1, argv, false, TPlatformData::kHostSdl));
        if (!host->IsHostReady())
            return;
        host->SetDisplay(800, 600, false);
        if (!TGLDisplayHandler::GetInstance()->HasContext())
            return;
        // A soft round sprite: alpha falls off towards the edge.
        texture = TTexture::Create(64, 64, true);
        TColor32* px = nullptr;
        unsigned pitch = 0;
        if (!texture || !texture->Lock(&px, &pitch))
            return;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                int dx = x - 32, dy = y - 32, d = dx * dx + dy * dy;
                // Alpha runs from 255 at the centre to 0 at d = 1023. Without the test a corner, d
                // = 2048, would give 255 - 512 = -257, which wraps to 255 as a byte and turns
                // opaque. The pitch counts pixels here, not bytes.
                px[y * pitch + x] = TColor32(uint8_t(200 + x / 2), uint8_t(100 + y), 60, uint8_t(d < 1024 ? 255 - d / 4 : 0));
            }
        texture->Unlock();
        srand(7);
        for (int i = 0; i < kQuads; ++i)
            positions.push_back(TVec2(float(rand() % 800), float(rand() % 600)));
        ok = true;
    }
};

TBenchDisplay& Display() {
    // Built once: a failed setup leaves ok false for the rest of the run and is not tried again.
    static TBenchDisplay display;
    return display;
}

void EndFrame(TRenderer* r) {
    r->End2d();
    r->EndDraw(true);
    // Waits until OpenGL has carried out the frame; without it the loop could time little more
    // than the queueing of commands.
    glFinish();
}

// Each quad through TTexture::DrawSprite, as windows and sprites draw.
void BM_Render_DrawSprite2000Blended64(benchmark::State& state) {
    TBenchDisplay& d = Display();
    if (!d.ok) {
        state.SkipWithError("no OpenGL display (run under Xvfb)");
        return;
    }
    TRenderer* r = TRenderer::GetInstance();
    for (auto _ : state) {
        r->BeginDraw(false);
        r->Begin2d();
        r->FillRect(TURect(0, 0, 800, 600), TColor(0, 0, 0, 1), boost::shared_ptr<TTexture>());
        TDrawSpec spec;
        spec.mBlendMode = TRenderer::kBlendNormal;
        for (const TVec2& p : d.positions) {
            // Only the translation row changes from quad to quad, so one spec serves the whole
            // frame.
            spec.mMatrix.m[2][0] = p.x;
            spec.mMatrix.m[2][1] = p.y;
            d.texture->DrawSprite(spec);
        }
        EndFrame(r);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// Wall time is the measure, since CPU time would leave out waiting on the driver or the graphics
// hardware.
BENCHMARK(BM_Render_DrawSprite2000Blended64)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// All quads in one indexed vertex set, as the particle renderer draws.
void BM_Render_IndexedBatch2000Blended64(benchmark::State& state) {
    TBenchDisplay& d = Display();
    if (!d.ok) {
        state.SkipWithError("no OpenGL display (run under Xvfb)");
        return;
    }
    std::vector<TTransformedLitVert> verts(size_t(kQuads) * 4);
    std::vector<unsigned short> indices;
    // 16-bit indices reach 16,384 quads; 2,000 fit.
    for (int i = 0; i < kQuads; ++i) {
        // The corners go round the quad from the top left, the order the index pattern below
        // counts on. All of this is built before the timed loop, which only submits it.
        TVec2 corners[4] = {d.positions[i], d.positions[i] + TVec2(64, 0), d.positions[i] + TVec2(64, 64),
                            d.positions[i] + TVec2(0, 64)};
        TVec2 uv[2] = {TVec2(0, 0), TVec2(1, 1)};
        CreateVertsFromRect(TVec2(0, 0), &verts[size_t(i) * 4], corners, uv, TMat3(), 1, TColor(1, 1, 1, 1));
        // Four vertices a quad: quad 1 starts at 4 and yields 4, 5, 6 and 4, 6, 7, two triangles
        // sharing a diagonal.
        unsigned short b = (unsigned short)(i * 4);
        for (unsigned short k : {0, 1, 2, 0, 2, 3})
            indices.push_back((unsigned short)(b + k));
    }
    TVertexSet set(verts.data(), unsigned(verts.size()));
    TRenderer* r = TRenderer::GetInstance();
    for (auto _ : state) {
        r->BeginDraw(false);
        r->Begin2d();
        r->FillRect(TURect(0, 0, 800, 600), TColor(0, 0, 0, 1), boost::shared_ptr<TTexture>());
        r->SetTexture(d.texture);
        r->SetBlendMode(TRenderer::kBlendNormal);
        r->DrawIndexedVertices(TRenderer::kTriangleList, set, indices.data(), unsigned(indices.size()));
        EndFrame(r);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Render_IndexedBatch2000Blended64)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// The reference: the same quads in plain immediate-mode OpenGL into the
// same off-screen target, presented the same way.
void BM_Reference_PlainGL2000Blended64(benchmark::State& state) {
    TBenchDisplay& d = Display();
    if (!d.ok) {
        state.SkipWithError("no OpenGL display (run under Xvfb)");
        return;
    }
    TRenderer* r = TRenderer::GetInstance();
    TTextureData* data = d.texture->GetTextureData();
    // The surface may be larger than the 64 by 64 image, so the coordinates stop at the image's
    // edge: on a surface 128 wide, u would be 0.5.
    float u = 64.0f / float(data->mSurfaceWidth), v = 64.0f / float(data->mSurfaceHeight);
    for (auto _ : state) {
        r->BeginDraw(false);
        r->Begin2d();
        r->FillRect(TURect(0, 0, 800, 600), TColor(0, 0, 0, 1), boost::shared_ptr<TTexture>());
        // Bind through one renderer draw of nothing, then plain calls.
        r->SetTexture(d.texture);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        // Puts y = 0 at the top, so positions mean the same pixels as in the 800 by 600 fill.
        glOrtho(0, 800, 600, 0, 1, -1);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, static_cast<TGLTextureData*>(data)->GetTextureName());
        glColor4f(1, 1, 1, 1);
        glBegin(GL_QUADS);
        for (const TVec2& p : d.positions) {
            glTexCoord2f(0, 0);
            glVertex2f(p.x, p.y);
            glTexCoord2f(u, 0);
            glVertex2f(p.x + 64, p.y);
            glTexCoord2f(u, v);
            glVertex2f(p.x + 64, p.y + 64);
            glTexCoord2f(0, v);
            glVertex2f(p.x, p.y + 64);
        }
        glEnd();
        // Gives the renderer its own projection back before EndFrame. The pop has to come while
        // the projection stack is still selected, and after glEnd, as matrix calls are not allowed
        // inside a begin/end pair.
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        EndFrame(r);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Reference_PlainGL2000Blended64)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
