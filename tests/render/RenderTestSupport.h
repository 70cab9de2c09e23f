// Helpers of the render tests: one SDL host with its GL context for the run, frames and read-backs.
#pragma once
#include "core/Color.h"
#include "core/Math.h"
#include "render/TGLDisplayHandler.h"
#include "render/TRenderer.h"
#include "render/TTexture.h"
#include "render/TTransformedLitVert.h"
#include "render/TVertexSet.h"

#include <gtest/gtest.h>

#include <vector>

class TPlatformData;

namespace rendertest {

// The host layer of the run (null when no display could be opened).
TPlatformData* Host();
// Skips the test when there is no GL context.
#define ZV_REQUIRE_GL()                                                      \
    do {                                                                     \
        if (!rendertest::HasGL())                                            \
            GTEST_SKIP() << "no OpenGL context (run under Xvfb with Mesa)"; \
    } while (0)
bool HasGL();

TRenderer* R();

// Starts a frame and 2D mode, with the whole display cleared to colour.
void BeginFrame(const TColor& clear = TColor(0, 0, 0, 1));
// Leaves 2D and ends the frame without presenting.
void EndFrame();

// The off-screen frame, top row first.
std::vector<TColor32> Frame();
TColor32 At(const std::vector<TColor32>& frame, int x, int y);
// True when every channel is within tolerance.
bool Near(TColor32 got, TColor32 want, int tolerance = 2);
// Reads back a texture's image pixels (row pitch = image width).
std::vector<TColor32> TexturePixels(const boost::shared_ptr<TTexture>& texture);

// A texture of w by h pixels from a function (0xAARRGGBB words).
boost::shared_ptr<TTexture> MakeTexture(int w, int h, bool alpha, uint32_t (*pixel)(int x, int y));
boost::shared_ptr<TTexture> SolidTexture(int w, int h, TColor32 color, bool alpha = true);

// Four kind-2 vertices of an axis-aligned quad, corners clockwise on screen
// from the top-left, uv over (u1, v1)-(u2, v2).
void Quad(TTransformedLitVert* v, float x1, float y1, float x2, float y2, TColor32 color, float u1 = 0,
          float v1 = 0, float u2 = 1, float v2 = 1);

}  // namespace rendertest
