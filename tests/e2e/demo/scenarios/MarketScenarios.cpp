// Scenarios of the layout market: reached by the first screen's classic entry, its own and built-in lists scrolled by keys and the grabber, a layout chosen for a round; and a shared list from the loopback service.
#include "driver/E2EDriver.h"
#include "driver/E2EInput.h"
#include "driver/E2EScenario.h"
#include "driver/E2EState.h"

#include "app/TSettings.h"
#include "online/RMarketplace.h"
#include "play/TGame.h"
#include "widgets/TButton.h"
#include "widgets/TText.h"

#include <cstdlib>
#include <string>

namespace {

RMarketplace* Market() {
    return ZvCast<RMarketplace>(e2e::FindShownWindow("marketplace"));
}

// One line with what the market shows: the list, its scroll position, the
// rows (the chosen one marked "*"), the chosen layout's name and the next
// round's layout.
void Describe(const char* what) {
    RMarketplace* market = Market();
    if (!market) {
        e2e::Print("%s: no market", what);
        return;
    }
    std::string line = std::string(what) + ": list " + std::to_string(market->GetListType()) + " of " +
                       std::to_string(market->GetNumLayouts()) + " at " + std::to_string(market->GetScrollPos());
    for (int r = 0; r < RMarketplace::kRows; ++r) {
        const std::string n = std::to_string(r);
        TButton* row = ZvCast<TButton>(e2e::FindShownWindow("choose_button_" + n));
        TText* text = ZvCast<TText>(market->GetChildWindow(str(("choose_button_text_" + n).c_str()), -1));
        if (!row || !text)
            continue;
        std::string title = text->GetText().c_str();
        line += " | " + std::string(row->IsOn() ? "*" : "") + title.substr(title.find_first_not_of(' '));
    }
    TText* name = ZvCast<TText>(e2e::FindShownWindow("choose_name_text"));
    line += std::string(" | name ") + (name ? name->GetText().c_str() : "-");
    line += std::string(" | next ") + TGame::gCurrentLayoutName.c_str();
    e2e::Print("%s", line.c_str());
}

e2e::TCondition ListShown(int type, int count) {
    return [type, count] {
        RMarketplace* market = Market();
        return market && market->GetListType() == type && market->GetNumLayouts() == count &&
               market->GetRequests().GetRequestKind() == MarketRequests::kRequestNone;
    };
}

e2e::TCondition ScrolledTo(int position) {
    return [position] { return Market() && Market()->GetScrollPos() == position; };
}

void OpenMarket(e2e::TDriver& d) {
    d.WaitUntil("the first screen", e2e::TopModalIs("mainmenu"));
    d.WaitUntil("its classic game button", e2e::WindowShown("mainmenu_newclassicgame"));
    d.Then([] { e2e::ClickWindow("mainmenu_newclassicgame"); });
    d.WaitUntil("the market", e2e::TopModalIs("market"));
}

void LeaveMarket(e2e::TDriver& d) {
    d.Then([] { e2e::ClickWindow("choose_back_button"); });
    d.WaitUntil("the first screen again", e2e::TopModalIs("mainmenu"));
    // The market's window goes at the next event.
    d.WaitFrames(2);
    d.Then([] { e2e::Print("back: next '%s'", TGame::gCurrentLayoutName.c_str()); });
    d.Report("quitting");
    d.Then([] { e2e::ClickWindow("mainmenu_quit"); });
}

// The player's folder holds the test's flat layout ("flat.xml"). The market
// opens on the player's own layouts; the built-in tab, the arrow keys and
// the grabber move through the built-in ones; back on the own tab the flat
// layout is chosen and played.
void ScheduleClassic(e2e::TDriver& d) {
    OpenMarket(d);
    d.WaitUntil("the own layouts", ListShown(MarketView::kListUser, 1));
    d.Then([] { Describe("own"); });
    d.Save("market_own");
    d.Then([] { e2e::ClickWindow("choose_populategame_button"); });
    d.WaitUntil("the built-in layouts", ListShown(MarketView::kListGame, 62));
    d.Then([] { Describe("builtin"); });
    d.Save("market_builtin");
    d.Then([] {
        for (int i = 0; i < 3; ++i)
            e2e::Key(31);
        e2e::Key(30);
    });
    d.WaitUntil("the list two rows down", ScrolledTo(2));
    d.Then([] { Describe("keys"); });
    d.Save("market_builtin_scrolled");
    d.Then([] { e2e::Drag(RMarketplace::kGrabberX, Market()->GetGrabberY(), RMarketplace::kGrabberX, 560, 12); });
    d.WaitUntil("the list at its end", ScrolledTo(61));
    d.Then([] { Describe("dragged"); });
    d.Save("market_builtin_dragged");
    d.Then([] { e2e::ClickWindow("choose_populateuser_button"); });
    d.WaitUntil("the own layouts again", ListShown(MarketView::kListUser, 1));
    d.Then([] { e2e::ClickWindow("choose_button_0"); });
    d.Then([] { Describe("chosen"); });
    d.Then([] { e2e::ClickWindow("choose_play_button"); });
    d.WaitFrames(20);
    d.Then([] {
        e2e::Print("play: top %s, mode %d, next '%s'", e2e::TopModalName().c_str(),
                   int(TSettings::GetInstance()->mCurrentGameMode), TGame::gCurrentLayoutName.c_str());
    });
    d.WaitUntil("the market on top", e2e::TopModalIs("market"));
    LeaveMarket(d);
}

// With player accounts and the loopback service (its address and the key it
// deciphers with in E2E_UGC_SERVER and E2E_UGC_KEY): the most popular shared
// layouts, scrolled by a key.
void SeedShared() {
    e2e::SeedConfig("hiscoreanon", "0");
    if (const char* server = getenv("E2E_UGC_SERVER"))
        e2e::SeedConfig("ugc_server", server);
    if (const char* key = getenv("E2E_UGC_KEY"))
        e2e::SeedConfig("encryptionkey", key);
}

void ScheduleShared(e2e::TDriver& d) {
    OpenMarket(d);
    d.WaitUntil("the own layouts", ListShown(MarketView::kListUser, 0));
    d.Then([] { e2e::ClickWindow("choose_mostpopular_button"); });
    d.WaitUntil("the shared layouts", ListShown(MarketView::kListPopular, 4));
    d.Then([] { Describe("shared"); });
    d.Save("market_shared");
    d.Then([] { e2e::Key(31); });
    d.WaitUntil("the list a row down", ScrolledTo(1));
    d.Then([] { Describe("scrolled"); });
    d.Save("market_shared_scrolled");
    LeaveMarket(d);
}

}  // namespace

E2E_SCENARIO("market_classic", nullptr, &ScheduleClassic);
E2E_SCENARIO("market_shared", &SeedShared, &ScheduleShared);
