// TGLDisplayHandler: display set-up, viewports, clipping, matrices, modes and vertex drawing.
#define GL_GLEXT_PROTOTYPES 1
#include "render/TGLDisplayHandler.h"

#include "host/TLetterbox.h"
#include "render/TDisplayHost.h"
#include "render/TGLTextureData.h"
#include "render/TTexture.h"
#include "render/TVertexSet.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

// Draws through OpenGL's fixed pipeline into an off-screen screen target, a scratch target for
// render textures or a texture attached for copying, and EndFrame shows the screen target in the
// window. Setters record modes and matrices in members; DrawArrays either gathers screen quads
// into a batch or hands the vertices to DrawNow. Flush draws the batch with the modes it was
// gathered under, so code that changes GL state outside TBatchState has to flush first. SetDisplay
// must find a context before the drawing methods reach GL; until then the setters just keep their
// values.
TGLDisplayHandler* TGLDisplayHandler::mTheHandler = nullptr;

// Red, green, blue, alpha bytes of count vertex colours read every stride
// bytes (rounded down to a multiple of 4); the caller frees the array.
unsigned char* MakeColorArray(TColor32* first, unsigned int stride, unsigned int count) {
    // Widening count before the multiplication keeps a large count from wrapping in 32 bits.
    unsigned char* out = new unsigned char[size_t(count) * 4];
    stride &= ~3u;
    const unsigned char* in = reinterpret_cast<const unsigned char*>(first);
    for (unsigned int i = 0; i < count; ++i) {
        TColor32 c;
        // Copying the bytes avoids any alignment demand on the vertex data.
        memcpy(&c, in + size_t(i) * stride, sizeof(c));
        out[4 * i] = c.Red();
        out[4 * i + 1] = c.Green();
        out[4 * i + 2] = c.Blue();
        out[4 * i + 3] = c.Alpha();
    }
    return out;
}

namespace {

// Indexed by the draw type, so the order must follow TRenderer::EDrawType. DrawNow turns a type
// outside the table into GL_POINTS.
const GLenum kPrimitives[7] = {GL_POINTS, GL_POINTS, GL_LINES, GL_LINE_STRIP, GL_TRIANGLES, GL_TRIANGLE_STRIP,
                               GL_TRIANGLE_FAN};

const TMat4 kIdentity;

// Client arrays of DrawArrays, enabled only when the set of them changes.
enum : uint32_t { kVertexArray = 1, kTexCoordArray = 2, kColorArray = 4, kNormalArray = 8 };

// Halving the limit leaves room for GLRow to subtract two clamped values without overflowing an
// int. For example, 0xFFFFFFFF becomes 1073741823, and twice that is 2147483646, still within
// range.
int sClampToInt(uint32_t v) {
    return v > uint32_t(INT_MAX / 2) ? INT_MAX / 2 : int(v);
}

// The GL driver unloads its modules with the last context, and what they
// still hold then reads as leaks of no known module to a leak checker: kept
// loaded to the process's end, as they would be for the program's life anyway.
int sPinDriverModule(struct dl_phdr_info* info, size_t, void*) {
    const char* name = info->dlpi_name;
    // RTLD_NOLOAD loads nothing new: it finds the module already in memory and adds RTLD_NODELETE
    // to it. The returned handle is deliberately left open.
    if (name && (strstr(name, "_dri.so") || strstr(name, "libGLX_mesa") || strstr(name, "libgallium")))
        dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    // Zero tells dl_iterate_phdr to go on to the next module.
    return 0;
}

}  // namespace

// The caller owns the new handler; mTheHandler only points at it.
TGLDisplayHandler* TGLDisplayHandler::CreateInstance() {
    return new TGLDisplayHandler;
}

TGLDisplayHandler::TGLDisplayHandler() {
    mTheHandler = this;
}

TGLDisplayHandler::~TGLDisplayHandler() {
    ReleaseContextObjects();
    // A later handler may have taken the pointer over, and destroying this one must not clear
    // that.
    if (mTheHandler == this)
        mTheHandler = nullptr;
}

// Needs the context still current when one was ready, because the pending batch is drawn and GL
// names are deleted here. Afterwards every name and size is zero, so a second call deletes nothing
// and SetDisplay can build everything again.
void TGLDisplayHandler::ReleaseContextObjects() {
    Flush();
    // The textures held here go first, while their context still exists.
    mRenderTarget.reset();
    mCursor.reset();
    // This is a plain pointer and may refer to a texture just released above.
    mCurrentSurface = nullptr;
    mCopyBound = false;
    if (mContextReady) {
        // Targets that were never made have the name 0, which the glDelete calls ignore.
        GLuint fbos[3] = {mScreenFbo, mScratchFbo, mCopyFbo};
        GLuint textures[2] = {mScreenTexture, mScratchTexture};
        GLuint depths[2] = {mScreenDepth, mScratchDepth};
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(3, fbos);
        glDeleteTextures(2, textures);
        glDeleteRenderbuffers(2, depths);
    }
    mScreenFbo = mScreenTexture = mScreenDepth = 0;
    mScratchFbo = mScratchTexture = mScratchDepth = 0;
    mCopyFbo = 0;
    mScreenWidth = mScreenHeight = mScratchWidth = mScratchHeight = 0;
    // The number rises here and once more when SetDisplay finds a context, so 5 becomes 6 and then
    // 7. A value remembered from the old context therefore differs from the new one.
    if (mContextReady)
        ++mContextGeneration;
    mContextReady = false;
}

bool TGLDisplayHandler::IsFullscreen() const {
    return mHost ? mHost->IsFullscreen() : false;
}

