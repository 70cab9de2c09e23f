// The market's requests against the loopback sharing service, driven through the window's animation tick: each action, each fault, the notices and what stays.
#include "NetTestSupport.h"
#include "OnlineTestSupport.h"
#include "TestSupport.h"

#include "app/TSettings.h"
#include "board/Layout.h"
#include "net/THttpData.h"
#include "online/MarketDocuments.h"
#include "online/MarketRequests.h"
#include "online/RLoginPrompt.h"
#include "platform/TPlatform.h"
#include "prefs/TPrefs.h"
#include "progress/GameState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using nettest::Server;
using onlinetest::RecordingNotices;
using onlinetest::RecordingView;
using onlinetest::Requests;
using onlinetest::RunMarket;

namespace {

// The opening tag that the expected progress texts start with. The tests add the wording, and for
// a tick's text the dots and the closing tag.
const std::string kOutline = "<outline color=\"000000\" size=\"1\">";

// One market's requests over the recording window and notices, talking to
// the loopback service at path under a game name of the test's own.
struct Market {
    // The game name separates this market's documents in the service's record, so Requests(game)
    // can be compared as a whole without the documents of earlier cases.
    explicit Market(const std::string& path) : game(onlinetest::TestGameName()) {
        TPlatform::SetConfig(str(TPlatform::kGameName), str(game.c_str()));
        // The settings are shared by the whole process, so a new Market replaces the address set
        // by the one before. Tests finish with one Market before they make the next.
        TPlatform::SetConfig(str("ugc_server"), str(path.c_str()));
    }
    // Ticks, each timed as a frame, until the polling ends; false when it
    // did not end in time. With saves, the tick that handles the reply may
    // write the player's files: it is timed apart, as the disk's flush is not
    // the network's.
    bool Run(bool saves = false) {
        // Starts again at zero, so ticks tells how long this run took.
        ticks = 0;
        bool ended = false;
        // The lambda gives 1 while a request is pending and 0 once it is settled, so a last value
        // other than 0 means that time ran out. Polling also stops when the request kind falls
        // back to none, which happens in the tick that handles the reply, although that tick still
        // asks to be called again.
        int last = nettest::PollFrames(
            "OnTaskAnimate",
            [&] {
                ++ticks;
                ended = !requests.OnTaskAnimate();
                return ended || requests.GetRequestKind() == MarketRequests::kRequestNone ? 0 : 1;
            },
            1, 20, saves);
        if (last != 0)
            return false;
        // The tick after the reply ends the polling.
        if (!ended) {
            // With no request left this tick has to return false. If it asks for more, Run reports
            // failure, so a polling that never stops is caught by every test that uses Run.
            ++ticks;
            nettest::TimeFrame("OnTaskAnimate", [&] { ended = !requests.OnTaskAnimate(); });
        }
        return ended;
    }
    std::vector<std::string> Calls() const { return view.mCalls; }

