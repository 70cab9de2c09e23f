// TGLDisplayHandler: the OpenGL 1.x display back end: viewports, clipping, draws, targets and the cursor.
#pragma once
#include "core/Color.h"
#include "core/Math.h"
#include "render/TRenderer.h"
#include "render/TTransformedLitVert.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

class TTexture;
class TTextureData;
class TGLTextureData;
class TVertexSet;
class TDisplayHost;
struct TLetterbox;

// x, y, width, height in display pixels, y counted from the top.
struct TGLViewport {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    TGLViewport() = default;
    TGLViewport(int32_t px, int32_t py, int32_t w, int32_t h) : x(px), y(py), width(w), height(h) {}
};

struct TMaterial {
    TColor diffuse;
    TColor ambient;
    TColor specular;
    TColor emissive;
    float shininess = 0;
};

struct TLight {
    int32_t type = 0;  // 0 directional, 1 point, 2 spot
    TColor diffuse;
    TColor specular;
    TColor ambient;
    TVec3 position;
    TVec3 direction;
    float unused[6] = {};
};

// All drawing goes into an off-screen target of the display's size that
// persists between frames; EndFrame's present step scales it into the window
// with its aspect kept. Render targets draw into a scratch framebuffer whose
// rows are the texture's rows, then copy back; it grows to the largest target
// asked for, to the pixel. Neither has a depth buffer until Begin3d draws
// into it: 2D drawing never tests depth. Nothing here touches OpenGL
// until SetDisplay finds a current context; without one every drawing call
// does nothing and texture surfaces live in memory. Main thread only.
class TGLDisplayHandler {
public:
    static TGLDisplayHandler* CreateInstance();
    static TGLDisplayHandler* GetInstance() { return mTheHandler; }
    ~TGLDisplayHandler();
    TGLDisplayHandler(const TGLDisplayHandler&) = delete;
    TGLDisplayHandler& operator=(const TGLDisplayHandler&) = delete;

    // The window whose context, size, cursor state and pointer the frames
    // and the software cursor follow; null for none (drawing off-screen only).
    void SetHost(TDisplayHost* host) { mHost = host; }
    TDisplayHost* GetHost() const { return mHost; }

    void SetDisplay(unsigned int w, unsigned int h, bool, bool, bool, bool);
    void RebuildDisplay() {}
    void GetDisplay(unsigned int* w, unsigned int* h, bool* fullscreen) const;
    bool IsFullscreen() const;

    bool BeginDraw(bool copyFront);
    void EndDraw(bool present);
    // A frame in the host's window: BeginDraw after making its context
    // current (false when that fails); EndDraw, then with present the
    // off-screen frame scaled into the window and swapped. Without a host
    // the same as BeginDraw and EndDraw.
    bool BeginFrame(bool copyFront);
    void EndFrame(bool present);
    // Scales the off-screen target into the window's letterbox rectangle with
    // black bars around it, ready for the buffer swap.
    void Present(const TLetterbox& box, int windowWidth, int windowHeight);

    bool Begin2d();
    void End2d();
    bool Begin3d();
    void End3d();

    void PushViewport(int x1, int y1, int x2, int y2);
    void PopViewport();
    void SetViewport(int x1, int y1, int x2, int y2);
    void GetViewport(int* x1, int* y1, int* x2, int* y2) const;
    void SetClipRectangle(const TURect& r);

    void SetWorldMatrix(TMat4* m);
    void SetViewMatrix(TMat4* m);
    void SetProjectionMatrix(TMat4* m);
    void SetPerspectiveProjection(float zNear, float zFar, float fovY, float aspect);
    void SetMaterial(TMaterial* material);
    void SetLight(int slot, TLight* light);

    void SetBlendMode(TRenderer::EBlendMode mode) { mBlendMode = mode; }
    TRenderer::EBlendMode GetBlendMode() const { return mBlendMode; }
    void SetCullMode(TRenderer::ECullMode mode);
    void SetFilteringMode(TRenderer::EFilteringMode mode) { mFilteringMode = mode; }
    void SetTextureMapMode(TRenderer::ETextureMapMode s, TRenderer::ETextureMapMode t)
    {
        mMapModeS = s;
        mMapModeT = t;
    }
    void SetTexture(boost::shared_ptr<TTexture> texture);
    // The surface of the following textured draws (surface draws set it
    // directly for one draw).
    void SetCurrentSurface(TTextureData* surface) { mCurrentSurface = surface; }
    TTextureData* GetCurrentSurface() const { return mCurrentSurface; }
    bool GetTextureSquareFlag() const { return mSquareOnly; }
    bool IsSquareOnly() const { return mSquareOnly; }
    TTextureData* NewTextureData();

    void DrawVertices(TRenderer::EDrawType type, const TVertexSet& set);
    void DrawIndexedVertices(TRenderer::EDrawType type, const TVertexSet& set, unsigned short* indices, int count);
    void FillRect(int x1, int y1, int x2, int y2, const TColor& color, boost::shared_ptr<TTexture> target);

    bool BeginRenderTarget(boost::shared_ptr<TTexture> texture, TRenderer::ERenderTargetMode mode);
    void EndRenderTarget();
    bool InRenderTarget() const { return mRenderTarget.get() != nullptr; }
    // Inspection, for tests: the scratch's size (0 before any target), and
    // whether the framebuffer drawn into now has a depth buffer.
    void GetScratchSize(int* w, int* h) const;
    bool HasDepth() const;

    void SetCursor(boost::shared_ptr<TTexture> texture, TPoint hotSpot, bool);
    TPoint GetMouse();

    // --- The port's own operations ---

