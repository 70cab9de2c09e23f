// TGLTextureData: surface creation, uploads, locking, fills and copies through framebuffer objects.
#define GL_GLEXT_PROTOTYPES 1
#include "render/TGLTextureData.h"

#include "render/TGLDisplayHandler.h"
#include "render/TTexture.h"
#include "render/TTransformedLitVert.h"
#include "render/TVertexSet.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Surfaces larger than this on a side are refused before any memory is taken.
const unsigned int kMaxSurfaceSide = 8192;

// Doubles p until it reaches n, so 300 gives 512, 256 gives 256, and 0 or 1 gives 1. CreateSurface
// calls it after refusing sides above kMaxSurfaceSide, so the shift cannot overflow to 0 and loop
// forever.
unsigned int sPowerOfTwoAtLeast(unsigned int n) {
    unsigned int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

// Sprites gathered for drawing may use this surface: they are drawn first.
void sFlush() {
    if (TGLDisplayHandler* display = TGLDisplayHandler::GetInstance())
        display->Flush();
}

// Null when there is no display handler or it has no context. Methods here test this before making
// GL calls, because those need a current context.
TGLDisplayHandler* sLiveDisplay() {
    TGLDisplayHandler* display = TGLDisplayHandler::GetInstance();
    return (display && display->HasContext()) ? display : nullptr;
}

}  // namespace

// Starts with neither a texture nor a pixel block. CreateSurface makes one of the two: a software
// surface keeps its pixels in mSoftware, while a video surface keeps them in a GL texture and
// borrows mStaging for a Lock and Unlock pair.
TGLTextureData::TGLTextureData() = default;

TGLTextureData::~TGLTextureData() {
    delete[] mSoftware;
    DeleteTexture();
    delete[] mStaging;
}

// Flushes first because queued sprites may still refer to this texture name. Calling it with no
// texture is harmless, so CreateSurface and the destructor need no check of their own.
void TGLTextureData::DeleteTexture() {
    sFlush();
    if (mTextureName == kNoTexture)
        return;
    // A texture of a context that is gone (or of a back end shut down) is
    // dropped without a call: its name means nothing now.
    TGLDisplayHandler* display = sLiveDisplay();
    // After a context is recreated, the same number may belong to another object, so the name is
    // deleted only if the generation stored when it was made still matches.
    if (display && display->ContextGeneration() == mContextGeneration) {
        GLuint name = mTextureName;
        glDeleteTextures(1, &name);
    }
    mTextureName = kNoTexture;
}

// Builds an empty surface for a w by h image and drops the previous one. A refused size returns
// before the old pixels or texture are freed. Contents come later, through FillSurface, Lock or
// drawing.
bool TGLTextureData::CreateSurface(unsigned int w, unsigned int h) {
    sFlush();
    mMipmapLevel = 0;
    TGLDisplayHandler* display = sLiveDisplay();
    unsigned int displayWidth = 0;
    if (TGLDisplayHandler* d = TGLDisplayHandler::GetInstance())
        d->GetDisplay(&displayWidth, nullptr, nullptr);
    // displayWidth stays 0 when there is no handler, so a simple surface of nonzero width then
    // goes to memory too.
    if (HasFlag(kSimple) && displayWidth < w)
        SetFlag(kSoftware, true);
    // Without a context every surface lives in memory, so sizes and pixel
    // access still work and drawing does nothing.
    if (!display)
        SetFlag(kSoftware, true);
    if (w == 0 || h == 0 || w > kMaxSurfaceSide || h > kMaxSurfaceSide)
        return false;
    delete[] mSoftware;
    mSoftware = nullptr;
    delete[] mStaging;
    mStaging = nullptr;
    DeleteTexture();

    // A software surface has no padding: image and surface sizes are equal, and a row is exactly w
    // pixels long.
    if (HasFlag(kSoftware)) {
        mImageWidth = mSurfaceWidth = w;
        mImageHeight = mSurfaceHeight = h;
        mOffsetX = mOffsetY = 0;
        mSoftware = new (std::nothrow) TColor32[size_t(w) * h];
        if (!mSoftware)
            return false;
        Clear();
        return true;
    }

    mImageWidth = w;
    mImageHeight = h;
    unsigned int side = w;
    bool square = display->IsSquareOnly();
    // Square-only displays get one power-of-two side that holds both dimensions. A 300 by 200
    // image needs max(512, 256), so the surface is 512 by 512. Without that limit the surface is
    // exactly the image size.
    if (square && !(w == h && sPowerOfTwoAtLeast(w) == w))
        side = std::max(sPowerOfTwoAtLeast(w), sPowerOfTwoAtLeast(h));
    mSurfaceWidth = square ? side : w;
    mSurfaceHeight = square ? side : h;
    // Half of the padding on each axis: for 300 by 200 in 512 by 512 this gives 106 and 156.
    mOffsetX = (mSurfaceWidth - w) / 2;
    mOffsetY = (mSurfaceHeight - h) / 2;

    // Empties errors left by earlier GL calls, so the check after glTexImage2D reports on this
    // texture alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    mTextureName = name;
    mContextGeneration = display->ContextGeneration();
    glBindTexture(GL_TEXTURE_2D, name);
    // GL's default minifying filter expects mipmaps. With just level 0 present the texture would
    // be incomplete and could not be sampled, so a filter without mipmaps is set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, HasFlag(kAlpha) ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Uploaded with no pixels; Clear fills it with transparent black.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(mSurfaceWidth), GLsizei(mSurfaceHeight), 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    // Allocation can fail, for instance for lack of video memory. The name is released again so
    // that HasTexture does not report a texture without storage.
    if (glGetError() != GL_NO_ERROR) {
        DeleteTexture();
        return false;
    }
    Clear();
    return true;
}

