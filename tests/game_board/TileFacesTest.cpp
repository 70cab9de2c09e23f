// Tile faces: paths and image names in the catalogue's order, file names and face textures.
#include "HeadlessEngine.h"
#include "board/Suit.h"
#include "board/TTile.h"
#include "render/TTexture.h"

#include <gtest/gtest.h>

using zvtest::RunHeadlessEngine;

TEST(TilePath, FollowsTheCatalogueOrderAndRefusesFacesOutsideIt) {
    struct Case {
        int suit, index;
        const char* path;
        const char* name;
    } cases[] = {
        {0, 0, "unclejarvo/unclejarvo", "unclejarvo"},
        {0, 7, "unclejarvo/unclejarvo", "unclejarvo"},  // the gift tile has one face for every index
        {1, 0, "common/baseball/baseball1", "baseball1"},
        {4, 3, "common/book/book6", "book6"},
        {4, 4, "", ""},
        {4, -1, "", ""},
        {10, 1, "common/coin/coin6", "coin6"},  // the table's order, not the numbers'
        {14, 0, "common/framedart/map1", "map1"},
        {46, 11, "common/monthteacup/tcup12", "tcup12"},
        {77, 0, "common/cup/cup1", "cup1"},
        {79, 0, "treasure/book/book1", "book1"},
        {83, 7, "treasure/chair/chair14", "chair14"},
        {121, 0, "treasure/jewelry/ingot1", "ingot1"},
        {127, 1, "treasure/pocketwatch/watch5", "watch5"},
        {129, 0, "treasure/lock/lock1", "lock1"},
        {129, 1, "", ""},
        {130, 0, "", ""},
        {-1, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.suit << ", " << c.index << ")");
        EXPECT_STREQ(TTile::GetTilePath(c.suit, c.index).c_str(), c.path);
        EXPECT_STREQ(TTile::GetTileName(c.suit, c.index).c_str(), c.name);
        std::string file = *c.path ? std::string("tiles/") + c.path : std::string();
        EXPECT_EQ(TTile::FormatFileName(c.suit, c.index).c_str(), file);
    }
}

TEST(TileBodies, EachBodyHasOneSpellingBelowTheTileFolder) {
    // One spelling per body keeps one texture per picture in the cache.
    for (const char* body : {TTile::mTileOffName, TTile::mTileOnName, TTile::mTileHintName,
                             TTile::mTileAntiqueName, TTile::mTileAntiqueOnName, TTile::mTileAntiqueHintName,
                             TTile::mTileJarvoName, TTile::mTileJarvoOnName, TTile::mTileJarvoHintName,
                             TTile::mTileMediumName, TTile::mTileMediumAntiqueName}) {
        std::string name(body);
        EXPECT_EQ(name.rfind("blank/", 0), 0u) << name;
        EXPECT_EQ(name.find('.'), std::string::npos) << name;
    }
    EXPECT_STREQ(TTile::mTileFolder, "tiles");
}

TEST(TileFace, FaceOutsideTheCatalogueLoadsNothing) {
    // A picture stands under the name an empty path would make: a face
    // outside the catalogue must not reach it.
    std::string png = zvtest::ReadFile(std::string(ZV_BUILD_DIR) + "/assets/tiles/common/framedart/map1_md.png");
    ASSERT_FALSE(png.empty()) << "the built tile art is missing";
    RunHeadlessEngine({{"tiles/_md.png", png}, {"tiles/common/framedart/map1_md.png", png}}, [](TPlatform*) {
        ASSERT_TRUE(TTexture::Get("tiles/_md", 0));
        EXPECT_FALSE(TTile::GetTileFace(130, 0));
        EXPECT_FALSE(TTile::GetTileFace(-1, 0));
        EXPECT_FALSE(TTile::GetTileFace(14, 12));
        boost::shared_ptr<TTexture> face = TTile::GetTileFace(14, 0);
        ASSERT_TRUE(face);
        EXPECT_EQ(face, TTexture::Get("tiles/common/framedart/map1_md", 0));
        // A face whose picture is missing gives an empty texture.
        EXPECT_FALSE(TTile::GetTileFace(14, 1));
    });
}