    // Draws the sprites gathered so far. Everything that changes OpenGL
    // state, reads pixels or touches a texture calls it first.
    void Flush();

    // True while a context was found by SetDisplay and not yet released.
    bool HasContext() const { return mContextReady; }
    // Counts contexts: a surface frees its OpenGL texture only in the context
    // it was made in.
    uint32_t ContextGeneration() const { return mContextGeneration; }
    // Frees every OpenGL object of the handler before the context goes;
    // surfaces made so far release nothing afterwards.
    void ReleaseContextObjects();

    // The off-screen target's pixels (display width by height, top row first).
    bool ReadFrame(std::vector<TColor32>* pixels);
    // The window's back buffer after Present, top row first.
    bool ReadWindow(int width, int height, std::vector<TColor32>* pixels);

    // The framebuffer drawn into now: the screen target or the target scratch.
    unsigned int CurrentFramebuffer() const;
    // Width and height of the current drawing surface (display or target).
    int TargetWidth() const;
    int TargetHeight() const;
    // Loads a projection over the current surface's whole pixel grid with y
    // down in logical pixels, whichever framebuffer is bound.
    void LoadPixelProjection(int width, int height) const;
    // The row of the current framebuffer where a logical rectangle of height
    // h starting at y begins (flipped on screen, direct in a target).
    int GLRow(int y, int h) const;
    // Binds a helper framebuffer whose colour is the texture's level 0 (w by h,
    // rows direct) until UnbindTextureFramebuffer; they do not nest.
    bool BindTextureFramebuffer(unsigned int texture, int w, int h);
    void UnbindTextureFramebuffer();
    // Whether the framebuffer bound now has the texture's rows (a render
    // target or a texture bound for a copy) rather than the screen's.
    bool DirectRows() const;
    // Reapplies viewport and scissor for the framebuffer bound now.
    void ApplyViewportAndClip();
    void ApplyTextureParameters(bool mipmapped);

private:
    TGLDisplayHandler();

    void ApplyViewport();
    void ApplyBlendMode();
    void ApplyCullMode();
    void SetClientArrays(uint32_t arrays);
    void LoadWorldView();
    void DrawCursor();
    bool EnsureScreenTarget(int w, int h);
    bool EnsureScratch(int w, int h);
    // Gives the framebuffer drawn into now (screen target or scratch) its
    // depth buffer, cleared, when it has none.
    void EnsureDepth();
    void FillOpaqueAlpha(TGLTextureData* surface);
    void CopyBackAlpha(TGLTextureData* surface);
    void DrawArrays(TRenderer::EDrawType type, const TVertexSet& set, const unsigned short* indices, int count);
    void DrawNow(TRenderer::EDrawType type, const TVertexSet& set, const unsigned short* indices, int count);

    // The state a gathered sprite was drawn in.
    struct TBatchState {
        TTextureData* surface;
        TRenderer::EBlendMode blend;
        TRenderer::EFilteringMode filter;
        TRenderer::ETextureMapMode mapS;
        TRenderer::ETextureMapMode mapT;
        TRenderer::ECullMode cull;
    };
    TBatchState CurrentBatchState() const;

    static TGLDisplayHandler* mTheHandler;

    std::vector<TGLViewport> mViewports;
    TGLViewport mViewport = TGLViewport(0, 0, 320, 240);
    TGLViewport mDisplay = TGLViewport(0, 0, 320, 240);
    TTextureData* mCurrentSurface = nullptr;
    boost::shared_ptr<TTexture> mCursor;
    TPoint mCursorHotSpot;
    float mOrthoNear = -1;
    float mOrthoFar = 1;
    TMaterial* mMaterial = nullptr;
    TMat4 mWorld, mView, mProjection, mWorldView;
    bool mSquareOnly = true;
    TRenderer::EBlendMode mBlendMode = TRenderer::kBlendNormal;
    TRenderer::EFilteringMode mFilteringMode = TRenderer::kFilterLinear;
    TRenderer::ETextureMapMode mMapModeS = TRenderer::kMapClamp;
    TRenderer::ETextureMapMode mMapModeT = TRenderer::kMapClamp;
    TLight* mLights[4] = {};
    bool mNvidia = false;
    TURect mClip;
    boost::shared_ptr<TTexture> mRenderTarget;
    TRenderer::ERenderTargetMode mRenderTargetMode = TRenderer::kRenderTargetOpaque;
    bool mProjectionDirty = true;
    bool mHandedness = true;
    bool mIn3d = false;
    TRenderer::ECullMode mCullMode = TRenderer::kCullNone;

    TDisplayHost* mHost = nullptr;
    bool mContextReady = false;
    uint32_t mContextGeneration = 0;
    // The persistent off-screen target of the display's size.
    unsigned int mScreenFbo = 0, mScreenTexture = 0, mScreenDepth = 0;
    int mScreenWidth = 0, mScreenHeight = 0;
    // Where render targets are drawn before being copied back.
    unsigned int mScratchFbo = 0, mScratchTexture = 0, mScratchDepth = 0;
    int mScratchWidth = 0, mScratchHeight = 0;
    // Attaches a texture for copies and fills inside it.
    unsigned int mCopyFbo = 0;
    bool mCopyBound = false;
    bool mBgraColors = false;
    // What the 2D draws left loaded, so equal draws in a row load nothing.
    bool mOrthoLoaded = false;
    double mOrtho[4] = {};
    bool mModelIdentity = false;
    uint32_t mClientArrays = 0;
    std::vector<TTransformedLitVert> mBatchVertices;
    std::vector<unsigned short> mBatchIndices;
    TBatchState mBatchState = {};  // colour arrays may be read as BGRA bytes in place
    int mCopyWidth = 0, mCopyHeight = 0;
};