// Any of the pointers may be null. The size is the one given to SetDisplay, not the window's,
// which EndFrame asks of the host.
void TGLDisplayHandler::GetDisplay(unsigned int* w, unsigned int* h, bool* fullscreen) const {
    if (w)
        *w = unsigned(mDisplay.width);
    if (h)
        *h = unsigned(mDisplay.height);
    if (fullscreen)
        *fullscreen = IsFullscreen();
}

// DrawNow and FillRect cast surfaces to TGLTextureData without a check, so this factory must keep
// making that type.
TTextureData* TGLDisplayHandler::NewTextureData() {
    return new TGLTextureData;
}

namespace {

// Leaves the new framebuffer bound whatever the result, so callers must bind the one they want.
// The names are handed back even when the framebuffer is incomplete, which lets the next attempt
// delete them.
bool sMakeColorTarget(int w, int h, GLuint* fbo, GLuint* texture) {
    glGenTextures(1, texture);
    glBindTexture(GL_TEXTURE_2D, *texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The null pointer reserves storage without filling it; the clear below gives it defined
    // contents.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, *fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, *texture, 0);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        // The scissor would limit the clear to the current clip rectangle. Pushing both groups
        // brings back the scissor test and the clear colour afterwards.
        glPushAttrib(GL_SCISSOR_BIT | GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glPopAttrib();
    }
    return complete;
}

void sDeleteColorTarget(GLuint* fbo, GLuint* texture, GLuint* depthBuffer) {
    if (*fbo)
        glDeleteFramebuffers(1, fbo);
    if (*texture)
        glDeleteTextures(1, texture);
    if (*depthBuffer)
        glDeleteRenderbuffers(1, depthBuffer);
    *fbo = *texture = *depthBuffer = 0;
}

}  // namespace

// Reuses the target only for exactly the same size, unlike the scratch target. A rebuild loses the
// picture and the depth buffer, which EnsureDepth makes again on demand. A failure stores size 0
// by 0, so the next request for a real size tries again.
bool TGLDisplayHandler::EnsureScreenTarget(int w, int h) {
    if (mScreenFbo && mScreenWidth == w && mScreenHeight == h)
        return true;
    GLuint fbo = mScreenFbo, texture = mScreenTexture, depth = mScreenDepth;
    sDeleteColorTarget(&fbo, &texture, &depth);
    bool ok = sMakeColorTarget(w, h, &fbo, &texture);
    mScreenFbo = fbo;
    mScreenTexture = texture;
    mScreenDepth = depth;
    mScreenWidth = ok ? w : 0;
    mScreenHeight = ok ? h : 0;
    return ok;
}

// Grows each side separately and does not shrink while making the target succeeds: holding 300 by
// 100 and asked for 200 by 150, it makes 300 by 150. Growing discards the old contents and the
// depth buffer.
bool TGLDisplayHandler::EnsureScratch(int w, int h) {
    if (mScratchFbo && mScratchWidth >= w && mScratchHeight >= h)
        return true;
    // Framebuffers of any size are core in the GL this back end needs (the
    // screen target is one), so a power-of-two square would only waste memory.
    int width = std::max(w, mScratchWidth), height = std::max(h, mScratchHeight);
    GLuint fbo = mScratchFbo, texture = mScratchTexture, depth = mScratchDepth;
    sDeleteColorTarget(&fbo, &texture, &depth);
    bool ok = sMakeColorTarget(width, height, &fbo, &texture);
    mScratchFbo = fbo;
    mScratchTexture = texture;
    mScratchDepth = depth;
    mScratchWidth = ok ? width : 0;
    mScratchHeight = ok ? height : 0;
    // sMakeColorTarget left the scratch framebuffer bound. This must come after the members are
    // stored, since CurrentFramebuffer may return the new scratch name.
    glBindFramebuffer(GL_FRAMEBUFFER, CurrentFramebuffer());
    return ok;
}

// Creates depth storage for the target in use the first time 3D needs it, so purely 2D targets go
// without. The copy framebuffer gets none.
void TGLDisplayHandler::EnsureDepth() {
    if (!mContextReady || mCopyBound)
        return;
    bool target = mRenderTarget != nullptr;
    // A reference, so that the assignment below stores the name in the member of the chosen
    // target.
    unsigned int& depth = target ? mScratchDepth : mScreenDepth;
    if (depth)
        return;
    GLuint name = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, CurrentFramebuffer());
    glGenRenderbuffers(1, &name);
    glBindRenderbuffer(GL_RENDERBUFFER, name);
    // The depth buffer takes the full scratch size, not the render texture's image size, so it
    // still fits when a larger image later reuses the same scratch target.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, target ? mScratchWidth : mScreenWidth,
                          target ? mScratchHeight : mScreenHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, name);
    depth = name;
    // New storage has undefined contents and must be cleared whole: the scissor would cut the
    // clear short, and a depth mask left off by Begin2d would suppress it.
    glPushAttrib(GL_SCISSOR_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glPopAttrib();
}

void TGLDisplayHandler::GetScratchSize(int* w, int* h) const {
    if (w)
        *w = mScratchWidth;
    if (h)
        *h = mScratchHeight;
}

// Makes the same choice of target as EnsureDepth, so after a successful EnsureDepth call it
// reports that target's buffer.
bool TGLDisplayHandler::HasDepth() const {
    if (mCopyBound)
        return false;
    return (mRenderTarget ? mScratchDepth : mScreenDepth) != 0;
}

