// TRenderer: the one drawing interface of the engine and the game, over the OpenGL back end.
#pragma once
#include "core/Color.h"
#include "core/Math.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

#include <memory>
#include <vector>

class TTexture;
class TVertexSet;
class TGLDisplayHandler;

// The drawing state callers rely on (in 2D, in a frame, in a render target,
// the clip stack, the current texture), forwarded to the display back end.
// A singleton made by the first GetInstance and deleted by ShutDown. Main
// thread only.
class TRenderer {
public:
    // Fixed underlying types: values outside the named ones are valid and
    // handled (points for draw types, no change for the modes).
    enum EDrawType : int32_t {
        kDrawTypeNone = 0,
        kPointList = 1,
        kLineList = 2,
        kLineStrip = 3,
        kTriangleList = 4,
        kTriangleStrip = 5,
        kTriangleFan = 6,
    };
    enum EBlendMode : int32_t {
        kBlendNormal = 0,
        kBlendOpaque = 1,
        kBlendAdditiveAlpha = 2,
        kBlendSubtractive = 3,
        kBlendMultiply = 4,
    };
    enum ECullMode : int32_t {
        kCullNone = 1,
        kCullClockwise = 2,
        kCullCounterClockwise = 3,
    };
    enum EFilteringMode : int32_t {
        kFilterPoint = 0,
        kFilterLinear = 1,
    };
    enum ETextureMapMode : int32_t {
        kMapClamp = 0,
        kMapWrap = 1,
        kMapMirror = 2,
    };
    enum ERenderTargetMode : int32_t {
        kRenderTargetOpaque = 0,
        kRenderTargetKeepAlpha = 1,
        kRenderTargetOverOpaque = 2,
        kRenderTargetOver = 3,
        kRenderTargetAlphaMask = 4,
    };

    // Makes the renderer and its back end on first use; no context is needed.
    static TRenderer* GetInstance();
    // Null before the first GetInstance and after ShutDown.
    static TRenderer* PeekInstance() { return mInstance; }
    static void ShutDown();

    TGLDisplayHandler* GetDisplayHandler() const { return mDisplay.get(); }

    bool BeginDraw(bool copyFront);
    void EndDraw(bool present);
    bool InDraw() const;
    bool In2d() const;
    bool In3d() const;
    bool Begin2d();
    void End2d();

    void PushViewport(const TRect& r);
    void PopViewport();
    void GetViewport(TRect* r) const;

    void PushClippingRectangle(const TURect& r);
    void PopClippingRectangle();
    void SetClippingRectangle(const TURect& r);
    TURect GetClippingRectangle() const;

    void SetTexture(boost::shared_ptr<TTexture> texture);
    void SetBlendMode(EBlendMode mode);
    void SetCullMode(ECullMode mode);
    // Filtering and texture-map modes for the following draws (2D mode resets
    // them to linear and clamped).
    void SetFilteringMode(EFilteringMode mode);
    void SetTextureMapMode(ETextureMapMode horizontal, ETextureMapMode vertical);
    bool GetTextureSquareFlag() const;

    void DrawVertices(EDrawType type, const TVertexSet& vertices);
    void DrawIndexedVertices(EDrawType type, const TVertexSet& vertices, unsigned short* indices, unsigned int count);
    void FillRect(const TURect& rect, const TColor& color, boost::shared_ptr<TTexture> target);

    bool BeginRenderTarget(boost::shared_ptr<TTexture> texture, ERenderTargetMode mode);
    void EndRenderTarget();

private:
    TRenderer();
    ~TRenderer();
    TRenderer(const TRenderer&) = delete;
    TRenderer& operator=(const TRenderer&) = delete;

    struct TRendererData;
    std::unique_ptr<TRendererData> mData;
    std::unique_ptr<TGLDisplayHandler> mDisplay;

    static TRenderer* mInstance;
};