    std::string game;
    RecordingView view;
    RecordingNotices notices;
    // Declared after the view and the notices because it keeps pointers to both. Members are
    // destroyed in reverse order, so it goes before the objects it points to.
    MarketRequests requests{&view, &notices};
    int ticks = 0;
};

// The path chooses how the service behaves: /ugc answers normally, /ugc/slow delays, /ugc/reply
// gives a prepared reply by name, and paths such as /ugc/reset break the transfer.
std::string Http(const std::string& path) {
    return Server().Http(path);
}

std::vector<int> Ids(const RecordingView& view) {
    std::vector<int> ids;
    // Counts on each slot below mCount holding a record, and dereferences it unchecked.
    for (int i = 0; i < view.mCount; ++i)
        ids.push_back(view.mSlots[i]->mLayoutId);
    return ids;
}

// The first call comes from sending the request, the other three from handling the reply. A
// transfer that fails leaves only the first, which is how the tests tell the two apart.
const std::vector<std::string> kListFilled = {"StartPolling(300)", "UpdateButtons", "SetCurrentLayout(0)",
                                              "RefreshScrollPos"};

// A player's layout saved in the per-user folder and listed as the own list
// lists it.
Layout* AddOwnLayout(RecordingView& view, const char* title) {
    // The layout is written and then read back into a new record, so the listed one has its path
    // and level data from the file. Tests later compare the file with what was sent.
    Layout layout;
    Layout::CopyText(layout.mCreatorName, sizeof layout.mCreatorName, str("Ann"));
    Layout::CopyText(layout.mLevelTitle, sizeof layout.mLevelTitle, str(title));
    // The ampersand, the quotes and the apostrophe all need escaping in XML. The upload test looks
    // for their escaped forms in the document.
    Layout::CopyText(layout.mLevelDescription, sizeof layout.mLevelDescription, str("Mine & \"nobody\" else's"));
    LayoutGrid grid = {};
    // Fills every second column and row of the first layer, which makes the level data long enough
    // for a shortened upload to be noticed.
    for (int column = 0; column < kGridColumns; column += 2)
        for (int row = 0; row < kGridRows; row += 2)
            grid[0][column][row] = 1;
    layout.FillInData(grid);
    // The file name comes from the title: Second becomes user:Second.xml. Two layouts of one title
    // therefore share a file, and the later one overwrites it.
    str path = Layout::UserLayoutPath(str(title));
    EXPECT_TRUE(layout.WriteLayout(path));
    Layout* listed = new Layout();
    EXPECT_TRUE(listed->ReadLayout(path));
    // The view's slot and the returned pointer are the same record. Once the slot is cleared the
    // pointer must not be used, so tests copy the path out first.
    view.mSlots[view.mCount++] = listed;
    view.mListType = MarketView::kListUser;
    return listed;
}

// Reads the id from the disk and not from the listed record, so it proves what was saved. -99
// stands for a file that did not load, as -1 is already the id of a layout that was not shared.
int32_t StoredId(const char* file) {
    Layout layout;
    LayoutGrid grid;
    return Layout::LoadLayout(str(file), &layout, grid) ? layout.mLayoutId : -99;
}

// One state serves all cases inside a RunMarket, so hidden ids and uploads noted by one case are
// still there for the next.
GameState* Progress() {
    return TSettings::GetInstance()->mGameState;
}

// The counter is kept per player: the inner call finds the current user and the outer one reads
// that user's count, 0 if nothing was counted yet.
int SharedCounter() {
    TPrefs* prefs = TSettings::GetInstance()->mPrefs;
    return prefs->GetInt(str("metric_patternsshared"), 0, prefs->GetInt(str("curuser"), -1, -1));
}

// Sets the login and the account mode for one scope. The destructor also runs when an ASSERT
// leaves the test early. It goes back to fixed values, an empty login and anonymous mode, and not
// to what was there before, so these scopes must not be nested.
struct AccountScope {
    AccountScope(const char* account, const char* password, bool accounts) {
        RLoginPrompt::mAccount = str(account);
        RLoginPrompt::mPassword = str(password);
        // The setting is the reverse of the parameter: with accounts, hiscoreanon is 0.
        TPlatform::SetConfig(str("hiscoreanon"), str(accounts ? "0" : "1"));
    }
    ~AccountScope() {
        RLoginPrompt::mAccount = str();
        RLoginPrompt::mPassword = str();
        TPlatform::SetConfig(str("hiscoreanon"), str("1"));
    }
};

}  // namespace

TEST(MarketRequests, ShippedSettingsSendVersionAndLanguageAndNameNoServer) {
    // The body is a lambda, so a failing ASSERT leaves the lambda and not the TEST around it.
    RunMarket([](TPlatform*, TWindowManager*) {
        EXPECT_STREQ(TPlatform::GetConfig(str("ugc_version")).c_str(), "1.0");
        EXPECT_STREQ(TPlatform::GetConfig(str("locale")).c_str(), "en");
        EXPECT_STREQ(TPlatform::GetConfig(str("ugc_server")).c_str(), "");
        EXPECT_FALSE(TSettings::IsZentroviaGame());
        // Without a server every request ends in the network notice.
        RecordingView view;
        RecordingNotices notices;
        // Built by hand, because a Market would overwrite the very server setting this test wants
        // to see empty.
        MarketRequests requests(&view, &notices);
        requests.GetFileList(str(kMarketSortByRating));
        EXPECT_EQ(nettest::PollFrames("OnTaskAnimate", [&] { return requests.OnTaskAnimate() ? 1 : 0; }, 1, 10), 0);
        // The recorder notes a notice as its text key, a slash and its title key. The other tests
        // compare against the same form.
        EXPECT_EQ(notices.mShown, std::vector<std::string>{"marketplace_neterror / marketplace_neterror_title"});
        EXPECT_EQ(view.mCount, 0);
    });
}

TEST(MarketRequests, HeadersOfEachOrderFillTheServerList) {
    RunMarket([](TPlatform*, TWindowManager*) {
        const struct {
            const char* sortKey;
            std::vector<int> ids;
        } cases[] = {
            {kMarketSortByRating, {11, 14, 12, 13}},
            {kMarketSortByAge, {14, 11, 13, 12}},
            {kMarketSortByDownloads, {12, 14, 11, 13}},
        };
        // A new Market for each order gives an empty view and an empty request record, so nothing
        // carries over between the sort keys.
        for (const auto& c : cases) {
            Market m(Http("/ugc"));
            m.requests.GetFileList(str(c.sortKey));
            // The kind is set as soon as the request is sent, before any tick has run.
            EXPECT_EQ(m.requests.GetRequestKind(), MarketRequests::kRequestHeaders);
            ASSERT_TRUE(m.Run()) << c.sortKey;
            EXPECT_EQ(Ids(m.view), c.ids) << c.sortKey;
            EXPECT_EQ(m.Calls(), kListFilled) << c.sortKey;
            EXPECT_TRUE(m.notices.mShown.empty()) << c.sortKey;
            EXPECT_EQ(m.requests.GetRequestKind(), MarketRequests::kRequestNone);
            // The counter behind the dots goes back to zero when the polling ends, so the next
            // request's text starts with the same dots as this one did.
            EXPECT_EQ(m.requests.GetAnimTicks(), 0);
            // Headers carry no level data; every record has its fields.
            const Layout* tea = nullptr;
            // The record is searched by id because its place depends on the order: slot 0 by
            // rating, 1 by age and 2 by downloads.
            for (int i = 0; i < m.view.mCount; ++i)
                if (m.view.mSlots[i]->mLayoutId == 11)
                    tea = m.view.mSlots[i];
            ASSERT_NE(tea, nullptr);
            EXPECT_STREQ(tea->mLevelTitle, "Tea Garden");
            EXPECT_STREQ(tea->mCreatorName, "Mabel");
            EXPECT_STREQ(tea->mLevelDescription, "Two tiers & a pot <of tea>");
            EXPECT_EQ(tea->mNumTiles, 14);
            EXPECT_EQ(tea->mNumLayers, 2);
            EXPECT_EQ(tea->mGameDifficulty, 3);
            EXPECT_DOUBLE_EQ(tea->mRating, 9.5);
            EXPECT_EQ(tea->mNumDownloads, 40);
            EXPECT_STREQ(tea->mLevelData.c_str(), "");
            // The service read exactly the document the builder makes.
            EXPECT_EQ(Requests(m.game), std::vector<std::string>{MarketHeadersDocument(str(c.sortKey)).c_str()});
        }
    });
}

