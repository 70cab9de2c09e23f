// The layout editor end to end: opened from the main menu, built with the mouse, named and saved; a saved tower shown on its top layer.
#include "E2ETestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using e2etest::Brightness;
using e2etest::HasColour;
using e2etest::kInk;
using e2etest::TBox;
using e2etest::TRun;
using e2etest::TWorld;

namespace {

// A tile body's face, as the tile art draws it.
const uint32_t kTileFace = 0xFAF5E4;

// The middle of a cell of the lowest layer on the screen.
int CellX(int column) {
    return 12 + (41 * column + 20) / 2;
}
int CellY(int row) {
    return 72 + (57 * row + 28) / 2;
}

// Whether a tile body lies around the middle of the cell on the lowest layer.
bool TileAt(const zvtest::TSavedFrame& frame, int column, int row) {
    return HasColour(frame, TBox{CellX(column) - 4, CellY(row) - 4, CellX(column) + 4, CellY(row) + 4}, kTileFace, 20);
}

TEST(E2EEditor, TheMenusEntryOpensTheEditorTheMouseBuildsALayoutAndThePromptNamesIt) {
    if (!e2etest::HaveDisplay())
        GTEST_SKIP() << "no display (run under xvfb-run)";
    TWorld world;
    TRun run = world.Run("editor_build");
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;
    for (const char* line : {"opened: 0 tiles, layer 1, help shown", "swept: 6 tiles, layer 1, help hidden",
                             "flat: 14 tiles, layer 1, help hidden", "stacked: 15 tiles, layer 2, help hidden",
                             "built: 14 tiles, layer 1, help hidden", "exit 0"})
        EXPECT_TRUE(run.Has(line)) << line << "\n" << run.output;

    zvtest::TSavedFrame opened, stacked, built;
    ASSERT_TRUE(run.Frame("editor_opened", &opened)) << run.output;
    ASSERT_TRUE(run.Frame("editor_stacked", &stacked)) << run.output;
    ASSERT_TRUE(run.Frame("editor_built", &built)) << run.output;
    // The help panel's parchment over the mat, its title in ink; gone once
    // the mat is pressed, the green baize showing between the tiles.
    EXPECT_GT(Brightness(opened, TBox{300, 412, 500, 432}), 180.0);
    EXPECT_TRUE(HasColour(opened, TBox{250, 164, 740, 208}, 0x4A2C16, 24));
    EXPECT_LT(Brightness(built, TBox{300, 420, 340, 440}), 110.0);
    // Every tile of the flat layout, and nothing where none was placed.
    for (int row : {5, 8, 11})
        for (int column : {12, 16, 20})
            EXPECT_TRUE(TileAt(built, column, row)) << column << "," << row;
    EXPECT_TRUE(TileAt(built, 14, 5));
    EXPECT_FALSE(TileAt(built, 14, 8));
    EXPECT_FALSE(TileAt(built, 28, 8));
    // The counters on their plates; the layer's label changed with the layer.
    EXPECT_TRUE(HasColour(built, TBox{40, 70, 140, 100}, kInk, 16));
    EXPECT_GT(e2etest::Differing(stacked, built, TBox{40, 180, 140, 210}, 40), 10);

    // The prompt took the typed texts as they were typed; the file is the player's.
    EXPECT_TRUE(run.Has("saved as user:Garden Path.xml: Garden Path / Twelve free \"tiles\" and two more"))
        << run.output;
    // The file's elements, each line trimmed and joined.
    std::string file, text = zvtest::ReadFile(world.UserPath("garden path.xml"));
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string line = text.substr(at, end - at);
        file += line.substr(std::min(line.find_first_not_of(' '), line.size()));
    }
    EXPECT_NE(file.find("<levelTitle>Garden Path</levelTitle>"), std::string::npos) << file;
    EXPECT_NE(file.find("<numTiles>14</numTiles>"), std::string::npos) << file;
    zvtest::TSavedFrame prompt, typed;
    ASSERT_TRUE(run.Frame("layoutinfo_prompt", &prompt)) << run.output;
    ASSERT_TRUE(run.Frame("layoutinfo_typed", &typed)) << run.output;
    // The ticket's paper, the fields lighter still, the typed title in ink.
    EXPECT_GT(Brightness(prompt, TBox{440, 200, 600, 215}), 180.0);
    EXPECT_TRUE(HasColour(typed, TBox{310, 254, 610, 282}, kInk, 24));
    EXPECT_FALSE(HasColour(prompt, TBox{330, 254, 610, 282}, kInk, 24));
    // Played in the editor's own mode, on the saved layout. Until the round's
    // screen exists the editor stays on top.
    EXPECT_TRUE(run.Has("play: editor on top, mode 3, layout user:Garden Path.xml") ||
                run.Has("play: game on top, mode 3, layout user:Garden Path.xml"))
        << run.output;
}