// Writes into the existing texture without reallocating it. The caller must have checked for a
// live context and a texture. Rows are read as w pixels long unless the caller has set
// GL_UNPACK_ROW_LENGTH.
void TGLTextureData::Upload(const TColor32* pixels, unsigned int w, unsigned int h) {
    // Only the pixels given are read, into the top-left of the surface.
    w = std::min(w, mSurfaceWidth);
    h = std::min(h, mSurfaceHeight);
    glBindTexture(GL_TEXTURE_2D, mTextureName);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, mMipmapLevel, 0, 0, GLsizei(w), GLsizei(h), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                    pixels);
}

// Copies a w by h block, packed without gaps, into the top-left of the surface and cuts off what
// does not fit. It also returns true when nothing is written, such as for null pixels or a missing
// context.
bool TGLTextureData::FillSurface(unsigned int w, unsigned int h, TColor32* pixels) {
    sFlush();
    if (!pixels)
        return true;
    if (HasFlag(kSoftware)) {
        if (!mSoftware)
            return true;
        unsigned int rows = std::min(mImageHeight, h);
        unsigned int cols = std::min(mImageWidth, w);
        // Copied row by row because the two strides differ: the source steps by w, the surface by
        // mSurfaceWidth.
        for (unsigned int y = 0; y < rows; ++y)
            memcpy(mSoftware + size_t(y) * mSurfaceWidth, pixels + size_t(y) * w, cols * sizeof(TColor32));
        return true;
    }
    if (!sLiveDisplay() || !HasTexture())
        return true;
    if (!HasFlag(kMipmapped)) {
        // Upload may narrow w to the surface width, so the true source stride is set here. With
        // 600 pixel rows and a 512 wide surface, 512 pixels are sent per row but reading steps by
        // 600. It is set back to 0 because other uploads rely on packed rows.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(w));
        Upload(pixels, w, h);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        return true;
    }
    // Mipmaps are built from a surface-sized copy holding the pixels given.
    std::vector<TColor32> full(size_t(mSurfaceWidth) * mSurfaceHeight);
    unsigned int rows = std::min(mSurfaceHeight, h), cols = std::min(mSurfaceWidth, w);
    for (unsigned int y = 0; y < rows; ++y)
        memcpy(&full[size_t(y) * mSurfaceWidth], pixels + size_t(y) * w, cols * sizeof(TColor32));
    // The mipmapped texture is made anew instead of updated, so a name read earlier through
    // GetTextureName is no longer valid after this call.
    DeleteTexture();
    GLuint name = 0;
    glGenTextures(1, &name);
    mTextureName = name;
    mContextGeneration = sLiveDisplay()->ContextGeneration();
    glBindTexture(GL_TEXTURE_2D, name);
    // Blends between mipmap levels when shrinking, which needs the full chain that
    // gluBuild2DMipmaps makes below.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA8, GLint(mSurfaceWidth), GLint(mSurfaceHeight), GL_BGRA,
                      GL_UNSIGNED_INT_8_8_8_8_REV, full.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

void TGLTextureData::Clear() {
    sFlush();
    if (HasFlag(kSoftware)) {
        if (mSoftware)
            std::fill(mSoftware, mSoftware + size_t(mSurfaceWidth) * mSurfaceHeight, TColor32());
        return;
    }
    if (!sLiveDisplay() || !HasTexture())
        return;
    // The vector's elements are value-initialised, and the whole surface is overwritten, padding
    // included.
    std::vector<TColor32> zero(size_t(mSurfaceWidth) * mSurfaceHeight);
    Upload(zero.data(), mSurfaceWidth, mSurfaceHeight);
}

// Gives direct access to the pixels until Unlock. The pitch counts pixels, not bytes, and is the
// surface width, which can exceed the image width. A software surface hands out its own block; a
// video surface is read back into mStaging, so changes reach the texture only through Unlock.
bool TGLTextureData::Lock(TColor32** pixels, unsigned int* pitch) {
    sFlush();
    if (!pixels || !pitch)
        return false;
    *pitch = mSurfaceWidth;
    if (HasFlag(kSoftware)) {
        *pixels = mSoftware;
        return mSoftware != nullptr;
    }
    if (!sLiveDisplay() || !HasTexture())
        return false;
    // A block left from an earlier Lock is reused; its contents are replaced by the read below.
    if (!mStaging)
        mStaging = new (std::nothrow) TColor32[size_t(mSurfaceWidth) * mSurfaceHeight];
    if (!mStaging)
        return false;
    glBindTexture(GL_TEXTURE_2D, mTextureName);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // Reads the whole of level 0, padding included, which is why mStaging has the size of the
    // surface and not of the image.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, mStaging);
    *pixels = mStaging;
    return true;
}

// Finishes a Lock. For a video surface it sends the staging copy back to the texture and frees it,
// so the pointer from Lock must not be used afterwards. Without a block there is nothing to do.
void TGLTextureData::Unlock() {
    sFlush();
    TColor32* block = HasFlag(kSoftware) ? mSoftware : mStaging;
    if (!block)
        return;
    // A surface without alpha must stay opaque whatever the caller wrote, so the image area gets
    // alpha 255 before the upload.
    if (!HasFlag(kAlpha)) {
        unsigned int rows = std::min(mImageHeight, mSurfaceHeight), cols = std::min(mImageWidth, mSurfaceWidth);
        for (unsigned int y = 0; y < rows; ++y)
            for (unsigned int x = 0; x < cols; ++x)
                block[size_t(y) * mSurfaceWidth + x].SetAlpha(255);
    }
    if (HasFlag(kSoftware) || !sLiveDisplay() || !HasTexture())
        return;
    // The smaller levels are rebuilt from the edited pixels; otherwise a shrunken drawing would
    // still show the old image.
    if (HasFlag(kMipmapped)) {
        glBindTexture(GL_TEXTURE_2D, mTextureName);
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA8, GLint(mSurfaceWidth), GLint(mSurfaceHeight), GL_BGRA,
                          GL_UNSIGNED_INT_8_8_8_8_REV, mStaging);
    } else {
        Upload(mStaging, mSurfaceWidth, mSurfaceHeight);
    }
    // The copy is only needed while locked.
    delete[] mStaging;
    mStaging = nullptr;
}

