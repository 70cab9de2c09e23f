// TSpriteLayer: a window that holds a tree of sprites and draws it, for the screens' animated and decorative sprites.
#pragma once
#include "render/TDrawSpec.h"
#include "windows/TWindow.h"

#include <boost/shared_ptr.hpp>

class TSprite;

class TSpriteLayer;
ZV_DECLARE_FACTORY(TSpriteLayer, TWindow)

// Script type "SpriteLayer"; a screen finds it by its window name. Sprites
// draw in the order of their layer numbers: a screen raises the counter
// before it makes each sprite and gives the sprite the new value, so later
// sprites draw on top. The layer adds nothing to hit testing: screens test
// their sprites themselves (TSprite::HitTest with GetRootSpec()). Main
// thread only.
class TSpriteLayer : public TWindow {
public:
    TSpriteLayer();
    ZV_DECLARE_CLASS()
    // Releases the root, and with it every sprite nothing else holds.
    ~TSpriteLayer() override;
    // The whole tree in one 2D pass, at the window's origin.
    void Draw() override;

    // The sprite draws with the layer from now on.
    void AddSprite(boost::shared_ptr<TSprite> sprite);
    boost::shared_ptr<TSprite> GetRoot() const { return mRoot; }
    // The spec the root draws with: the window's origin, alpha 1, scale 1.
    static TDrawSpec GetRootSpec();

    // The counter of sprite layer numbers, 0 at first.
    int mLayerCounter = 0;

private:
    boost::shared_ptr<TSprite> mRoot;
};