// The tick counter is raised first and then shows its remainder by five, plus one, as dots. Tick 1
// gives two dots, tick 4 gives five, tick 5 wraps to one and tick 7 is at three again.
TEST(MarketRequests, ProgressTextCyclesItsDotsAndOtherKindsShowTheBlank) {
    RunMarket([](TPlatform*, TWindowManager*) {
        const struct {
            const char* what;
            int kind;
            const char* text;
        } cases[] = {
            {"headers", MarketRequests::kRequestHeaders, "Receiving the shared layouts"},
            {"rate", MarketRequests::kRequestRate, "Sending your rating"},
            {"upload", MarketRequests::kRequestUpload, "Sharing your layout"},
            {"get", MarketRequests::kRequestGet, " "},
            {"abuse", MarketRequests::kRequestAbuse, " "},
            {"get and play", MarketRequests::kRequestGetAndPlay, " "},
        };
        // With accounts off the upload goes out at once, although the password is empty. The check
        // of the request kind below depends on that.
        AccountScope account("ann", "", false);
        for (const auto& c : cases) {
            // A slow service keeps the request pending through the ticks.
            Market m(Http("/ugc/slow/3000"));
            m.view.mListType = MarketView::kListUser;
            Layout* own = AddOwnLayout(m.view, "Slow Tower");
            // A layout just saved has id -1. The listed record gets an id of the service here, so
            // that the get and report cases name a real layout, while the file keeps its own.
            own->mLayoutId = 12;
            switch (c.kind) {
            case MarketRequests::kRequestHeaders: m.requests.GetFileList(str(kMarketSortByAge)); break;
            case MarketRequests::kRequestRate: m.requests.RateLayout(12, 6); break;
            case MarketRequests::kRequestUpload: m.requests.SendCurrentLayout(); break;
            case MarketRequests::kRequestGet: m.requests.GetCurrentLayout(); break;
            case MarketRequests::kRequestAbuse: m.requests.AbuseLayout(); break;
            case MarketRequests::kRequestGetAndPlay: m.requests.PlayCurrentLayout(); break;
            }
            ASSERT_EQ(m.requests.GetRequestKind(), c.kind) << c.what;
            const std::string key = kOutline + c.text;
            // Sending shows the text without dots.
            ASSERT_FALSE(m.view.mTexts.empty());
            // Get and play is left out of this check. Its ticks are compared below like those of
            // the other kinds.
            if (c.kind != MarketRequests::kRequestGetAndPlay) {
                EXPECT_EQ(m.view.mTexts.back(), key) << c.what;
            }
            // Drops the texts written while sending, so that back() below can only be a tick's
            // text.
            m.view.mTexts.clear();
            std::vector<std::string> dotted;
            // Seven ticks are enough to pass the wrap at the fifth and to see the row of dots grow
            // again after it.
            for (int tick = 1; tick <= 7; ++tick) {
                EXPECT_TRUE(m.requests.OnTaskAnimate()) << c.what;
                dotted.push_back(m.view.mTexts.back());
            }
            const std::vector<std::string> expected = {
                key + " . .</outline>", key + " . . .</outline>", key + " . . . .</outline>",
                key + " . . . . .</outline>", key + " .</outline>", key + " . .</outline>",
                key + " . . .</outline>"};
            EXPECT_EQ(dotted, expected) << c.what;
            // The counter itself does not wrap; only the number of dots does.
            EXPECT_EQ(m.requests.GetAnimTicks(), 7) << c.what;
        }
        // Without the progress text child nothing is written, and the
        // polling still runs.
        Market m(Http("/ugc/slow/3000"));
        m.view.mHasText = false;
        m.requests.GetFileList(str(kMarketSortByAge));
        EXPECT_TRUE(m.requests.OnTaskAnimate());
        EXPECT_TRUE(m.view.mTexts.empty());
    });
}