TEST(E2EEditor, TheLoginPromptAsksForANameAndShowsItAgain) {
    if (!e2etest::HaveDisplay())
        GTEST_SKIP() << "no display (run under xvfb-run)";
    TWorld world;
    world.AddAsset("scripts/mainmenu.lua", "ReadFile('e2e/login.lua')\n");
    // As shipped, without player accounts: a name only.
    TRun run = world.Run("login_prompt");
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.Has("password shows nothing")) << run.output;
    EXPECT_TRUE(run.Has("kept \"Ada Lovelace\", shown again \"Ada Lovelace\"")) << run.output;
    EXPECT_TRUE(run.Has("answers ok cancel")) << run.output;
    zvtest::TSavedFrame frame;
    ASSERT_TRUE(run.Frame("login_prompt", &frame)) << run.output;
    EXPECT_GT(Brightness(frame, TBox{440, 200, 600, 215}), 180.0);
    EXPECT_FALSE(HasColour(frame, TBox{300, 294, 380, 316}, kInk, 24)) << "no password caption";

    // With accounts: the password field, masked.
    TRun accounts = world.Run("login_prompt_accounts");
    ASSERT_TRUE(accounts.exited) << accounts.output;
    EXPECT_EQ(accounts.status, 0) << accounts.output;
    EXPECT_TRUE(accounts.Has("password shows masked")) << accounts.output;
    zvtest::TSavedFrame typed;
    ASSERT_TRUE(accounts.Frame("login_typed", &typed)) << accounts.output;
    EXPECT_TRUE(HasColour(typed, TBox{300, 294, 380, 316}, kInk, 24)) << "the password caption";
    EXPECT_TRUE(HasColour(typed, TBox{310, 324, 400, 348}, kInk, 24));
    // Nothing of it is kept on disk.
    EXPECT_EQ(zvtest::ReadFile(world.UserPath("prefs.dat")).find("hunter2"), std::string::npos);
}

TEST(E2EEditor, ASavedTowerOpensOnItsTopLayerWithTheLowerLayersFaded) {
    if (!e2etest::HaveDisplay())
        GTEST_SKIP() << "no display (run under xvfb-run)";
    TWorld world;
    // Three layers: a row of four, three on them, one on top.
    std::string data;
    const int cells[][3] = {{0, 14, 6}, {0, 16, 6}, {0, 18, 6}, {0, 20, 6}, {1, 15, 6},
                            {1, 17, 6}, {1, 19, 6}, {2, 17, 6}};
    char group[16];
    for (const auto& c : cells) {
        snprintf(group, sizeof group, "01%02x%02x%02x|", c[0], c[1], c[2]);
        data += group;
    }
    ASSERT_TRUE(zvtest::WriteFile(world.UserPath("tower.xml"),
                                  "<?xml version=\"1.0\"?>\n<level><levelTitle>Tower</levelTitle>"
                                  "<levelDescription>Three layers</levelDescription><levelData>" +
                                      data + "</levelData></level>\n"));
    TRun run = world.Run("editor_tower");
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.Has("tower: 8 tiles, layer 3, help hidden")) << run.output;
    zvtest::TSavedFrame frame;
    ASSERT_TRUE(run.Frame("editor_tower", &frame)) << run.output;
    // The top tile whole; the lowest layer's end tiles dimmed toward the baize.
    int topX = 12 + 23 + (41 * 17 + 13 * 2) / 2, topY = 72 + 32 + (57 * 6 - 15 * 2) / 2;
    EXPECT_GT(Brightness(frame, TBox{topX - 5, topY - 5, topX + 5, topY + 5}), 220.0);
    double low = Brightness(frame, TBox{CellX(14) - 10, CellY(6) - 4, CellX(14) - 4, CellY(6) + 4});
    EXPECT_LT(low, 200.0);
    EXPECT_GT(low, 90.0);
}

}  // namespace
