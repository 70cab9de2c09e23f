// The market's actions on shared layouts against the loopback sharing service: the details of a server row, downloading and deleting, reporting, rating, and playing a shared layout.
#include "MarketScreenWorld.h"
#include "NetTestSupport.h"
#include "OnlineTestSupport.h"
#include "UiTestSupport.h"

#include "app/TSettings.h"
#include "board/Layout.h"
#include "files/TFile.h"
#include "online/MarketDocuments.h"
#include "online/RMarketplace.h"
#include "play/TGame.h"
#include "prefs/TPrefs.h"
#include "progress/GameState.h"
#include "ui/TWindowScript.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using onlinetest::LayoutFile;
using onlinetest::Requests;
using onlinetest::TMarketOptions;
using onlinetest::TMarketScreen;

namespace {

// Expected lists with commas stand in parentheses inside the test macros, since the preprocessor
// would otherwise split them into several arguments.
typedef std::vector<std::string> Strings;

// The service's level data of the lighthouse (12): two columns of six tiles.
const char kLighthouseData[] = "01000a04|01000a06|01000a08|01000a0a|01000a0c|01000a0e|01000c04|01000c06|"
                               "01000c08|01000c0a|01000c0c|01000c0e|";

// Points the market at the local test server. The game name is also the key by which Requests()
// later picks out what was sent, so each test takes its own from TestGameName().
TMarketOptions Shared(const std::string& game, bool accounts = true) {
    TMarketOptions options;
    options.config = {{"hiscoreanon", accounts ? "0" : "1"}, {"ugc_server", nettest::Server().Http("/ugc")},
                      {"gamename", game}};
    return options;
}

// Expected requests are built by the same functions that the market's documents come from, so
// these tests check which requests go out and in what order, not their wording.
std::string Headers(const char* sortKey) {
    return MarketHeadersDocument(str(sortKey)).c_str();
}

std::string Get(int id) {
    return MarketGetDocument(id).c_str();
}

// Valid only inside a Run() body, as the settings object is deleted when Run() ends.
GameState* Progress() {
    return TSettings::GetInstance()->mGameState;
}

// The most popular list, its first row (the lighthouse) chosen with its data.
void OpenPopular(TMarketScreen& m) {
    // The common starting point. From top to bottom the rows are the shared ids 12, 14, 11 and 13,
    // which the tests below use in file names and expected requests. Settle() covers both the list
    // and the get for its first row.
    m.Press("choose_mostpopular_button");
    ASSERT_TRUE(m.Settle());
    ASSERT_EQ(m.Rows(), (Strings{"*Lighthouse", "Caf\xc3\xa9 R\xc3\xb6st\xc3\xad", "Tea Garden", "Empty Lot"}));
}

// A button of the top modal window (a question or a notice) pressed.
void PressOnTop(TMarketScreen& m, const char* name) {
    // TMarketScreen::Press() looks in the market, which is not found while another window is on
    // top, so the button is pressed on that window directly.
    onlinetest::Press(m.mManager, m.mManager->GetTopModalWindow(), name);
    m.Frames(2);
}

std::string TopName(TMarketScreen& m) {
    TModalWindow* top = m.mManager->GetTopModalWindow();
    return top ? top->GetName().c_str() : "";
}

// Loads the file through the layout loader, so a test sees what a later start of the market would.
// The grid is dropped; boards are compared by their level data.
bool ReadBack(const char* path, Layout* layout) {
    LayoutGrid grid;
    return Layout::LoadLayout(str(path), layout, grid);
}

// The queue's length is first copied into a global of its own, because the helper reads globals by
// name and hands them back as text. Tests empty the queue beforehand, so the count is what playing
// added.
int QueuedRounds(TMarketScreen& m) {
    uitest::Lua(m.mManager->GetScript(), "gE2EQueued = #gCommandQueue");
    return std::stoi(uitest::Global(m.mManager->GetScript(), "gE2EQueued"));
}

TEST(MarketServiceActions, AServerRowShowsItsStarsReportAndADownloadUnlessItIsThePlayersOwnOrHasNoBoard) {
    const std::string game = onlinetest::TestGameName();
    TMarketScreen::Run(Shared(game), [&](TMarketScreen& m) {
        // The player's own upload is on the no-download list.
        Progress()->AddLayoutToNoDownload(11);
        OpenPopular(m);
        // The stars are half the rating, rounded up in these cases: 9.5 halves to 4.75 and shows
        // five, 2.5 halves to 1.25 and shows two. Layout 11 keeps its row, since the no-download
        // list only takes away its save button.
        const struct {
            const char* row;
            const char* panel;
        } cases[] = {
            {"choose_button_0", "play rating save abuse gold3 grey2"},     // 6.0
            {"choose_button_1", "play rating save abuse gold4 grey1"},     // 8.0
            {"choose_button_2", "play rating save~ abuse gold5"},          // 9.5, the player's own
            {"choose_button_3", "play rating save~ abuse gold2 grey3"},    // 2.5, no board
        };
        for (const auto& c : cases) {
            m.Press(c.row);
            ASSERT_TRUE(m.Settle());
            EXPECT_EQ(m.Panel(), c.panel) << c.row;
        }
        // Read without waiting for a reply: the rating has to be there as soon as the row is
        // chosen.
        m.Press("choose_button_0");
        EXPECT_EQ(m.Text("choose_rating_text"), "6.000000");
    });
    // Without accounts (the tabs are the own and built-in lists, but the
    // list can still be asked for): no stars and no rating caption.
    TMarketScreen::Run(Shared(onlinetest::TestGameName(), false), [&](TMarketScreen& m) {
        // Called directly, because without accounts there is no popular tab to press.
        m.Window()->GetPopularFileList();
        ASSERT_TRUE(m.Settle());
        EXPECT_EQ(m.Panel(), "play save abuse");
    });
}

TEST(MarketServiceActions, ADownloadStaysInTheFolderAndOutOfLaterServerListsUntilItIsDeleted) {
    const std::string game = onlinetest::TestGameName();
    TMarketOptions options = Shared(game);
    // Goes with the download counter read from the preferences below.
    options.config.push_back({"store_metrics", "1"});
    TMarketScreen::Run(options, [&](TMarketScreen& m) {
        OpenPopular(m);
        m.Press("choose_save_button");
        Layout saved;
        // The file is named after the shared id, which is how later steps find the same layout
        // again.
        ASSERT_TRUE(ReadBack("user:downloaded_12.xml", &saved));
        EXPECT_EQ(saved.mLayoutId, 12);
        EXPECT_FALSE(saved.mIsDeleted);
        EXPECT_STREQ(saved.mLevelTitle, "Lighthouse");
        EXPECT_STREQ(saved.mCreatorName, "Otto");
        EXPECT_STREQ(saved.mLevelData.c_str(), kLighthouseData);
        // The no-show list is what keeps a downloaded layout out of later server lists; deleting
        // the download has to take it off again.
        EXPECT_TRUE(Progress()->IsLayoutNoShow(12));
        EXPECT_EQ(TSettings::GetInstance()->mPrefs->GetInt(str("metric_patternsdownloaded"), 0, 0), 1);
        // Its row goes; the next one is chosen and asked for.
        EXPECT_EQ(m.Rows(), (Strings{"*Caf\xc3\xa9 R\xc3\xb6st\xc3\xad", "Tea Garden", "Empty Lot"}));
        ASSERT_TRUE(m.Settle());

        // In the player's folder: shared, so neither edited nor shared again.
        m.Press("choose_populateuser_button");
        EXPECT_EQ(m.Rows(), Strings{"*Lighthouse"});
        // "rate5" and no gold stars: the player has not rated this copy, so the five stars to rate
        // with are offered.
        EXPECT_EQ(m.Panel(), "play new score rating edit~ delete share~ rate5");
        m.Press("choose_mostrecent_button");
        ASSERT_TRUE(m.Settle());
        // Three of the four layouts, as number 12 is held back.
        EXPECT_EQ(m.Window()->GetNumLayouts(), 3);

        // Deleted after the question: the service lists it again.
        m.Press("choose_populateuser_button");
        m.Press("choose_delete_button");
        ASSERT_EQ(TopName(m), "yesno");
        PressOnTop(m, "yesno_yes");
        EXPECT_EQ(m.Rows(), Strings{});
        // Deleting leaves the file in place and only marks it, so it can still be read here
        // although the folder's list is empty.
        ASSERT_TRUE(ReadBack("user:downloaded_12.xml", &saved));
        EXPECT_TRUE(saved.mIsDeleted);
        EXPECT_FALSE(Progress()->IsLayoutNoShow(12));
        m.Press("choose_mostpopular_button");
        ASSERT_TRUE(m.Settle());
        EXPECT_EQ(m.Rows()[0], "*Lighthouse");
        // Each server list costs one headers request and a get for its chosen row; the first
        // Get(14) is for the row that moved up after the download. Saving, deleting and showing
        // the folder send nothing, as the board had already come with the earlier get.
        EXPECT_EQ(Requests(game), (Strings{Headers(kMarketSortByDownloads), Get(12), Get(14), Headers(kMarketSortByAge),
                                           Get(14), Headers(kMarketSortByDownloads), Get(12)}));
    });
}

TEST(MarketServiceActions, AReportedLayoutIsGoneForGoodAndTheServiceGetsTheReportAndTheNextRowsGet) {
    const std::string game = onlinetest::TestGameName();
    TMarketScreen::Run(Shared(game), [&](TMarketScreen& m) {
        OpenPopular(m);
        // Asked first; a "no" reports nothing.
        m.Press("choose_abuse_button");
        PressOnTop(m, "yesno_no");
        EXPECT_EQ(m.Window()->GetNumLayouts(), 4);
        m.Press("choose_abuse_button");
        PressOnTop(m, "yesno_yes");
        // Reporting hides a layout by the same no-show list as a download, but leaves no file
        // whose deletion would bring it back.
        EXPECT_TRUE(Progress()->IsLayoutNoShow(12));
        EXPECT_EQ(m.Rows(), (Strings{"*Caf\xc3\xa9 R\xc3\xb6st\xc3\xad", "Tea Garden", "Empty Lot"}));
        ASSERT_TRUE(m.Settle());
        EXPECT_EQ(m.Text("choose_name_text"), "Caf\xc3\xa9 R\xc3\xb6st\xc3\xad");
        // The report was not dropped when the next row's get replaced it;
        // the two travel side by side, so the service may take either first.
        Strings requests = Requests(game);
        // Exactly four also shows that the question answered with "no" sent no report.
        ASSERT_EQ(requests.size(), 4u);
        // Only the last two may swap, so only they are sorted, and the expected pair is sorted the
        // same way; the headers and the first get must keep their places.
        std::sort(requests.begin() + 2, requests.end());
        Strings expected{MarketAbuseDocument(12).c_str(), Get(14)};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(requests, (Strings{Headers(kMarketSortByDownloads), Get(12), expected[0], expected[1]}));
        // Gone from every later list.
        m.Press("choose_highestrated_button");
        ASSERT_TRUE(m.Settle());
        EXPECT_EQ(m.Window()->GetNumLayouts(), 3);
    });
}

TEST(MarketServiceActions, ARatingIsKeptInTheFileSentAndTheSameLayoutStaysChosenWhenScrolled) {
    const std::string game = onlinetest::TestGameName();
    TMarketOptions options = Shared(game);
    // Twelve layouts leave room to scroll. Two-digit numbers make name order equal number order,
    // l02 before l10. Only number 4 has a shared id, 11, so it alone can be rated.
    for (int i = 0; i < 12; ++i) {
        char name[16];
        snprintf(name, sizeof name, "l%02d.xml", i);
        options.userFiles.push_back({name, LayoutFile("Layout " + std::to_string(i), 4, false, i == 4 ? 11 : -1)});
    }
    TMarketScreen::Run(options, [&](TMarketScreen& m) {
        RMarketplace* market = m.Window();
        m.Press("choose_button_4");
        EXPECT_EQ(m.Panel(), "play new score rating edit~ delete share~ rate5");
        // Scrolled by three, layout 4 stands in row 1. Row and index now differ, so a mix-up of
        // the two would show in the checks below.
        for (int i = 0; i < 3; ++i)
            market->ScrollDown();
        // Stars count from 0 and are worth two points each: star 3 is the fourth, which gives 8
        // and later shows as four gold and one grey.
        m.Press("choose_ratestar_3");
        // Kept first, shown at once.
        Layout kept;
        // Read before Settle(), so the rating must be in the file without waiting for the
        // service's answer.
        ASSERT_TRUE(ReadBack("user:l04.xml", &kept));
        EXPECT_TRUE(kept.mHasRated);
        EXPECT_EQ(kept.mRatingGiven, 8);
        EXPECT_EQ(m.Panel(), "play new score rating edit~ delete share~ gold4 grey1");
        ASSERT_TRUE(m.Settle());
        EXPECT_EQ(m.Notice(), "Rating Sent");
        m.CloseNotice();
        // Neither the reply nor the notice may reset the list: the position stays 3 and the chosen
        // index 4.
        EXPECT_EQ(market->GetScrollPos(), 3);
        EXPECT_EQ(market->GetCurrentIndex(), 4);
        EXPECT_EQ(m.Text("choose_name_text"), "Layout 4");
        EXPECT_EQ(m.Panel(), "play new score rating edit~ delete share~ gold4 grey1");
        // The folder's list and its rows ask the service for nothing, so the rating is the only
        // request.
        EXPECT_EQ(Requests(game), Strings{MarketRateDocument(11, 8).c_str()});
    });
}

TEST(MarketServiceActions, ASharedLayoutPlaysFromTheCopyDownloadedBefore) {
    const std::string game = onlinetest::TestGameName();
    TMarketOptions options = Shared(game);
    // Has the name and id a download of layout 12 would have, but a title of its own, so that an
    // overwritten copy would be noticed.
    options.userFiles = {{"downloaded_12.xml", LayoutFile("My copy", 4, false, 12)}};
    TMarketScreen::Run(options, [&](TMarketScreen& m) {
        // Its own copy keeps it out of the list: shown again for the test.
        Progress()->RemoveLayoutFromNoShow(12);
        OpenPopular(m);
        // Emptied so that QueuedRounds() counts only the round started below.
        ASSERT_TRUE(uitest::Lua(m.mManager->GetScript(), "gCommandQueue = {}"));
        m.Window()->PlayCurrentLayout();
        ASSERT_TRUE(m.Settle());
        EXPECT_STREQ(TGame::gCurrentLayoutName.c_str(), "user:downloaded_12.xml");
        EXPECT_EQ(QueuedRounds(m), 1);
        Layout copy;
        ASSERT_TRUE(ReadBack("user:downloaded_12.xml", &copy));
        // Still the player's title and not "Lighthouse": playing used the file and did not write
        // over it.
        EXPECT_STREQ(copy.mLevelTitle, "My copy");
        EXPECT_FALSE(copy.mIsDeleted);
    });
}

TEST(MarketServiceActions, ASharedLayoutPlayedIsKeptHiddenAndADownloadAfterwardsKeepsItListed) {
    const std::string game = onlinetest::TestGameName();
    TMarketScreen::Run(Shared(game), [&](TMarketScreen& m) {
        OpenPopular(m);
        ASSERT_TRUE(uitest::Lua(m.mManager->GetScript(), "gCommandQueue = {}"));
        m.Window()->PlayCurrentLayout();
        ASSERT_TRUE(m.Settle());
        EXPECT_STREQ(TGame::gCurrentLayoutName.c_str(), "user:downloaded_12.xml");
        EXPECT_EQ(QueuedRounds(m), 1);
        Layout played;
        ASSERT_TRUE(ReadBack("user:downloaded_12.xml", &played));
        // Playing needs the board in a file, so one is written but marked deleted, which keeps it
        // out of the player's own list.
        EXPECT_TRUE(played.mIsDeleted);
        EXPECT_STREQ(played.mLevelData.c_str(), kLighthouseData);
        // Played, not downloaded: still in the server lists, not in the folder's.
        EXPECT_FALSE(Progress()->IsLayoutNoShow(12));
        EXPECT_EQ(m.Rows()[0], "*Lighthouse");

        // Downloaded now: kept, and listed among the player's layouts.
        m.Press("choose_save_button");
        ASSERT_TRUE(ReadBack("user:downloaded_12.xml", &played));
        EXPECT_FALSE(played.mIsDeleted);
        EXPECT_TRUE(Progress()->IsLayoutNoShow(12));
        ASSERT_TRUE(m.Settle());
        m.Press("choose_populateuser_button");
        EXPECT_EQ(m.Rows(), Strings{"*Lighthouse"});
    });
}

TEST(MarketServiceActions, ASharedLayoutWithoutABoardStartsNoRound) {
    const std::string game = onlinetest::TestGameName();
    TMarketScreen::Run(Shared(game), [&](TMarketScreen& m) {
        OpenPopular(m);
        // Layout 13, the one without a board.
        m.Press("choose_button_3");
        ASSERT_TRUE(m.Settle());
        ASSERT_TRUE(uitest::Lua(m.mManager->GetScript(), "gCommandQueue = {}"));
        m.Window()->PlayCurrentLayout();
        ASSERT_TRUE(m.Settle());
        EXPECT_EQ(m.Notice(), "Not Just Now");
        m.CloseNotice();
        EXPECT_EQ(QueuedRounds(m), 0);
        EXPECT_STREQ(TGame::gCurrentLayoutName.c_str(), "");
        EXPECT_FALSE(TFile::Exists(str("user:downloaded_13.xml")));
        // Nor is it downloaded: there is nothing to keep.
        m.Window()->SaveCurrentLayout(true);
        EXPECT_FALSE(TFile::Exists(str("user:downloaded_13.xml")));
        // Nothing was saved, so the row is not taken out of the list as it is after a real
        // download.
        EXPECT_EQ(m.Window()->GetNumLayouts(), 4);
        // Opening the list sends the headers and Get(12), choosing the row the first Get(13), and
        // playing asks for the board once more. The refused save adds no request.
        EXPECT_EQ(Requests(game), (Strings{Headers(kMarketSortByDownloads), Get(12), Get(13), Get(13)}));
    });
}

}  // namespace
