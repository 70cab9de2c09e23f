// TRenderer: drawing state, clip stack, frames and render targets, forwarded to the back end.
#include "render/TRenderer.h"

#include "core/Log.h"
#include "render/TGLDisplayHandler.h"
#include "render/TTexture.h"
#include "render/TTextureData.h"
#include "render/TVertexSet.h"

#include <algorithm>
#include <cstdint>

// State the renderer answers queries from and checks calls against, without asking the back end.
struct TRenderer::TRendererData {
    boost::shared_ptr<TTexture> texture;
    // The last entry is the rectangle in force. Once something has been pushed or set, at least
    // one entry remains.
    std::vector<TURect> clipStack;
    bool in2d = false;
    bool in3d = false;
    // Also true while a render target is open; inRenderTarget tells the two cases apart.
    bool inDraw = false;
    bool inRenderTarget = false;
};

TRenderer* TRenderer::mInstance = nullptr;

TRenderer::TRenderer() : mData(new TRendererData), mDisplay(TGLDisplayHandler::CreateInstance()) {}

// Defined here because the header only forward-declares the types held by the two unique_ptr
// members, and deleting them needs the full definitions. Members go in reverse order, so the
// display handler is destroyed before mData drops its texture.
TRenderer::~TRenderer() = default;

TRenderer* TRenderer::GetInstance() {
    if (!mInstance)
        mInstance = new TRenderer;
    return mInstance;
}

// Deleting null does nothing, so this may be called twice. A later GetInstance builds a new
// renderer with fresh state.
void TRenderer::ShutDown() {
    delete mInstance;
    mInstance = nullptr;
}

bool TRenderer::BeginDraw(bool copyFront) {
    bool ok = mDisplay->BeginFrame(copyFront);
    // Follows the back end's answer, so a frame that failed to start does not count as drawing.
    mData->inDraw = ok;
    return ok;
}

void TRenderer::EndDraw(bool present) {
    mData->inDraw = false;
    mDisplay->EndFrame(present);
}

bool TRenderer::InDraw() const {
    return mData->inDraw || mData->inRenderTarget;
}

bool TRenderer::In2d() const {
    return mData->in2d;
}

bool TRenderer::In3d() const {
    return mData->in3d;
}

// 2D sections do not nest: a second Begin2d is logged and refused, and the first stays open. If
// the back end fails, in2d stays false and no End2d is due.
bool TRenderer::Begin2d() {
    if (mData->in2d) {
        WriteDbg("Begin2d called when already in Begin2d state");
        return false;
    }
    if (mData->in3d) {
        WriteDbg("Begin2d called when already in Begin3d state");
        return false;
    }
    mData->in2d = mDisplay->Begin2d();
    return mData->in2d;
}

void TRenderer::End2d() {
    if (!mData->in2d) {
        WriteDbg("End2d called when not in Begin2d state");
        return;
    }
    mDisplay->End2d();
    mData->in2d = false;
}

void TRenderer::PushViewport(const TRect& r) {
    mDisplay->PushViewport(r.left, r.top, r.right, r.bottom);
}

void TRenderer::PopViewport() {
    mDisplay->PopViewport();
}

void TRenderer::GetViewport(TRect* r) const {
    if (r)
        mDisplay->GetViewport(&r->left, &r->top, &r->right, &r->bottom);
}

// The new rectangle is sent as given, not intersected with the one below it, so a nested clip can
// reach outside its parent.
void TRenderer::PushClippingRectangle(const TURect& r) {
    mData->clipStack.push_back(r);
    mDisplay->SetClipRectangle(r);
}

void TRenderer::PopClippingRectangle() {
    // The last rectangle is kept, since there would be none to return to. After pushing A and B,
    // one pop restores A and a second leaves A in place.
    if (mData->clipStack.size() < 2)
        return;
    mData->clipStack.pop_back();
    mDisplay->SetClipRectangle(mData->clipStack.back());
}

// Replaces the top entry instead of adding one, so it needs no matching pop. On an empty stack it
// becomes the first entry.
void TRenderer::SetClippingRectangle(const TURect& r) {
    if (mData->clipStack.empty())
        mData->clipStack.push_back(r);
    else
        mData->clipStack.back() = r;
    mDisplay->SetClipRectangle(r);
}