void TGLDisplayHandler::SetDisplay(unsigned int w, unsigned int h, bool, bool, bool, bool) {
    // Waiting quads were placed for the old display and must be drawn before its size changes.
    Flush();
    mDisplay = TGLViewport(0, 0, int32_t(w), int32_t(h));
    // Drops any viewports still pushed; the whole display becomes the bottom entry that
    // PopViewport keeps.
    mViewports.assign(1, mDisplay);
    mViewport = mDisplay;
    // A clip rectangle with an area survives a change of display; an empty one is widened to
    // everything. With 0, 0, 0, 0 and a display of 800 by 600 it becomes 0, 0, 800, 600.
    if (mClip.x2 <= mClip.x1 || mClip.y2 <= mClip.y1)
        mClip = TURect(0, 0, w, h);
    mProjectionDirty = true;

    // A host with no context (the headless one) leaves the back end inert.
    const GLubyte* version = glGetString(GL_VERSION);
    // glGetString returns null when no context is current.
    if (!version) {
        mContextReady = false;
        return;
    }
    // A new context starts with default matrices and all client arrays off, so what the members
    // remember of the old one no longer holds. Keeping it would make DrawNow skip state that has
    // to be set.
    if (!mContextReady) {
        dl_iterate_phdr(sPinDriverModule, nullptr);
        ++mContextGeneration;
        mOrthoLoaded = false;
        mModelIdentity = false;
        mClientArrays = 0;
    }
    mContextReady = true;
    const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
    mNvidia = vendor && (vendor[0] == 'N' || vendor[0] == 'n') && (vendor[1] == 'V' || vendor[1] == 'v');
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // With this extension DrawNow can point GL straight at the vertex colours; without it
    // MakeColorArray reorders them for each draw.
    mBgraColors = extensions && strstr(extensions, "GL_ARB_vertex_array_bgra") != nullptr;

    // Without a complete target the back end goes back to being inert, although the display size
    // above stays recorded.
    if (!EnsureScreenTarget(int(w), int(h))) {
        mContextReady = false;
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, mScreenFbo);
    mOrthoNear = -1;
    mOrthoFar = 1;
    mWorld = TMat4();
    mView = TMat4();
    // The angle is 45 degrees. The last argument is ignored, as the aspect ratio comes from the
    // visible rectangle.
    SetPerspectiveProjection(0.1f, 1000.0f, float(M_PI) / 4, 0);
    GLfloat ambient[4] = {1, 1, 1, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    TMaterial material;
    material.diffuse = TColor(1, 1, 1, 1);
    material.ambient = TColor(0.5f, 0.5f, 0.5f, 1);
    material.specular = TColor(1, 1, 1, 1);
    material.emissive = TColor(0, 0, 0, 1);
    material.shininess = 1;
    SetMaterial(&material);
    // SetMaterial has stored the address of the local variable, which is about to disappear; GL
    // already has its values.
    mMaterial = nullptr;
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // The clip rectangle works through the scissor test, which therefore has to stay enabled
    // between draws.
    glEnable(GL_SCISSOR_TEST);
    glDepthFunc(GL_LEQUAL);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    ApplyViewportAndClip();
}

// The copy framebuffer goes before the render target, and that before the screen. TargetWidth and
// TargetHeight follow the same order and must keep to it, or rows and viewports would be worked
// out for another surface.
unsigned int TGLDisplayHandler::CurrentFramebuffer() const {
    if (mCopyBound)
        return mCopyFbo;
    if (mRenderTarget)
        return mScratchFbo;
    return mScreenFbo;
}

// True for surfaces whose row 0 is the first row of a texture. The screen target counts rows from
// the top while GL counts from the bottom, so it alone needs turning over.
bool TGLDisplayHandler::DirectRows() const {
    return mCopyBound || mRenderTarget;
}

int TGLDisplayHandler::TargetWidth() const {
    if (mCopyBound)
        return mCopyWidth;
    // The scratch target may be larger than the image, so its own size would be wrong here.
    if (mRenderTarget)
        return int(mRenderTarget->GetTextureData()->mImageWidth);
    return mDisplay.width;
}

int TGLDisplayHandler::TargetHeight() const {
    if (mCopyBound)
        return mCopyHeight;
    if (mRenderTarget)
        return int(mRenderTarget->GetTextureData()->mImageHeight);
    return mDisplay.height;
}

// Gives the GL row at which a rectangle of height h begins. On a 600-row screen target, y 10 with
// height 50 gives 540; on a texture surface it stays 10.
int TGLDisplayHandler::GLRow(int y, int h) const {
    return DirectRows() ? y : TargetHeight() - y - h;
}

// Replaces the projection without updating mOrthoLoaded, so the caller must save and restore the
// matrix as FillRect does. Near 1 and far -1 pass z through unchanged. The matrix mode is left at
// GL_MODELVIEW.
void TGLDisplayHandler::LoadPixelProjection(int width, int height) const {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (DirectRows())
        glOrtho(0, width, 0, height, 1, -1);
    else
        glOrtho(0, width, height, 0, 1, -1);
    glMatrixMode(GL_MODELVIEW);
}

// Only one texture can be bound this way at a time; a second call before UnbindTextureFramebuffer
// returns false. The batch is drawn first because it belongs to the framebuffer bound until now.
bool TGLDisplayHandler::BindTextureFramebuffer(unsigned int texture, int w, int h) {
    Flush();
    if (!mContextReady || mCopyBound)
        return false;
    if (!mCopyFbo) {
        GLuint fbo = 0;
        glGenFramebuffers(1, &fbo);
        mCopyFbo = fbo;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, mCopyFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // mCopyBound is still false here, so CurrentFramebuffer names the surface that was in use
    // before the attempt.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, CurrentFramebuffer());
        return false;
    }
    mCopyBound = true;
    mCopyWidth = w;
    mCopyHeight = h;
    glViewport(0, 0, w, h);
    return true;
}

void TGLDisplayHandler::UnbindTextureFramebuffer() {
    if (!mCopyBound)
        return;
    // Detaching keeps the shared copy framebuffer from holding on to the caller's texture.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    // Cleared before ApplyViewportAndClip, which would otherwise bind the copy framebuffer again.
    mCopyBound = false;
    ApplyViewportAndClip();
}

void TGLDisplayHandler::ApplyViewportAndClip() {
    if (!mContextReady)
        return;
    // The framebuffer is bound first, then the viewport and scissor are set for it, as their rows
    // depend on the target's height.
    glBindFramebuffer(GL_FRAMEBUFFER, CurrentFramebuffer());
    ApplyViewport();
    SetClipRectangle(mClip);
}

bool TGLDisplayHandler::BeginDraw(bool) {
    Flush();
    // The off-screen target keeps the last frame, so the front buffer is
    // never read back: only depth is cleared.
    if (!mContextReady)
        return true;
    glBindFramebuffer(GL_FRAMEBUFFER, mScreenFbo);
    ApplyViewportAndClip();
    glClearColor(0, 0, 0, 0);
    // glClear obeys the depth mask, which Begin2d switches off.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    return true;
}

void TGLDisplayHandler::EndDraw(bool present) {
    Flush();
    if (!mContextReady)
        return;
    // The cursor is drawn into the screen target before EndFrame copies that to the window. An
    // unpresented frame has no swap to push its commands out, so glFlush does it.
    if (present)
        DrawCursor();
    else
        glFlush();
}

// False only when a host exists and cannot make its context current. Without a host or a ready
// context the frame still begins, and drawing does nothing.
bool TGLDisplayHandler::BeginFrame(bool copyFront) {
    if (mHost && !mHost->MakeCurrent())
        return false;
    return BeginDraw(copyFront);
}

// The order matters: finish the picture, fit it into the window, then let the host swap. If the
// window's size is not available, Present is skipped but the host is still told that the frame
// ended.
void TGLDisplayHandler::EndFrame(bool present) {
    EndDraw(present);
    if (!mHost)
        return;
    int w = 0, h = 0;
    if (present && mHost->WindowSize(&w, &h))
        Present(TLetterbox::Fit(w, h, mDisplay.width, mDisplay.height), w, h);
    mHost->EndFrame(present);
}

// Sets the modes and matrices that 2D drawing starts from, whatever was used before. The depth
// test and depth mask are not in TBatchState, so waiting quads are drawn before they change.
bool TGLDisplayHandler::Begin2d() {
    Flush();
    if (mContextReady) {
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
    }
    mCullMode = TRenderer::kCullNone;
    mBlendMode = TRenderer::kBlendNormal;
    mFilteringMode = TRenderer::kFilterLinear;
    mMapModeS = mMapModeT = TRenderer::kMapClamp;
    mHandedness = false;
    mWorld = TMat4();
    mView = TMat4();
    LoadWorldView();
    mProjectionDirty = true;
    return true;
}

// Resets the matrices and turns depth writing back on; the blend, filter, map and cull modes keep
// their last values.
void TGLDisplayHandler::End2d() {
    Flush();
    mHandedness = false;
    mWorld = TMat4();
    mView = TMat4();
    LoadWorldView();
    if (mContextReady)
        glDepthMask(GL_TRUE);
}

bool TGLDisplayHandler::Begin3d() {
    Flush();
    mBlendMode = TRenderer::kBlendNormal;
    mFilteringMode = TRenderer::kFilterLinear;
    mMapModeS = mMapModeT = TRenderer::kMapWrap;
    // While this is set DrawArrays gathers no batch and DrawNow leaves culling alone, so the
    // settings made here hold until End3d or SetCullMode.
    mIn3d = true;
    EnsureDepth();
    if (mContextReady) {
        // Saves the enable switches for End3d to bring back. The depth mask and the front-face
        // winding are not in this group and stay as set.
        glPushAttrib(GL_ENABLE_BIT);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
    }
    return true;
}

void TGLDisplayHandler::End3d() {
    Flush();
    // mIn3d pairs the pop with its push, so a stray End3d does not pop somebody else's attributes.
    if (mIn3d && mContextReady)
        glPopAttrib();
    mIn3d = false;
}

// Cuts the viewport to the target before giving it to GL, while mViewport keeps the uncut values.
// For x -20 and width 100 on a wide target, GL gets x 0 and width 80. When nothing is left, GL's
// viewport is not changed.
void TGLDisplayHandler::ApplyViewport() {
    Flush();
    mProjectionDirty = true;
    if (!mContextReady)
        return;
    int x1 = std::max(mViewport.x, 0), y1 = std::max(mViewport.y, 0);
    int x2 = std::min(mViewport.x + mViewport.width, TargetWidth());
    int y2 = std::min(mViewport.y + mViewport.height, TargetHeight());
    int w = x2 - x1, h = y2 - y1;
    if (w >= 1 && h >= 1)
        glViewport(x1, GLRow(y1, h), w, h);
}

// Takes two corners and stores a size. The new viewport is not cut to the one below it on the
// stack.
void TGLDisplayHandler::PushViewport(int x1, int y1, int x2, int y2) {
    Flush();
    mViewport = TGLViewport(x1, y1, x2 - x1, y2 - y1);
    mViewports.push_back(mViewport);
    ApplyViewport();
}

void TGLDisplayHandler::PopViewport() {
    Flush();
    // The bottom entry stays, so there is always one to return to after a pop.
    if (mViewports.size() < 2)
        return;
    mViewports.pop_back();
    mViewport = mViewports.back();
    ApplyViewport();
}

// Replaces just the top entry, so a later PopViewport still returns to the viewport below.
void TGLDisplayHandler::SetViewport(int x1, int y1, int x2, int y2) {
    Flush();
    mViewport = TGLViewport(x1, y1, x2 - x1, y2 - y1);
    if (mViewports.empty())
        mViewports.push_back(mViewport);
    else
        mViewports.back() = mViewport;
    ApplyViewport();
}

void TGLDisplayHandler::GetViewport(int* x1, int* y1, int* x2, int* y2) const {
    if (x1)
        *x1 = mViewport.x;
    if (y1)
        *y1 = mViewport.y;
    if (x2)
        *x2 = mViewport.x + mViewport.width;
    if (y2)
        *y2 = mViewport.y + mViewport.height;
}

void TGLDisplayHandler::SetClipRectangle(const TURect& r) {
    Flush();
    mClip = r;
    mProjectionDirty = true;
    if (!mContextReady)
        return;
    int x = sClampToInt(r.x1), y = sClampToInt(r.y1);
    // The sides are unsigned, so subtracting in the wrong order would wrap to a huge width.
    // Comparing first gives 0, and an empty scissor lets nothing through.
    int w = r.x2 > r.x1 ? sClampToInt(r.x2 - r.x1) : 0;
    int h = r.y2 > r.y1 ? sClampToInt(r.y2 - r.y1) : 0;
    glScissor(x, GLRow(y, h), w, h);
}

void TGLDisplayHandler::LoadWorldView() {
    Flush();
    // World comes before view because vectors are rows; GL reads the same 16 floats as columns, so
    // no transposing is needed.
    mWorldView = mWorld * mView;
    if (!mContextReady)
        return;
    TMat4 m = mWorldView;
    if (mHandedness) {
        m.RotateY(float(M_PI));
        m.Scale(1, 1, -1);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&m.m[0][0]);
    // Lets DrawNow skip loading the identity for screen vertices. The comparison is by bytes, so a
    // negative zero counts as different and costs one extra load.
    mModelIdentity = memcmp(&m, &kIdentity, sizeof(m)) == 0;
}

// Null keeps the stored matrix and loads it again; SetViewMatrix and SetProjectionMatrix treat
// null the same way.
void TGLDisplayHandler::SetWorldMatrix(TMat4* m) {
    if (m)
        mWorld = *m;
    LoadWorldView();
}

void TGLDisplayHandler::SetViewMatrix(TMat4* m) {
    if (m)
        mView = *m;
    LoadWorldView();
}

void TGLDisplayHandler::SetProjectionMatrix(TMat4* m) {
    Flush();
    if (m)
        mProjection = *m;
    if (!mContextReady)
        return;
    // The mirroring in x is done on a copy, so loading the stored matrix again does not flip it
    // back.
    TMat4 p = mProjection;
    p.Scale(-1, 1, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(&p.m[0][0]);
    glMatrixMode(GL_MODELVIEW);
    // The orthographic matrix has just been overwritten, and the next screen draw must load it
    // again.
    mOrthoLoaded = false;
}

// Builds the projection for only the visible part of the viewport, so that clipping cuts the
// picture instead of squeezing it. If nothing is visible the old projection stays.
void TGLDisplayHandler::SetPerspectiveProjection(float zNear, float zFar, float fovY, float aspect) {
    (void)aspect;
    // R: the viewport within the display and the clip rectangle.
    float vl = float(mViewport.x), vt = float(mViewport.y);
    float vr = vl + float(mViewport.width), vb = vt + float(mViewport.height);
    float rl = std::max(std::max(vl, 0.0f), float(mClip.x1));
    float rt = std::max(std::max(vt, 0.0f), float(mClip.y1));
    float rr = std::min(std::min(vr, float(mDisplay.width)), float(mClip.x2));
    float rb = std::min(std::min(vb, float(mDisplay.height)), float(mClip.y2));
    float rw = rr - rl, rh = rb - rt;
    float vw = vr - vl, vh = vb - vt;
    if (rw <= 0 || rh <= 0 || vw <= 0 || vh <= 0)
        return;
    // The angle shrinks with the visible height through its tangent. With 300 of 600 rows visible,
    // a 90-degree angle becomes 2 * atan(0.5), about 53.1 degrees.
    float ratio = rh / vh;
    if (ratio != 1)
        fovY = 2 * std::atan(ratio * std::tan(fovY / 2));
    // Shifts the centre towards the visible part. If only 0 to 400 of a viewport from 0 to 800 is
    // visible, x is 0 + (400 - 800) / 800 = -0.5; a fully visible viewport gives 0.
    TVec2 offset((rl - vl) / vw + (rr - vr) / vw, (rt - vt) / vh + (rb - vb) / vh);
    TMat4 p;
    p.OffsetPerspective(zNear, zFar, fovY, rw / rh, offset);
    SetProjectionMatrix(&p);
}

// GL receives the values now and mMaterial keeps just the pointer, so a change to the caller's
// material takes effect in GL only after another call. Null loads opaque black for all four
// colours.
void TGLDisplayHandler::SetMaterial(TMaterial* material) {
    Flush();
    mMaterial = material;
    if (!mContextReady)
        return;
    TMaterial none;
    none.diffuse = none.ambient = none.specular = none.emissive = TColor(0, 0, 0, 1);
    const TMaterial& m = material ? *material : none;
    // GL reads four floats from each address, so TColor must keep r, g, b and a next to each other
    // in that order.
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &m.diffuse.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &m.ambient.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, &m.specular.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, &m.emissive.r);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, m.shininess);
}

