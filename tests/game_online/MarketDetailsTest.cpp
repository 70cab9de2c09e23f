// The market's details panel on the local lists: which buttons, stand-ins, captions and stars show for a layout by list, account mode, sharing and rating; the stars' counts; the best classic score; the preview on a host without a display; the market's globals.
#include "MarketScreenWorld.h"
#include "OnlineTestSupport.h"
#include "UiTestSupport.h"

#include "app/TSettings.h"
#include "board/Layout.h"
#include "online/RMarketplace.h"
#include "progress/ClassicScoreList.h"
#include "progress/GameState.h"
#include "widgets/TImage.h"
#include "ui/TWindowScript.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using onlinetest::LayoutFile;
using onlinetest::TMarketOptions;
using onlinetest::TMarketScreen;

namespace {

// Checks what the market's details panel shows for layouts in the player's folder and in the
// built-in list. A test puts layout files and config into TMarketOptions, and TMarketScreen::Run
// calls its lambda with the open market. The lambda chooses a row or switches the list, then reads
// the panel as one string of visible parts, or single texts by child name. The star counts are
// tested directly on RMarketplace's static functions, without a screen. This list of script
// globals serves the last test, which looks them up before and after the market closes.
const char* const kGlobals[] = {
    "SetCurrentLayout",  "SaveCurrentLayout", "ScrollUp",           "ScrollDown",          "AbuseAndRemove",
    "ClearLayoutName",   "ResetLayoutName",   "GetUserFileList",    "GetGameFileList",     "GetPopularFileList",
    "GetNewestFileList", "GetRatingFileList", "SendCurrentLayout",  "RateCurrentLayout",   "DeleteCurrentLayout",
    "PlayCurrentLayout", "SaveMarketplaceMetric", "ForceOnMouseUp",
};

// The switch is the reverse of the config value: accounts on means "hiscoreanon" is "0".
TMarketOptions WithAccounts(bool accounts) {
    TMarketOptions options;
    options.config = {{"hiscoreanon", accounts ? "0" : "1"}};
    return options;
}

// Looked up through the settings at each call and not kept, so it is to be called inside a running
// screen, as the tests do.
ClassicScoreList* ClassicScores() {
    return TSettings::GetInstance()->mGameState->mClassicScores;
}

TEST(MarketDetails, ALocalLayoutShowsTheActionsItsListAccountsSharingAndRatingAllow) {
    const struct {
        const char* what;
        bool accounts;
        bool builtIn;
        int id;           // -1: never shared
        int ratingGiven;  // -1: not rated by the player
        // The visible parts in a fixed order. A name with "~" appears in place of the plain one:
        // an unshared own layout has "edit", a shared or built-in one "edit~". Stars show for a
        // shared layout with accounts on: "rate5" while unrated, otherwise gold and grey ones that
        // add up to five, so a rating of 7 gives gold3 grey2 and 10 gives gold5 with no grey part.
        const char* panel;
    } cases[] = {
        {"own", false, false, -1, -1, "play new score edit delete"},
        {"own, accounts", true, false, -1, -1, "play new score edit delete share"},
        // Shared: no longer the player's to edit or share; rated with stars.
        {"own shared", false, false, 21, -1, "play new score edit~ delete"},
        {"own shared, accounts", true, false, 21, -1, "play new score rating edit~ delete share~ rate5"},
        {"own shared rated 7, accounts", true, false, 21, 7, "play new score rating edit~ delete share~ gold3 grey2"},
        {"own shared rated 10, accounts", true, false, 21, 10, "play new score rating edit~ delete share~ gold5"},
        {"own shared rated 7", false, false, 21, 7, "play new score edit~ delete"},
        {"built-in", false, true, -1, -1, "play new score edit~ delete~"},
        {"built-in, accounts", true, true, -1, -1, "play new score edit~ delete~ share~"},
    };
    for (const auto& c : cases) {
        TMarketOptions options = WithAccounts(c.accounts);
        options.userFiles = {{"mine.xml", LayoutFile("Mine", 4, false, c.id, c.ratingGiven)}};
        TMarketScreen::Run(options, [&](TMarketScreen& m) {
            // The player's file exists in the built-in cases too; switching the list is what puts
            // a built-in layout into the panel.
            if (c.builtIn)
                m.Window()->GetGameFileList();
            EXPECT_EQ(m.Panel(), c.panel) << c.what;
            // The title is known only for the file written above, so the built-in layout's name is
            // not compared.
            if (!c.builtIn) {
                EXPECT_EQ(m.Text("choose_name_text"), "Mine") << c.what;
            }
        });
    }
    // Nothing chosen: the notice and the new button alone.
    TMarketScreen::Run(WithAccounts(true), [](TMarketScreen& m) {
        // Accounts are on here, the setting that shows the most buttons for a layout, so their
        // absence comes from the empty list.
        EXPECT_EQ(m.Panel(), "nopatterns new");
        EXPECT_EQ(m.Text("choose_name_text"), "");
        EXPECT_FALSE(m.Shown("choose_screenshot"));
    });
}

TEST(MarketDetails, StarsCountTheAverageByStartedPairsAndTheOwnRatingByWholePairs) {
    // The average is halved and rounded up, then kept within 0 to 5: 2 gives 1, 2.5 gives 2, 8.1
    // gives 5 and 12 stays at 5. Negative values and NaN give 0; NaN needs its own case because it
    // fails every ordered comparison and has no integer value.
    const struct {
        double rating;
        int gold;
    } averages[] = {{0, 0}, {0.1, 1}, {2, 1}, {2.5, 2}, {6, 3}, {7.5, 4}, {8, 4}, {8.1, 5}, {10, 5}, {12, 5},
                    {-1, 0}, {std::nan(""), 0}};
    for (const auto& c : averages)
        EXPECT_EQ(RMarketplace::GoldStars(c.rating), c.gold) << c.rating;
    // The player's own rating is halved and rounded down, so 1 gives no star and 7 gives 3. The
    // value -1, not rated, gives 0, and 14 stops at 5.
    const struct {
        int given;
        int gold;
    } given[] = {{-1, 0}, {0, 0}, {1, 0}, {2, 1}, {7, 3}, {8, 4}, {10, 5}, {14, 5}};
    for (const auto& c : given)
        EXPECT_EQ(RMarketplace::GivenGoldStars(c.given), c.gold) << c.given;
}

TEST(MarketDetails, TheScoreIsThePlayersBestClassicTotalOnThatLayoutFile) {
    TMarketOptions options;
    options.userFiles = {{"mine.xml", LayoutFile("Mine")}, {"other.xml", LayoutFile("Other")}};
    TMarketScreen::Run(options, [](TMarketScreen& m) {
        RMarketplace* market = m.Window();
        EXPECT_EQ(m.Text("choose_score_text"), "$0");
        // The score is stored under the bare file name, without the "user:" prefix that paths into
        // the player's folder carry.
        ClassicScores()->AddNode(str("mine.xml"), 12345);
        m.Press("choose_button_0");
        EXPECT_EQ(m.Text("choose_score_text"), "$12,345");
        // The second layout has no score and must go back to "$0", not keep the amount of the row
        // chosen before.
        m.Press("choose_button_1");
        EXPECT_EQ(m.Text("choose_score_text"), "$0");

        market->GetGameFileList();
        // The key for a built-in layout is the record's mName, not its title. Index 2 matches
        // "choose_button_2" because the list has not been scrolled.
        const std::string name = market->GetLayouts()[2]->mName.c_str();
        ClassicScores()->AddNode(str(name.c_str()), 880);
        m.Press("choose_button_2");
        EXPECT_EQ(m.Text("choose_score_text"), "$880") << name;
    });
}

TEST(MarketDetails, WithoutADisplayAChosenLayoutShowsItsDetailsAndLeavesThePreviewStale) {
    TMarketOptions options;
    options.userFiles = {{"mine.xml", LayoutFile("Mine", 8)}};
    TMarketScreen::Run(options, [](TMarketScreen& m) {
        RMarketplace* market = m.Window();
        EXPECT_EQ(m.Text("choose_name_text"), "Mine");
        EXPECT_EQ(m.Text("choose_numtiles_text"), "8");
        // The name and tile count above are already filled in, so the details do not wait for the
        // preview.
        EXPECT_TRUE(market->IsPreviewStale());
        // No frame will show it: nothing waits to draw it.
        EXPECT_FALSE(market->IsPreviewScheduled());
        EXPECT_FALSE(m.Shown("choose_screenshot"));
        // Gives a drawing that was wrongly queued some frames to run; the preview must still be
        // stale afterwards.
        m.Frames(3);
        EXPECT_TRUE(market->IsPreviewStale());
        // The rating text is the service's average as "%f", hidden by the script.
        EXPECT_EQ(m.Text("choose_rating_text"), "0.000000");
        EXPECT_FALSE(m.Shown("choose_rating_text"));
    });
}

TEST(MarketDetails, TheMarketsGlobalsLiveAsLongAsTheMarket) {
    TMarketScreen::Run(TMarketOptions(), [](TMarketScreen& m) {
        // Lua writes a function value as "function:" and an address. Comparing the first nine
        // characters leaves out the address, which differs from run to run.
        for (const char* global : kGlobals)
            EXPECT_EQ(uitest::Global(m.mManager->GetScript(), global).compare(0, 9, "function:"), 0) << global;
        m.Press("choose_back_button");
        // The window needs frames after the press to close; the checks below rely on it being
        // gone.
        m.Frames(2);
        EXPECT_EQ(m.Window(), nullptr);
        // The script is reached through the manager, which is still there after the market has
        // closed. A global left behind would still read as a function here.
        for (const char* global : kGlobals)
            EXPECT_EQ(uitest::Global(m.mManager->GetScript(), global), "nil") << global;
    });
}

}  // namespace
