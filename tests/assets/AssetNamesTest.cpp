// Checks that every tile face, tile body, sound, music track and layout the game names exists in the built assets.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string kAssets = std::string(ZV_BUILD_DIR) + "/assets/";
const std::string kReview = std::string(ZV_BUILD_DIR) + "/assets-review/";

struct FaceName {
  int suit;
  const char* path;  // below "tiles/"
};

// The face catalogue: suit, then image folder and name, in index order.
const FaceName kFaces[] = {
    {0, "unclejarvo/unclejarvo"},
    {1, "common/baseball/baseball1"},
    {2, "common/basket/basket1"},
    {2, "common/basket/basket2"},
    {2, "common/basket/basket3"},
    {3, "common/bell/bell2"},
    {4, "common/book/book2"},
    {4, "common/book/book3"},
    {4, "common/book/book4"},
    {4, "common/book/book6"},
    {5, "common/camera/camera1"},
    {5, "common/camera/camera4"},
    {5, "common/camera/projector2"},
    {6, "common/candlestick/candlestick1"},
    {6, "common/candlestick/candlestick3"},
    {6, "common/candlestick/candlestick5"},
    {7, "common/toycar/car2"},
    {7, "common/toycar/car3"},
    {7, "common/toycar/car4"},
    {8, "common/chair/chair2"},
    {8, "common/chair/chair5"},
    {8, "common/chair/chair8"},
    {8, "common/chair/chair10"},
    {8, "common/chair/chair11"},
    {8, "common/chair/chair13"},
    {9, "common/clock/clock1"},
    {9, "common/clock/clock5"},
    {9, "common/clock/clock6"},
    {9, "common/clock/clock7"},
    {9, "common/clock/clock8"},
    {10, "common/coin/coin2"},
    {10, "common/coin/coin6"},
    {10, "common/coin/coin4"},
    {10, "common/coin/coin5"},
    {11, "common/decoy/decoy2"},
    {12, "common/doll/doll1"},
    {12, "common/doll/doll3"},
    {12, "common/doll/doll5"},
    {12, "common/doll/doll7"},
    {12, "common/doll/doll8"},
    {13, "common/earrings/earrings3"},
    {13, "common/earrings/earrings4"},
    {14, "common/framedart/map1"},
    {14, "common/framedart/map2"},
    {14, "common/framedart/art2"},
    {14, "common/framedart/art3"},
    {14, "common/framedart/art5"},
    {14, "common/framedart/art6"},
    {14, "common/framedart/art7"},
    {14, "common/framedart/art8"},
    {14, "common/framedart/art10"},
    {14, "common/framedart/art11"},
    {14, "common/framedart/art13"},
    {14, "common/framedart/art14"},
    {15, "common/glassware/glass1"},
    {15, "common/glassware/glass2"},
    {15, "common/glassware/glass3"},
    {16, "common/glassbottle/bottle1"},
    {16, "common/glassbottle/bottle2"},
    {16, "common/glassbottle/bottle3"},
    {16, "common/glassbottle/bottle4"},
    {16, "common/glassbottle/bottle5"},
    {16, "common/glassbottle/bottle6"},
    {17, "common/handbag/purse1"},
    {17, "common/handbag/purse3"},
    {17, "common/handbag/purse5"},
    {18, "common/horn/horn2"},
    {18, "common/horn/horn3"},
    {19, "common/iron/iron1"},
    {19, "common/iron/iron2"},
    {20, "common/jewelrybox/box1"},
    {20, "common/jewelrybox/box2"},
    {20, "common/jewelrybox/box3"},
    {20, "common/jewelrybox/box4"},
    {20, "common/jewelrybox/box5"},
    {21, "common/lamp/lamp2"},
    {21, "common/lamp/lamp4"},
    {21, "common/lamp/lamp5"},
    {21, "common/lamp/lamp6"},
    {21, "common/lamp/lamp7"},
    {21, "common/lamp/lamp8"},
    {21, "common/lamp/lamp10"},
    {22, "common/lense/opera1"},
    {22, "common/lense/binocular1"},
    {23, "common/luggage/case2"},
    {23, "common/luggage/case3"},
    {23, "common/luggage/case4"},
    {23, "common/luggage/case5"},
    {24, "common/majolica/majolica1"},
    {24, "common/majolica/majolica2"},
    {24, "common/majolica/majolica3"},
    {25, "common/mask/mask1"},
    {25, "common/mask/mask2"},
    {25, "common/mask/mask3"},
    {26, "common/music/music3"},
    {27, "common/notion/thimble1"},
    {27, "common/notion/sewing1"},
    {27, "common/notion/dummy1"},
    {27, "common/notion/sampler1"},
    {28, "common/furniture/furniture3"},
    {28, "common/furniture/furniture4"},
    {28, "common/furniture/furniture6"},
    {28, "common/furniture/furniture7"},
    {29, "common/musicalinstrument/piano1"},
    {29, "common/musicalinstrument/strings1"},
    {29, "common/musicalinstrument/kazoo1"},
    {29, "common/musicalinstrument/violin2"},
    {29, "common/musicalinstrument/violin4"},
    {29, "common/musicalinstrument/guitar2"},
    {30, "common/jewelry/ankh1"},
    {30, "common/jewelry/lipstickcase1"},
    {31, "common/sculpture/figure1"},
    {31, "common/sculpture/figure3"},
    {31, "common/sculpture/figure4"},
    {31, "common/sculpture/figure5"},
    {32, "common/toy/trike1"},
    {32, "common/toy/football1"},
    {32, "common/toy/racquet1"},
    {32, "common/toy/tandem1"},
    {32, "common/toy/rockinghorse1"},
    {32, "common/toy/rockinghorse2"},
    {33, "common/pinnable/brooch1"},
    {33, "common/pinnable/sovietpin1"},
    {33, "common/pinnable/cameobrooch2"},
    {34, "common/pipe/pipe1"},
    {34, "common/pipe/pipe2"},
    {34, "common/pipe/pipe4"},
    {34, "common/pipe/pipe5"},
    {35, "common/plane/plane2"},
    {35, "common/plane/plane3"},
    {36, "common/pocketwatch/watch1"},
    {36, "common/pocketwatch/watch3"},
    {36, "common/pocketwatch/watch4"},
    {36, "common/pocketwatch/watch6"},
    {37, "common/radio/radio1"},
    {37, "common/radio/radio3"},
    {38, "common/record/recordplayer2"},
    {38, "common/record/recordplayer3"},
    {38, "common/record/record1"},
    {39, "common/ring/ring1"},
    {39, "common/ring/ring2"},
    {39, "common/ring/cameoring1"},
    {40, "common/rug/rug2"},
    {40, "common/rug/rug5"},
    {40, "common/rug/rug6"},
    {41, "common/scale/scale1"},
    {41, "common/scale/scale2"},
    {41, "common/scale/scale3"},
    {42, "common/stamp/stamp4"},
    {42, "common/stamp/stamp5"},
    {42, "common/stamp/stamp7"},
    {42, "common/stamp/stamp8"},
    {43, "common/tableware/spoon1"},
    {43, "common/tableware/blankplate1"},
    {43, "common/tableware/spoon2"},
    {43, "common/tableware/rollingpin1"},
    {44, "common/teapot/teapot2"},
    {44, "common/teapot/teapot4"},
    {44, "common/teapot/teapot5"},
    {44, "common/teapot/teapot6"},
    {44, "common/teapot/teapot7"},
    {44, "common/teapot/teapot10"},
    {44, "common/teapot/teapot13"},
    {45, "common/teacup/teacup1"},
    {45, "common/teacup/teacup2"},
    {45, "common/teacup/teacup3"},
    {46, "common/monthteacup/tcup1"},
    {46, "common/monthteacup/tcup2"},
    {46, "common/monthteacup/tcup3"},
    {46, "common/monthteacup/tcup4"},
    {46, "common/monthteacup/tcup5"},
    {46, "common/monthteacup/tcup6"},
    {46, "common/monthteacup/tcup7"},
    {46, "common/monthteacup/tcup8"},
    {46, "common/monthteacup/tcup9"},
    {46, "common/monthteacup/tcup10"},
    {46, "common/monthteacup/tcup11"},
    {46, "common/monthteacup/tcup12"},
    {47, "common/teddybear/teddy2"},
    {47, "common/teddybear/teddy5"},
    {48, "common/telephone/telephone1"},
    {48, "common/telephone/telephone4"},
    {48, "common/telephone/telephone5"},
    {48, "common/telephone/telephone6"},
    {49, "common/tool/woodplane1"},
    {49, "common/tool/oilcan1"},
    {49, "common/tool/oilcan2"},
    {49, "common/tool/torch1"},
    {49, "common/tool/drill1"},
    {49, "common/tool/gascan1"},
    {49, "common/tool/micrometer1"},
    {49, "common/tool/woodplane2"},
    {50, "common/toysoldier/soldier1"},
    {50, "common/toysoldier/soldier3"},
    {50, "common/toysoldier/soldier4"},
    {50, "common/toysoldier/soldier5"},
    {51, "common/toytrain/train2"},
    {51, "common/toytrain/train3"},
    {51, "common/toytrain/train5"},
    {52, "common/typewriter/typewriter1"},
    {52, "common/typewriter/typewriter2"},
    {53, "common/vessel/vessel2"},
    {53, "common/vessel/vessel4"},
    {53, "common/vessel/vessel6"},
    {53, "common/vessel/vessel7"},
    {53, "common/vessel/vessel8"},
    {53, "common/vessel/vessel9"},
    {53, "common/vessel/vessel11"},
    {54, "common/blender/blender1"},
    {55, "common/grinder/grinder1"},
    {56, "common/pail/pail1"},
    {57, "common/scissor/scissors1"},
    {58, "common/canteen/canteen1"},
    {59, "common/syringe/syringe1"},
    {60, "common/license/license1"},
    {61, "common/ashtray/ashtray1"},
    {62, "common/stamper1/stamper1"},
    {63, "common/stamper2/stamper2"},
    {64, "common/zebra/zebra1"},
    {65, "common/cage/cage1"},
    {66, "common/church/church1"},
    {67, "common/incense/incense1"},
    {68, "common/stein/stein1"},
    {69, "common/steth/steth1"},
    {70, "common/seal/seal1"},
    {71, "common/globe/globe1"},
    {72, "common/morse/morse1"},
    {73, "common/comp/comp1"},
    {74, "common/fan/fan1"},
    {75, "common/television/tv1"},
    {76, "common/plate/plate1"},
    {77, "common/cup/cup1"},
    {78, "treasure/baseball/baseball2"},
    {79, "treasure/book/book1"},
    {79, "treasure/book/book5"},
    {80, "treasure/camera/projector1"},
    {80, "treasure/camera/camera2"},
    {80, "treasure/camera/camera3"},
    {81, "treasure/candlestick/candlestick2"},
    {81, "treasure/candlestick/candlestick4"},
    {82, "treasure/toycar/car1"},
    {83, "treasure/chair/chair1"},
    {83, "treasure/chair/chair3"},
    {83, "treasure/chair/chair4"},
    {83, "treasure/chair/chair6"},
    {83, "treasure/chair/chair7"},
    {83, "treasure/chair/chair9"},
    {83, "treasure/chair/chair12"},
    {83, "treasure/chair/chair14"},
    {84, "treasure/coin/coin1"},
    {84, "treasure/coin/coin3"},
    {85, "treasure/decoy/decoy1"},
    {86, "treasure/doll/doll2"},
    {86, "treasure/doll/doll4"},
    {86, "treasure/doll/doll6"},
    {86, "treasure/doll/doll9"},
    {87, "treasure/earrings/earrings1"},
    {87, "treasure/earrings/earrings2"},
    {88, "treasure/framedart/art1"},
    {88, "treasure/framedart/art4"},
    {88, "treasure/framedart/art9"},
    {88, "treasure/framedart/art12"},
    {89, "treasure/guitar/guitar1"},
    {89, "treasure/guitar/guitar3"},
    {90, "treasure/handbag/purse2"},
    {90, "treasure/handbag/purse4"},
    {91, "treasure/lamp/lamp1"},
    {91, "treasure/lamp/lamp3"},
    {91, "treasure/lamp/lamp9"},
    {92, "treasure/lense/microscope1"},
    {92, "treasure/lense/theodolite1"},
    {92, "treasure/lense/opera2"},
    {93, "treasure/luggage/case1"},
    {93, "treasure/luggage/case6"},
    {94, "treasure/mask/mask4"},
    {95, "treasure/music/music1"},
    {95, "treasure/music/music2"},
    {96, "treasure/furniture/furniture1"},
    {96, "treasure/furniture/furniture2"},
    {96, "treasure/furniture/furniture5"},
    {97, "treasure/musicalinstrument/accord1"},
    {97, "treasure/musicalinstrument/lute1"},
    {98, "treasure/sculpture/figure2"},
    {98, "treasure/sculpture/figure6"},
    {99, "treasure/toy/sled1"},
    {100, "treasure/pinnable/rubybrooch1"},
    {100, "treasure/pinnable/ivorybrooch1"},
    {100, "treasure/pinnable/cameobrooch3"},
    {100, "treasure/pinnable/rubybrooch2"},
    {100, "treasure/pinnable/cameobrooch1"},
    {101, "treasure/pipe/pipe3"},
    {101, "treasure/pipe/pipe6"},
    {101, "treasure/pipe/pipe7"},
    {102, "treasure/plane/plane1"},
    {103, "treasure/record/recordplayer1"},
    {103, "treasure/record/record2"},
    {104, "treasure/ring/ring3"},
    {104, "treasure/ring/ring4"},
    {105, "treasure/rug/rug1"},
    {105, "treasure/rug/rug3"},
    {105, "treasure/rug/rug4"},
    {106, "treasure/stamp/stamp1"},
    {106, "treasure/stamp/stamp2"},
    {106, "treasure/stamp/stamp3"},
    {106, "treasure/stamp/stamp9"},
    {106, "treasure/stamp/stamp10"},
    {106, "treasure/stamp/stamp6"},
    {107, "treasure/tableware/fork1"},
    {108, "treasure/teapot/teapot1"},
    {108, "treasure/teapot/teapot3"},
    {108, "treasure/teapot/teapot8"},
    {108, "treasure/teapot/teapot9"},
    {108, "treasure/teapot/teapot11"},
    {108, "treasure/teapot/teapot12"},
    {109, "treasure/teddybear/teddy1"},
    {109, "treasure/teddybear/teddy3"},
    {109, "treasure/teddybear/teddy4"},
    {110, "treasure/telephone/telephone2"},
    {110, "treasure/telephone/telephone3"},
    {111, "treasure/toysoldier/soldier2"},
    {112, "treasure/toytrain/train1"},
    {112, "treasure/toytrain/train4"},
    {113, "treasure/vessel/vessel1"},
    {113, "treasure/vessel/vessel3"},
    {113, "treasure/vessel/vessel5"},
    {113, "treasure/vessel/vessel10"},
    {114, "treasure/violin/violin1"},
    {114, "treasure/violin/violin3"},
    {115, "treasure/hat/hat1"},
    {116, "treasure/divinghelmet/divinghelmet1"},
    {117, "treasure/helmet/helmet1"},
    {118, "treasure/scroll/scroll1"},
    {119, "treasure/bell/bell1"},
    {120, "treasure/horn/horn1"},
    {121, "treasure/jewelry/ingot1"},
    {122, "treasure/radio/radio2"},
    {123, "treasure/spitoon/spitoon1"},
    {124, "treasure/weight/weight1"},
    {125, "treasure/inkwell/inkwell1"},
    {126, "treasure/register/register1"},
    {127, "treasure/pocketwatch/watch2"},
    {127, "treasure/pocketwatch/watch5"},
    {128, "treasure/clock/clock2"},
    {128, "treasure/clock/clock3"},
    {128, "treasure/clock/clock4"},
    {128, "treasure/clock/clock9"},
    {129, "treasure/lock/lock1"},
};

