// The layout market end to end: the first screen's classic entry opens it, its lists scroll by keys and the grabber, the player's own layout is chosen for a round; a shared list from the loopback service.
#include "E2ETestSupport.h"
#include "NetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

using e2etest::Brightness;
using e2etest::Differing;
using e2etest::HasColour;
using e2etest::kInk;
using e2etest::TBox;
using e2etest::TRun;
using e2etest::TWorld;

namespace {

// The flat layout the player made before the start.
std::string FlatLayout() {
    std::string data;
    for (int column = 12; column <= 30; column += 2)
        for (int row = 6; row <= 8; row += 2) {
            char group[16];
            snprintf(group, sizeof group, "01%02x%02x%02x|", 0, column, row);
            data += group;
        }
    return "<?xml version=\"1.0\"?>\n<level><creatorName>Pat</creatorName><levelTitle>Flat Field</levelTitle>"
           "<levelDescription>Twenty tiles on one layer</levelDescription><numTiles>20</numTiles>"
           "<numLayers>1</numLayers><gameDifficulty>1</gameDifficulty><layoutID>-1</layoutID><levelData>" +
           data + "</levelData><hasrated>0</hasrated><ratinggiven>-1</ratinggiven><isdeleted>0</isdeleted></level>\n";
}

// The brass band of the chosen row, and the leather of the scroll bar's groove.
const uint32_t kChosenBand = 0xDAB86E;
const uint32_t kGroove = 0x120806;

// The rows' page, row r of ten, and the scroll bar.
TBox Row(int r) {
    return TBox{456, 126 + 33 * r, 712, 153 + 33 * r};
}
const TBox kBar{726, 126, 742, 452};

// The lines a run printed that are errors of its screen scripts; the round's
// own screen is not part of the game yet, so its missing script is not one.
std::string ScriptErrors(const TRun& run) {
    std::string errors;
    size_t at = 0;
    while ((at = run.output.find("Lua error", at)) != std::string::npos) {
        size_t end = run.output.find('\n', at);
        std::string line = run.output.substr(at, end - at);
        if (line.find("assets/scripts/game.lua") == std::string::npos)
            errors += line + "\n";
        at = end;
    }
    return errors;
}

TEST(E2EMarket, TheClassicEntryOpensTheMarketWhoseListsScrollAndWhoseOwnLayoutIsChosenForARound) {
    if (!e2etest::HaveDisplay())
        GTEST_SKIP() << "no display (run under xvfb-run)";
    TWorld world;
    ASSERT_TRUE(zvtest::WriteFile(world.UserPath("flat.xml"), FlatLayout()));
    TRun run = world.Run("market_classic");
    ASSERT_TRUE(run.exited) << run.output;
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.Has("quitting")) << run.output;
    EXPECT_EQ(ScriptErrors(run), "") << run.output;

    // The market opens on the player's own layouts: the flat one, chosen.
    EXPECT_EQ(run.Step("own"), "list 0 of 1 at 0 | *Flat Field | name Flat Field | next user:flat.xml") << run.output;
    const std::string builtin = run.Step("builtin");
    EXPECT_EQ(builtin.compare(0, 21, "list 1 of 62 at 0 | *"), 0) << run.output;
    EXPECT_EQ(std::count(builtin.begin(), builtin.end(), '|'), 12) << builtin;
    EXPECT_NE(builtin.find("next levels/"), std::string::npos) << builtin;
    // Three rows down and one up by the arrow keys; the chosen row scrolled away.
    const std::string keys = run.Step("keys");
    EXPECT_EQ(keys.compare(0, 20, "list 1 of 62 at 2 | "), 0) << run.output;
    EXPECT_EQ(keys.find('*'), std::string::npos) << keys;
    // The grabber dragged past the bottom of its bar: the last layout alone.
    const std::string dragged = run.Step("dragged");
    EXPECT_EQ(dragged.compare(0, 21, "list 1 of 62 at 61 | "), 0) << run.output;
    EXPECT_EQ(std::count(dragged.begin(), dragged.end(), '|'), 3) << dragged;
    // Chosen by its row and played as a classic round of that file.
    EXPECT_EQ(run.Step("chosen"), "list 0 of 1 at 0 | *Flat Field | name Flat Field | next user:flat.xml");
    const std::string play = run.Step("play");
    EXPECT_NE(play.find("mode 0, next 'user:flat.xml'"), std::string::npos) << run.output;
    // Closed, the market forgets it.
    EXPECT_EQ(run.Step("back"), "next ''") << run.output;

