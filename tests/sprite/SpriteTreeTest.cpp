// Sprite trees: layers and draw order, moves between parents, composed specs, rectangles and the pick target's life.
#include "SpriteTestSupport.h"

#include "sprite/TAnimatedSprite.h"

#include <cmath>

using namespace spritetest;

namespace {

// Most tests here build a small tree of sprites whose textures log each draw, draw the root, and
// compare the logged ids or composed specs with the expected ones. The rectangle and hit tests ask
// the sprite directly and need no draw. Only the pick target tests start an engine world,
// headless. The sprite count and the pick target belong to the whole class, so a sprite left alive
// by one test shows up in the next.
typedef boost::shared_ptr<TSprite> TSpriteRef;

std::vector<int> Ids(const std::vector<TRecordingTexture::TCall>& log) {
    std::vector<int> ids;
    for (const auto& call : log)
        ids.push_back(call.mId);
    return ids;
}

// The texture writes through the raw log pointer, so the log has to outlive the last draw of the
// node. Sizes default to 10 by 10, which matters only to rectangles and hit tests.
TSpriteRef Node(int id, int layer, std::vector<TRecordingTexture::TCall>* log, unsigned w = 10, unsigned h = 10) {
    return TSprite::Create(layer, TRecordingTexture::Make(id, w, h, log));
}

// Left and top lie beyond right and bottom, so a union taking the smaller left and the larger
// right yields the other rectangle unchanged.
const TRect kEmpty(10000000, 10000000, -10000000, -10000000);

}  // namespace

TEST(SpriteTree, NegativeLayersDrawBeforeTheParentEqualLayersInInsertionOrder) {
    std::vector<TRecordingTexture::TCall> log;
    TSpriteRef root = Node(0, 0, &log);
    root->AddChild(Node(1, 0, &log));
    root->AddChild(Node(2, -1, &log));
    root->AddChild(Node(3, 0, &log));
    root->AddChild(Node(4, -5, &log));
    root->AddChild(Node(5, 2, &log));
    root->Draw(TDrawSpec(TVec2(0, 0)));
    // Sorted by layer the children are 4 (-5), 2 (-1), 1 and 3 (both 0), 5 (2). The root draws
    // itself after the negative ones, and 1 stays ahead of 3 because it was added first.
    EXPECT_EQ(Ids(log), (std::vector<int>{4, 2, 0, 1, 3, 5}));
}

TEST(SpriteTree, ChangingALayerResortsTheParentAtOnce) {
    std::vector<TRecordingTexture::TCall> log;
    TSpriteRef root = Node(0, 0, &log);
    TSpriteRef a = Node(1, 1, &log), b = Node(2, 2, &log);
    root->AddChild(a);
    root->AddChild(b);
    // Layer 0 puts b ahead of a, which has 1. The child list is read before any draw, so a sort
    // put off until drawing would fail here.
    b->SetLayer(0);
    ASSERT_EQ(root->GetChildren().size(), 2u);
    EXPECT_EQ(root->GetChildren()[0], b);
    a->SetLayer(-1);
    root->Draw(TDrawSpec(TVec2(0, 0)));
    EXPECT_EQ(Ids(log), (std::vector<int>{1, 0, 2}));
}

TEST(SpriteTree, AddingASpriteWithAnotherParentMovesIt) {
    TSpriteRef first = TSprite::Create(), second = TSprite::Create(), child = TSprite::Create();
    first->AddChild(child);
    first->AddChild(child);  // already a child: nothing changes
    EXPECT_EQ(first->GetChildren().size(), 1u);
    // No RemoveChild comes first: AddChild itself has to take the child out of the old parent's
    // list, or two parents would hold it.
    second->AddChild(child);
    EXPECT_TRUE(first->GetChildren().empty());
    ASSERT_EQ(second->GetChildren().size(), 1u);
    EXPECT_EQ(child->GetParent(), second.get());
    EXPECT_FALSE(first->RemoveChild(child));
    EXPECT_TRUE(second->RemoveChild(child));
    EXPECT_EQ(child->GetParent(), nullptr);
}

TEST(SpriteTree, ChildrenHeldElsewhereSurviveTheirParentAsRoots) {
    TSpriteRef child = TSprite::Create();
    // Counted after child is made, so the figure includes it. The unnamed sprite below is held by
    // its parent alone and dies with it, which brings the count back from before + 2 to before.
    int before = TSprite::GetSpriteCount();
    {
        TSpriteRef parent = TSprite::Create();
        parent->AddChild(child);
        parent->AddChild(TSprite::Create());
        EXPECT_EQ(TSprite::GetSpriteCount(), before + 2);
    }
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(TSprite::GetSpriteCount(), before);
    TSpriteRef other = TSprite::Create();
    other->AddChild(child);
    other->RemoveChildren();
    EXPECT_EQ(child->GetParent(), nullptr);
}

