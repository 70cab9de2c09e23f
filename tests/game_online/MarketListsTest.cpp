// The market's local lists, rows, selection and tabs: the player's folder and the built-in layouts in the shipped screen, row texts and marks, the next round's layout.
#include "MarketScreenWorld.h"
#include "OnlineTestSupport.h"
#include "UiTestSupport.h"

#include "board/Layout.h"
#include "editor/Editor.h"
#include "files/TFile.h"
#include "online/RMarketplace.h"
#include "play/TGame.h"
#include "ui/TWindowScript.h"
#include "sprite/TSprite.h"
#include "widgets/TButton.h"
#include "windows/TModalWindow.h"
#include "windows/TWindow.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using onlinetest::LayoutFile;
using onlinetest::TMarketOptions;
using onlinetest::TMarketScreen;

namespace {

// Expected rows are written as (Strings{...}): the outer parentheses keep the commas from
// splitting the macro's arguments.
typedef std::vector<std::string> Strings;

// The setting is inverted: "0" turns accounts on and "1" turns them off.
TMarketOptions WithAccounts(bool accounts) {
    TMarketOptions options;
    options.config = {{"hiscoreanon", accounts ? "0" : "1"}};
    return options;
}

// A missing window gives "none", so a comparison fails with a readable text instead of a null
// access.
std::string Position(TWindow* window) {
    return window ? std::to_string(window->GetRect().left) + "," + std::to_string(window->GetRect().top) : "none";
}

TEST(MarketLists, TheOwnListHoldsTheFolderLayoutsInNameOrderAndNothingElse) {
    TMarketOptions options;
    // To be listed, a file must lie directly in the folder, have a name before ".xml", hold a
    // layout document and not be marked deleted. Each of the other entries breaks one of these.
    options.userFiles = {
        {"b_second.xml", LayoutFile("Second by name")},
        {"a_first.xml", LayoutFile("First by name")},
        {"c_gone.xml", LayoutFile("Deleted one", 4, true)},
        {"d_notes.txt", LayoutFile("Not an xml name")},
        {".xml", LayoutFile("A bare extension")},
        {"e_strings.xml", "<?xml version=\"1.0\"?><Workbook><Table/></Workbook>"},
        {"f_broken.xml", "\x01\x02 no document at all"},
        {"g/inner.xml", LayoutFile("In a subfolder")},
        {"h_last.xml", LayoutFile("Last by name")},
    };
    TMarketScreen::Run(options, [](TMarketScreen& m) {
        RMarketplace* market = m.Window();
        EXPECT_EQ(market->GetListType(), MarketView::kListUser);
        // The order is that of the file names, not the titles: by title, "Last by name" would come
        // second. A leading star marks the selected row.
        EXPECT_EQ(m.Rows(), (Strings{"*First by name", "Second by name", "Last by name"}));
        // Opening the list already selects its first layout and names it for the next round, with
        // no click needed.
        EXPECT_STREQ(TGame::gCurrentLayoutName.c_str(), "user:a_first.xml");
        EXPECT_EQ(m.Text("choose_name_text"), "First by name");
        // Four is the tile count LayoutFile writes when none is given.
        EXPECT_EQ(m.Text("choose_numtiles_text"), "4");
        EXPECT_EQ(Position(m.Child("choose_play_button")), "70,310");
        EXPECT_FALSE(m.Shown("choose_legallinks"));
        EXPECT_TRUE(m.Shown("choose_play_button"));
        EXPECT_FALSE(m.Shown("choose_nopatterns_text"));
        EXPECT_TRUE(market->GetGrabber() && market->GetGrabber()->IsVisible());
    });
}

TEST(MarketLists, AFolderOfMoreThanAHundredListsTheFirstHundredByName) {
    TMarketOptions options;
    for (int i = 0; i < 105; ++i) {
        char name[32];
        // Three digits make name order equal number order. The titles carry no zeros, so sorting
        // by title would put "Layout 10" before "Layout 2" and fail the check of the last entry.
        snprintf(name, sizeof name, "layout_%03d.xml", i);
        options.userFiles.push_back({name, LayoutFile("Layout " + std::to_string(i))});
    }
    TMarketScreen::Run(options, [](TMarketScreen& m) {
        RMarketplace* market = m.Window();
        // Stops this lambda before entries 0 and 99 are read from a shorter list. Files 100 to 104
        // are the ones left out.
        ASSERT_EQ(market->GetNumLayouts(), 100);
        EXPECT_STREQ(market->GetLayouts()[0]->mLevelTitle, "Layout 0");
        EXPECT_STREQ(market->GetLayouts()[99]->mLevelTitle, "Layout 99");
        // Rows gives what is on screen, ten at a time, while the list itself holds the hundred.
        EXPECT_EQ(m.Rows().size(), 10u);
    });
}

TEST(MarketLists, TheBuiltInTabListsTheDaysAndClassicBoardsButNoTutorialOrSpeedRound) {
    TMarketScreen::Run(TMarketOptions(), [](TMarketScreen& m) {
        RMarketplace* market = m.Window();
        m.Press("choose_populategame_button");
        EXPECT_EQ(market->GetListType(), MarketView::kListGame);
        // Fifty day layouts, counted below by their file name prefix, and twelve others.
        ASSERT_EQ(market->GetNumLayouts(), 62);
        int days = 0;
        for (int i = 0; i < market->GetNumLayouts(); ++i) {
            const char* path = market->GetLayouts()[i]->mPath.c_str();
            EXPECT_EQ(strncmp(path, "levels/", 7), 0) << path;
            // Skips the seven characters of "levels/"; another slash after them would mean a
            // layout from a subfolder.
            EXPECT_EQ(strchr(path + 7, '/'), nullptr) << path;
            days += strncmp(path, "levels/level_", 13) == 0;
        }
        EXPECT_EQ(days, 50);
        // Changing tabs moves the selection to the new list's first entry, so the next round no
        // longer points at the player's folder.
        EXPECT_STREQ(TGame::gCurrentLayoutName.c_str(), market->GetLayouts()[0]->mPath.c_str());
        // Never a share mark on the built-in layouts.
        for (const std::string& row : m.Rows())
            EXPECT_NE(row.find('^'), 0u) << row;
        EXPECT_EQ(Position(m.Child("choose_play_button")), "70,310");
    });
}

TEST(MarketLists, AnEmptyListSelectsNothingAndShowsItsNotice) {
    TMarketScreen::Run(TMarketOptions(), [](TMarketScreen& m) {
        RMarketplace* market = m.Window();
        EXPECT_EQ(market->GetNumLayouts(), 0);
        // No selection means a null record together with an empty layout name; code that reads the
        // record has to expect the null.
        EXPECT_EQ(market->GetCurrentRecord(), nullptr);
        EXPECT_STREQ(TGame::gCurrentLayoutName.c_str(), "");
        EXPECT_EQ(m.Rows(), Strings{});
        EXPECT_TRUE(m.Shown("choose_nopatterns_text"));
        for (const char* hidden : {"choose_play_button", "choose_name_text", "choose_author_title_text",
                                   "choose_scrollup_button", "choose_scrollbar_image", "choose_scrolldown_button"})
            EXPECT_FALSE(m.Shown(hidden)) << hidden;
        EXPECT_FALSE(market->GetGrabber()->IsVisible());
        // Acting on no selection does nothing.
        market->SetCurrentLayout(3);
        // The same window is used on the next lines, so playing without a selection must leave the
        // market open.
        market->PlayCurrentLayout();
        market->ScrollDown();
        EXPECT_EQ(market->GetScrollPos(), 0);
        EXPECT_STREQ(TGame::gCurrentLayoutName.c_str(), "");
    });
}

TEST(MarketLists, RowTextsAreTheTitleAfterSevenSpacesCutAfterSeventeenLetters) {
    // The seven spaces are put in front after the cut and do not count towards it: "Twenty letters
    // long!" keeps 17 of its 20 letters, "Twenty letters lo", and gains two dots. Exactly 17
    // letters stay whole. In the accented title those 17 letters take 20 bytes. A backslash goes
    // before each "<" and each backslash, but not before ">".
    const struct {
        const char* title;
        const char* row;
    } cases[] = {
        {"Short", "       Short"},
        {"Exactly seventeen", "       Exactly seventeen"},
        {"Twenty letters long!", "       Twenty letters lo.."},
        {"", "       "},
        // Letters, not bytes: the cut never splits one.
        {"Caf\xc3\xa9 R\xc3\xb6st\xc3\xad on the square", "       Caf\xc3\xa9 R\xc3\xb6st\xc3\xad on the.."},
        // Another player's title is plain text in the row.
        {"<b>Bold</b> \\x", "       \\<b>Bold\\</b> \\\\x"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(RMarketplace::RowText(c.title).c_str(), c.row) << c.title;
}

TEST(MarketLists, AShareMarkShowsWithAccountsOffTheBuiltInListForALayoutNeverShared) {
    Layout unshared, shared;
    // Zero already counts as shared. A freshly made Layout keeps its default id, and that is what
    // stands for never shared.
    shared.mLayoutId = 0;
    const struct {
        bool accounts;
        int list;
        const Layout* layout;
        bool mark;
    } cases[] = {
        {true, MarketView::kListUser, &unshared, true},    {true, MarketView::kListUser, &shared, false},
        {true, MarketView::kListGame, &unshared, false},   {true, MarketView::kListPopular, &unshared, true},
        {true, MarketView::kListRating, &shared, false},   {false, MarketView::kListUser, &unshared, false},
        {false, MarketView::kListNewest, &unshared, false},
    };
    // Three things must hold together: accounts are on, the list is not the built-in one, and the
    // layout has no id yet. One that fails is enough to drop the mark.
    for (const auto& c : cases)
        EXPECT_EQ(RMarketplace::ShowsShareIcon(c.accounts, c.list, *c.layout), c.mark)
            << c.accounts << " " << c.list << " " << c.layout->mLayoutId;

    // In the screen: the player's unshared layout is marked, the shared one not.
    TMarketOptions options = WithAccounts(true);
    // The second file carries the id 7. In the expected rows a star for the selection comes before
    // the caret for the share mark.
    options.userFiles = {{"a.xml", LayoutFile("Never shared")}, {"b.xml", LayoutFile("Shared before", 4, false, 7)}};
    TMarketScreen::Run(options, [](TMarketScreen& m) {
        EXPECT_EQ(m.Rows(), (Strings{"*^Never shared", "Shared before"}));
    });
}

TEST(MarketLists, SelectingARowClampsToTheListAndNamesItsLayout) {
    TMarketOptions options;
    for (const char* name : {"a", "b", "c", "d"})
        options.userFiles.push_back({std::string(name) + ".xml", LayoutFile(std::string("Layout ") + name)});
    TMarketScreen::Run(options, [](TMarketScreen& m) {
        RMarketplace* market = m.Window();
        // The index is scroll plus row, held to the last layout: 2 + 5 = 7 becomes 3. A negative
        // row is not pulled up to the first layout; both such cases expect 3, which is also what
        // the case before them selected. The cases therefore depend on their order.
        const struct {
            int scroll;
            int row;
            int index;  // the selected layout afterwards
        } cases[] = {
            {0, 2, 2}, {0, 9, 3}, {0, 4, 3}, {0, -1, 3}, {0, 0, 0}, {2, 0, 2}, {2, 5, 3}, {3, 0, 3}, {1, -4, 3},
        };
        for (const auto& c : cases) {
            // Scrolling must work although all four layouts fit on screen: position 3 leaves just
            // the last one showing. If ScrollDown stopped earlier, this loop would not end.
            while (market->GetScrollPos() < c.scroll)
                market->ScrollDown();
            while (market->GetScrollPos() > c.scroll)
                market->ScrollUp();
            market->SetCurrentLayout(c.row);
            EXPECT_EQ(market->GetCurrentIndex(), c.index) << c.scroll << " " << c.row;
            // Builds the expected path from the index, so index 2 gives "user:c.xml".
            std::string path = std::string("user:") + char('a' + c.index) + ".xml";
            EXPECT_EQ(TGame::gCurrentLayoutName.c_str(), path) << c.scroll << " " << c.row;
        }
        // The row's own click selects it, and its radio look follows.
        while (market->GetScrollPos() > 0)
            market->ScrollUp();
        // Row buttons are numbered from zero, so this is the second row.
        m.Press("choose_button_1");
        EXPECT_EQ(m.Rows(), (Strings{"Layout a", "*Layout b", "Layout c", "Layout d"}));
        // Scrolled past, the selection is on no row; back, it is marked again.
        market->ScrollDown();
        // Two steps move "Layout b", index 1, above the first row. The selection itself stays,
        // which is why a single step back shows its star again.
        market->ScrollDown();
        EXPECT_EQ(m.Rows(), (Strings{"Layout c", "Layout d"}));
        market->ScrollUp();
        EXPECT_EQ(m.Rows(), (Strings{"*Layout b", "Layout c", "Layout d"}));
    });
}

TEST(MarketLists, ClosingTheMarketForgetsTheNextRoundsLayout) {
    TMarketOptions options;
    options.userFiles = {{"mine.xml", LayoutFile("Mine")}};
    TMarketScreen::Run(options, [](TMarketScreen& m) {
        EXPECT_STREQ(TGame::gCurrentLayoutName.c_str(), "user:mine.xml");
        m.Press("choose_back_button");
        // The press is given two frames to take effect before the window is looked up again.
        m.Frames(2);
        EXPECT_EQ(m.Window(), nullptr);
        // The name was filled when the market opened, so this shows that closing clears it, not
        // that it was empty all along.
        EXPECT_STREQ(TGame::gCurrentLayoutName.c_str(), "");
    });
}

TEST(MarketLists, TheTabsFollowTheAccountMode) {
    for (bool accounts : {false, true}) {
        TMarketScreen::Run(WithAccounts(accounts), [accounts](TMarketScreen& m) {
            // Accounts bring in three tabs of shared layouts and take away the built-in one,
            // making four tabs instead of two. That is why holders 3 and 4 are shown in that mode
            // alone.
            EXPECT_EQ(m.Tabs(), accounts ? "choose_populateuser_button choose_mostrecent_button "
                                           "choose_mostpopular_button choose_highestrated_button"
                                         : "choose_populateuser_button choose_populategame_button")
                << accounts;
            for (const char* holder : {"choose_leatherholder_3", "choose_leatherholder_4"})
                EXPECT_EQ(m.Shown(holder), accounts) << holder;
        });
    }
}

TEST(MarketLists, TheShownTabFetchesNothingButTheOwnTabReadsTheFolderAgain) {
    TMarketOptions options;
    // Fourteen files are more than the ten visible rows. Numbering from 10 leaves "own_00" free to
    // sort before them all later on.
    for (int i = 0; i < 14; ++i)
        options.userFiles.push_back({"own_" + std::to_string(10 + i) + ".xml", LayoutFile("Own " + std::to_string(i))});
    TMarketScreen::Run(options, [](TMarketScreen& m) {
        RMarketplace* market = m.Window();
        TWindow* holder1 = m.Child("choose_leatherholder_1");
        TWindow* holder2 = m.Child("choose_leatherholder_2");
        // Whichever of the two comes first in the child list counts as in front. If neither is a
        // child the answer is false, so a missing holder cannot pass as being in front.
        auto inFront = [&](TWindow* a, TWindow* b) {
            for (TWindow* w : market->GetChildren()) {
                if (w == a)
                    return true;
                if (w == b)
                    return false;
            }
            return false;
        };
        EXPECT_TRUE(inFront(holder1, holder2));
        m.Press("choose_populategame_button");
        EXPECT_TRUE(inFront(holder2, holder1));
        market->ScrollDown();
        // Scroll 1 plus row 2 selects index 3. Both values must survive the second press of the
        // tab that is already shown.
        market->SetCurrentLayout(2);
        m.Press("choose_populategame_button");
        EXPECT_EQ(market->GetScrollPos(), 1);
        EXPECT_EQ(market->GetCurrentIndex(), 3);

        m.Press("choose_populateuser_button");
        EXPECT_TRUE(inFront(holder1, holder2));
        ASSERT_EQ(market->GetNumLayouts(), 14);
        market->ScrollDown();
        // Moves scroll and selection away from zero, so that the reset checked below is a real
        // change.
        market->SetCurrentLayout(4);
        // A layout the editor saves meanwhile is listed when the tab is pressed again.
        Layout fresh;
        Layout::CopyText(fresh.mLevelTitle, sizeof fresh.mLevelTitle, str("Saved meanwhile"));
        // Writes through the same "user:" prefix the list uses, so the file lands in the folder
        // the tab reads.
        ASSERT_TRUE(fresh.WriteLayout(str("user:own_00.xml")));
        m.Press("choose_populateuser_button");
        EXPECT_EQ(market->GetNumLayouts(), 15);
        EXPECT_EQ(market->GetScrollPos(), 0);
        // The reread starts over at the top and does not follow the layout selected before, unlike
        // the press on the built-in tab.
        EXPECT_EQ(market->GetCurrentIndex(), 0);
        EXPECT_EQ(m.Rows()[0], "*Saved meanwhile");
    });
}

// A button of the top modal window pressed as a click would.
void PressOnTop(TMarketScreen& m, const char* name) {
    onlinetest::Press(m.mManager, m.mManager->GetTopModalWindow(), name);
    // Lets the click's window changes happen before the caller looks at the result.
    m.Frames(2);
}

TEST(MarketLists, NewOpensTheEditorBlankAndEditOnTheChosenLayoutAndTheMarketComesBack) {
    TMarketOptions options;
    options.userFiles = {{"mine.xml", LayoutFile("Mine", 6)}};
    TMarketScreen::Run(options, [](TMarketScreen& m) {
        // The market's hidden editor (for previews) binds none of the editor's globals.
        ASSERT_NE(m.Window()->GetPreviewEditor(), nullptr);
        // If the preview editor set these Lua names, they would exist while no editor is open, and
        // script calls could reach the hidden one.
        for (const char* global : {"SaveLayout", "ClearAll", "SetOurLayout"})
            EXPECT_EQ(uitest::Global(m.mManager->GetScript(), global), "nil") << global;
        EXPECT_TRUE(m.Shown("choose_new_button"));
        EXPECT_TRUE(m.Shown("choose_edit_button"));
        // The cases run in one session: the second press needs the market that returned after the
        // first. New must give 0 tiles although a layout is selected; Edit must load the 6 of
        // "mine.xml".
        const struct {
            const char* button;
            int tiles;  // on the editor's board
        } cases[] = {{"choose_new_button", 0}, {"choose_edit_button", 6}};
        for (const auto& c : cases) {
            m.Press(c.button);
            TModalWindow* top = m.mManager->GetTopModalWindow();
            ASSERT_TRUE(top && top->GetName() == str("editor")) << c.button;
            Editor* editor = ZvCast<Editor>(top->GetChildWindow(str("editor_window"), -1));
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->GetNumTiles(), c.tiles) << c.button;
            PressOnTop(m, "editor_back_button");
            // The window is asked for again after the editor closes, since a pointer taken earlier
            // might not be the market now shown.
            ASSERT_NE(m.Window(), nullptr) << c.button;
            // The selection comes back after New as well, although the blank board has nothing to
            // do with that file.
            EXPECT_STREQ(TGame::gCurrentLayoutName.c_str(), "user:mine.xml") << c.button;
        }
    });
}

}  // namespace