TEST(MarketRequests, IdleTickShowsTheBlankAndEndsThePolling) {
    RunMarket([](TPlatform*, TWindowManager*) {
        Market m(Http("/ugc"));
        // No request was made, so the first tick already ends the polling. It still goes through
        // the usual steps: the blank, the dotted text for counter value 1, which is two dots, and
        // the blank again once the counter is back at zero.
        EXPECT_FALSE(m.requests.OnTaskAnimate());
        EXPECT_EQ(m.requests.GetAnimTicks(), 0);
        EXPECT_EQ(m.view.mTexts,
                  (std::vector<std::string>{kOutline + " ", kOutline + "  . .</outline>", kOutline + " "}));
        // Without a request there is no reply to handle, and the call says so instead of reading
        // anything.
        EXPECT_FALSE(m.requests.HandleResponse());
    });
}

// Two kinds of failure are told apart. If the transfer itself breaks, the network notice is shown
// and the list is not touched. If something arrived that cannot be used, the general notice is
// shown and the window goes through its usual calls with an empty list.
TEST(MarketRequests, FaultsEndInTheirNoticeAndLeaveTheListAsItWas) {
    RunMarket([](TPlatform*, TWindowManager*) {
        const std::string net = "marketplace_neterror / marketplace_neterror_title";
        const std::string general = "marketplace_generalerror / marketplace_generalerror_title";
        // A status of 500 counts as answered, because a body came with it. The big reply of
        // 1,100,000 bytes is over the 1,048,576 of a MiB and is stopped during the transfer, so it
        // ends in the network notice and not the general one.
        const struct {
            const char* what;
            std::string server;
            std::string notice;
            bool answered;  // the transfer was done: the list's calls follow
        } cases[] = {
            {"no server", "", net, false},
            {"a closed port", "http://127.0.0.1:" + std::to_string(nettest::ClosedPort()) + "/ugc", net, false},
            {"reset", Http("/ugc/reset"), net, false},
            {"truncated", Http("/ugc/truncated"), net, false},
            {"over 1 MiB", Http("/ugc/big/1100000"), net, false},
            {"500 with a body", Http("/ugc/500"), general, true},
            {"garbage", Http("/ugc/garbage"), general, true},
            {"not XML", Http("/ugc/reply/notxml"), general, true},
            {"a refusal", Http("/ugc/reply/refused"), general, true},
            {"not a path of the service", Http("/ugc/nowhere"), general, true},
        };
        for (const auto& c : cases) {
            Market m(c.server);
            m.requests.GetFileList(str(kMarketSortByRating));
            ASSERT_TRUE(m.Run()) << c.what;
            EXPECT_EQ(m.notices.mShown, std::vector<std::string>{c.notice}) << c.what;
            EXPECT_EQ(m.view.mCount, 0) << c.what;
            // Checked beside the count, as a record half read before the failure could otherwise
            // stay in the slot.
            EXPECT_EQ(m.view.mSlots[0], nullptr) << c.what;
            EXPECT_EQ(m.Calls(), c.answered ? kListFilled : std::vector<std::string>{"StartPolling(300)"}) << c.what;
            EXPECT_EQ(m.requests.GetRequestKind(), MarketRequests::kRequestNone) << c.what;
        }
        // A slow service is waited for.
        Market slow(Http("/ugc/slow/400"));
        slow.requests.GetFileList(str(kMarketSortByRating));
        ASSERT_TRUE(slow.Run());
        EXPECT_EQ(slow.view.mCount, 4);
        EXPECT_TRUE(slow.notices.mShown.empty());
        // Shows that the reply was really waited for over many ticks, and not fetched by one tick
        // that blocked the frame.
        EXPECT_GT(slow.ticks, 10);
    });
}

// The same limits as in the reader's own tests, seen through the window: a hundred of 120 are
// kept, and an error in the second content leaves the first listed but still brings the notice. An
// empty list is a normal answer and brings none.
TEST(MarketRequests, HeadersRepliesAreReadDefensively) {
    RunMarket([](TPlatform*, TWindowManager*) {
        const std::string general = "marketplace_generalerror / marketplace_generalerror_title";
        const struct {
            const char* what;
            const char* path;
            int count;
            std::vector<std::string> shown;
        } cases[] = {
            {"120 contents", "/ugc/reply/many", 100, {}},
            {"an error in the second", "/ugc/reply/error2", 1, {general}},
            {"an empty list", "/ugc/reply/empty", 0, {}},
        };
        for (const auto& c : cases) {
            Market m(Http(c.path));
            m.requests.GetFileList(str(kMarketSortByDownloads));
            ASSERT_TRUE(m.Run()) << c.what;
            EXPECT_EQ(m.view.mCount, c.count) << c.what;
            // Looks at every slot from the count to the end, so a record stored but not counted is
            // found.
            for (int i = c.count; i < MarketView::kMaxLayouts; ++i)
                ASSERT_EQ(m.view.mSlots[i], nullptr) << c.what << " slot " << i;
            EXPECT_EQ(m.notices.mShown, c.shown) << c.what;
        }
        // Hidden layouts are not listed; the next one takes the slot.
        Progress()->AddLayoutToNoShow(11);
        // The service orders by rating as 11, 14, 12, 13, so without 11 and 12 the list is 14, 13.
        // This comes after the other cases because hidden ids stay in the player's progress.
        Progress()->AddLayoutToNoShow(12);
        Market m(Http("/ugc"));
        m.requests.GetFileList(str(kMarketSortByRating));
        ASSERT_TRUE(m.Run());
        EXPECT_EQ(Ids(m.view), (std::vector<int>{14, 13}));
        EXPECT_EQ(m.view.mSlots[2], nullptr);
    });
}