void TGLTextureData::ProcessColor() {
    if (mColorKeyed)
        return;
    mColorKeyed = true;
    // Must be set before Unlock, which would otherwise force alpha back to 255 and undo the
    // transparency written below.
    SetFlag(kAlpha, true);
    TColor32* px = nullptr;
    unsigned int pitch = 0;
    if (!Lock(&px, &pitch))
        return;
    size_t count = size_t(pitch) * mSurfaceHeight;
    for (size_t i = 0; i < count; ++i) {
        // The match is exact: red 255, green 0, blue 255 becomes zero in all four channels, while
        // a near shade such as 254, 0, 255 stays and is made opaque.
        if (px[i].Blue() == 255 && px[i].Green() == 0 && px[i].Red() == 255)
            px[i] = TColor32(0u);
        else
            px[i].SetAlpha(255);
    }
    Unlock();
}

// Fills x1 to x2 and y1 to y2 with the right and bottom edges excluded, after clipping to the
// surface. A fill from x -5 to 10 writes columns 0 to 9. The colour replaces the old pixels
// without blending.
void TGLTextureData::FillRect(int x1, int y1, int x2, int y2, const TColor& color) {
    sFlush();
    TColor c = color;
    if (!HasFlag(kAlpha))
        c.a = 1;
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, int(mSurfaceWidth));
    y2 = std::min(y2, int(mSurfaceHeight));
    if (x2 <= x1 || y2 <= y1)
        return;
    if (HasFlag(kSoftware)) {
        if (!mSoftware)
            return;
        TColor32 value(c);
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
                mSoftware[size_t(y) * mSurfaceWidth + size_t(x)] = value;
        return;
    }
    TGLDisplayHandler* display = sLiveDisplay();
    if (!display || !HasTexture())
        return;
    // Texture rows are framebuffer rows here: row y1 is the image's row y1.
    if (!display->BindTextureFramebuffer(mTextureName, int(mSurfaceWidth), int(mSurfaceHeight)))
        return;
    // A clear obeys the scissor box but not blending, so it writes the colour, alpha included, to
    // just this rectangle. The attribute push keeps the caller's scissor box and clear colour.
    glPushAttrib(GL_SCISSOR_BIT | GL_COLOR_BUFFER_BIT | GL_VIEWPORT_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x1, y1, x2 - x1, y2 - y1);
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
    glPopAttrib();
    display->UnbindTextureFramebuffer();
}