// Only records the pointer for slots 0 to 3; other slots are ignored and no GL light is changed
// here.
void TGLDisplayHandler::SetLight(int slot, TLight* light) {
    if (slot >= 0 && slot < 4)
        mLights[slot] = light;
}

void TGLDisplayHandler::SetCullMode(TRenderer::ECullMode mode) {
    if (mode < TRenderer::kCullNone || mode > TRenderer::kCullCounterClockwise)
        return;
    mCullMode = mode;
    ApplyCullMode();
}

void TGLDisplayHandler::ApplyCullMode() {
    // mCullMode already holds the new mode, but Flush draws with the batch's own mode and then
    // puts the new one back.
    Flush();
    if (!mContextReady)
        return;
    // Surfaces with the texture's rows are mirrored against the screen, so
    // the winding that faces the viewer is the other one there.
    bool mirrored = DirectRows();
    // With GL's default of culling back faces, the winding given to glFrontFace is the one that
    // remains visible.
    switch (mCullMode) {
    case TRenderer::kCullNone:
        glDisable(GL_CULL_FACE);
        break;
    case TRenderer::kCullClockwise:
        glEnable(GL_CULL_FACE);
        glFrontFace(mirrored ? GL_CCW : GL_CW);
        break;
    case TRenderer::kCullCounterClockwise:
        glEnable(GL_CULL_FACE);
        glFrontFace(mirrored ? GL_CW : GL_CCW);
        break;
    }
}