bool Exists(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return in.good();
}

// Width and height from a PNG header; (0, 0) when the file is not a PNG.
std::pair<uint32_t, uint32_t> PngSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[24] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return {0, 0};
  static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  for (int i = 0; i < 8; ++i)
    if (head[i] != kSig[i]) return {0, 0};
  auto be = [&](int at) {
    return (uint32_t(head[at]) << 24) | (uint32_t(head[at + 1]) << 16) | (uint32_t(head[at + 2]) << 8) |
           uint32_t(head[at + 3]);
  };
  return {be(16), be(20)};
}

bool IsOgg(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char head[4] = {};
  return in.read(head, 4) && std::string(head, 4) == "OggS";
}

// Reports every missing or malformed file, not just the first.
void ExpectPng(const std::string& name, uint32_t w, uint32_t h) {
  auto size = PngSize(kAssets + name);
  EXPECT_EQ(size, std::make_pair(w, h)) << name << " missing or not " << w << "x" << h;
}

TEST(assets, CatalogueHas347DifferentFacesWithTheSuitSizes) {
  std::set<std::string> names;
  int perSuit[130] = {};
  for (const auto& f : kFaces) {
    std::string p(f.path);
    names.insert(p.substr(p.rfind('/') + 1));
    ++perSuit[f.suit];
  }
  EXPECT_EQ(names.size(), 347u);
  EXPECT_EQ(perSuit[0], 1);
  EXPECT_EQ(perSuit[14], 12);
  EXPECT_EQ(perSuit[46], 12);
  EXPECT_EQ(perSuit[83], 8);
  EXPECT_EQ(perSuit[128], 4);
}

