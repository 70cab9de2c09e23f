// MarketScreenWorld: the engine over the built assets, the shipped settings and strings around one opened layout market.
#include "MarketScreenWorld.h"

#include "NetTestSupport.h"
#include "OnlineTestSupport.h"
#include "TestSupport.h"
#include "UiTestSupport.h"
#include "WindowsTestSupport.h"

#include "app/GameWindowTypes.h"
#include "app/TSettings.h"
#include "board/Layout.h"
#include "files/TFile.h"
#include "online/RMarketplace.h"
#include "platform/TEvent.h"
#include "platform/TPlatform.h"
#include "strings/TStringTable.h"
#include "ui/TWindowScript.h"
#include "widgets/TButton.h"
#include "widgets/TText.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <iterator>
#include <memory>

namespace onlinetest {

namespace {

// The child names Tabs() asks about; a tab button left out of this list would not show up in its
// result.
const char* const kTabs[] = {"choose_populateuser_button", "choose_populategame_button", "choose_mostrecent_button",
                             "choose_mostpopular_button", "choose_highestrated_button"};

}  // namespace

// Builds the world in the order the market depends on: linked assets, shipped settings, the test's
// own values and files, the settings object with a player, the window types, and last the market
// itself. The ASSERTs sit inside the engine's lambda, so a failure there leaves the lambda and
// body is not run.
void TMarketScreen::Run(const TMarketOptions& options, const std::function<void(TMarketScreen&)>& body) {
    wintest::RunEngine([&](TPlatform* platform, TWindowManager* wm) {
        // The built assets (scripts, pictures, layouts) seen through a link:
        // nothing here writes below assets/.
        ASSERT_EQ(symlink((std::string(ZV_BUILD_DIR) + "/assets").c_str(), "assets"), 0);
        // Scanned after the link is made, so that the shipped files can be found when the settings
        // and strings are loaded by name.
        TFile::ScanForResources();
        TPlatform::LoadSettings(str("::assets/settings.xml"));
        if (platform->GetStringTable()->LoadStringTable(str("strings.xml")))
            wm->EnableStringTable(true);
        TPlatform::SetConfig(str(TPlatform::kEncryptionKey), str(nettest::kKey));
        // The test's values come after the shipped settings and the test key, so a value given for
        // the same name has the last word.
        for (const auto& value : options.config)
            TPlatform::SetConfig(str(value.first.c_str()), str(value.second.c_str()));
        if (!options.userFiles.empty()) {
            for (const auto& file : options.userFiles)
                ASSERT_TRUE(zvtest::WriteFile(std::string(TFile::mUserDir.c_str()) + "/" + file.first, file.second));
            // The file layer lists the player's files it found at start-up.
            TFile::ScanForResources();
        }
        TSettings::CreateSettings();
        TSettings::GetInstance()->CreateNewUser(str("Ann"));
        // Has to come before market.lua is run, because Window() looks for a child that really is
        // an RMarketplace.
        RegisterGameWindowTypes(wm);
        {
            // Owned here and only borrowed by the screen. Declared before the screen, it outlives
            // it; it stays null on the real clock, which Settle() tests to pick its step.
            std::unique_ptr<wintest::DrivenTime> time(options.drivenTime ? new wintest::DrivenTime : nullptr);
            TMarketScreen screen;
            screen.mPlatform = platform;
            screen.mManager = wm;
            screen.mTime = time.get();
            // EXPECT rather than ASSERT: when the market fails to open, body is skipped but the
            // teardown below still runs.
            EXPECT_TRUE(uitest::StartCoroutine(wm->GetScript(), "function() DoModal('scripts/market.lua') end"));
            EXPECT_NE(screen.Window(), nullptr) << "the market did not open";
            if (screen.Window())
                body(screen);
            // Body may have closed the market or left another window over it, so it is popped only
            // when it is on top.
            TModalWindow* top = wm->GetTopModalWindow();
            if (top && top->GetName() == str("market"))
                wm->PopModal(str("market"));
            // Lets the pop be worked off while the clock and the settings object still exist.
            screen.Frames(1);
        }
        TSettings::DeleteSettings();
    });
}

// Looked up afresh on each call, so no pointer to a closed market is kept. Only the top modal
// window is searched: while a notice or a question is on top, the market underneath is not found.
RMarketplace* TMarketScreen::Window() const {
    TModalWindow* top = mManager->GetTopModalWindow();
    return top ? ZvCast<RMarketplace>(top->GetChildWindow(str("marketplace"), -1)) : nullptr;
}

TWindow* TMarketScreen::Child(const char* name) const {
    RMarketplace* window = Window();
    return window ? window->GetChildWindow(str(name), -1) : nullptr;
}

// The command is run by name and no mouse event is made, so the state a real click would set has
// to be set here first.
void TMarketScreen::Press(const char* name) {
    // A click on a row turns it on before its command runs.
    if (TButton* button = ZvCast<TButton>(Child(name)))
        if (button->GetButtonType() == TButton::kRadio)
            button->SetOn(true);
    onlinetest::Press(mManager, Window(), name);
}

// The mouse and key methods hand their event to the window manager, not to the market, so the
// manager's own routing decides who receives it.
void TMarketScreen::MouseDown(int x, int y) {
    TEvent event = wintest::MakeEvent(TEvent::kMouseDown, x, y);
    mManager->HandleEvent(&event);
}

void TMarketScreen::MouseMove(int x, int y) {
    TEvent event = wintest::MakeEvent(TEvent::kMouseMove, x, y);
    mManager->HandleEvent(&event);
}

void TMarketScreen::MouseUp(int x, int y) {
    TEvent event = wintest::MakeEvent(TEvent::kMouseUp, x, y);
    mManager->HandleEvent(&event);
}

void TMarketScreen::Key(int code) {
    TEvent event = wintest::MakeEvent(TEvent::kKeyDown, 0, 0, code);
    mManager->HandleEvent(&event);
}

// Passes the driven clock along, or null when the test runs on the real one.
void TMarketScreen::Frames(int count, uint32_t ms) {
    onlinetest::Frames(mManager, mTime, count, ms);
}

// Runs frames while the market has a request under way. On the driven clock one frame covers a
// whole 300 ms poll; on the real one the step is 20 ms, so about 15 frames make up a poll.
bool TMarketScreen::Settle(double limitSeconds) {
    const int kBusy = 1;
    int last = nettest::PollFrames("market frame", [&] {
        // The market polls every 300 ms of its clock.
        Frames(1, mTime ? 300 : 20);
        RMarketplace* window = Window();
        // No market on top counts as settled, so a reply that opens a notice ends the wait too.
        return window && window->GetRequests().GetRequestKind() != MarketRequests::kRequestNone ? kBusy : 0;
    }, kBusy, limitSeconds, true);
    // The tick after the reply ends the polling.
    Frames(1, mTime ? 300 : 20);
    return last == 0;
}

// Only a window named "ok" counts as a notice; a "yesno" question on top gives "".
std::string TMarketScreen::Notice() const {
    TModalWindow* top = mManager->GetTopModalWindow();
    return top && top->GetName() == str("ok") ? TextOf(top, "ok_title_text") : "";
}

void TMarketScreen::CloseNotice() {
    TModalWindow* top = mManager->GetTopModalWindow();
    ASSERT_TRUE(top && top->GetName() == str("ok"));
    onlinetest::Press(mManager, top, "ok_close");
    // Window() finds the market again only once the notice is off the top, so frames are run
    // before the caller goes on.
    Frames(2);
}

bool TMarketScreen::Shown(const char* name) const {
    return IsShown(Window(), name);
}

bool TMarketScreen::Seen(const char* name) const {
    RMarketplace* window = Window();
    TWindow* child = Child(name);
    if (!child)
        return false;
    // Climbs from the child and stops at the market, whose own flag is not looked at. A visible
    // child in a hidden parent is Shown() but not Seen().
    for (TWindow* w = child; w && w != window; w = w->GetParent())
        if (!w->IsVisible())
            return false;
    return true;
}

std::string TMarketScreen::Text(const char* name) const {
    return TextOf(Window(), name);
}

// Hidden rows are skipped, so an index into the result matches the button's number only when no
// row before it is hidden.
std::vector<std::string> TMarketScreen::Rows() const {
    std::vector<std::string> rows;
    for (int r = 0; r < RMarketplace::kRows; ++r) {
        const std::string n = std::to_string(r);
        TButton* button = ZvCast<TButton>(Child(("choose_button_" + n).c_str()));
        if (!button || !button->IsVisible())
            continue;
        std::string text = Text(("choose_button_text_" + n).c_str());
        // The seven spaces before every title are the share mark's room.
        if (text.compare(0, 7, "       ") == 0)
            text = text.substr(7);
        // The "*" goes before the "^": a chosen row with its share mark and the text "Tea Garden"
        // reads "*^Tea Garden".
        rows.push_back(std::string(button->IsOn() ? "*" : "") + (Shown(("choose_shareicon_" + n).c_str()) ? "^" : "") +
                       text);
    }
    return rows;
}

std::string TMarketScreen::Tabs() const {
    return ShownOf(Window(), std::vector<const char*>(std::begin(kTabs), std::end(kTabs)));
}

// The table's order is the order of the words, and tests compare the whole string, so moving an
// entry changes what they must expect. It goes by Shown(), each child's own flag.
std::string TMarketScreen::Panel() const {
    const struct {
        const char* child;
        const char* word;
    } parts[] = {
        {"choose_nopatterns_text", "nopatterns"}, {"choose_play_button", "play"},
        {"choose_new_button", "new"},             {"choose_score_text", "score"},
        {"choose_rating_title_text", "rating"},   {"choose_edit_button", "edit"},
        {"choose_edit_inactive", "edit~"},        {"choose_delete_button", "delete"},
        {"choose_delete_inactive", "delete~"},    {"choose_share_button", "share"},
        {"choose_share_inactive", "share~"},      {"choose_save_button", "save"},
        {"choose_save_button_inactive", "save~"}, {"choose_abuse_button", "abuse"},
    };
    std::string out;
    auto add = [&out](const std::string& word) { out += (out.empty() ? "" : " ") + word; };
    for (const auto& part : parts)
        if (Shown(part.child))
            add(part.word);
    // A caption goes with its value.
    if (Shown("choose_score_text") != Shown("choose_score_title_text"))
        add("score-caption-apart");
    // Counts the visible stars of each kind and drops a kind with none: three gold and two grey
    // give "gold3 grey2", five gold give "gold5" alone.
    for (const char* kind : {"rate", "gold", "grey"}) {
        int n = 0;
        for (int k = 0; k < 5; ++k)
            n += Shown((std::string("choose_") + kind + "star_" + std::to_string(k)).c_str());
        if (n)
            add(kind + std::to_string(n));
    }
    return out;
}

std::string LayoutFile(const std::string& title, int tiles, bool deleted, int id, int ratingGiven) {
    Layout layout;
    Layout::CopyText(layout.mCreatorName, sizeof layout.mCreatorName, str("Ann"));
    Layout::CopyText(layout.mLevelTitle, sizeof layout.mLevelTitle, str(title.c_str()));
    Layout::CopyText(layout.mLevelDescription, sizeof layout.mLevelDescription, str("A flat board"));
    LayoutGrid grid = {};
    // Fills two cells per column before moving on: four tiles land at columns 10, 10, 12, 12 and
    // rows 6, 8, 6, 8.
    for (int i = 0; i < tiles; ++i)
        grid[0][10 + 2 * (i / 2)][6 + 2 * (i % 2)] = 1;
    layout.FillInData(grid);
    layout.mGameDifficulty = 1;
    layout.mIsDeleted = deleted;
    layout.mLayoutId = id;
    // A rating of 0 still counts as given; only a negative one, such as the default -1, leaves the
    // layout unrated.
    layout.mHasRated = ratingGiven >= 0;
    layout.mRatingGiven = ratingGiven;
    return layout.getLevelString().c_str();
}

}  // namespace onlinetest