TEST(MarketRequests, HeadersAfterTheOwnListWasShownAreDropped) {
    RunMarket([](TPlatform*, TWindowManager*) {
        Market m(Http("/ugc/slow/100"));
        m.requests.GetFileList(str(kMarketSortByRating));
        // The switch comes after sending and before the first tick, as when a player changes lists
        // while waiting. The reply must then neither fill the list nor redraw the window, and it
        // brings no notice.
        m.view.mListType = MarketView::kListUser;
        ASSERT_TRUE(m.Run());
        EXPECT_EQ(m.view.mCount, 0);
        EXPECT_EQ(m.Calls(), std::vector<std::string>{"StartPolling(300)"});
        EXPECT_TRUE(m.notices.mShown.empty());
    });
}

// The reply belongs to the row that was current when it was asked for. If that row is no longer
// current, the data is dropped in silence. If it is, the row is selected again even when no data
// came, and only a refusal adds a notice.
TEST(MarketRequests, GetFillsAndSelectsAgainTheCurrentRecordOnlyWhileItIsStillCurrent) {
    RunMarket([](TPlatform*, TWindowManager*) {
        const struct {
            const char* what;
            const char* path;
            int current;
            int selectBeforeReply;  // -1: the same; -2: the list cleared
            bool filled;
            bool selectedAgain;  // the details then show, with or without a preview
            std::vector<std::string> shown;
        } cases[] = {
            {"data", "/ugc", 0, -1, true, true, {}},
            {"data for a row scrolled by three", "/ugc", 4, -1, true, true, {}},
            {"another row selected meanwhile", "/ugc/slow/100", 0, 1, false, false, {}},
            {"the list cleared meanwhile", "/ugc/slow/100", 0, -2, false, false, {}},
            {"no data held", "/ugc", 2, -1, false, true, {}},
            {"a refusal", "/ugc/reply/refused", 0, -1, false, true,
             {"marketplace_generalerror / marketplace_generalerror_title"}},
        };
        for (const auto& c : cases) {
            Market m(Http(c.path));
            // Id 12 is there twice, in rows 1 and 4. The case for row 4 expects data in that row
            // alone, so a record found by id only would fail it.
            for (int id : {11, 12, 13, 14, 12})
                m.view.Add(id, "row");
            m.view.mCurrent = c.current;
            m.view.mScroll = c.current == 4 ? 3 : 0;
            // Taken before the reply, as the list may be cleared by then and the record gone with
            // it.
            const int id = m.view.mSlots[c.current]->mLayoutId;
            m.requests.GetCurrentLayout();
            EXPECT_EQ(m.requests.GetRequestKind(), MarketRequests::kRequestGet);
            if (c.selectBeforeReply >= 0)
                m.view.mCurrent = c.selectBeforeReply;
            if (c.selectBeforeReply == -2)
                m.view.Clear();
            ASSERT_TRUE(m.Run()) << c.what;
            EXPECT_EQ(Requests(m.game), std::vector<std::string>{MarketGetDocument(id).c_str()}) << c.what;
            EXPECT_EQ(m.notices.mShown, c.shown) << c.what;
            std::vector<std::string> calls = {"StartPolling(300)"};
            // SetCurrentLayout takes the visible row, so the scroll position is subtracted: row 4
            // scrolled by three is selected as row 1.
            if (c.selectedAgain)
                calls.push_back("SetCurrentLayout(" + std::to_string(c.current - m.view.mScroll) + ")");
            EXPECT_EQ(m.Calls(), calls) << c.what;
            for (int i = 0; i < m.view.mCount; ++i) {
                bool data = m.view.mSlots[i]->mLevelData.length() > 0;
                // Goes through all rows, so data that was put into a neighbour's record is noticed
                // as well.
                EXPECT_EQ(data, c.filled && i == c.current) << c.what << " row " << i;
            }
            // Compared only where data was filled in, since the other cases move the selection or
            // clear the list themselves.
            if (c.filled) {
                EXPECT_EQ(m.view.mCurrent, c.current) << c.what;
            }
        }
    });
}