void TGLDisplayHandler::SetTexture(boost::shared_ptr<TTexture> texture) {
    // No share of the texture is kept, so it must live until the batch using it has been drawn. No
    // flush is needed here: the surface is part of TBatchState, and a change starts a new batch.
    mCurrentSurface = texture ? texture->GetTextureData() : nullptr;
}

// In alpha-mask mode normal blending adds to the target without fading it. For source 1 at alpha
// 0.25 over 0.4, the usual result is 0.25 + 0.3 = 0.55, and the mask result is 0.25 + 0.4 = 0.65.
// An unknown mode leaves GL's blending as it was.
void TGLDisplayHandler::ApplyBlendMode() {
    bool mask = mRenderTarget && mRenderTargetMode == TRenderer::kRenderTargetAlphaMask;
    switch (mBlendMode) {
    case TRenderer::kBlendNormal:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, mask ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        break;
    case TRenderer::kBlendOpaque:
        glDisable(GL_BLEND);
        break;
    case TRenderer::kBlendAdditiveAlpha:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        break;
    case TRenderer::kBlendSubtractive:
        glEnable(GL_BLEND);
        if (mask)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        else
            glBlendFunc(GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR);
        break;
    case TRenderer::kBlendMultiply:
        glEnable(GL_BLEND);
        glBlendFunc(GL_ZERO, GL_SRC_COLOR);
        break;
    default:
        break;
    }
}

