// TSprite: a node of a tree of textured quads, drawn, measured and hit-tested through composed draw specs.
#pragma once
#include "core/ClassId.h"
#include "core/Math.h"
#include "render/TDrawSpec.h"

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

#include <vector>

class TTexture;

// Always owned through boost::shared_ptr (made by Create). A sprite owns its
// children; the parent link is a plain pointer that removing or destroying
// the parent clears. Children are kept sorted by layer, stable; negative
// layers draw behind the parent's own texture. Main thread only.
class TSprite : public boost::enable_shared_from_this<TSprite> {
public:
    ZV_DECLARE_CLASS()

    virtual ~TSprite();
    TSprite(const TSprite&) = delete;
    TSprite& operator=(const TSprite&) = delete;

    static boost::shared_ptr<TSprite> Create(int layer = 0, boost::shared_ptr<TTexture> texture = boost::shared_ptr<TTexture>());

    // Draws the texture between the children of negative and of non-negative
    // layers. Depth 0 draws the texture only; a negative depth the whole tree.
    virtual void Draw(const TDrawSpec& parent, int depth = -1);
    virtual bool RemoveChild(boost::shared_ptr<TSprite> child);
    // The screen rectangle of the texture and, as far as depth reaches, the
    // children; (10000000, 10000000, -10000000, -10000000) when empty.
    virtual TRect GetRect(const TDrawSpec& parent, int depth = -1);
    virtual void SetTexture(boost::shared_ptr<TTexture> texture);
    virtual void ResortSprites();

    void SetVisible(bool visible) { mVisible = visible; }
    bool IsVisible() const { return mVisible; }
    void SetLayer(int layer);
    int GetLayer() const { return mLayer; }
    boost::shared_ptr<TTexture> GetTexture() const { return mTexture; }
    TSprite* GetParent() const { return mParent; }

    void AddChild(boost::shared_ptr<TSprite> child);
    void RemoveChildren();
    const std::vector<boost::shared_ptr<TSprite>>& GetChildren() const { return mChildren; }

    // Pixel-exact: the tree drawn as far as depth reaches into a shared 4 by 4
    // target, and the alpha (0..255) under the point compared with threshold.
    // A negative threshold tests the rectangle only. Outside frame drawing:
    // a refused render target answers false.
    bool HitTest(const TPoint& point, const TDrawSpec& parent, int threshold, int depth = -1);

    // The sprite as a T, or empty when it is not of that kind.
    template <typename T>
    boost::shared_ptr<T> GetCast()
    {
        if (!IsKindOf(T::ClassId()))
            return boost::shared_ptr<T>();
        return boost::static_pointer_cast<T>(weak_from_this().lock());
    }
    template <typename T>
    static boost::shared_ptr<T> GetCast(const boost::shared_ptr<TSprite>& sprite)
    {
        return sprite ? sprite->GetCast<T>() : boost::shared_ptr<T>();
    }

    // The sprite's own spec: translation, alpha, flags... written directly.
    TDrawSpec mDrawSpec;

    // Live sprites, and the hit test's shared target. The renderer releases
    // the target at its shut-down, while the drawing context still exists.
    static int GetSpriteCount();
    static bool HasPickTarget();
    static void ReleasePickTarget();

protected:
    explicit TSprite(int layer);
    // The draw spec of this sprite under parent: matrices, alpha, mirror flags and
    // blend mode combined; anchor, colour and source rectangle its own.
    TDrawSpec Compose(const TDrawSpec& parent) const;
    // The rectangle of the composed spec's texture quad (GetRect without the
    // children).
    TRect TextureRect(const TDrawSpec& composed);

    TSprite* mParent = nullptr;
    bool mVisible = true;
    int mLayer = 0;
    boost::shared_ptr<TTexture> mTexture;
    std::vector<boost::shared_ptr<TSprite>> mChildren;
};
