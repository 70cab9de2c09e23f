// The asset cache: identity of live assets, dead weak entries, re-registration, casts.
#include "assets/TAsset.h"
#include "assets/TAssetManager.h"
#include "assets/TAssetMap.h"
#include "assets/TModel.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Exercises a cache that finds assets by name without keeping them alive. Two small asset classes
// show both ways an entry can end: a picture takes its name out of the cache in its destructor, a
// tune leaves a dead entry behind. LoadPicture does the usual look-up, then make and add, and
// gDestroyed counts picture deaths so that a test can tell when the last owner let go. The counter
// is global, so each test that reads it has to start from 0.
int gDestroyed = 0;

// Stands for a texture: it leaves the cache in its destructor.
class TCachedPicture : public TAsset {
public:
    ZV_DECLARE_CLASS()
    explicit TCachedPicture(str name) : mName(name) {}
    ~TCachedPicture() override {
        ++gDestroyed;
        UnregisterAsset(mName);
    }

private:
    str mName;
};

class TCachedTune : public TAsset {
public:
    ZV_DECLARE_CLASS()
};

ZV_IMPLEMENT_CLASS(TCachedPicture, TAsset)
ZV_IMPLEMENT_CLASS(TCachedTune, TAsset)

// The cache pattern every asset class follows in its own get operation.
boost::shared_ptr<TCachedPicture> LoadPicture(TAssetManager& manager, str name) {
    // An entry of another kind fails the cast just as a dead or missing one does, so a new picture
    // is made and takes over the name.
    if (auto cached = GetCast<TCachedPicture>(manager.GetAsset(name)))
        return cached;
    boost::shared_ptr<TCachedPicture> made(new TCachedPicture(name));
    manager.AddAsset(name, made);
    return made;
}

class AssetCache : public testing::Test {
protected:
    void SetUp() override { gDestroyed = 0; }
    TAssetManager mManager;
};

} // namespace

TEST_F(AssetCache, FirstManagerIsTheInstanceUntilItGoes) {
    EXPECT_EQ(TAssetManager::GetInstance(), &mManager);
    {
        // A second manager neither takes over the instance while it lives nor clears it when it
        // goes.
        TAssetManager second;
        EXPECT_EQ(TAssetManager::GetInstance(), &mManager);
    }
    EXPECT_EQ(TAssetManager::GetInstance(), &mManager);
}

TEST_F(AssetCache, SameNameGivesTheSameLiveObject) {
    auto first = LoadPicture(mManager, "images/title.png");
    auto second = LoadPicture(mManager, "images/title.png");
    EXPECT_EQ(first.get(), second.get());
    // The two are first and second; an owning cache would make it 3 and no asset would ever die by
    // itself.
    EXPECT_EQ(first.use_count(), 2);
    auto other = LoadPicture(mManager, "images/other.png");
    EXPECT_NE(first.get(), other.get());
}

TEST_F(AssetCache, NamesAreComparedExactly) {
    auto lower = LoadPicture(mManager, "images/title.png");
    auto upper = LoadPicture(mManager, "images/Title.png");
    EXPECT_NE(lower.get(), upper.get());
}

TEST_F(AssetCache, DeadWeakEntryGivesANewObject) {
    // A tune does not unregister itself: its entry stays, dead.
    {
        boost::shared_ptr<TAsset> tune(new TCachedTune);
        mManager.AddAsset("music/a.ogg", tune);
        EXPECT_EQ(mManager.GetAsset("music/a.ogg").get(), tune.get());
    }
    // The dead tune still counts as an entry, although looking it up gives an empty pointer.
    EXPECT_EQ(mManager.GetEntryCount(), 1u);
    EXPECT_FALSE(mManager.GetAsset("music/a.ogg"));
    boost::shared_ptr<TAsset> fresh(new TCachedTune);
    mManager.AddAsset("music/a.ogg", fresh);
    EXPECT_EQ(mManager.GetAsset("music/a.ogg").get(), fresh.get());
    // A picture leaves the cache when it dies; the next load makes a new one.
    auto first = LoadPicture(mManager, "a.png");
    first.reset();
    EXPECT_EQ(gDestroyed, 1);
    EXPECT_FALSE(mManager.GetAsset("a.png"));
    auto again = LoadPicture(mManager, "a.png");
    EXPECT_EQ(mManager.GetAsset("a.png").get(), again.get());
}

TEST_F(AssetCache, ReRegistrationUnderALiveNameReplacesTheEntry) {
    auto first = LoadPicture(mManager, "x.png");
    boost::shared_ptr<TCachedPicture> second(new TCachedPicture("x.png"));
    mManager.AddAsset("x.png", second);
    EXPECT_EQ(mManager.GetAsset("x.png").get(), second.get());
    // The first lives on for its holder; its death leaves the second's entry.
    EXPECT_EQ(gDestroyed, 0);
    // Its destructor unregisters "x.png", a name that now belongs to second, so removal by name
    // alone would lose a live entry.
    first.reset();
    EXPECT_EQ(gDestroyed, 1);
    EXPECT_EQ(mManager.GetAsset("x.png").get(), second.get());
    second.reset();
    EXPECT_EQ(mManager.GetEntryCount(), 0u);
}

