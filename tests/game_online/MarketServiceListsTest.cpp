// The market's shared lists against the loopback sharing service: a server tab lists the service's layouts, a row's level data is asked for once, a list left behind drops its reply.
#include "MarketScreenWorld.h"
#include "NetTestSupport.h"
#include "OnlineTestSupport.h"

#include "online/MarketDocuments.h"
#include "online/RMarketplace.h"
#include "play/TGame.h"
#include "windows/TWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using onlinetest::LayoutFile;
using onlinetest::Requests;
using onlinetest::TMarketOptions;
using onlinetest::TMarketScreen;

namespace {

typedef std::vector<std::string> Strings;

// A market with player accounts talking to the loopback service at path,
// under a game name of the test's own.
TMarketOptions Shared(const std::string& game, const std::string& path, const char* website = "") {
    TMarketOptions options;
    options.config = {{"hiscoreanon", "0"}, {"ugc_server", nettest::Server().Http(path)},
                      {"gamename", game}, {"website", website}};
    return options;
}

std::string Headers(const char* sortKey) {
    return MarketHeadersDocument(str(sortKey)).c_str();
}

std::string Get(int id) {
    return MarketGetDocument(id).c_str();
}

TEST(MarketServiceLists, AServerTabListsTheServicesLayoutsWithItsPlayButtonAndLinks) {
    const struct {
        const char* website;
        bool links;
    } cases[] = {{"", false}, {"https://tilefair.example", true}};
    for (const auto& c : cases) {
        const std::string game = onlinetest::TestGameName();
        TMarketScreen::Run(Shared(game, "/ugc", c.website), [&](TMarketScreen& m) {
            RMarketplace* market = m.Window();
            EXPECT_EQ(m.Tabs(), "choose_populateuser_button choose_mostrecent_button choose_mostpopular_button "
                                "choose_highestrated_button");
            m.Press("choose_mostpopular_button");
            // The tab of the list asked for fetches nothing more.
            m.Press("choose_mostpopular_button");
            ASSERT_TRUE(m.Settle());
            EXPECT_EQ(market->GetListType(), MarketView::kListPopular);
            EXPECT_EQ(m.Rows(), (Strings{"*Lighthouse", "Caf\xc3\xa9 R\xc3\xb6st\xc3\xad", "Tea Garden", "Empty Lot"}));
            // A shared layout is played from no file of the player's.
            EXPECT_STREQ(TGame::gCurrentLayoutName.c_str(), "");
            // The first row's level data came with its own request.
            EXPECT_EQ(Requests(game), (Strings{Headers(kMarketSortByDownloads), Get(12)}));
            EXPECT_EQ(m.Text("choose_name_text"), "Lighthouse");
            EXPECT_EQ(m.Text("choose_author_text"), "Otto");
            TWindow* play = m.Child("choose_play_button");
            ASSERT_NE(play, nullptr);
            EXPECT_EQ(play->GetRect().left, 140);
            EXPECT_EQ(play->GetRect().top, 310);
            EXPECT_TRUE(m.Shown("choose_legallinks"));
            EXPECT_EQ(m.Seen("choose_privacy_button"), c.links) << c.website;
            EXPECT_EQ(m.Seen("choose_terms_button"), c.links) << c.website;

            // Back on a local list the links go.
            m.Press("choose_populateuser_button");
            EXPECT_FALSE(m.Shown("choose_legallinks"));
            EXPECT_EQ(play->GetRect().left, 70);
        });
    }
}

TEST(MarketServiceLists, ARowWithoutLevelDataIsAskedForOncePerSelection) {
    const std::string game = onlinetest::TestGameName();
    TMarketScreen::Run(Shared(game, "/ugc"), [&](TMarketScreen& m) {
        m.Press("choose_highestrated_button");
        ASSERT_TRUE(m.Settle());
        ASSERT_EQ(m.Rows(), (Strings{"*Tea Garden", "Caf\xc3\xa9 R\xc3\xb6st\xc3\xad", "Lighthouse", "Empty Lot"}));
        // The service holds no data for the empty lot: its details show all
        // the same, and no further request follows, however long it stays.
        m.Press("choose_button_3");
        ASSERT_TRUE(m.Settle());
        EXPECT_EQ(m.Text("choose_name_text"), "Empty Lot");
        EXPECT_EQ(m.Text("choose_author_text"), "Nell");
        m.Frames(10, 300);
        m.Press("choose_button_3");
        m.Frames(3, 300);
        // Another row, then back: that is a new selection.
        m.Press("choose_button_0");
        m.Press("choose_button_3");
        ASSERT_TRUE(m.Settle());
        // Another player's description is plain text in the details.
        m.Press("choose_button_0");
        EXPECT_EQ(m.Text("choose_description_text"), "Two tiers & a pot \\<of tea>");
        m.Frames(3, 300);
        EXPECT_EQ(Requests(game), (Strings{Headers(kMarketSortByRating), Get(11), Get(13), Get(13)}));
    });
}

TEST(MarketServiceLists, TheOwnTabDropsTheSharedListStillOnItsWay) {
    const std::string game = onlinetest::TestGameName();
    TMarketOptions options = Shared(game, "/ugc/slow/400");
    options.userFiles = {{"mine.xml", LayoutFile("Mine")}};
    TMarketScreen::Run(options, [&](TMarketScreen& m) {
        RMarketplace* market = m.Window();
        m.Press("choose_mostrecent_button");
        EXPECT_EQ(m.Rows(), Strings{});
        m.Press("choose_populateuser_button");
        ASSERT_TRUE(m.Settle());
        EXPECT_EQ(market->GetListType(), MarketView::kListUser);
        EXPECT_EQ(m.Rows(), Strings{"*^Mine"});
        EXPECT_STREQ(TGame::gCurrentLayoutName.c_str(), "user:mine.xml");
        EXPECT_EQ(Requests(game), Strings{Headers(kMarketSortByAge)});
    });
}

}  // namespace