// Playing needs level data, so here an answer without any brings the general notice, where a plain
// get accepts it quietly. The service's own layout 13 and the prepared replies without data take
// the same path as a refusal.
TEST(MarketRequests, GetAndPlayStartsARoundOnlyOnLevelData) {
    RunMarket([](TPlatform*, TWindowManager*) {
        const std::string general = "marketplace_generalerror / marketplace_generalerror_title";
        const struct {
            const char* what;
            const char* path;
            int id;
            bool plays;
        } cases[] = {
            {"data", "/ugc", 11, true},
            {"a layout without data", "/ugc", 13, false},
            {"a content without data", "/ugc/reply/nodata", 13, false},
            {"an empty content", "/ugc/reply/emptycontent", 11, false},
            {"not XML", "/ugc/reply/notxml", 11, false},
            {"a refusal", "/ugc/reply/refused", 11, false},
        };
        for (const auto& c : cases) {
            Market m(Http(c.path));
            m.view.Add(c.id, "row");
            m.requests.PlayCurrentLayout();
            EXPECT_EQ(m.requests.GetRequestKind(), MarketRequests::kRequestGetAndPlay) << c.what;
            ASSERT_TRUE(m.Run()) << c.what;
            // Exactly one request, whatever came back.
            EXPECT_EQ(Requests(m.game), std::vector<std::string>{MarketGetDocument(c.id).c_str()}) << c.what;
            if (c.plays) {
                EXPECT_TRUE(m.notices.mShown.empty()) << c.what;
                ASSERT_EQ(m.view.mRounds.size(), 1u) << c.what;
                // A loose lower bound: it tells a round with real level data from an empty one
                // without fixing the exact contents.
                EXPECT_GT(m.view.mRounds[0].size(), 100u) << c.what;
            } else {
                EXPECT_EQ(m.notices.mShown, std::vector<std::string>{general}) << c.what;
                EXPECT_TRUE(m.view.mRounds.empty()) << c.what;
                // An answer that cannot be played must not leave anything in the record that a
                // later attempt could take for its data.
                EXPECT_EQ(m.view.mSlots[0]->mLevelData.length(), 0) << c.what;
            }
        }
        // Nothing is asked for without a selected record.
        Market none(Http("/ugc"));
        // All four actions start from the current record and the view is empty, so each must
        // return before it sends or even starts the polling.
        none.requests.PlayCurrentLayout();
        none.requests.GetCurrentLayout();
        none.requests.AbuseLayout();
        none.requests.SendCurrentLayout();
        EXPECT_EQ(none.requests.GetRequestKind(), MarketRequests::kRequestNone);
        EXPECT_TRUE(none.Calls().empty());
    });
}

// The thanks depend on the reply and not on the sending. In all three cases the buttons are
// updated and the row is selected again, so the window is usable after a failure too.
TEST(MarketRequests, RatingThanksOnlyForAnAnswerAndKeepsTheSelection) {
    RunMarket([](TPlatform*, TWindowManager*) {
        const struct {
            const char* path;
            const char* shown;
        } cases[] = {
            {"/ugc", "marketplace_layoutrated / marketplace_layoutrated_title"},
            {"/ugc/500", "marketplace_generalerror / marketplace_generalerror_title"},
            {"/ugc/reply/refused", "marketplace_generalerror / marketplace_generalerror_title"},
        };
        for (const auto& c : cases) {
            Market m(Http(c.path));
            for (int id : {11, 12, 13, 14, 15, 16})
                m.view.Add(id, "row");
            m.view.mScroll = 3;
            m.view.mCurrent = 4;
            // The rated id is passed in and need not be the current row: here row 4 holds 15 while
            // 12 is rated. Row 4 scrolled by three is then selected again as visible row 1.
            m.requests.RateLayout(12, 8);
            ASSERT_TRUE(m.Run()) << c.path;
            EXPECT_EQ(m.Calls(), (std::vector<std::string>{"StartPolling(300)", "UpdateButtons", "SetCurrentLayout(1)"}))
                << c.path;
            EXPECT_EQ(m.view.mCurrent, 4) << c.path;
            EXPECT_EQ(m.notices.mShown, std::vector<std::string>{c.shown}) << c.path;
            EXPECT_EQ(Requests(m.game), std::vector<std::string>{MarketRateDocument(12, 8).c_str()}) << c.path;
        }
    });
}

// There is one request kind at a time, so the get takes the report's place and Run follows only
// the get. The report must still reach the service, because nothing would send it again.
TEST(MarketRequests, ReportSurvivesTheGetThatReplacesIt) {
    RunMarket([](TPlatform*, TWindowManager*) {
        Market m(Http("/ugc"));
        m.view.Add(12, "reported");
        m.view.Add(14, "next");
        m.requests.AbuseLayout();
        EXPECT_EQ(m.requests.GetRequestKind(), MarketRequests::kRequestAbuse);
        // The report's row goes and the next selection asks for its data at once.
        m.view.mCurrent = 1;
        m.requests.GetCurrentLayout();
        ASSERT_TRUE(m.Run());
        EXPECT_TRUE(m.notices.mShown.empty());
        EXPECT_GT(m.view.mSlots[1]->mLevelData.length(), 0);
        std::vector<std::string> seen;
        // The report's transfer is not what Run waited for, so it may arrive after the get was
        // answered. The record is read again until both documents are in it.
        nettest::PollFrames(
            "inspect",
            [&] {
                seen = Requests(m.game);
                return seen.size() < 2 ? 1 : 0;
            },
            1, 10);
        // The two transfers are independent and may arrive in either order, so both sides are
        // sorted before they are compared.
        std::sort(seen.begin(), seen.end());
        std::vector<std::string> expected = {MarketAbuseDocument(12).c_str(), MarketGetDocument(14).c_str()};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(seen, expected);
        // A report's answer is not read.
        Market refused(Http("/ugc/reply/refused"));
        refused.view.Add(12, "reported");
        // The refusal brings no notice and no call beyond the start of the polling, since the
        // player is not told how a report ended.
        refused.requests.AbuseLayout();
        ASSERT_TRUE(refused.Run());
        EXPECT_TRUE(refused.notices.mShown.empty());
        EXPECT_EQ(refused.Calls(), std::vector<std::string>{"StartPolling(300)"});
    });
}

