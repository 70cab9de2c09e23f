// The board on its test screen under Xvfb: the first day's layout drawn with bodies and faces where they belong, the hover highlight with its sound, a blocked tile and a removed one.
#include "E2ETestSupport.h"

#include "image/PngImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

using e2etest::TRun;
using e2etest::TWorld;

namespace {

// A picture of the built assets, read as the engine reads it.
struct TPicture {
    unsigned char* px = nullptr;
    int w = 0, h = 0, side = 0;
    explicit TPicture(const std::string& name) {
        std::string bytes = zvtest::ReadFile(std::string(TF_BUILT_ASSETS) + "/" + name + ".png");
        int alpha = 0;
        EzPngLoadImageMemory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &px, &w, &h,
                             &side, &alpha);
    }
    ~TPicture() { EzPngFreeImage(px); }
    // 0xAARRGGBB.
    uint32_t At(int x, int y) const {
        const unsigned char* p = px + (size_t(y) * size_t(side) + size_t(x)) * 4;
        return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
};

struct TTileLine {
    bool found = false;
    int layer = 0, column = 0, row = 0, x = 0, y = 0;
    std::string face;
};

TTileLine TileLine(const TRun& run, const std::string& label) {
    TTileLine t;
    for (const std::string& line : run.lines) {
        std::istringstream in(line);
        std::string word, name;
        if (in >> word >> name && word == "tile" && name == label)
            t.found = bool(in >> t.layer >> t.column >> t.row >> t.x >> t.y >> t.face);
    }
    return t;
}

int Count(const TRun& run, const std::string& line) {
    int n = 0;
    for (const std::string& l : run.lines)
        n += l == line;
    return n;
}

// A tile's box on the screen, or its top-left w by h.
e2etest::TBox Box(const TTileLine& t, int w = 47, int h = 64) {
    return e2etest::TBox{t.x, t.y, t.x + w, t.y + h};
}

}  // namespace

TEST(BoardScreen, TheFirstDayIsDrawnAndAFreeTileLightsUpWithOneRollover) {
    if (!e2etest::HaveDisplay())
        GTEST_SKIP() << "no display (run under xvfb-run)";
    TWorld world;
    world.AddAsset("e2e/board.lua", zvtest::ReadFile(std::string(BOARD_SCREENS) + "/board.lua"));
    world.AddAsset("scripts/mainmenu.lua", "ReadFile('e2e/board.lua')\n");
    TRun run = world.RunProgram(BOARD_SCREEN, "board");
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    ASSERT_TRUE(run.Has("done")) << run.output;
    EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;
    // As the asset pipeline's own copy of the rule counts them.
    EXPECT_TRUE(run.Has("board 48 tiles 14 free")) << run.output;
    TTileLine free = TileLine(run, "free"), blocked = TileLine(run, "blocked");
    ASSERT_TRUE(free.found && blocked.found) << run.output;
    // The first tile in grid order, the left end of the first day's top row.
    EXPECT_EQ(free.layer, 0);
    EXPECT_EQ(free.column, 11);
    EXPECT_EQ(free.row, 4);
    EXPECT_EQ(free.x, 20 * 11 + 12);
    EXPECT_EQ(free.y, 28 * 4 + 72);

    zvtest::TSavedFrame board, hover, onBlocked, removedInTree, removedOut;
    ASSERT_TRUE(run.Frame("board", &board)) << run.output;
    ASSERT_TRUE(run.Frame("hover", &hover)) << run.output;
    ASSERT_TRUE(run.Frame("blocked", &onBlocked)) << run.output;
    ASSERT_TRUE(run.Frame("removed_in_tree", &removedInTree)) << run.output;
    ASSERT_TRUE(run.Frame("removed_out", &removedOut)) << run.output;

    // The body at the tile's corner, the face on the body's raised top: its
    // middle 3 pixels right of and 3 above the body's.
    TPicture rest("tiles/blank/tile_off"), lit("tiles/blank/tile_on"), face("tiles/" + free.face + "_md");
    ASSERT_TRUE(rest.px && lit.px && face.px) << free.face;
    ASSERT_EQ(rest.w, 47);
    ASSERT_EQ(rest.h, 64);
    // The body is probed where both bodies are opaque and differ most: the
    // lit body's rim, away from the face.
    int bx = -1, by = -1, most = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            uint32_t a = rest.At(x, y), b = lit.At(x, y);
            if ((a >> 24) != 255 || (b >> 24) != 255)
                continue;
            int d = 0;
            for (int shift : {0, 8, 16})
                d += std::abs(int((a >> shift) & 255) - int((b >> shift) & 255));
            if (d > most)
                most = d, bx = x, by = y;
        }
    ASSERT_GT(most, 60) << "the lit body's rim stands out";
    EXPECT_TRUE(zvtest::NearRgb(board.Rgb(free.x + bx, free.y + by), rest.At(bx, by) & 0xFFFFFF, 6))
        << board.RgbText(free.x + bx, free.y + by);
    uint32_t faceMiddle = face.At(face.w / 2, face.h / 2);
    ASSERT_EQ(faceMiddle >> 24, 255u) << "the face is opaque in its middle";
    EXPECT_TRUE(zvtest::NearRgb(board.Rgb(free.x + 47 / 2 + 3, free.y + 64 / 2 - 3), faceMiddle & 0xFFFFFF, 20))
        << board.RgbText(free.x + 26, free.y + 29);
    EXPECT_FALSE(zvtest::NearRgb(board.Rgb(free.x + 26, free.y + 29), rest.At(26, 29) & 0xFFFFFF, 20));

    // Hovering the free tile lights its body, with one roll-over sound.
    EXPECT_TRUE(run.Has("hover lit 1")) << run.output;
    EXPECT_TRUE(zvtest::NearRgb(hover.Rgb(free.x + bx, free.y + by), lit.At(bx, by) & 0xFFFFFF, 6))
        << hover.RgbText(free.x + bx, free.y + by);
    EXPECT_EQ(Count(run, "sound play rollover"), 1) << run.output;
    // A blocked tile changes nothing; the free one is at rest again.
    EXPECT_TRUE(run.Has("blocked lit 0, free lit 0")) << run.output;
    // (The cursor covers the blocked tile from its middle on.)
    EXPECT_EQ(e2etest::Differing(board, onBlocked, Box(blocked, 22, 31), 2), 0);
    EXPECT_EQ(e2etest::Differing(board, onBlocked, Box(free), 2), 0);
    // A tile marked removed draws nothing, as if it had left the tree.
    EXPECT_GT(e2etest::Differing(board, removedOut, Box(free), 2), 500);
    EXPECT_EQ(e2etest::Differing(removedInTree, removedOut, Box(free), 2), 0);
}