// GL keeps these settings with the bound texture, so they are applied after each bind. A mipmap
// filter on a texture without its levels would make it incomplete, hence the flag.
void TGLDisplayHandler::ApplyTextureParameters(bool mipmapped) {
    switch (mFilteringMode) {
    case TRenderer::kFilterPoint:
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        break;
    case TRenderer::kFilterLinear:
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        break;
    default:
        break;
    }
    static const GLint kWrap[3] = {GL_CLAMP_TO_EDGE, GL_REPEAT, GL_MIRRORED_REPEAT};
    // The cast turns a negative mode into a large number, so one comparison guards both ends of
    // the table.
    if (unsigned(mMapModeS) < 3)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, kWrap[mMapModeS]);
    if (unsigned(mMapModeT) < 3)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, kWrap[mMapModeT]);
}

void TGLDisplayHandler::DrawVertices(TRenderer::EDrawType type, const TVertexSet& set) {
    DrawArrays(type, set, nullptr, int(set.GetCount()));
}

void TGLDisplayHandler::DrawIndexedVertices(TRenderer::EDrawType type, const TVertexSet& set,
                                            unsigned short* indices, int count) {
    if (!indices)
        return;
    DrawArrays(type, set, indices, count);
}

void TGLDisplayHandler::DrawArrays(TRenderer::EDrawType type, const TVertexSet& set, const unsigned short* indices,
                                   int count) {
    if (!mContextReady || count <= 0 || !set.GetVertices())
        return;
    // Quads and triangle lists of screen vertices in the same state are
    // gathered and drawn as one list: one draw per sprite costs more than
    // the sprite.
    bool batchable = !indices && !mIn3d && set.GetKind() == TVertexSet::kScreen &&
                     ((type == TRenderer::kTriangleFan && count == 4) ||
                      (type == TRenderer::kTriangleList && count % 3 == 0)) &&
                     unsigned(count) <= set.GetCount();
    // What was gathered earlier must reach the target first, or this draw would end up beneath it.
    if (!batchable) {
        Flush();
        DrawNow(type, set, indices, count);
        return;
    }
    int W = TargetWidth(), H = TargetHeight();
    int x1 = std::max(mViewport.x, 0), y1 = std::max(mViewport.y, 0);
    int x2 = std::min(mViewport.x + mViewport.width, W), y2 = std::min(mViewport.y + mViewport.height, H);
    // The viewport is not in TBatchState because changing it flushes, so an empty one can be
    // turned away before anything is gathered.
    if (x2 - x1 < 1 || y2 - y1 < 1)
        return;
    TBatchState state = CurrentBatchState();
    // Indices have 16 bits, which bounds the batch. With 65532 vertices waiting, a quad would make
    // 65536, so the batch is drawn first; with 65531 it still fits.
    if (!mBatchVertices.empty() &&
        (memcmp(&state, &mBatchState, sizeof(state)) != 0 || mBatchVertices.size() + size_t(count) > 65535))
        Flush();
    if (mBatchVertices.empty())
        mBatchState = state;
    const TTransformedLitVert* v = static_cast<const TTransformedLitVert*>(set.GetVertices());
    unsigned short base = (unsigned short)mBatchVertices.size();
    // The vertices are copied, so the caller may reuse its array at once.
    mBatchVertices.insert(mBatchVertices.end(), v, v + count);
    if (type == TRenderer::kTriangleFan) {
        // A four-corner fan becomes two triangles sharing the edge from corner 0 to 2. With base 8
        // the indices are 8, 9, 10 and 8, 10, 11.
        for (unsigned short k : {0, 1, 2, 0, 2, 3})
            mBatchIndices.push_back((unsigned short)(base + k));
    } else {
        for (int k = 0; k < count; ++k)
            mBatchIndices.push_back((unsigned short)(base + k));
    }
}