    zvtest::TSavedFrame own, builtinFrame, scrolled, end;
    ASSERT_TRUE(run.Frame("market_own", &own)) << run.output;
    ASSERT_TRUE(run.Frame("market_builtin", &builtinFrame)) << run.output;
    ASSERT_TRUE(run.Frame("market_builtin_scrolled", &scrolled)) << run.output;
    ASSERT_TRUE(run.Frame("market_builtin_dragged", &end)) << run.output;
    // One row on the page, chosen: its band, its title in ink; below it paper.
    EXPECT_TRUE(HasColour(own, Row(0), kChosenBand, 16));
    EXPECT_TRUE(HasColour(own, Row(0), kInk, 24));
    EXPECT_FALSE(HasColour(own, Row(1), kInk, 24));
    // The chosen layout's name in ink under the play button.
    EXPECT_TRUE(HasColour(own, TBox{140, 360, 300, 388}, kInk, 24));
    // The built-in page is full; each row has its title.
    for (int r = 0; r < 10; ++r)
        EXPECT_TRUE(HasColour(builtinFrame, Row(r), kInk, 24)) << r;
    EXPECT_FALSE(HasColour(scrolled, Row(0), kChosenBand, 16));
    EXPECT_GT(Differing(builtinFrame, scrolled, Row(0), 40), 40);
    // The grabber rides down its groove: at the top, a little lower, at the bottom.
    const TBox top{726, 128, 742, 150}, bottom{726, 430, 742, 450};
    EXPECT_GT(Brightness(builtinFrame, top), Brightness(builtinFrame, bottom) + 60);
    EXPECT_GT(Differing(builtinFrame, scrolled, kBar, 40), 40);
    EXPECT_GT(Brightness(end, bottom), Brightness(end, top) + 60);
    EXPECT_TRUE(HasColour(end, top, kGroove, 12));
}

TEST(E2EMarket, WithAccountsTheSharedListComesFromTheServiceAndScrolls) {
    if (!e2etest::HaveDisplay())
        GTEST_SKIP() << "no display (run under xvfb-run)";
    TWorld world;
    setenv("E2E_UGC_SERVER", nettest::Server().Http("/ugc").c_str(), 1);
    setenv("E2E_UGC_KEY", nettest::kKey, 1);
    TRun run = world.Run("market_shared");
    unsetenv("E2E_UGC_SERVER");
    unsetenv("E2E_UGC_KEY");
    ASSERT_TRUE(run.exited) << run.output;
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.Has("quitting")) << run.output;
    EXPECT_EQ(ScriptErrors(run), "") << run.output;
    EXPECT_EQ(run.Step("shared"), "list 2 of 4 at 0 | *Lighthouse | Caf\xc3\xa9 R\xc3\xb6st\xc3\xad | Tea Garden | "
                                   "Empty Lot | name Lighthouse | next ")
        << run.output;
    EXPECT_EQ(run.Step("scrolled"), "list 2 of 4 at 1 | Caf\xc3\xa9 R\xc3\xb6st\xc3\xad | Tea Garden | Empty Lot | "
                                     "name Lighthouse | next ")
        << run.output;

    zvtest::TSavedFrame shared, scrolled;
    ASSERT_TRUE(run.Frame("market_shared", &shared)) << run.output;
    ASSERT_TRUE(run.Frame("market_shared_scrolled", &scrolled)) << run.output;
    for (int r = 0; r < 4; ++r)
        EXPECT_TRUE(HasColour(shared, Row(r), kInk, 24)) << r;
    EXPECT_FALSE(HasColour(shared, Row(4), kInk, 24));
    EXPECT_TRUE(HasColour(shared, Row(0), kChosenBand, 16));
    // On a shared list the play button stands in the middle of its panel.
    EXPECT_TRUE(HasColour(shared, TBox{240, 316, 290, 350}, kChosenBand, 30));
    EXPECT_GT(Differing(shared, scrolled, kBar, 40), 40);
    EXPECT_FALSE(HasColour(scrolled, Row(3), kInk, 24));
}

}  // namespace
