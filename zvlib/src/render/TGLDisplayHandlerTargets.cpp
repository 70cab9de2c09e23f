// TGLDisplayHandler: render targets, the presented frame, read-backs and the software cursor.
#define GL_GLEXT_PROTOTYPES 1
#include "render/TGLDisplayHandler.h"

#include "host/TLetterbox.h"
#include "render/TDisplayHost.h"
#include "render/TDrawSpec.h"
#include "render/TGLTextureData.h"
#include "render/TTexture.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>

// Redirects drawing into the scratch framebuffer until EndRenderTarget copies the result into the
// texture. Targets do not nest: a second call while one is active returns false and leaves the
// first in place, so call EndRenderTarget only after a true result. Holding the shared pointer in
// mRenderTarget keeps the texture alive in between.
bool TGLDisplayHandler::BeginRenderTarget(boost::shared_ptr<TTexture> texture, TRenderer::ERenderTargetMode mode) {
    // Sprites gathered so far belong to the previous framebuffer, so they must be drawn before the
    // binding changes.
    Flush();
    if (!mContextReady || !texture || mRenderTarget)
        return false;
    TGLTextureData* surface = static_cast<TGLTextureData*>(texture->GetTextureData());
    if (!surface || surface->IsSoftware() || !surface->HasTexture())
        return false;
    int w = int(surface->mImageWidth), h = int(surface->mImageHeight);
    if (!EnsureScratch(w, h))
        return false;
    mRenderTarget = texture;
    mRenderTargetMode = mode;
    glBindFramebuffer(GL_FRAMEBUFFER, mScratchFbo);
    PushViewport(0, 0, w, h);
    SetClipRectangle(mClip);
    // The mask mode turns coverage into colour. A texel alpha of 128 under a white vertex gives
    // RGB 128, and CopyBackAlpha later reads that value from the blue channel. This environment
    // stays set for all draws into the target until EndRenderTarget puts GL_MODULATE back.
    if (mode == TRenderer::kRenderTargetAlphaMask) {
        // Drawn colour = texture alpha times vertex colour; drawn alpha = 1.
        GLfloat white[4] = {1, 1, 1, 1};
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, white);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_CONSTANT);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
        glClearColor(0, 0, 0, 0);
        // glClear obeys the scissor box and the depth mask, so both are opened to clear the whole
        // scratch and not just the clip rectangle. Pixels left undrawn stay 0 and end up as alpha
        // 0.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        return true;
    }
    // The other modes clear only depth here. Colour is not cleared, and EndRenderTarget copies the
    // full image area back, drawn or not.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    if (mode == TRenderer::kRenderTargetOverOpaque || mode == TRenderer::kRenderTargetOver)
        surface->CopyPixels(0, 0, nullptr, boost::shared_ptr<TTexture>());
    return true;
}

// Copies the scratch into the texture and returns drawing to the screen target. Without an active
// target it only flushes.
void TGLDisplayHandler::EndRenderTarget() {
    Flush();
    if (!mRenderTarget)
        return;
    PopViewport();
    TGLTextureData* surface = static_cast<TGLTextureData*>(mRenderTarget->GetTextureData());
    // Clamping to the scratch size keeps the copy from reading outside the framebuffer.
    int w = std::min(int(surface->mImageWidth), mScratchWidth);
    int h = std::min(int(surface->mImageHeight), mScratchHeight);
    TRenderer::ERenderTargetMode mode = mRenderTargetMode;
    if (mContextReady && surface->HasTexture()) {
        // The scratch's rows are the texture's rows: row 0 is the image's top.
        if (mode >= TRenderer::kRenderTargetOpaque && mode <= TRenderer::kRenderTargetOver) {
            glBindTexture(GL_TEXTURE_2D, surface->GetTextureName());
            // Reads from the framebuffer bound now, so the scratch must still be bound at this
            // point.
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, h);
            if (mode == TRenderer::kRenderTargetOpaque || mode == TRenderer::kRenderTargetOverOpaque)
                FillOpaqueAlpha(surface);
        } else if (mode == TRenderer::kRenderTargetAlphaMask) {
            CopyBackAlpha(surface);
        }
    }
    if (mode == TRenderer::kRenderTargetAlphaMask && mContextReady)
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Must come before the reapply below, because the row direction and current framebuffer depend
    // on whether a target is set.
    mRenderTarget.reset();
    ApplyViewportAndClip();
    ApplyCullMode();
}

// Sets alpha to 1 over the image area and leaves colour as copied, using a clear with only the
// alpha channel writable. Surfaces without alpha need nothing.
void TGLDisplayHandler::FillOpaqueAlpha(TGLTextureData* surface) {
    if (!surface->HasFlag(TTextureData::kAlpha))
        return;
    int w = int(surface->mImageWidth), h = int(surface->mImageHeight);
    if (!BindTextureFramebuffer(surface->GetTextureName(), int(surface->mSurfaceWidth), int(surface->mSurfaceHeight)))
        return;
    glPushAttrib(GL_SCISSOR_BIT | GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // The surface can be larger than its image: for a 100 by 60 image in a 128 by 64 surface, only
    // the first 100 columns and 60 rows are filled.
    glScissor(0, 0, w, h);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glPopAttrib();
    UnbindTextureFramebuffer();
}

// Replaces only the texture's alpha, taking it from the blue channel of the mask drawn in the
// scratch; its colours are kept. If the lock fails the texture stays unchanged.
void TGLDisplayHandler::CopyBackAlpha(TGLTextureData* surface) {
    if (!surface->HasFlag(TTextureData::kAlpha))
        return;
    int w = std::min(int(surface->mImageWidth), mScratchWidth);
    int h = std::min(int(surface->mImageHeight), mScratchHeight);
    std::vector<TColor32> drawn(size_t(w) * size_t(h));
    glBindFramebuffer(GL_FRAMEBUFFER, mScratchFbo);
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, drawn.data());
    TColor32* pixels = nullptr;
    unsigned int pitch = 0;
    if (!surface->Lock(&pixels, &pitch))
        return;
    // Row y of the scratch is row y of the texture, as drawn.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[size_t(y) * pitch + size_t(x)].SetAlpha(drawn[size_t(y) * size_t(w) + size_t(x)].Blue());
    surface->Unlock();
}

