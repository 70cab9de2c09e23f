// Tests of the cross-promotion window: slots from the data file, the site link, centre texts, centring and links.
#include "FixtureEngine.h"

#include "host/THeadlessHost.h"
#include "platform/TEvent.h"
#include "platform/TPlatform.h"
#include "ui/TWindowScript.h"
#include "widgets/TText.h"
#include "widgets/TXSellWindow.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

using zvtest::RunEngine;

namespace {

// The layout: description texts, buttons authored by their centres, logos
// and the two centre lines; buttons launch their slot's link.
const char* const kLayout = R"(
local children = {}
for n = 1, 7 do
  children[table.getn(children) + 1] = Text{name = "descrip" .. n, x = 10, y = n * 60, w = 300, h = 40}
  children[table.getn(children) + 1] = Button{name = "xsellbutton" .. n, x = 400, y = n * 60, w = 120, h = 40,
    command = function() LaunchGameLink(n) end}
end
children[table.getn(children) + 1] = Button{name = "gamesite", x = 700, y = 550, w = 100, h = 30,
  command = function() LaunchGameLink(0) end}
children[table.getn(children) + 1] = Window{name = "sitelogo", x = 100, y = 20, w = 60, h = 20}
children[table.getn(children) + 1] = Text{name = "centertext1", x = 300, y = 500, w = 200, h = 20}
children[table.getn(children) + 1] = Text{name = "centertext2", x = 300, y = 520, w = 200, h = 20}
children.x = 0
children.y = 0
children.w = 800
children.h = 600
children.name = "xsell"
MakeDialog{ XSellWindow(children) }
SetupXSell()
)";

// Builds the data file's text with count games, whose descriptions, link texts and addresses all
// carry the game's number, so a test can tell from a slot's content which game filled it.
std::string Games(int count, bool site, bool centre) {
    std::string xml = "<?xml version=\"1.0\"?>\n<xsell>\n";
    for (int n = 1; n <= count; ++n) {
        std::string s = std::to_string(n);
        // Game 2 goes without a linktext attribute but keeps its link, so one file covers both
        // forms of description: with the anchor markup and as plain text.
        xml += "  <gameinfo description=\"Game " + s + "\"" + (n == 2 ? "" : " linktext=\"Play " + s + "\"") +
               " link=\"https://games.example/" + s + "\"/>\n";
        // An element of another name sits between games 1 and 2. It must not take up a slot: game
        // 2 still has to land in slot 2, which the address check on each slot would show.
        if (n == 1)
            xml += "  <other link=\"https://ignored.example/\"/>\n";
    }
    if (site)
        xml += "  <sitelink link=\"http://site.example/\"/>\n";
    if (centre)
        xml += "  <centertext text1=\"More games\" text2=\"from us\"/>\n";
    return xml + "</xsell>\n";
}

// Builds the layout in a fresh modal window and returns the panel.
TXSellWindow* Build(TWindowManager* manager) {
    // The modal must be pushed before the script runs, because the panel is then looked up among
    // this modal's children. The layout ends with SetupXSell(), so the data file has been applied
    // by the time the panel is returned.
    TModalWindow* modal = new TModalWindow;
    modal->SetWindowSize(800, 600);
    manager->PushModal(modal);
    EXPECT_EQ(manager->GetScript()->DoLuaString(str(kLayout)), 0);
    return ZvCast<TXSellWindow>(modal->GetChildWindow(str("xsell"), -1));
}

// Tests use the result without a check, so the name has to be one that kLayout creates.
TWindow* Find(TXSellWindow* w, const std::string& name) {
    return w->GetChildWindow(str(name.c_str()), -1);
}

std::string TextOf(TXSellWindow* w, const std::string& name) {
    TText* t = ZvCast<TText>(Find(w, name));
    return t ? std::string(t->GetText().c_str()) : "<none>";
}

// Sends a full click at a point, then runs the commands it queued. The Lua code puts a new table
// into gCommandQueue before calling the old entries, so a command queued meanwhile is not lost or
// run in the same pass, and a second Click does not repeat the first one's command.
void Click(TWindowManager* manager, int x, int y) {
    // The pointer moves there first, as a real one does (leaving the last button).
    for (int32_t type : {TEvent::kMouseMove, TEvent::kMouseDown, TEvent::kMouseUp}) {
        TEvent e;
        e.type = type;
        e.x = x;
        e.y = y;
        manager->HandleEvent(&e);
    }
    // What the waiting script would do with the queued button command.
    manager->GetScript()->DoLuaString(
        str("local q = gCommandQueue; gCommandQueue = {}; for i = 1, table.getn(q) do q[i]() end"));
}

}  // namespace