TEST_F(AssetCache, DestroyedAssetRemovesOnlyItsOwnEntry) {
    auto picture = LoadPicture(mManager, "p.png");
    picture.reset();
    EXPECT_EQ(mManager.GetEntryCount(), 0u);
    // An unowned asset never touches an empty entry of its name.
    mManager.GetAsset("q.png");
    { TCachedPicture unowned("q.png"); }
    EXPECT_EQ(mManager.GetEntryCount(), 1u);
}

TEST_F(AssetCache, UnknownNamesAndEmptyPointersLeaveEmptyEntries) {
    EXPECT_FALSE(mManager.GetAsset("never.png"));
    // The failed look-up itself added this entry.
    EXPECT_EQ(mManager.GetEntryCount(), 1u);
    mManager.AddAsset("empty.png", boost::shared_ptr<TAsset>());
    EXPECT_FALSE(mManager.GetAsset("empty.png"));
    EXPECT_EQ(mManager.GetEntryCount(), 2u);
    mManager.RemoveAsset("never.png");
    // Removing a name that has no entry does nothing, so only "empty.png" is left to count.
    mManager.RemoveAsset("not-there.png");
    EXPECT_EQ(mManager.GetEntryCount(), 1u);
}

TEST_F(AssetCache, GetCastChecksTheKindAndSharesOwnership) {
    boost::shared_ptr<TAsset> tune(new TCachedTune);
    mManager.AddAsset("s.ogg", tune);
    EXPECT_FALSE(GetCast<TCachedPicture>(mManager.GetAsset("s.ogg")));
    EXPECT_FALSE(GetCast<TModel>(tune));
    // The cast starts from a raw pointer and still joins the existing ownership: tune and asTune
    // make the count 2. A separate owner would delete the object twice.
    auto asTune = GetCast<TCachedTune>(tune.get());
    ASSERT_TRUE(asTune);
    EXPECT_EQ(tune.use_count(), 2);
    EXPECT_TRUE(GetCast<TAsset>(tune.get()));
    EXPECT_FALSE(GetCast<TCachedTune>(static_cast<TAsset*>(nullptr)));
    EXPECT_FALSE(GetCast<TCachedTune>(boost::shared_ptr<TAsset>()));
}

TEST_F(AssetCache, GetCastOfAnUnownedAssetIsEmpty) {
    // A stack object has no shared owner to join, so the cast gives an empty pointer even though
    // the kind matches.
    TModel model;
    EXPECT_FALSE(GetCast<TModel>(&model));
}

TEST(AssetIdentity, KindsFollowTheHierarchy) {
    boost::shared_ptr<TAsset> model(new TModel);
    EXPECT_TRUE(model->IsKindOf(TModel::ClassId()));
    EXPECT_TRUE(model->IsKindOf(TAsset::ClassId()));
    EXPECT_FALSE(model->IsKindOf(TCachedTune::ClassId()));
    EXPECT_STREQ(model->GetTypeName(), "TModel");
    TCachedTune tune;
    EXPECT_FALSE(tune.IsKindOf(TModel::ClassId()));
    EXPECT_NE(TModel::ClassId(), TAsset::ClassId());
    EXPECT_TRUE(GetCast<TModel>(model));
}

TEST(AssetMap, ReleaseDropsTheReferencesAtOnce) {
    gDestroyed = 0;
    TAssetManager manager;
    TAssetMap map;
    map["a.png"] = LoadPicture(manager, "a.png");
    map["b.png"] = LoadPicture(manager, "b.png");
    // Holds "b.png" through the release, so that only "a.png" loses its last owner and the counter
    // stops at 1.
    auto kept = GetCast<TCachedPicture>(manager.GetAsset("b.png"));
    map.Release();
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(gDestroyed, 1);
    EXPECT_FALSE(manager.GetAsset("a.png"));
    EXPECT_EQ(manager.GetAsset("b.png").get(), kept.get());
}

// A plain TEST, because the fixture's manager would have been the first one made and would still
// be the instance after the inner one is gone.
TEST(AssetMap, AssetsOutlivingTheManagerSkipIt) {
    gDestroyed = 0;
    boost::shared_ptr<TCachedPicture> survivor;
    {
        auto manager = std::make_unique<TAssetManager>();
        survivor = LoadPicture(*manager, "late.png");
    }
    EXPECT_EQ(TAssetManager::GetInstance(), nullptr);
    // The picture's destructor still calls UnregisterAsset here, which has to cope with there
    // being no manager.
    survivor.reset();
    EXPECT_EQ(gDestroyed, 1);
}