TEST(assets, EveryFaceHasMediumAndLargeImage) {
  for (const auto& f : kFaces) {
    ExpectPng(std::string("tiles/") + f.path + "_md.png", 42, 58);
    ExpectPng(std::string("tiles/") + f.path + "_lg.png", 128, 176);
  }
}

TEST(assets, BlankBodiesExistUnderTheNamesTheGameLoads) {
  // Board bodies are named with ".png"; the set drawer's and the preview's without, and the
  // texture loader adds the extension to those.
  for (const char* name : {"tile_off.png", "tile_on.png", "tile_off_hint.png", "tile_antique.png",
                           "tile_antique_on.png", "tile_antique_hint.png", "tile_jarvo.png", "tile_jarvo_on.png",
                           "tile_jarvo_hint.png"})
    ExpectPng(std::string("tiles/blank/") + name, 47, 64);
  for (const char* name : {"tile_medium_headon", "tile_medium_antique_headon", "tile_medium_jarvo_headon"})
    ExpectPng(std::string("tiles/blank/") + name + ".png", 50, 68);
  for (const char* name : {"logo_sign_large", "logo_sign_normal"})
    ExpectPng(std::string("tiles/blank/") + name + ".png", 128, 176);
}

TEST(assets, EverySoundAndTrackIsAnOggFile) {
  const std::vector<std::string> names = {
      "audio/sfx/bramo_bad.ogg", "audio/sfx/bramo_good.ogg", "audio/sfx/bramo_start.ogg",
      "audio/sfx/click_hint.ogg", "audio/sfx/click_shuffle.ogg", "audio/sfx/click_submit.ogg",
      "audio/sfx/collection_place.ogg", "audio/sfx/collection_select.ogg", "audio/sfx/editor_delete.ogg",
      "audio/sfx/editor_place.ogg", "audio/sfx/keystroke.ogg", "audio/sfx/map_antiqueshop_over.ogg",
      "audio/sfx/map_auctionhouse_over.ogg", "audio/sfx/map_estatesale_over.ogg",
      "audio/sfx/map_fleamarket_over.ogg", "audio/sfx/map_grammasattic_over.ogg",
      "audio/sfx/map_texasauction_over.ogg", "audio/sfx/map_yardsale_over.ogg", "audio/sfx/match_antique.ogg",
      "audio/sfx/negative.ogg", "audio/sfx/sets_activated.ogg", "audio/sfx/sets_flyto.ogg",
      "audio/sfx/sets_tileplaced.ogg", "audio/sfx/speed_end.ogg", "audio/sfx/tile_deselect.ogg",
      "audio/sfx/tile_rollover.ogg", "audio/sfx/tile_select_1.ogg", "audio/sfx/tile_select_2.ogg",
      "audio/music/endgame.ogg", "audio/music/speedround1.ogg", "audio/music/music_mainmenu.ogg",
      "audio/music/music_grandmasattic.ogg", "audio/music/music_yardsale.ogg",
      "audio/music/music_fleamarket.ogg", "audio/music/music_antiquestore.ogg",
      "audio/music/music_estatesale.ogg", "audio/music/music_texasauction.ogg",
      "audio/music/music_auctionhouse.ogg"};
  for (const auto& n : names) EXPECT_TRUE(IsOgg(kAssets + n)) << n << " missing or not Ogg";
}

TEST(assets, EveryBuiltInLayoutExists) {
  std::vector<std::string> names = {"levels/tutorial/tutorial.xml"};
  char buf[64];
  for (int i = 1; i <= 50; ++i) {
    std::snprintf(buf, sizeof buf, "levels/level_%03d.xml", i);
    names.push_back(buf);
  }
  for (int i = 1; i <= 32; ++i) {
    std::snprintf(buf, sizeof buf, "levels/speed/speed_%02d.xml", i);
    names.push_back(buf);
  }
  for (const auto& n : names) EXPECT_TRUE(Exists(kAssets + n)) << n << " missing";
}

TEST(assets, ReviewSheetsAreWritten) {
  EXPECT_TRUE(Exists(kReview + "tiles_contact_sheet.png"));
  EXPECT_TRUE(Exists(kReview + "layouts/levels_tutorial_tutorial.png"));
  EXPECT_TRUE(Exists(kReview + "layouts/levels_level_050.png"));
  EXPECT_TRUE(Exists(kReview + "layouts/levels_speed_speed_32.png"));
}

}  // namespace