TGLDisplayHandler::TBatchState TGLDisplayHandler::CurrentBatchState() const {
    TBatchState state;
    // States are compared with memcmp, so padding bytes must be zero too; otherwise equal states
    // could look different and split the batch.
    memset(&state, 0, sizeof(state));
    state.surface = mCurrentSurface;
    state.blend = mBlendMode;
    state.filter = mFilteringMode;
    state.mapS = mMapModeS;
    state.mapT = mMapModeT;
    state.cull = mCullMode;
    return state;
}

// Lends the batch's modes to the members for one DrawNow call and then restores the current ones,
// so setters may run between gathering and drawing.
void TGLDisplayHandler::Flush() {
    if (mBatchVertices.empty())
        return;
    // Taken out first: the draw below may reach code that flushes again.
    std::vector<TTransformedLitVert> vertices;
    std::vector<unsigned short> indices;
    vertices.swap(mBatchVertices);
    indices.swap(mBatchIndices);
    TBatchState now = CurrentBatchState();
    mCurrentSurface = mBatchState.surface;
    mBlendMode = mBatchState.blend;
    mFilteringMode = mBatchState.filter;
    mMapModeS = mBatchState.mapS;
    mMapModeT = mBatchState.mapT;
    mCullMode = mBatchState.cull;
    TVertexSet set(vertices.data(), unsigned(vertices.size()));
    DrawNow(TRenderer::kTriangleList, set, indices.data(), int(indices.size()));
    mCurrentSurface = now.surface;
    mBlendMode = now.blend;
    mFilteringMode = now.filter;
    mMapModeS = now.mapS;
    mMapModeT = now.mapT;
    mCullMode = now.cull;
    // The buffers are kept for the next batch.
    vertices.clear();
    indices.clear();
    // Swapping back keeps the allocated memory, but only if nothing new was gathered meanwhile,
    // which would be lost.
    if (mBatchVertices.empty()) {
        mBatchVertices.swap(vertices);
        mBatchIndices.swap(indices);
    }
}

