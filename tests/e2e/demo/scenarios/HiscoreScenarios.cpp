// Scenarios of the score screen: the local tables reached from the first screen, cycled through the game modes, an online table, and a score sent through the submission dialog.
#include "driver/E2EDriver.h"
#include "driver/E2EInput.h"
#include "driver/E2EScenario.h"
#include "driver/E2EState.h"

#include "app/TSettings.h"
#include "net/TZvHiscores.h"
#include "widgets/TText.h"
#include "widgets/TTextEdit.h"

#include <string>

namespace {

// The shown text of a window, "-" when it is not shown.
std::string Shown(const char* name) {
    TWindow* window = e2e::FindShownWindow(name);
    if (!window)
        return "-";
    TText* text = ZvCast<TText>(window);
    return text ? text->GetText().c_str() : "shown";
}

// One line with what the screen shows: the mode, the headers, the first
// three rows (rank, mark, name, score) and the buttons of the state.
void Describe(const char* what) {
    std::string line = std::string(what) + ": mode " + Shown("gamemode");
    for (const char* header : {"local", "global", "topplayers", "category"})
        line += std::string(" | ") + header + " " + Shown(header);
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        line += " | row " + Shown(n.c_str()) + " " + (Shown(("p1_" + n).c_str()) == "-" ? "" : "mark ") +
                Shown(("name" + n).c_str()) + " " + Shown(("score" + n).c_str());
    }
    for (const char* button : {"view", "viewlocal", "submit", "scrollup", "scrolldown"})
        line += std::string(" | ") + button + " " + (Shown(button) == "-" ? "hidden" : "shown");
    e2e::Print("%s", line.c_str());
}

// The profile "Pat", and the scores a played game would have left in the
// local tables, logged through the real score client: the adventure day Pat
// has just won, and an earlier classic round.
void SeedPlayedGame() {
    e2e::SeedPreference("name", "Pat", 0);
    e2e::SeedPreference("curuser", 0);
    TZvHiscores client(true);
    client.SetProperty(TZvHiscores::kCurrentUser, "Pat");
    client.SetProperty(TZvHiscores::kGameMode, TSettings::GAMEMODE_SCORE_NAMES[TSettings::kModeClassic]);
    client.LogScore(48250, true, nullptr, nullptr);
    client.SetProperty(TZvHiscores::kGameMode, TSettings::GAMEMODE_SCORE_NAMES[TSettings::kModeAdventure]);
    client.LogScore(1234567, true, nullptr, nullptr);
}

void OpenScores(e2e::TDriver& d) {
    d.WaitUntil("the first screen", e2e::TopModalIs("mainmenu"));
    d.WaitUntil("its high scores button", e2e::WindowShown("mainmenu_hiscores"));
    d.Then([] { e2e::ClickWindow("mainmenu_hiscores"); });
    d.WaitUntil("the score screen", e2e::TopModalIs("hiscore"));
}

void CloseScores(e2e::TDriver& d) {
    d.Then([] { e2e::ClickWindow("hiscore_back"); });
    d.WaitUntil("the first screen again", e2e::TopModalIs("mainmenu"));
    d.Report("quitting");
    d.Then([] { e2e::ClickWindow("mainmenu_quit"); });
}

void StepMode(e2e::TDriver& d, const char* button, const std::string& mode) {
    d.Then([button] { e2e::ClickWindow(button); });
    d.WaitUntil("the " + mode + " table", [mode] { return Shown("gamemode") == mode; });
    d.Then([mode] { Describe(mode.c_str()); });
}

// With the shipped settings: the local tables only.
void ScheduleLocalTables(e2e::TDriver& d) {
    OpenScores(d);
    d.WaitUntil("the adventure table's first row", e2e::WindowShown("name1"));
    d.Then([] { Describe("opened"); });
    d.Save("hiscore_adventure");
    // Right round all four modes back to the adventure, then one left.
    StepMode(d, "gamemoderight", "Speed Auction");
    StepMode(d, "gamemoderight", "Your Own Layouts");
    StepMode(d, "gamemoderight", "Classic");
    d.Save("hiscore_classic");
    StepMode(d, "gamemoderight", "Adventure");
    StepMode(d, "gamemodeleft", "Classic");
    CloseScores(d);
}

// With scores online (the test writes hiscoreserver.txt beside assets/): a
// game whose name the loopback server seeds with three rows.
void SeedOnline() {
    SeedPlayedGame();
    e2e::SeedConfig("hiscorelocal", "0");
    e2e::SeedConfig("hiscoreanon", "0");
    e2e::SeedConfig("gamename", "seeded-e2e-hiscore");
}

