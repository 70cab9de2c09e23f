// TSprite: the sprite tree, draw-spec composition, screen rectangles and the pixel hit test.
#include "sprite/TSprite.h"

#include "render/TRenderer.h"
#include "render/TTexture.h"

#include <algorithm>
#include <cmath>

// Keeps a tree of sprites and draws, measures and hit-tests it. Draw and GetRect combine a
// sprite's spec with its parent's through Compose and hand the result down, so matrix, alpha and
// mirroring build up level by level. HitTest uses both: GetRect to reject distant points, then
// Draw into a tiny shared target. The child methods keep the parent links and the layer order in
// step, and Draw depends on that order to find the negative layers first.
ZV_IMPLEMENT_ROOT_CLASS(TSprite)

namespace {

int gSpriteCount = 0;
// Made by the first hit test that needs it; released when the last sprite
// goes and at renderer shut-down, so never in static destruction.
boost::shared_ptr<TTexture> gPickTarget;

const int32_t kNoRect = 10000000;

bool sByLayer(const boost::shared_ptr<TSprite>& a, const boost::shared_ptr<TSprite>& b) {
    // Compares layers only, so equal layers count as equal and the stable sort leaves them in the
    // order they were added.
    return a->GetLayer() < b->GetLayer();
}

// Truncation toward zero, held within the int range (NaN gives 0).
int32_t sTruncate(float v) {
    // NaN is the one value that differs from itself. It is caught first, as are the limits below,
    // because converting a float that does not fit an int is undefined.
    if (!(v == v))
        return 0;
    // This is the largest float below 2 to the power of 31; the next one no longer fits an int.
    if (v >= 2147483520.0f)
        return INT32_MAX;
    if (v <= -2147483648.0f)
        return INT32_MIN;
    return int32_t(v);
}

}  // namespace

TSprite::TSprite(int layer) : mLayer(layer) {
    ++gSpriteCount;
}

TSprite::~TSprite() {
    // Children held elsewhere outlive this sprite and must not keep a pointer to it. Those owned
    // only here are destroyed now, before this sprite is taken off the count.
    RemoveChildren();
    if (--gSpriteCount == 0)
        gPickTarget.reset();
}

boost::shared_ptr<TSprite> TSprite::Create(int layer, boost::shared_ptr<TTexture> texture) {
    boost::shared_ptr<TSprite> sprite(new TSprite(layer));
    if (texture)
        sprite->SetTexture(texture);
    return sprite;
}

int TSprite::GetSpriteCount() {
    return gSpriteCount;
}

bool TSprite::HasPickTarget() {
    return gPickTarget.get() != nullptr;
}

void TSprite::ReleasePickTarget() {
    gPickTarget.reset();
}

void TSprite::SetTexture(boost::shared_ptr<TTexture> texture) {
    mTexture = texture;
}

void TSprite::SetLayer(int layer) {
    if (layer == mLayer)
        return;
    mLayer = layer;
    if (mParent)
        mParent->ResortSprites();
}

void TSprite::ResortSprites() {
    std::stable_sort(mChildren.begin(), mChildren.end(), sByLayer);
}

void TSprite::AddChild(boost::shared_ptr<TSprite> child) {
    if (!child || child->mParent == this || child.get() == this)
        return;
    // A sprite has one parent at most. The by-value parameter keeps the child alive while its old
    // parent lets go of it.
    if (child->mParent)
        child->mParent->RemoveChild(child);
    mChildren.push_back(child);
    // The child was put at the end, so after the stable sort it comes behind the siblings of its
    // own layer.
    ResortSprites();
    child->mParent = this;
}

bool TSprite::RemoveChild(boost::shared_ptr<TSprite> child) {
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (!child || it == mChildren.end())
        return false;
    child->mParent = nullptr;
    mChildren.erase(it);
    return true;
}

void TSprite::RemoveChildren() {
    // Links are cleared before anything is released, so a child that survives is already free of
    // this parent.
    for (const boost::shared_ptr<TSprite>& child : mChildren)
        child->mParent = nullptr;
    // Taken out first: a child's destructor must not meet a half-cleared list.
    std::vector<boost::shared_ptr<TSprite>> children;
    children.swap(mChildren);
}

TDrawSpec TSprite::Compose(const TDrawSpec& parent) const {
    TDrawSpec spec = mDrawSpec;
    // Points are row vectors multiplied from the left, so the sprite's own matrix applies first
    // and the parent's second.
    spec.mMatrix = mDrawSpec.mMatrix * parent.mMatrix;
    spec.mAlpha = mDrawSpec.mAlpha * parent.mAlpha;
    // Exclusive or: a mirrored sprite under a mirrored parent appears unmirrored. The parent's
    // other flags are not passed on.
    spec.mFlags = mDrawSpec.mFlags ^ (parent.mFlags & (TDrawSpec::kFlipH | TDrawSpec::kFlipV));
    // A blend mode of -1 means take the parent's.
    if (spec.mBlendMode == -1)
        spec.mBlendMode = parent.mBlendMode;
    return spec;
}