// Draws at once with the current members: it checks the input, works out the projection, sets
// blending, texture and arrays, then draws. Any batch has to be flushed or taken out beforehand.
// One index out of range drops the whole draw.
void TGLDisplayHandler::DrawNow(TRenderer::EDrawType type, const TVertexSet& set, const unsigned short* indices,
                                int count) {
    if (!mContextReady || count <= 0 || !set.GetVertices())
        return;
    unsigned int vertexCount = set.GetCount();
    if (vertexCount == 0)
        return;
    if (indices) {
        // An index past the vertices would read outside the caller's array.
        for (int i = 0; i < count; ++i)
            if (indices[i] >= vertexCount)
                return;
    }
    uint32_t kind = set.GetKind();
    GLenum primitive = unsigned(type) < 7 ? kPrimitives[type] : GL_POINTS;
    const char* base = static_cast<const char*>(set.GetVertices());
    // All vertex kinds share a 32-byte layout: position at 0, texture coordinates at 24, and
    // between them a normal at 12 or a colour at 16.
    const GLsizei stride = 32;

    // The projection for screen vertices: viewport-relative (kind 2) or
    // absolute pixels of the surface (kind 3).
    int W = TargetWidth(), H = TargetHeight();
    double left = 0, right = 0, top = 0, bottom = 0;
    bool screenKind = kind == TVertexSet::kScreen || kind == TVertexSet::kPreScaled;
    if (kind == TVertexSet::kScreen) {
        // The part cut off at the left or top is skipped in the coordinates too, so sprites keep
        // their place. For x -20 and width 100, left is 20 and right is 100, matching the 80
        // pixels that ApplyViewport gave GL.
        int ox = mViewport.x < 0 ? -mViewport.x : 0, oy = mViewport.y < 0 ? -mViewport.y : 0;
        int x1 = std::max(mViewport.x, 0), y1 = std::max(mViewport.y, 0);
        int x2 = std::min(mViewport.x + mViewport.width, W), y2 = std::min(mViewport.y + mViewport.height, H);
        // An empty viewport draws nothing rather than reusing a stale projection.
        if (x2 - x1 < 1 || y2 - y1 < 1)
            return;
        left = ox;
        right = ox + (x2 - x1);
        top = oy;
        bottom = oy + (y2 - y1);
    } else if (kind == TVertexSet::kPreScaled) {
        if (W < 1 || H < 1)
            return;
        right = W;
        bottom = H;
    }

    ApplyBlendMode();
    if (!mIn3d)
        ApplyCullMode();
    TGLTextureData* surface = static_cast<TGLTextureData*>(mCurrentSurface);
    // Types 1 to 3, the second point type and the lines, are drawn untextured, as is anything
    // whose surface has no GL texture.
    bool textured = !(type >= 1 && type <= 3) && surface && !surface->IsSoftware() && surface->HasTexture();
    if (textured) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, surface->GetTextureName());
        ApplyTextureParameters(surface->HasFlag(TTextureData::kMipmapped));
    } else {
        glDisable(GL_TEXTURE_2D);
    }

    uint32_t arrays = kVertexArray | kTexCoordArray;
    if (screenKind || kind == TVertexSet::kColored3d)
        arrays |= kColorArray;
    if (kind == TVertexSet::kLit3d)
        arrays |= kNormalArray;
    SetClientArrays(arrays);
    glVertexPointer(3, GL_FLOAT, stride, base);
    glTexCoordPointer(2, GL_FLOAT, stride, base + 24);
    // GL reads client arrays during the draw call, so the converted colours are freed only after
    // it.
    unsigned char* colors = nullptr;
    if (arrays & kColorArray) {
        if (mBgraColors) {
            glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, base + 16);
        } else {
            colors = MakeColorArray(reinterpret_cast<TColor32*>(const_cast<char*>(base) + 16), stride, vertexCount);
            glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors);
        }
    }
    if (arrays & kNormalArray)
        glNormalPointer(GL_FLOAT, stride, base + 12);

    if (screenKind) {
        glDisable(GL_LIGHTING);
        if (kind == TVertexSet::kPreScaled) {
            // Absolute pixels: the whole surface, scissored by viewport and clip.
            int x1 = std::max(mViewport.x, sClampToInt(mClip.x1)), y1 = std::max(mViewport.y, sClampToInt(mClip.y1));
            int x2 = std::min(mViewport.x + mViewport.width, sClampToInt(mClip.x2));
            int y2 = std::min(mViewport.y + mViewport.height, sClampToInt(mClip.y2));
            int w = std::max(x2 - x1, 0), h = std::max(y2 - y1, 0);
            glScissor(x1, GLRow(y1, h), w, h);
            glViewport(0, 0, W, H);
        }
        // The projection stays loaded for the next draw of the same
        // rectangle: reloading it per draw costs more than the draw.
        double ortho[4] = {left, right, DirectRows() ? top : bottom, DirectRows() ? bottom : top};
        if (!mOrthoLoaded || memcmp(ortho, mOrtho, sizeof(ortho)) != 0) {
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glOrtho(ortho[0], ortho[1], ortho[2], ortho[3], 1, -1);
            glMatrixMode(GL_MODELVIEW);
            memcpy(mOrtho, ortho, sizeof(ortho));
            mOrthoLoaded = true;
        }
        if (!mModelIdentity) {
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            mModelIdentity = true;
        }
    } else if (mOrthoLoaded) {
        // 3D vertices use the projection and matrices in force.
        SetProjectionMatrix(nullptr);
        LoadWorldView();
    }
    if (indices)
        glDrawElements(primitive, count, GL_UNSIGNED_SHORT, indices);
    else
        glDrawArrays(primitive, 0, count);
    // Undoes the full-surface viewport and the narrowed scissor, which later draws would otherwise
    // inherit.
    if (kind == TVertexSet::kPreScaled) {
        ApplyViewport();
        SetClipRectangle(mClip);
    }
    delete[] colors;
}

// Switches only the arrays that differ: going from 7 to 11 turns colours off and normals on.
// mClientArrays must match GL's real state, so client arrays should not be switched elsewhere
// without updating it.
void TGLDisplayHandler::SetClientArrays(uint32_t arrays) {
    static const GLenum kArrays[4] = {GL_VERTEX_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY};
    for (int i = 0; i < 4; ++i) {
        uint32_t bit = 1u << i;
        if ((arrays & bit) == (mClientArrays & bit))
            continue;
        if (arrays & bit)
            glEnableClientState(kArrays[i]);
        else
            glDisableClientState(kArrays[i]);
    }
    mClientArrays = arrays;
}

void TGLDisplayHandler::FillRect(int x1, int y1, int x2, int y2, const TColor& color,
                                 boost::shared_ptr<TTexture> target) {
    Flush();
    // A given texture fills itself through its own data, and the current target and clip rectangle
    // here play no part.
    if (target) {
        if (TGLTextureData* surface = static_cast<TGLTextureData*>(target->GetTextureData()))
            surface->FillRect(x1, y1, x2, y2, color);
        return;
    }
    if (!mContextReady || x2 <= x1 || y2 <= y1)
        return;
    // Untextured, unblended, in the surface's own pixels; the scissor applies.
    glPushAttrib(GL_ENABLE_BIT | GL_VIEWPORT_BIT | GL_CURRENT_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    int W = TargetWidth(), H = TargetHeight();
    // Coordinates count from the target's corner, not the viewport's, so the viewport is opened to
    // the whole target; the pop at the end restores it.
    glViewport(0, 0, W, H);
    // Both matrices are saved because mOrthoLoaded and mModelIdentity still describe them; after
    // the pops those flags are true to GL again.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    LoadPixelProjection(W, H);
    glColor4f(color.r, color.g, color.b, color.a);
    glRecti(x1, y1, x2, y2);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    // Ends in modelview mode, as the other matrix code here does.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}