void ScheduleOnlineTable(e2e::TDriver& d) {
    OpenScores(d);
    d.WaitUntil("the adventure table's first row", e2e::WindowShown("name1"));
    d.Then([] { Describe("local"); });
    d.Save("hiscore_online_local");
    d.Then([] { e2e::ClickWindow("view"); });
    d.WaitUntil("the online table", [] { return Shown("global") != "-" && Shown("name1") != "-"; });
    d.Then([] { Describe("online"); });
    d.Save("hiscore_online");
    d.Then([] { e2e::ClickWindow("categoryright"); });
    d.WaitUntil("the other table", [] { return Shown("category") == "Today" && Shown("name1") != "-"; });
    d.Then([] { Describe("today"); });
    d.Then([] { e2e::ClickWindow("viewlocal"); });
    d.WaitUntil("the local table again", e2e::WindowShown("local"));
    d.Then([] { Describe("back"); });
    CloseScores(d);
}

// The submission dialog's fields and states, and the outcome on the screen.
void DescribeDialog(const char* what) {
    std::string line = std::string(what) + ":";
    for (const char* name : {"eligiblescore", "nameedit", "accountedit", "submittoserver", "submitconnect",
                             "submiterror", "submiterrorok"})
        line += std::string(" | ") + name + " " + Shown(name);
    // The password field only says whether it is there and masked.
    TTextEdit* password = ZvCast<TTextEdit>(e2e::FindShownWindow("passwordedit"));
    line += std::string(" | passwordedit ") + (!password ? "-" : password->IsPassword() ? "masked" : "plain");
    e2e::Print("%s", line.c_str());
}

// Scores online against the loopback server (the test names it, answering
// slowly enough to see the sending notice): the day's score is sent under a
// name the player types, then the screen shows where it stands.
void SeedSubmission() {
    // The key the loopback server deciphers submissions with (nettest::kKey).
    // The preference and score files are enciphered with it too, so it comes
    // first, and the harness's windowed start is stored again under it.
    e2e::SeedConfig("encryptionkey", "NetTestK3y12");
    e2e::SeedPreference("fullscreen", 0);
    SeedPlayedGame();
    e2e::SeedConfig("hiscorelocal", "0");
    e2e::SeedConfig("hiscoreanon", "0");
    e2e::SeedConfig("gamename", "seeded-e2e-submit");
}

void ScheduleSubmission(e2e::TDriver& d) {
    OpenScores(d);
    d.WaitUntil("the send button", e2e::WindowShown("submit"));
    d.Then([] { e2e::ClickWindow("submit"); });
    d.WaitUntil("the submission dialog", e2e::TopModalIs("hiscoresubmit"));
    d.Then([] { DescribeDialog("opened"); });
    // The profile's name is filled in; the player writes another over it.
    for (int i = 0; i < 3; ++i)
        d.Then([] { e2e::Key(8); });
    d.WaitUntil("the name erased", [] { return Shown("submittoserver") == "-"; });
    d.Then([] { DescribeDialog("erased"); });
    for (char c : std::string("Robin"))
        d.Then([c] { e2e::Key(c); });
    d.WaitUntil("the name typed", [] { return Shown("nameedit").find("Robin") != std::string::npos; });
    d.Save("hiscore_submit_entry");
    d.Then([] { DescribeDialog("typed"); });
    d.Then([] { e2e::ClickWindow("submittoserver"); });
    d.WaitUntil("the sending notice", e2e::WindowShown("submitconnect"));
    d.Then([] { DescribeDialog("sending"); });
    d.Save("hiscore_submit_sending");
    d.WaitUntil("the score screen again", e2e::TopModalIs("hiscore"));
    d.WaitUntil("the online table with the outcome", [] { return Shown("congratulations") != "-"; });
    d.Then([] {
        Describe("outcome");
        e2e::Print("marked: %s", Shown("congratulations").c_str());
    });
    d.Save("hiscore_submit_outcome");
    // The information popup, opened from the local view's panel.
    d.Then([] { e2e::ClickWindow("viewlocal"); });
    d.WaitUntil("the local table again", e2e::WindowShown("hiscore_about"));
    d.Then([] { e2e::ClickWindow("hiscore_about"); });
    d.WaitUntil("the information popup", e2e::TopModalIs("hiscoreinfo"));
    d.WaitFrames(12);
    d.Save("hiscore_info");
    d.Then([] { e2e::ClickWindow("hiscoreinfo_ok"); });
    d.WaitUntil("the popup closed", e2e::TopModalIs("hiscore"));
    d.Then([] { Describe("after the popup"); });
    CloseScores(d);
}

}  // namespace

E2E_SCENARIO("hiscore_local", &SeedPlayedGame, &ScheduleLocalTables);
E2E_SCENARIO("hiscore_online", &SeedOnline, &ScheduleOnlineTable);
E2E_SCENARIO("hiscore_submit", &SeedSubmission, &ScheduleSubmission);
