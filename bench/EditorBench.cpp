// A layout-editor frame with every layer full (1,064 tile bodies over the workbench) beside the bare workbench and beside plain OpenGL drawing the same bodies.
#include "board/TTile.h"
#include "editor/Editor.h"
#include "platform/TPlatformData.h"
#include "render/TGLDisplayHandler.h"
#include "render/TGLTextureData.h"
#include "render/TRenderer.h"
#include "render/TTexture.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The editor with every layer full, working on its top layer: the six
// layers below it are drawn faded, as the player sees them.
class FullEditor : public Editor {
public:
    FullEditor() : Editor(kPreviewEditor) {
        for (int l = 0; l < kGridLayers; ++l)
            for (int c = 0; c < kGridColumns - 1; c += 2)
                for (int r = 0; r < kGridRows; r += 2)
                    mGrid[l][c][r] = 1;
        mCurrentLayer = kGridLayers - 1;
    }
    bool HasBodies() const { return mTileTexture && mAntiqueTexture; }
    const boost::shared_ptr<TTexture>& Body() const { return mTileTexture; }
    int Tiles() const {
        int n = 0;
        for (const auto& layer : mGrid)
            for (const auto& column : layer)
                for (signed char v : column)
                    n += v != 0;
        return n;
    }
};

// The SDL host on the display, over the built assets, and the pictures.
struct TEditorDisplay {
    std::unique_ptr<TPlatformData> host;
    std::unique_ptr<FullEditor> editor;
    boost::shared_ptr<TTexture> workbench;
    bool ok = false;

    TEditorDisplay() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (chdir(TF_BENCH_ROOT) != 0)
            return;
        static char arg0[] = "zvbench";
        static char* argv[] = {arg0, nullptr};
        TRenderer::GetInstance();
        host.reset(new TPlatformData(1, argv, false, TPlatformData::kHostSdl));
        if (!host->IsHostReady())
            return;
        host->SetDisplay(800, 600, false);
        if (!TGLDisplayHandler::GetInstance()->HasContext())
            return;
        workbench = TTexture::Get(str("backgrounds/editor"));
        editor.reset(new FullEditor);
        ok = workbench && editor->HasBodies() && editor->Tiles() == 1064;
    }
};

TEditorDisplay& Display() {
    static TEditorDisplay display;
    return display;
}

bool Ready(benchmark::State& state) {
    if (Display().ok)
        return true;
    state.SkipWithError("no OpenGL display or built assets (run under Xvfb after the assets target)");
    return false;
}

// The frame's start: the workbench behind everything, as the screen draws it.
void BeginFrame(TEditorDisplay& d) {
    TRenderer* r = TRenderer::GetInstance();
    r->BeginDraw(false);
    r->Begin2d();
    d.workbench->DrawSprite(400, 300);
    r->End2d();
}

void EndFrame() {
    TRenderer::GetInstance()->EndDraw(true);
    glFinish();
}

void Report(benchmark::State& state, int tiles) {
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["tiles"] = tiles;
}

// The editor's own drawing, as each mouse move redraws it.
void BM_Editor_FrameFullSevenLayers(benchmark::State& state) {
    if (!Ready(state))
        return;
    TEditorDisplay& d = Display();
    for (auto _ : state) {
        BeginFrame(d);
        d.editor->Draw();
        EndFrame();
    }
    Report(state, 1064);
}
// CPU: the drawing thread alone, then the whole process (the software
// rasteriser's threads included).
BENCHMARK(BM_Editor_FrameFullSevenLayers)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_Editor_FrameFullSevenLayers)->Unit(benchmark::kMillisecond)->MinTime(3.0)->MeasureProcessCPUTime()->UseRealTime();

// The floor: the same frame with an empty mat.
void BM_Editor_FrameEmptyMat(benchmark::State& state) {
    if (!Ready(state))
        return;
    TEditorDisplay& d = Display();
    for (auto _ : state) {
        BeginFrame(d);
        EndFrame();
    }
    Report(state, 0);
}
BENCHMARK(BM_Editor_FrameEmptyMat)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_Editor_FrameEmptyMat)->Unit(benchmark::kMillisecond)->MinTime(3.0)->MeasureProcessCPUTime()->UseRealTime();

// The reference: the same bodies, in the same order, places and opacities,
// as plain immediate-mode OpenGL quads over the same workbench.
void BM_Reference_PlainGLFullSevenLayers(benchmark::State& state) {
    if (!Ready(state))
        return;
    TEditorDisplay& d = Display();
    TTexture* body = d.editor->Body().get();
    TTextureData* data = body->GetTextureData();
    float w = float(body->GetWidth()), h = float(body->GetHeight());
    float u = w / float(data->mSurfaceWidth), v = h / float(data->mSurfaceHeight);
    for (auto _ : state) {
        BeginFrame(d);
        TRenderer* r = TRenderer::GetInstance();
        r->Begin2d();
        // Bound through the renderer once, then plain calls.
        r->SetTexture(d.editor->Body());
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(0, 800, 600, 0, 1, -1);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, static_cast<TGLTextureData*>(data)->GetTextureName());
        glBegin(GL_QUADS);
        for (int layer = 0; layer < kGridLayers; ++layer) {
            float alpha = layer == kGridLayers - 1 ? 1.0f : layer == kGridLayers - 2 ? 0.75f : 0.5f;
            glColor4f(1, 1, 1, alpha);
            for (int dg = 0; dg < kGridColumns + 2 * kGridRows + 6; ++dg) {
                int column = kGridColumns - 1, row = dg;
                if (row >= kGridRows) {
                    column -= row - (kGridRows - 1);
                    row = kGridRows - 1;
                }
                for (; column >= 0 && row >= 0; --column, --row) {
                    if (column % 2 || row % 2 || column == kGridColumns - 1)
                        continue;
                    TPoint c = d.editor->TileCentre(layer, column, row);
                    float x = float(c.x) - w / 2, y = float(c.y) - h / 2;
                    glTexCoord2f(0, 0);
                    glVertex2f(x, y);
                    glTexCoord2f(u, 0);
                    glVertex2f(x + w, y);
                    glTexCoord2f(u, v);
                    glVertex2f(x + w, y + h);
                    glTexCoord2f(0, v);
                    glVertex2f(x, y + h);
                }
            }
        }
        glEnd();
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        r->End2d();
        EndFrame();
    }
    Report(state, 1064);
}
BENCHMARK(BM_Reference_PlainGLFullSevenLayers)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_Reference_PlainGLFullSevenLayers)->Unit(benchmark::kMillisecond)->MinTime(3.0)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