void TSprite::Draw(const TDrawSpec& parent, int depth) {
    // Hides the whole subtree, since the children are reached only from here.
    if (!mVisible)
        return;
    TDrawSpec spec = Compose(parent);
    // By index: the list may only be read here, but a bounds check per step
    // keeps a change made by a child's drawing from walking off the end.
    size_t i = 0;
    // Depth 1 reaches the direct children. A negative depth keeps falling and never meets 0, so it
    // sets no limit.
    if (depth != 0) {
        for (; i < mChildren.size() && mChildren[i]->mLayer < 0; ++i) {
            // The local pointer keeps the child alive while it draws, even if it is removed from
            // the list meanwhile.
            boost::shared_ptr<TSprite> child = mChildren[i];
            child->Draw(spec, depth - 1);
        }
    }
    if (mTexture)
        mTexture->DrawSprite(spec);
    if (depth != 0) {
        // Goes on from the index where the first loop stopped, at the first child of layer 0 or
        // higher.
        for (; i < mChildren.size(); ++i) {
            boost::shared_ptr<TSprite> child = mChildren[i];
            child->Draw(spec, depth - 1);
        }
    }
}

TRect TSprite::TextureRect(const TDrawSpec& spec) {
    if (!mTexture)
        return TRect(kNoRect, kNoRect, -kNoRect, -kNoRect);
    float w, h;
    if (spec.mFlags & TDrawSpec::kUseSourceRect) {
        w = float(spec.mSourceRect.right - spec.mSourceRect.left);
        h = float(spec.mSourceRect.bottom - spec.mSourceRect.top);
    } else {
        w = float(mTexture->GetWidth());
        h = float(mTexture->GetHeight());
    }
    // Without an anchor the quad is centred on the origin: a 40 by 20 texture runs from (-20, -10)
    // to (20, 10).
    TVec2 offset = (spec.mFlags & TDrawSpec::kUseAnchor) ? -spec.mAnchor : TVec2(-w / 2, -h / 2);
    TVec2 corners[4] = {offset, offset + TVec2(w, 0), offset + TVec2(0, h), offset + TVec2(w, h)};
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        // All four corners are needed, since under rotation or mirroring any of them can be the
        // outermost.
        TVec2 p = corners[i] * spec.mMatrix;
        if (i == 0 || p.x < minX)
            minX = p.x;
        if (i == 0 || p.y < minY)
            minY = p.y;
        if (i == 0 || p.x > maxX)
            maxX = p.x;
        if (i == 0 || p.y > maxY)
            maxY = p.y;
    }
    return TRect(sTruncate(minX), sTruncate(minY), sTruncate(maxX), sTruncate(maxY));
}

// Visibility plays no part here: hidden children widen the rectangle too.
TRect TSprite::GetRect(const TDrawSpec& parent, int depth) {
    TDrawSpec spec = Compose(parent);
    TRect rect = TextureRect(spec);
    if (depth != 0) {
        for (size_t i = 0; i < mChildren.size(); ++i) {
            boost::shared_ptr<TSprite> child = mChildren[i];
            rect.Union(rect, child->GetRect(spec, depth - 1));
        }
    }
    return rect;
}

bool TSprite::HitTest(const TPoint& point, const TDrawSpec& parent, int threshold, int depth) {
    if (!mTexture || !mVisible)
        return false;
    TRect rect = GetRect(parent, depth);
    // The right and bottom edges are outside the rectangle.
    if (point.x < rect.left || point.y < rect.top || point.x >= rect.right || point.y >= rect.bottom)
        return false;
    if (threshold < 0)
        return true;
    TRenderer* renderer = TRenderer::PeekInstance();
    if (!renderer)
        return false;
    if (!gPickTarget)
        gPickTarget = TTexture::Create(4, 4, true);
    // Held here too: a release at shut-down or by the last sprite cannot pull
    // the target out from under the test.
    boost::shared_ptr<TTexture> target = gPickTarget;
    if (!target || !renderer->BeginRenderTarget(target, TRenderer::kRenderTargetAlphaMask))
        return false;
    // Clears just the pixel that is read back at the end.
    renderer->FillRect(TURect(1, 1, 2, 2), TColor(0, 0, 0, 0), boost::shared_ptr<TTexture>());
    bool began = renderer->Begin2d();
    TDrawSpec moved = parent;
    // Shifts the scene so that the tested point falls on pixel (1, 1): for x = 200 the shift is
    // -199. The 64-bit subtraction cannot overflow even for the lowest int.
    moved.mMatrix.m[2][0] += float(1 - int64_t(point.x));
    moved.mMatrix.m[2][1] += float(1 - int64_t(point.y));
    Draw(moved, depth);
    if (began)
        renderer->End2d();
    renderer->EndRenderTarget();

    TColor32* pixels = nullptr;
    unsigned int pitch = 0;
    if (!target->Lock(&pixels, &pitch) || !pixels)
        return false;
    // One row down and one pixel along is (1, 1). A threshold of 0 accepts every alpha, one above
    // 255 none.
    bool hit = int(pixels[size_t(pitch) + 1].Alpha()) >= threshold;
    target->Unlock();
    return hit;
}
