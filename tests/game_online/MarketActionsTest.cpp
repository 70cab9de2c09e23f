// The market's actions on the player's own and the built-in layouts: finding a shared id among the player's files, deleting and removing rows, a round queued for a local layout, and the usage lines.
#include "MarketScreenWorld.h"
#include "OnlineTestSupport.h"
#include "TestSupport.h"
#include "UiTestSupport.h"

#include "app/TSettings.h"
#include "board/Layout.h"
#include "files/TFile.h"
#include "online/RMarketplace.h"
#include "platform/TPlatform.h"
#include "play/TGame.h"
#include "prefs/TPrefs.h"
#include "progress/GameState.h"
#include "ui/TWindowScript.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using onlinetest::LayoutFile;
using onlinetest::TMarketOptions;
using onlinetest::TMarketScreen;

namespace {

typedef std::vector<std::string> Strings;

GameState* Progress() {
    return TSettings::GetInstance()->mGameState;
}

// The record a file of the player's folder holds now.
Layout Reread(const std::string& name) {
    Layout layout;
    LayoutGrid grid;
    EXPECT_TRUE(Layout::LoadLayout(str(("user:" + name).c_str()), &layout, grid)) << name;
    return layout;
}

int Counter(const char* key) {
    TPrefs* prefs = TSettings::GetInstance()->mPrefs;
    return prefs->GetInt(str(key), 0, prefs->GetInt(str("curuser"), -1, -1));
}

TEST(MarketActions, ASharedIdIsFoundInTheFirstLayoutFileOfThePlayersFolderThatHoldsIt) {
    TMarketOptions options;
    options.userFiles = {
        {"a_mine.xml", LayoutFile("Never shared")},
        {"b_shared.xml", LayoutFile("Shared", 4, false, 5)},
        {"c_played.xml", LayoutFile("Played once", 4, true, 7)},
        {"d_again.xml", LayoutFile("Shared again", 4, false, 5)},
        {"e_notes.txt", LayoutFile("Not a layout name", 4, false, 9)},
        {"f/inner.xml", LayoutFile("In a subfolder", 4, false, 11)},
        {"g_strings.xml", "<?xml version=\"1.0\"?><Workbook/>"},
    };
    TMarketScreen::Run(options, [](TMarketScreen&) {
        const struct {
            int id;
            bool found;
            const char* path;
        } cases[] = {
            {5, true, "user:b_shared.xml"},
            // A file marked deleted (played, never downloaded) counts.
            {7, true, "user:c_played.xml"},
            {9, false, ""},
            {11, false, ""},
            {42, false, ""},
            // -1 is no shared id: never the player's unshared layout.
            {-1, false, ""},
        };
        for (const auto& c : cases) {
            str path("unchanged");
            EXPECT_EQ(RMarketplace::FileExists(c.id, &path), c.found) << c.id;
            EXPECT_STREQ(path.c_str(), c.found ? c.path : "unchanged") << c.id;
        }
    });
}

TEST(MarketActions, DeletingMarksTheFileDeletedAndReleasesASharedIdFromBothLists) {
    TMarketOptions options;
    options.userFiles = {{"a.xml", LayoutFile("Downloaded", 4, false, 21)}, {"b.xml", LayoutFile("Mine")},
                         {"c.xml", LayoutFile("Kept")}};
    TMarketScreen::Run(options, [](TMarketScreen& m) {
        RMarketplace* market = m.Window();
        Progress()->AddLayoutToNoShow(21);
        Progress()->AddLayoutToNoDownload(21);
        m.Press("choose_button_0");
        market->DeleteCurrentLayout(true);
        EXPECT_TRUE(Reread("a.xml").mIsDeleted);
        EXPECT_EQ(Reread("a.xml").mLayoutId, 21);
        EXPECT_FALSE(Progress()->IsLayoutNoShow(21));
        EXPECT_FALSE(Progress()->IsLayoutNoDownload(21));
        EXPECT_EQ(m.Rows(), (Strings{"*Mine", "Kept"}));
        EXPECT_STREQ(TGame::gCurrentLayoutName.c_str(), "user:b.xml");

        // Without removal the row stays until the folder is read again.
        market->DeleteCurrentLayout(false);
        EXPECT_TRUE(Reread("b.xml").mIsDeleted);
        EXPECT_EQ(m.Rows(), (Strings{"*Mine", "Kept"}));
        m.Press("choose_populateuser_button");
        EXPECT_EQ(m.Rows(), (Strings{"*Kept"}));

        // The built-in layouts are never deleted, nor copied into the folder.
        market->GetGameFileList();
        const int before = market->GetNumLayouts();
        const std::string name = market->GetCurrentRecord()->mName.c_str();
        market->DeleteCurrentLayout(true);
        EXPECT_EQ(market->GetNumLayouts(), before);
        EXPECT_FALSE(TFile::Exists(str(("user:" + name).c_str()))) << name;
    });
}

TEST(MarketActions, RemovingARowMovesTheRowsBelowUpAndChoosesTheTopVisibleRow) {
    TMarketOptions options;
    for (int i = 0; i < 12; ++i) {
        char name[16];
        snprintf(name, sizeof name, "l%02d.xml", i);
        options.userFiles.push_back({name, LayoutFile("Layout " + std::to_string(i))});
    }
    TMarketScreen::Run(options, [](TMarketScreen& m) {
        RMarketplace* market = m.Window();
        m.Press("choose_button_4");
        market->RemoveCurrentLayout();
        EXPECT_EQ(market->GetNumLayouts(), 11);
        EXPECT_STREQ(market->GetLayouts()[4]->mLevelTitle, "Layout 5");
        EXPECT_STREQ(market->GetLayouts()[10]->mLevelTitle, "Layout 11");
        EXPECT_EQ(market->GetLayouts()[11], nullptr);
        EXPECT_EQ(market->GetCurrentIndex(), 0);
        EXPECT_EQ(m.Text("choose_name_text"), "Layout 0");
        EXPECT_EQ(m.Rows()[4], "Layout 5");

        // Scrolled to the last row and that one removed: the list steps back
        // so a row stays on the page, and it is chosen.
        while (market->GetScrollPos() < market->GetNumLayouts() - 1)
            market->ScrollDown();
        m.Press("choose_button_0");
        ASSERT_STREQ(market->GetCurrentRecord()->mLevelTitle, "Layout 11");
        market->RemoveCurrentLayout();
        EXPECT_EQ(market->GetNumLayouts(), 10);
        EXPECT_EQ(market->GetScrollPos(), 9);
        EXPECT_EQ(m.Rows(), (Strings{"*Layout 10"}));
        EXPECT_EQ(market->GetGrabberY(), RMarketplace::kGrabberBottom);

        // The last one gone: nothing is chosen and nothing more is removed.
        for (int left = market->GetNumLayouts(); left > 0; --left)
            market->RemoveCurrentLayout();
        EXPECT_EQ(market->GetNumLayouts(), 0);
        EXPECT_EQ(m.Panel(), "nopatterns new");
        market->RemoveCurrentLayout();
        EXPECT_EQ(market->GetNumLayouts(), 0);
    });
}

TEST(MarketActions, PlayingALocalLayoutQueuesOneClassicRoundOfItsFile) {
    TMarketOptions options;
    options.userFiles = {{"mine.xml", LayoutFile("Mine")}};
    TMarketScreen::Run(options, [](TMarketScreen& m) {
        TWindowScript* script = m.mManager->GetScript();
        TSettings::GetInstance()->mCurrentGameMode = 1;
        ASSERT_TRUE(uitest::Lua(script, "gE2EBefore = #gCommandQueue"));
        m.Window()->PlayCurrentLayout();
        ASSERT_TRUE(uitest::Lua(script, "gE2EAdded = #gCommandQueue - gE2EBefore"));
        EXPECT_EQ(uitest::Global(script, "gE2EAdded"), "1");
        EXPECT_EQ(uitest::Global(script, "gPlayGame").compare(0, 9, "function:"), 0);
        EXPECT_STREQ(TGame::gCurrentLayoutName.c_str(), "user:mine.xml");
        // Played by its button, the interface runs it when the command ends:
        // a classic round.
        ASSERT_TRUE(uitest::Lua(script, "gCommandQueue = {}"));
        m.Press("choose_play_button");
        m.Frames(2);
        EXPECT_EQ(TSettings::GetInstance()->mCurrentGameMode, 0);
        ASSERT_TRUE(uitest::Lua(script, "gE2ELeft = #gCommandQueue"));
        EXPECT_EQ(uitest::Global(script, "gE2ELeft"), "0");
    });
}

TEST(MarketActions, EachUsageKindWritesItsLineOnlyWhileMetricsAreStored) {
    const struct {
        int kind;
        bool store;
        const char* arguments;  // after the timestamp; null: no line
        int played;             // "metric_patternsplayed" afterwards
    } cases[] = {
        {0, true, ", 0, 1, 0, 0", 1}, {1, true, ", 0, 0, 1, 0", 0}, {2, true, ", 0, 0, 0, 1", 0},
        {9, true, "", 0},             {0, false, nullptr, 0},       {1, false, nullptr, 0},
        {2, false, nullptr, 0},       {9, false, nullptr, 0},
    };
    for (const auto& c : cases) {
        TMarketOptions options;
        options.config = {{"store_metrics", c.store ? "1" : "0"}};
        TMarketScreen::Run(options, [&](TMarketScreen& m) {
            // Through the script's global, as the market's buttons call it.
            ASSERT_TRUE(uitest::Lua(m.mManager->GetScript(), "SaveMarketplaceMetric(" + std::to_string(c.kind) + ")"));
            std::string lines = zvtest::ReadFile(onlinetest::UserPath("metrics.txt"));
            if (!c.arguments) {
                EXPECT_EQ(lines, "") << c.kind;
            } else {
                EXPECT_EQ(lines.compare(0, 17, "\"PatternLibrary\",", 0, 17), 0) << lines;
                const std::string tail = std::string(c.arguments) + "\n";
                ASSERT_GE(lines.size(), tail.size());
                EXPECT_EQ(lines.substr(lines.size() - tail.size()), tail) << c.kind;
                // One line: its name, its time, its own arguments and no others.
                EXPECT_EQ(lines.find('\n'), lines.size() - 1) << lines;
                EXPECT_EQ(std::count(lines.begin(), lines.end(), ','), c.kind == 9 ? 1 : 5) << lines;
            }
            EXPECT_EQ(Counter("metric_patternsplayed"), c.played) << c.kind << " " << c.store;
        });
    }
}

}  // namespace