// A null texture removes the cursor, since DrawCursor returns early without one.
void TGLDisplayHandler::SetCursor(boost::shared_ptr<TTexture> texture, TPoint hotSpot, bool) {
    if (texture)
        static_cast<TGLTextureData*>(texture->GetTextureData())->ProcessColor();
    mCursor = texture;
    mCursorHotSpot = hotSpot;
}

TPoint TGLDisplayHandler::GetMouse() {
    TPoint p;
    if (mHost)
        mHost->PointerLogical(&p.x, &p.y);
    return p;
}

void TGLDisplayHandler::DrawCursor() {
    if (!mCursor || !mHost || !mHost->IsCursorVisible())
        return;
    TRenderer* renderer = TRenderer::PeekInstance();
    if (!renderer)
        return;
    TPoint mouse = GetMouse();
    bool begun = renderer->Begin2d();
    // Places the sprite so the hot spot meets the pointer, plus one pixel: pointer x 100 with hot
    // spot x 4 gives 97.
    TDrawSpec spec(TVec2(float(mouse.x - mCursorHotSpot.x + 1), float(mouse.y - mCursorHotSpot.y + 1)), 1, 1,
                   TDrawSpec::kUseAnchor);
    // Simple textures are never drawn as sprites, except the cursor here.
    TTextureData* data = mCursor->GetTextureData();
    bool simple = data->HasFlag(TTextureData::kSimple);
    data->SetFlag(TTextureData::kSimple, false);
    mCursor->DrawSprite(spec);
    data->SetFlag(TTextureData::kSimple, simple);
    // Ends 2D mode only if it was begun here, so a caller already in 2D stays in it.
    if (begun)
        renderer->End2d();
}

void TGLDisplayHandler::Present(const TLetterbox& box, int windowWidth, int windowHeight) {
    Flush();
    if (!mContextReady || !mScreenFbo || windowWidth <= 0 || windowHeight <= 0)
        return;
    // Attributes do not include the matrices or the framebuffer binding, so those are saved and
    // restored separately below.
    glPushAttrib(GL_ENABLE_BIT | GL_VIEWPORT_BIT | GL_SCISSOR_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT |
                 GL_CURRENT_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, windowWidth, windowHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (box.width > 0 && box.height > 0) {
        // OpenGL counts window rows from the bottom while the box counts from the top: window
        // height 600, box y 20 and height 480 give 100.
        glViewport(box.x, windowHeight - box.y - box.height, box.width, box.height);
        glDisable(GL_BLEND);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, mScreenTexture);
        // Exact size is copied pixel for pixel; a scaled frame is filtered.
        bool exact = box.width == mScreenWidth && box.height == mScreenHeight;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, exact ? GL_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, exact ? GL_NEAREST : GL_LINEAR);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(0, 1, 0, 1, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glColor4f(1, 1, 1, 1);
        glBegin(GL_TRIANGLE_FAN);
        // Texture row 0 is the frame's bottom row, so it maps to the bottom of the viewport
        // without a flip.
        glTexCoord2f(0, 0);
        glVertex2f(0, 0);
        glTexCoord2f(1, 0);
        glVertex2f(1, 0);
        glTexCoord2f(1, 1);
        glVertex2f(1, 1);
        glTexCoord2f(0, 1);
        glVertex2f(0, 1);
        glEnd();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    glPopAttrib();
    glBindFramebuffer(GL_FRAMEBUFFER, CurrentFramebuffer());
}

namespace {

// Reads from whichever framebuffer is bound, so callers bind first and rebind afterwards. Row
// length 0 means rows are packed at exactly width pixels, matching the vector.
void sReadRows(int width, int height, std::vector<TColor32>* pixels) {
    pixels->assign(size_t(width) * size_t(height), TColor32());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels->data());
    // OpenGL's bottom row first becomes top row first.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(pixels->begin() + ptrdiff_t(y) * width, pixels->begin() + ptrdiff_t(y + 1) * width,
                         pixels->begin() + ptrdiff_t(height - 1 - y) * width);
}

}  // namespace

// Reads the screen target even while a render target is active, then binds the current framebuffer
// again so drawing continues where it was.
bool TGLDisplayHandler::ReadFrame(std::vector<TColor32>* pixels) {
    Flush();
    if (!pixels || !mContextReady || !mScreenFbo)
        return false;
    glBindFramebuffer(GL_FRAMEBUFFER, mScreenFbo);
    sReadRows(mScreenWidth, mScreenHeight, pixels);
    glBindFramebuffer(GL_FRAMEBUFFER, CurrentFramebuffer());
    return true;
}

// Call it between Present and the buffer swap, because a swap leaves the back buffer's contents
// undefined.
bool TGLDisplayHandler::ReadWindow(int width, int height, std::vector<TColor32>* pixels) {
    Flush();
    if (!pixels || !mContextReady || width <= 0 || height <= 0)
        return false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    sReadRows(width, height, pixels);
    glBindFramebuffer(GL_FRAMEBUFFER, CurrentFramebuffer());
    return true;
}