// Draws at one texel per pixel through a textured quad. The unnamed last parameter has no effect.
// Software surfaces have no texture and return early; CopyPixels sends those through
// DrawSoftwareToFrame.
void TGLTextureData::Draw(int x, int y, const TRect* source, bool) {
    sFlush();
    TGLDisplayHandler* display = sLiveDisplay();
    if (!display || !HasTexture())
        return;
    TRect src = source ? *source : TRect(0, 0, int32_t(mImageWidth), int32_t(mImageHeight));
    int w = src.right - src.left, h = src.bottom - src.top;
    if (w <= 0 || h <= 0)
        return;
    TTransformedLitVert verts[4];
    TVec2 corners[4] = {TVec2(0, 0), TVec2(float(w), 0), TVec2(float(w), float(h)), TVec2(0, float(h))};
    // Coordinates are divided by the surface size, not the image size, so padding is left out. A
    // 300 by 200 image in a 512 by 512 surface ends at about 0.586 and 0.391.
    TVec2 uv[2] = {TVec2(float(src.left) / float(mSurfaceWidth), float(src.top) / float(mSurfaceHeight)),
                   TVec2(float(src.right) / float(mSurfaceWidth), float(src.bottom) / float(mSurfaceHeight))};
    CreateVertsFromRect(TVec2(float(x), float(y)), verts, corners, uv, TMat3(), 1, TColor(1, 1, 1, 1));

    // Drawn in absolute pixels of the current surface, whatever the viewport,
    // clip and blend mode are; they are restored afterwards.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_VIEWPORT_BIT | GL_SCISSOR_BIT | GL_TEXTURE_BIT |
                 GL_CURRENT_BIT);
    // glPushAttrib does not save matrices, so both are pushed by hand and popped after the quad.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    int tw = display->TargetWidth(), th = display->TargetHeight();
    glViewport(0, 0, tw, th);
    display->LoadPixelProjection(tw, th);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, mTextureName);
    // Takes colour and alpha straight from the texture, so the current vertex colour cannot tint
    // the copy.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, HasFlag(kMipmapped) ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBegin(GL_TRIANGLE_FAN);
    for (const TTransformedLitVert& v : verts) {
        glTexCoord2f(v.uv.x, v.uv.y);
        glVertex3f(v.position.x, v.position.y, v.position.z);
    }
    glEnd();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

// Writes a software surface to the current target with glDrawPixels, without making a texture. The
// scissor box does the clipping, so the source offset stays unchanged when x or y lies outside the
// viewport.
void TGLTextureData::DrawSoftwareToFrame(int x, int y, const TRect& src) {
    TGLDisplayHandler* display = sLiveDisplay();
    if (!display || !mSoftware)
        return;
    int w = src.right - src.left, h = src.bottom - src.top;
    if (w <= 0 || h <= 0)
        return;
    // Clipped to the renderer's viewport and clip rectangle, as drawn pixels are.
    int vx1 = 0, vy1 = 0, vx2 = 0, vy2 = 0;
    display->GetViewport(&vx1, &vy1, &vx2, &vy2);
    // The overlap of the viewport and the drawn rectangle. With a viewport from 0 to 800, x = -10
    // and w = 50, columns 0 to 39 are written.
    int cx1 = std::max(vx1, x), cy1 = std::max(vy1, y);
    int cx2 = std::min(vx2, x + w), cy2 = std::min(vy2, y + h);
    if (cx2 <= cx1 || cy2 <= cy1)
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_SCISSOR_BIT | GL_PIXEL_MODE_BIT | GL_CURRENT_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(cx1, display->GLRow(cy1, cy2 - cy1), cx2 - cx1, cy2 - cy1);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    // The row length and the two skips let GL pick the source rectangle out of the larger block,
    // so no temporary copy is needed.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(mSurfaceWidth));
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, src.left);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, src.top);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (display->DirectRows()) {
        // glWindowPos accepts positions outside the window, whereas a clipped glRasterPos would
        // become invalid and drop the whole image.
        glWindowPos2i(x, y);
        glPixelZoom(1, 1);
    } else {
        // GL counts window rows from the bottom, so the image starts at its top edge and a zoom of
        // -1 makes it grow downwards. With a target height of 600 and y = 20, it starts at 580 and
        // row 0 fills GL row 579.
        glWindowPos2i(x, display->TargetHeight() - y);
        glPixelZoom(1, -1);
    }
    glDrawPixels(w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, mSoftware);
    glPixelZoom(1, 1);
    glPopClientAttrib();
    glPopAttrib();
}