TEST(MarketRequests, UploadWritesTheIdIntoItsFileAndListsItAsNoDownload) {
    RunMarket([](TPlatform*, TWindowManager*) {
        const struct {
            const char* what;
            bool accounts;
            const char* password;
            bool clearBeforeReply;
        } cases[] = {
            {"with accounts", true, "wonderland", false},
            {"without accounts", false, "", false},
            {"the list cleared before the reply", true, "wonderland", true},
        };
        // Switches on the counting of shared layouts, which the comparisons with SharedCounter
        // depend on.
        TPlatform::SetConfig(str("store_metrics"), str("1"));
        int shared = SharedCounter();
        for (const auto& c : cases) {
            AccountScope account("alice", c.password, c.accounts);
            Market m(Http("/ugc"));
            // The case's text serves as the title, so each case has its own file and finds no id
            // from an earlier upload in it.
            Layout* own = AddOwnLayout(m.view, c.what);
            // Copied now, because clearing the list takes away the record that own points to.
            const std::string file = std::string(own->mPath.c_str());
            m.requests.SendCurrentLayout();
            EXPECT_EQ(m.requests.GetRequestKind(), MarketRequests::kRequestUpload);
            // The request remembers the file and not the row. That is why the id can still be
            // saved when the list is cleared before the reply.
            EXPECT_EQ(std::string(m.requests.GetSendingLayout().c_str()), file) << c.what;
            if (c.clearBeforeReply)
                m.view.Clear();
            // Handling this reply writes the layout file and the progress, so the run is made with
            // saves.
            ASSERT_TRUE(m.Run(true)) << c.what;
            EXPECT_EQ(m.notices.mShown,
                      std::vector<std::string>{"marketplace_layoutsent / marketplace_layoutsent_title"})
                << c.what;
            int32_t id = StoredId(file.c_str());
            // The ids this service gives to uploads lie above 500, which also rules out the -1 of
            // an unshared layout and the -99 of a file that did not load.
            EXPECT_GT(id, 500) << c.what;
            if (!c.clearBeforeReply) {
                EXPECT_EQ(m.view.mSlots[0]->mLayoutId, id) << c.what;
            }
            EXPECT_TRUE(Progress()->IsLayoutNoDownload(id)) << c.what;
            // Each upload counts exactly once, also when the list was cleared meanwhile. The
            // expected value moves along with the cases.
            EXPECT_EQ(SharedCounter(), ++shared) << c.what;
            EXPECT_EQ(m.Calls(), (std::vector<std::string>{"StartPolling(300)", "UpdateButtons", "SetCurrentLayout(0)"}))
                << c.what;
            // The service took the document whole: the password only with
            // accounts, the grid to its last group.
            std::vector<std::string> seen = Requests(m.game);
            // Has to stop here on failure, as seen[0] is read next.
            ASSERT_EQ(seen.size(), 1u) << c.what;
            EXPECT_EQ(seen[0].find("ERROR"), std::string::npos) << seen[0];
            EXPECT_EQ(seen[0].find("name=\"password\"") != std::string::npos, c.accounts) << c.what;
            Layout saved;
            LayoutGrid grid;
            ASSERT_TRUE(Layout::LoadLayout(str(file.c_str()), &saved, grid));
            // The level data is compared together with the closing tags that follow it, so a
            // document cut short anywhere, or with something added after the data, does not match.
            EXPECT_NE(seen[0].find(std::string("value=\"") + saved.mLevelData.c_str() + "\"/></gamecontent>"),
                      std::string::npos)
                << c.what;
            EXPECT_NE(seen[0].find("Mine &amp; &quot;nobody&quot; else&apos;s"), std::string::npos) << c.what;
        }
        TPlatform::SetConfig(str("store_metrics"), str("0"));
    });
}