TEST(SpriteTree, ComposedSpecsCombineMatricesAlphaMirrorsAndBlendModes) {
    std::vector<TRecordingTexture::TCall> log;
    TSpriteRef root = Node(0, 0, &log), child = Node(1, 0, &log);
    root->AddChild(child);
    root->mDrawSpec.mMatrix.m[0][0] = 2;  // scaled by 2 on x
    // Row 2 of the matrix holds the translation: [2][0] is x and [2][1] is y.
    root->mDrawSpec.mMatrix.m[2][0] = 100;
    root->mDrawSpec.mAlpha = 0.5f;
    root->mDrawSpec.mFlags = TDrawSpec::kFlipH | TDrawSpec::kUseAnchor;
    root->mDrawSpec.mBlendMode = 2;
    child->mDrawSpec.mMatrix.m[2][0] = 10;
    child->mDrawSpec.mAlpha = 0.5f;
    child->mDrawSpec.mFlags = TDrawSpec::kFlipH | TDrawSpec::kFlipV;
    TDrawSpec parent(TVec2(0, 50));
    parent.mFlags = TDrawSpec::kFlipV | TDrawSpec::kUseSourceRect;
    root->Draw(parent);
    ASSERT_EQ(log.size(), 2u);
    const TDrawSpec& r = log[0].mSpec;
    const TDrawSpec& c = log[1].mSpec;
    EXPECT_FLOAT_EQ(r.mMatrix.m[2][0], 100);
    EXPECT_FLOAT_EQ(r.mMatrix.m[2][1], 50);
    // The child's own translation goes through the parent's scale: applied first.
    EXPECT_FLOAT_EQ(c.mMatrix.m[2][0], 120);
    // Alphas multiply: 0.5 of the root times 0.5 of the child.
    EXPECT_FLOAT_EQ(c.mAlpha, 0.25f);
    // Mirror flags combine down the tree; anchor and source-rect flags stay own.
    EXPECT_EQ(r.mFlags, uint32_t(TDrawSpec::kFlipH | TDrawSpec::kFlipV | TDrawSpec::kUseAnchor));
    // The root passes down both mirrors, its own horizontal one and the vertical one from the
    // caller. The child sets both again, and each pair cancels.
    EXPECT_EQ(c.mFlags, 0u);  // mirrored twice both ways: drawn unmirrored
    // The child sets no blend mode of its own and takes the root's 2.
    EXPECT_EQ(c.mBlendMode, 2);
}

TEST(SpriteTree, InvisibleSpritesDrawNothingNorTheirChildrenAndDepthZeroDrawsOnlyTheTexture) {
    std::vector<TRecordingTexture::TCall> log;
    TSpriteRef root = Node(0, 0, &log), child = Node(1, 0, &log), grandchild = Node(2, -1, &log);
    root->AddChild(child);
    child->AddChild(grandchild);
    // Depth counts the levels of children still drawn: 0 stops at the root, 1 reaches the child
    // but not the grandchild.
    root->Draw(TDrawSpec(TVec2(0, 0)), 0);
    EXPECT_EQ(Ids(log), (std::vector<int>{0}));
    log.clear();
    root->Draw(TDrawSpec(TVec2(0, 0)), 1);
    EXPECT_EQ(Ids(log), (std::vector<int>{0, 1}));
    log.clear();
    child->SetVisible(false);
    // The grandchild is itself visible and on a negative layer, yet it goes with its hidden
    // parent.
    root->Draw(TDrawSpec(TVec2(0, 0)));
    EXPECT_EQ(Ids(log), (std::vector<int>{0}));
}

TEST(SpriteTree, RectanglesAreCentredOrAnchoredAndJoinChildrenAsFarAsDepthReaches) {
    std::vector<TRecordingTexture::TCall> log;
    TSpriteRef root = Node(0, 0, &log, 20, 10);
    root->mDrawSpec.mMatrix.m[2][0] = 100;
    root->mDrawSpec.mMatrix.m[2][1] = 100;
    TDrawSpec origin(TVec2(0, 0));
    // Without an anchor the 20 by 10 image is centred on (100, 100): 10 to each side, 5 up and
    // down.
    EXPECT_EQ(root->GetRect(origin), TRect(90, 95, 110, 105));

    TSpriteRef child = Node(1, 0, &log, 4, 4);
    child->mDrawSpec.mFlags = TDrawSpec::kUseAnchor;
    child->mDrawSpec.mAnchor = TVec2(0, 0);
    child->mDrawSpec.mMatrix.m[2][0] = 30;
    root->AddChild(child);
    // Anchored at its top left corner, the child starts at x 100 + 30 = 130 and ends at 134, so
    // only the right edge of the union grows.
    EXPECT_EQ(root->GetRect(origin), TRect(90, 95, 134, 105));
    EXPECT_EQ(root->GetRect(origin, 0), TRect(90, 95, 110, 105));

    child->mDrawSpec.mFlags = TDrawSpec::kUseAnchor | TDrawSpec::kUseSourceRect;
    child->mDrawSpec.mSourceRect = TRect(0, 0, 8, 2);
    // The 8 by 2 source rectangle replaces the texture's 4 by 4 size.
    EXPECT_EQ(child->GetRect(root->mDrawSpec), TRect(130, 100, 138, 102));

    // A turned sprite: the box of its four corners.
    TSpriteRef turned = Node(2, 0, &log, 20, 10);
    // A quarter turn swaps the sides, so 20 by 10 reaches 5 sideways and 10 up and down. The
    // tolerance of 1 takes up rounding, as the float angle is not exact.
    turned->mDrawSpec.mMatrix.Rotate(float(M_PI / 2));
    TRect r = turned->GetRect(origin);
    EXPECT_NEAR(r.left, -5, 1);
    EXPECT_NEAR(r.right, 5, 1);
    EXPECT_NEAR(r.top, -10, 1);
    EXPECT_NEAR(r.bottom, 10, 1);
}