// Uploads part of this block straight into the destination's texture, with no framebuffer
// involved. CopyPixels has already checked the context and the destination texture. Clipping here
// is against the destination, so the source rectangle must lie within this surface.
void TGLTextureData::DrawSoftwareToVideo(int x, int y, const TRect& source, TGLTextureData* destination) {
    if (!mSoftware)
        return;
    // The part of the source that lands inside the destination image.
    TRect src = source;
    int dx = x, dy = y;
    // Moves the source edge along with the destination edge: with x = -10 and src.left = 0,
    // copying starts at source column 10 and destination column 0.
    if (dx < 0) {
        src.left -= dx;
        dx = 0;
    }
    if (dy < 0) {
        src.top -= dy;
        dy = 0;
    }
    // Limited by the destination's image size, so its padding is not touched. At dx = 40 in a 64
    // wide image, a 50 wide source is cut to 24.
    int w = std::min(src.right - src.left, int(destination->mImageWidth) - dx);
    int h = std::min(src.bottom - src.top, int(destination->mImageHeight) - dy);
    if (w <= 0 || h <= 0)
        return;
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(mSurfaceWidth));
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, src.left);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, src.top);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, destination->mTextureName);
    glTexSubImage2D(GL_TEXTURE_2D, 0, dx, dy, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, mSoftware);
    glPopClientAttrib();
}

// Attaches the destination as the render target and draws this texture into it. It relies on
// CopyPixels for a live display, and for a destination other than this surface, since a texture
// must not be read while it is being drawn to.
void TGLTextureData::DrawVideoToVideo(int x, int y, const TRect& source, TGLTextureData* destination) {
    TGLDisplayHandler* display = sLiveDisplay();
    // The destination's rows are the helper framebuffer's rows, so the copy
    // lands upright at (x, y) of the destination image.
    if (!display->BindTextureFramebuffer(destination->mTextureName, int(destination->mSurfaceWidth),
                                         int(destination->mSurfaceHeight)))
        return;
    Draw(x, y, &source, false);
    display->UnbindTextureFramebuffer();
}

// Picks one of four paths, by whether this surface is software and whether a destination is given.
// A null source means the whole image; a null destination means the current drawing target.
void TGLTextureData::CopyPixels(int x, int y, const TRect* source, boost::shared_ptr<TTexture> destination) {
    sFlush();
    TGLDisplayHandler* display = sLiveDisplay();
    if (!display)
        return;
    TRect src = source ? *source : TRect(0, 0, int32_t(mImageWidth), int32_t(mImageHeight));
    // A copy replaces pixels instead of mixing them, so the mode is opaque for its duration and
    // the caller's mode is put back at the end.
    TRenderer::EBlendMode blend = display->GetBlendMode();
    display->SetBlendMode(TRenderer::kBlendOpaque);
    if (!destination) {
        if (IsSoftware())
            DrawSoftwareToFrame(x, y, src);
        else
            Draw(x, y, &src, true);
    } else {
        TGLTextureData* dest = static_cast<TGLTextureData*>(destination->GetTextureData());
        // Copies into a software surface, a surface without a texture or the surface itself are
        // skipped silently.
        if (dest && !dest->IsSoftware() && dest->HasTexture() && dest != this) {
            if (IsSoftware())
                DrawSoftwareToVideo(x, y, src, dest);
            else
                DrawVideoToVideo(x, y, src, dest);
        }
    }
    display->SetBlendMode(blend);
}