// An id is the only proof of sharing. Without one the file, the listed record, the list of layouts
// not to download and the counter must all stay as they were, whatever the notice says. Messages
// from the service are shown in their own words; an answer with neither id nor message gets the
// general notice.
TEST(MarketRequests, UploadRefusedOrUnansweredLeavesTheLayoutUnshared) {
    RunMarket([](TPlatform*, TWindowManager*) {
        const std::string general = "marketplace_generalerror / marketplace_generalerror_title";
        const struct {
            const char* what;
            const char* path;
            const char* password;
            std::string shown;
        } cases[] = {
            {"a wrong password", "/ugc", "guess",
             "messages marketplace_hmm: That account name or password is not known.<br>"
             "Please check them and try again.<br>"},
            {"two messages", "/ugc/reply/messages", "wonderland", "messages marketplace_hmm: A<br>B<br>"},
            {"mark-up in a message", "/ugc/reply/markup", "wonderland", "messages marketplace_hmm: \\<b>bold\\</b><br>"},
            {"neither id nor message", "/ugc/reply/silent", "wonderland", general},
            {"a refusal", "/ugc/reply/refused", "wonderland", general},
            {"not XML", "/ugc/reply/notxml", "wonderland", general},
            {"a network fault", "/ugc/reset", "wonderland", "marketplace_neterror / marketplace_neterror_title"},
        };
        TPlatform::SetConfig(str("store_metrics"), str("1"));
        // Read once for all cases, since no case may raise it.
        const int shared = SharedCounter();
        for (const auto& c : cases) {
            AccountScope account("alice", c.password, true);
            Market m(Http(c.path));
            // The same title each time writes the file afresh, so every case starts from an
            // unshared layout.
            Layout* own = AddOwnLayout(m.view, "Unshared Tower");
            const std::string file = std::string(own->mPath.c_str());
            // The whole text of the file is kept, so the comparison also finds a rewrite that
            // changes something other than the id.
            const std::string before = zvtest::ReadFile(onlinetest::UserPath("Unshared Tower.xml"));
            const std::string noDownload = Progress()->mNoDownloadList.c_str();
            m.requests.SendCurrentLayout();
            ASSERT_TRUE(m.Run(true)) << c.what;
            EXPECT_EQ(m.notices.mShown, std::vector<std::string>{c.shown}) << c.what;
            EXPECT_EQ(StoredId(file.c_str()), -1) << c.what;
            EXPECT_EQ(zvtest::ReadFile(onlinetest::UserPath("Unshared Tower.xml")), before) << c.what;
            EXPECT_EQ(m.view.mSlots[0]->mLayoutId, -1) << c.what;
            EXPECT_EQ(std::string(Progress()->mNoDownloadList.c_str()), noDownload) << c.what;
            EXPECT_EQ(SharedCounter(), shared) << c.what;
        }
        TPlatform::SetConfig(str("store_metrics"), str("0"));
    });
}

TEST(MarketRequests, FixedUploadIdIsWrittenIntoTheFileThatWasSent) {
    RunMarket([](TPlatform*, TWindowManager*) {
        AccountScope account("alice", "", false);
        Market m(Http("/ugc/reply/upload"));
        AddOwnLayout(m.view, "First");
        Layout* second = AddOwnLayout(m.view, "Second");
        // The second row is sent, so the removal below hits exactly the record the request was
        // made from.
        m.view.mCurrent = 1;
        m.requests.SendCurrentLayout();
        // The row is removed and another takes its place before the reply.
        delete m.view.mSlots[1];
        // The slot is set to null after the delete, because a view that still held the old pointer
        // could free it again. With count and selection moved, row 0 is now current and holds
        // First.
        m.view.mSlots[1] = nullptr;
        m.view.mCount = 1;
        m.view.mCurrent = 0;
        (void)second;
        ASSERT_TRUE(m.Run(true));
        // 77 is the fixed id of this reply. It goes into the file that was sent, while the layout
        // now selected keeps -1 both on disk and in the list.
        EXPECT_EQ(StoredId("user:Second.xml"), 77);
        EXPECT_EQ(StoredId("user:First.xml"), -1);
        EXPECT_EQ(m.view.mSlots[0]->mLayoutId, -1);
    });
}

TEST(MarketRequests, HttpsWithTheServiceCertificateLists) {
    RunMarket([](TPlatform*, TWindowManager*) {
        // Must be set before the request, as the connection is checked against it. It applies to
        // the whole process and not to one Market.
        THttpData::SetCertificateFile(Server().certificate.c_str());
        Market m(Server().Https("/ugc"));
        m.requests.GetFileList(str(kMarketSortByRating));
        ASSERT_TRUE(m.Run());
        // Taken away again so that the second half can show the difference with the same server
        // and path.
        THttpData::SetCertificateFile(nullptr);
        EXPECT_EQ(Ids(m.view), (std::vector<int>{11, 14, 12, 13}));
        EXPECT_TRUE(m.notices.mShown.empty());
        // Without trusting it the same address fails as a network fault.
        Market untrusted(Server().Https("/ugc"));
        untrusted.requests.GetFileList(str(kMarketSortByRating));
        ASSERT_TRUE(untrusted.Run());
        // A certificate that cannot be checked ends the transfer before any reply is read, so the
        // player sees the network notice and not the general one.
        EXPECT_EQ(untrusted.notices.mShown,
                  std::vector<std::string>{"marketplace_neterror / marketplace_neterror_title"});
    });
}