TEST(XSellWindow, ThreeGamesShowThreeSlotsAndHideTheRest) {
    std::map<std::string, std::string> files = {{"assets/xsell/xsell.xml", Games(3, true, true)}};
    RunEngine(files, [&](TPlatform*, TWindowManager* manager) {
        TXSellWindow* w = Build(manager);
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(w->GetTypeName(), "TXSellWindow");
        for (int n = 1; n <= 7; ++n) {
            std::string s = std::to_string(n);
            EXPECT_EQ(Find(w, "descrip" + s)->IsVisible(), n <= 3) << n;
            EXPECT_EQ(Find(w, "xsellbutton" + s)->IsVisible(), n <= 3) << n;
            // Slots past the last game must answer with an empty link, not with a leftover or an
            // error.
            EXPECT_EQ(std::string(w->GetLink(n).c_str()), n <= 3 ? "https://games.example/" + s : "") << n;
        }
        // The anchor's id is the name of the slot's own button, which ties the link in the text to
        // the same slot as the button.
        EXPECT_EQ(TextOf(w, "descrip1"),
                  "Game 1 <u><font color=\"003cff\"><a id='xsellbutton1'>Play 1</a></font></u>");
        EXPECT_EQ(TextOf(w, "descrip2"), "Game 2") << "no link text, no link";
        EXPECT_EQ(TextOf(w, "centertext1"), "More games");
        EXPECT_EQ(TextOf(w, "centertext2"), "from us");
        EXPECT_TRUE(Find(w, "gamesite")->IsVisible());
        // Index 0 stands for the site link; the games start at 1. The layout's "gamesite" button
        // relies on this when it calls LaunchGameLink(0).
        EXPECT_EQ(std::string(w->GetLink(0).c_str()), "http://site.example/");
    });
}

// Nine games are offered for seven slots. The first seven are kept in file order, and the eighth
// must not become reachable through GetLink either.
TEST(XSellWindow, OnlySevenGamesAreUsed) {
    std::map<std::string, std::string> files = {{"assets/xsell/xsell.xml", Games(9, true, false)}};
    RunEngine(files, [&](TPlatform*, TWindowManager* manager) {
        TXSellWindow* w = Build(manager);
        ASSERT_NE(w, nullptr);
        for (int n = 1; n <= 7; ++n)
            EXPECT_TRUE(Find(w, "xsellbutton" + std::to_string(n))->IsVisible()) << n;
        EXPECT_EQ(std::string(w->GetLink(7).c_str()), "https://games.example/7");
        EXPECT_EQ(std::string(w->GetLink(8).c_str()), "");
        EXPECT_EQ(TextOf(w, "centertext1"), "") << "no centre text element";
    });
}

TEST(XSellWindow, ButtonsAndLogosAreCentredOnTheirAuthoredPositions) {
    std::map<std::string, std::string> files = {{"assets/xsell/xsell.xml", Games(1, true, false)}};
    RunEngine(files, [&](TPlatform*, TWindowManager* manager) {
        TXSellWindow* w = Build(manager);
        ASSERT_NE(w, nullptr);
        struct Case {
            const char* name;
            int left, top;
        };
        // Authored (400, 300) at 120 by 40 ends at (340, 280); the hidden
        // slots move too; texts stay.
        for (const Case& c : {Case{"xsellbutton5", 340, 280}, Case{"xsellbutton1", 340, 40},
                              Case{"sitelogo", 70, 10}, Case{"gamesite", 650, 535}, Case{"descrip1", 10, 60}}) {
            // Half the size is taken off each authored coordinate: "gamesite" at (700, 550), 100
            // by 30, goes to (650, 535), and "sitelogo" at (100, 20), 60 by 20, goes to (70, 10).
            // With one game in the file, slot 5 is hidden, yet its button must be moved as well.
            EXPECT_EQ(Find(w, c.name)->GetRect().left, c.left) << c.name;
            EXPECT_EQ(Find(w, c.name)->GetRect().top, c.top) << c.name;
        }
    });
}

