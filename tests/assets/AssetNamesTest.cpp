// Checks that every tile face, tile body, sound, music track and layout the game names exists in the built assets.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks the built asset tree on disk against the names listed here and in the face table. Faces()
// reads that table once, and the small helpers open a file and judge it by its first bytes,
// without decoding it. The loops use EXPECT, so one run reports every bad file, while ASSERT
// guards the face table, without which the loops would have nothing to check. The build
// directories come from macros, and the assets must be built before the tests run.
const std::string kAssets = std::string(ZV_BUILD_DIR) + "/assets/";
const std::string kReview = std::string(ZV_BUILD_DIR) + "/assets-review/";

const std::string kFaceTable = std::string(ZV_TEST_SOURCE_DIR) + "/../tools/assetgen/faces.txt";

struct FaceName {
  int suit;
  std::string path;  // below "tiles/"
};

// The face catalogue (suit, image folder and name, in index order) from the
// one table the tile art and the game's catalogue are made from.
const std::vector<FaceName>& Faces() {
  // Filled on the first call and shared afterwards. A table that cannot be opened gives an empty
  // list and no error here; the tests assert on that.
  static const std::vector<FaceName> faces = [] {
    std::vector<FaceName> read;
    std::ifstream in(kFaceTable);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string suit, folder, name;
      // A blank line fails the read, and that test comes first so that suit[0] is looked at only
      // when there is a word.
      if (!(words >> suit) || suit[0] == '#') continue;
      words >> folder >> name;
      // A line "14 dir name" becomes suit 14 with path "dir/name". The suit must be a number,
      // since stoi throws otherwise.
      read.push_back({std::stoi(suit), folder + "/" + name});
    }
    return read;
  }();
  return faces;
}

bool Exists(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return in.good();
}

// Width and height from a PNG header; (0, 0) when the file is not a PNG.
std::pair<uint32_t, uint32_t> PngSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // 24 bytes reach just past the two sizes: 8 of signature, 8 of chunk length and type, then width
  // at 16 and height at 20. A shorter file fails the read.
  unsigned char head[24] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return {0, 0};
  static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  for (int i = 0; i < 8; ++i)
    if (head[i] != kSig[i]) return {0, 0};
  auto be = [&](int at) {
    // PNG stores numbers with the highest byte first: 00 00 00 2A gives 42. Each byte is widened
    // before the shift, so a high bit in the first one cannot overflow a signed int.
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
  // A missing file comes back as (0, 0), which matches none of the sizes asked for, so one
  // comparison covers both failures.
  auto size = PngSize(kAssets + name);
  EXPECT_EQ(size, std::make_pair(w, h)) << name << " missing or not " << w << "x" << h;
}

TEST(assets, CatalogueHas347DifferentFacesWithTheSuitSizes) {
  std::set<std::string> names;
  // Indexed directly by suit, so the table's suits must stay within 0 to 129.
  int perSuit[130] = {};
  ASSERT_FALSE(Faces().empty()) << kFaceTable << " does not read";
  for (const auto& f : Faces()) {
    std::string p(f.path);
    // Only the part after the last slash counts, so the same image name in two folders would
    // collapse into one and lower the total.
    names.insert(p.substr(p.rfind('/') + 1));
    ++perSuit[f.suit];
  }
  EXPECT_EQ(names.size(), 347u);
  // Samples of single suits, 37 faces together; a face moved between suits leaves the total of 347
  // as it is but can show here.
  EXPECT_EQ(perSuit[0], 1);
  EXPECT_EQ(perSuit[14], 12);
  EXPECT_EQ(perSuit[46], 12);
  EXPECT_EQ(perSuit[83], 8);
  EXPECT_EQ(perSuit[128], 4);
}

TEST(assets, EveryFaceHasMediumAndLargeImage) {
  // Stops the test on a short table; the loop alone would pass on an empty one.
  ASSERT_EQ(Faces().size(), 347u);
  for (const auto& f : Faces()) {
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
    // Padded with zeros to three digits, level_001 to level_050; the speed layouts below use two,
    // speed_01 to speed_32.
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
  // Only samples: the numbered sheets asked for are the last of their runs, so a run that ended
  // early is noticed.
  EXPECT_TRUE(Exists(kReview + "tiles_contact_sheet.png"));
  EXPECT_TRUE(Exists(kReview + "layouts/levels_tutorial_tutorial.png"));
  EXPECT_TRUE(Exists(kReview + "layouts/levels_level_050.png"));
  EXPECT_TRUE(Exists(kReview + "layouts/levels_speed_speed_32.png"));
}

}  // namespace