TURect TRenderer::GetClippingRectangle() const {
    return mData->clipStack.empty() ? TURect() : mData->clipStack.back();
}

void TRenderer::SetTexture(boost::shared_ptr<TTexture> texture) {
    // Simple textures cannot be used for drawing vertices and count as no texture. The reset comes
    // before the store so that mData and the back end hold the same value.
    if (texture && texture->IsSimple())
        texture.reset();
    mData->texture = texture;
    mDisplay->SetTexture(texture);
}

void TRenderer::SetBlendMode(EBlendMode mode) {
    mDisplay->SetBlendMode(mode);
}

void TRenderer::SetCullMode(ECullMode mode) {
    mDisplay->SetCullMode(mode);
}

void TRenderer::SetFilteringMode(EFilteringMode mode) {
    mDisplay->SetFilteringMode(mode);
}

void TRenderer::SetTextureMapMode(ETextureMapMode horizontal, ETextureMapMode vertical) {
    mDisplay->SetTextureMapMode(horizontal, vertical);
}

bool TRenderer::GetTextureSquareFlag() const {
    return mDisplay->GetTextureSquareFlag();
}

void TRenderer::DrawVertices(EDrawType type, const TVertexSet& vertices) {
    if (!mData->in2d && !mData->in3d) {
        WriteDbg("DrawVertices called when not in Begin2d or Begin3d state");
        return;
    }
    mDisplay->DrawVertices(type, vertices);
}

void TRenderer::DrawIndexedVertices(EDrawType type, const TVertexSet& vertices, unsigned short* indices,
                                    unsigned int count) {
    if (!mData->in2d && !mData->in3d) {
        WriteDbg("DrawIndexedVertices called when not in Begin2d or Begin3d state");
        return;
    }
    // The back end takes a signed count, so a huge value is capped instead of turning negative.
    mDisplay->DrawIndexedVertices(type, vertices, indices, int(std::min<unsigned int>(count, INT32_MAX)));
}

// With a target, the rectangle is in the target's own pixels. Without one, it is relative to the
// viewport's corner and clipped to the viewport.
void TRenderer::FillRect(const TURect& rect, const TColor& color, boost::shared_ptr<TTexture> target) {
    if (target) {
        mDisplay->FillRect(int(std::min<uint32_t>(rect.x1, INT32_MAX)), int(std::min<uint32_t>(rect.y1, INT32_MAX)),
                           int(std::min<uint32_t>(rect.x2, INT32_MAX)), int(std::min<uint32_t>(rect.y2, INT32_MAX)),
                           color, target);
        return;
    }
    // Signed arithmetic: a viewport may start left of or above the display.
    TRect v;
    GetViewport(&v);
    // The sums are 64-bit, so a large unsigned edge plus the offset cannot wrap. With v.left =
    // -20, edges 5 and 50 become -15 and 30, and clipping to the display leaves 0 to 30.
    int64_t x1 = int64_t(rect.x1) + v.left, y1 = int64_t(rect.y1) + v.top;
    int64_t x2 = int64_t(rect.x2) + v.left, y2 = int64_t(rect.y2) + v.top;
    x1 = std::max<int64_t>(std::max<int64_t>(x1, v.left), 0);
    y1 = std::max<int64_t>(std::max<int64_t>(y1, v.top), 0);
    x2 = std::min<int64_t>(x2, v.right);
    y2 = std::min<int64_t>(y2, v.bottom);
    if (x2 <= x1 || y2 <= y1)
        return;
    mDisplay->FillRect(int(x1), int(y1), int(x2), int(y2), color, target);
}

bool TRenderer::BeginRenderTarget(boost::shared_ptr<TTexture> texture, ERenderTargetMode mode) {
    // Render targets do not nest and cannot start inside a frame, because InDraw covers both
    // cases.
    if (!texture || texture->IsSimple() || InDraw())
        return false;
    bool ok = mDisplay->BeginRenderTarget(texture, mode);
    mData->inDraw = ok;
    mData->inRenderTarget = ok;
    return ok;
}

void TRenderer::EndRenderTarget() {
    // The back end is told only if a target was really begun, so a call after a failed
    // BeginRenderTarget does not reach it.
    if (mData->inRenderTarget)
        mDisplay->EndRenderTarget();
    mData->inDraw = false;
    mData->inRenderTarget = false;
}