TEST(SpriteTree, ASpriteWithoutTextureOrChildrenHasTheReversedRectangleAndIsNeverHit) {
    TSpriteRef bare = TSprite::Create();
    // The offset of (5, 5) must not shift the reversed rectangle.
    EXPECT_EQ(bare->GetRect(TDrawSpec(TVec2(5, 5))), kEmpty);
    EXPECT_FALSE(bare->HitTest(TPoint(5, 5), TDrawSpec(TVec2(0, 0)), -1));
    // A child's rectangle replaces the reversed one in the union.
    std::vector<TRecordingTexture::TCall> log;
    bare->AddChild(Node(1, 0, &log, 2, 2));
    EXPECT_EQ(bare->GetRect(TDrawSpec(TVec2(5, 5))), TRect(4, 4, 6, 6));
}

TEST(SpriteTree, RectangleOnlyHitTestsUseInclusiveLeftTopAndExclusiveRightBottom) {
    std::vector<TRecordingTexture::TCall> log;
    TSpriteRef s = Node(0, 0, &log, 10, 10);
    s->mDrawSpec.mMatrix.m[2][0] = 15;
    s->mDrawSpec.mMatrix.m[2][1] = 15;
    TDrawSpec origin(TVec2(0, 0));
    // The sprite covers 10 to 20 on both axes, so 19 is the last coordinate that hits and 20 the
    // first that misses.
    struct {
        TPoint p;
        bool hit;
    } cases[] = {{{10, 10}, true}, {{19, 19}, true}, {{20, 15}, false}, {{15, 20}, false}, {{9, 15}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(s->HitTest(c.p, origin, -1), c.hit);
    }
    s->SetVisible(false);
    EXPECT_FALSE(s->HitTest(TPoint(15, 15), origin, -1));
}

TEST(SpriteTree, ClassIdentityAndCasts) {
    TSpriteRef plain = TSprite::Create();
    TSpriteRef animated = TAnimatedSprite::Create();
    EXPECT_STREQ(plain->GetTypeName(), "TSprite");
    EXPECT_STREQ(animated->GetTypeName(), "TAnimatedSprite");
    EXPECT_TRUE(animated->IsKindOf(TSprite::ClassId()));
    EXPECT_FALSE(plain->IsKindOf(TAnimatedSprite::ClassId()));
    EXPECT_FALSE(plain->GetCast<TAnimatedSprite>());
    EXPECT_EQ(animated->GetCast<TAnimatedSprite>().get(), animated.get());
    // The static form accepts an empty reference and gives an empty one back.
    EXPECT_FALSE(TSprite::GetCast<TAnimatedSprite>(TSpriteRef()));
}

TEST(SpriteTree, TheLastSpriteReleasesThePickTarget) {
    // Headless: the target is made (a memory surface), the render target is
    // refused, and the test answers false without drawing.
    World world;
    ASSERT_TRUE(world.Start(false));
    // The target goes when the count falls to zero, so a sprite left over from elsewhere would
    // keep it and spoil the last check.
    ASSERT_EQ(TSprite::GetSpriteCount(), 0);
    std::vector<TRecordingTexture::TCall> log;
    {
        TSpriteRef s = Node(0, 0, &log, 10, 10);
        EXPECT_FALSE(s->HitTest(TPoint(0, 0), TDrawSpec(TVec2(0, 0)), 1));
        EXPECT_TRUE(log.empty());
        EXPECT_TRUE(TSprite::HasPickTarget());
    }
    EXPECT_FALSE(TSprite::HasPickTarget());
}

TEST(SpriteTree, RendererShutDownReleasesThePickTargetWhileSpritesLive) {
    // Declared first, the world is destroyed after the sprite. Its destructor calls Stop again
    // after the explicit call below, so Stop has to bear being called twice.
    World world;
    ASSERT_TRUE(world.Start(false));
    std::vector<TRecordingTexture::TCall> log;
    TSpriteRef s = Node(0, 0, &log, 10, 10);
    // The answer does not matter; the call is there to make the pick target.
    s->HitTest(TPoint(0, 0), TDrawSpec(TVec2(0, 0)), 1);
    ASSERT_TRUE(TSprite::HasPickTarget());
    world.Stop();  // the facade shuts the renderer down before the host
    EXPECT_FALSE(TSprite::HasPickTarget());
}