TEST(XSellWindow, ClickOpensTheSlotsAddressThroughTheBrowser) {
    std::map<std::string, std::string> files = {{"assets/xsell/xsell.xml", Games(3, true, false)}};
    RunEngine(files, [&](TPlatform* platform, TWindowManager* manager) {
        TXSellWindow* w = Build(manager);
        ASSERT_NE(w, nullptr);
        // A reference to the host's own list, so addresses opened by the later clicks show up in
        // it without fetching it again.
        std::vector<std::string>& opened = zvtest::Host(platform)->mOpened;
        // Slot 2's button is centred on (400, 120): it spans 340..460 by 100..140.
        Click(manager, 400, 120);
        // This has to stop the test on failure, since back() on an empty vector is undefined.
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened.back(), "https://games.example/2");
        // The site button's authored position is now its centre, so this point lies inside its
        // 650..750 by 535..565 area and launches index 0.
        Click(manager, 700, 550);
        ASSERT_EQ(opened.size(), 2u);
        EXPECT_EQ(opened.back(), "http://site.example/");
    });
}

// Slot 1 gets an empty link and slots 2 to 4 get schemes other than http and https; none of them
// may reach the browser.
TEST(XSellWindow, EmptyOddAndOutOfRangeLinksOpenNothing) {
    std::string xml = "<xsell><gameinfo description='a' link=''/><gameinfo description='b' link='file:///etc/passwd'/>"
                      "<gameinfo description='c' link='javascript:alert(1)'/><gameinfo description='d' "
                      "link='mailto:x@example.com'/></xsell>";
    std::map<std::string, std::string> files = {{"assets/xsell/xsell.xml", xml}};
    RunEngine(files, [&](TPlatform* platform, TWindowManager* manager) {
        TXSellWindow* w = Build(manager);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(Find(w, "gamesite")->IsVisible()) << "no site link hides its button";
        // Calls the method directly, so hidden buttons do not matter. Index 0 has no site link
        // here, 1 to 4 hold the refused links, 5 is a slot without a game, and -1, 8 and 1000 lie
        // outside the slots.
        for (int n : {-1, 0, 1, 2, 3, 4, 5, 8, 1000})
            w->LaunchGameLink(n);
        EXPECT_TRUE(zvtest::Host(platform)->mOpened.empty());
    });
}

// Covers an absent file, text that is not XML, and well-formed XML with the wrong root, whose
// gameinfo must be ignored. In contrast to a valid file without a sitelink, these leave the site
// button visible.
TEST(XSellWindow, MissingOrBrokenFileHidesEverySlot) {
    for (const char* xml : {"", "not xml at all", "<other><gameinfo description='x'/></other>"}) {
        std::map<std::string, std::string> files;
        // Only a case with text becomes a file; otherwise the map stays empty and the engine runs
        // without the data file.
        if (*xml)
            files["assets/xsell/xsell.xml"] = xml;
        RunEngine(files, [&](TPlatform*, TWindowManager* manager) {
            TXSellWindow* w = Build(manager);
            ASSERT_NE(w, nullptr);
            for (int n = 1; n <= 7; ++n) {
                EXPECT_FALSE(Find(w, "descrip" + std::to_string(n))->IsVisible()) << xml << n;
                EXPECT_FALSE(Find(w, "xsellbutton" + std::to_string(n))->IsVisible()) << xml << n;
                EXPECT_EQ(std::string(w->GetLink(n).c_str()), "");
            }
            EXPECT_TRUE(Find(w, "gamesite")->IsVisible()) << "without the file nothing says to hide it";
        });
    }
}

// The panels are made without a layout or a parent, so the test owns them and deletes both itself.
TEST(XSellWindow, NewestPanelAnswersTheGlobalsAndAnOldOneLeavesThemAlone) {
    std::map<std::string, std::string> files = {{"assets/xsell/xsell.xml", Games(1, true, false)}};
    RunEngine(files, [&](TPlatform* platform, TWindowManager* manager) {
        TXSellWindow* first = new TXSellWindow;
        TXSellWindow* second = new TXSellWindow;
        // The older panel goes first: its destructor must see that the globals now belong to the
        // second one and leave them in place, or the script call below would find nothing to call.
        delete first;
        manager->GetScript()->DoLuaString(str("SetupXSell(); LaunchGameLink(1)"));
        ASSERT_EQ(zvtest::Host(platform)->mOpened.size(), 1u);
        // Shows that SetupXSell() filled the second panel, as the opened address alone would not
        // tell which panel answered.
        EXPECT_EQ(std::string(second->GetLink(1).c_str()), "https://games.example/1");
        delete second;
        lua_State* L = manager->GetScript()->GetState();
        // Once the panel that holds the globals is gone, the name must read as nil, so that no
        // script can call into a deleted window. The lookup pushes one value, which the pop below
        // takes off again to leave the Lua stack balanced.
        lua_getglobal(L, "LaunchGameLink");
        EXPECT_TRUE(lua_isnil(L, -1));
        lua_pop(L, 1);
    });
}
