// The sprite layer: made by its script type, it draws its whole tree at its own origin in the order of the sprites' layer numbers.
#include "UiTestSupport.h"
#include "WindowsTestSupport.h"

#include "app/GameWindowTypes.h"
#include "play/TSpriteLayer.h"
#include "render/TTexture.h"
#include "sprite/TSprite.h"
#include "ui/TWindowScript.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the translation of each draw under its own name.
class TNamedTexture : public TTexture {
public:
    // The log is borrowed, so it must outlive every draw of this texture.
    TNamedTexture(std::string name, std::vector<std::string>* log) : mName(std::move(name)), mLog(log) {}
    using TTexture::DrawSprite;
    void DrawSprite(const TDrawSpec& spec) override {
        // Row 2 of the matrix holds the translation. A sprite placed at (5, 6) is logged as
        // "first@5,6", with fractions cut off by the casts.
        mLog->push_back(mName + "@" + std::to_string(int(spec.mMatrix.m[2][0])) + "," +
                        std::to_string(int(spec.mMatrix.m[2][1])));
    }
    unsigned int GetWidth() override { return 8; }
    unsigned int GetHeight() override { return 8; }

private:
    std::string mName;
    std::vector<std::string>* mLog;
};

// Makes a sprite whose layer number comes from the layer's own counter, and leaves the counter at
// that number. The returned pointer lets the test hide the sprite or give it children.
boost::shared_ptr<TSprite> Sprite(TSpriteLayer* layer, const char* name, int number, int x, int y,
                                  std::vector<std::string>* log) {
    layer->mLayerCounter = number;
    boost::shared_ptr<TSprite> sprite =
        TSprite::Create(layer->mLayerCounter, boost::shared_ptr<TTexture>(new TNamedTexture(name, log)));
    sprite->mDrawSpec = TDrawSpec(TVec2(float(x), float(y)));
    layer->AddSprite(sprite);
    return sprite;
}

TEST(SpriteLayer, ScriptsMakeItAndItDrawsEverySpriteInLayerOrderAtItsOrigin) {
    wintest::RunEngine([](TPlatform*, TWindowManager* wm) {
        RegisterGameWindowTypes(wm);
        ASSERT_TRUE(uitest::StartCoroutine(
            wm->GetScript(),
            "function() MakeDialog{ SpriteLayer{ name = 'sprite_layer', x = 40, y = 30, w = 200, h = 100 } } "
            "WaitForMessage() end"));
        TModalWindow* top = wm->GetTopModalWindow();
        ASSERT_NE(top, nullptr);
        TSpriteLayer* layer = ZvCast<TSpriteLayer>(top->GetChildWindow(str("sprite_layer"), -1));
        ASSERT_NE(layer, nullptr);
        // Must be read before the first call of Sprite, which overwrites the counter.
        EXPECT_EQ(layer->mLayerCounter, 0);

        std::vector<std::string> drawn;
        // Added as 2, -1, 1, so neither the order of adding nor its reverse gives the expected
        // list.
        Sprite(layer, "later", 2, 10, 20, &drawn);
        Sprite(layer, "behind", -1, 0, 0, &drawn);
        boost::shared_ptr<TSprite> first = Sprite(layer, "first", 1, 5, 6, &drawn);
        // Hidden under the highest number: if it were drawn, the log would end with a fifth entry.
        Sprite(layer, "", 3, 0, 0, &drawn)->SetVisible(false);
        // A sprite's own children draw with it.
        boost::shared_ptr<TSprite> child =
            TSprite::Create(0, boost::shared_ptr<TTexture>(new TNamedTexture("child", &drawn)));
        // The offset is relative to the parent: (5, 6) plus (1, 1) is logged as 6,7.
        child->mDrawSpec = TDrawSpec(TVec2(1, 1));
        first->AddChild(child);
        layer->Draw();
        // The layer's place at 40,30 does not appear in the numbers. The child comes straight
        // after its parent, although its number 0 is below the parent's 1, so a number orders a
        // sprite only among its siblings.
        EXPECT_EQ(drawn, (std::vector<std::string>{"behind@0,0", "first@5,6", "child@6,7", "later@10,20"}));
    });
}

}  // namespace
