// TSpriteLayer: the sprite tree's root, its drawing, and its window identity.
#include "play/TSpriteLayer.h"

#include "render/TBegin2d.h"
#include "sprite/TSprite.h"

ZV_IMPLEMENT_WINDOW(TSpriteLayer, TWindow)

TSpriteLayer::TSpriteLayer() : mRoot(TSprite::Create(0)) {}

TSpriteLayer::~TSpriteLayer() = default;

TDrawSpec TSpriteLayer::GetRootSpec() {
    return TDrawSpec(TVec2(0, 0), 1.0f, 1.0f, 0);
}

void TSpriteLayer::Draw() {
    TBegin2d begin;
    mRoot->Draw(GetRootSpec(), -1);
}

void TSpriteLayer::AddSprite(boost::shared_ptr<TSprite> sprite) {
    if (sprite)
        mRoot->AddChild(sprite);
}
