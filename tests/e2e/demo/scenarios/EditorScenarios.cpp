// Scenarios of the layout editor and the sharing prompts: a layout built with the mouse, named, saved and played; a saved tower reopened; the login prompt.
#include "driver/E2EDriver.h"
#include "driver/E2EInput.h"
#include "driver/E2EScenario.h"
#include "driver/E2EState.h"

#include "app/TSettings.h"
#include "editor/Editor.h"
#include "online/RLoginPrompt.h"
#include "play/TGame.h"
#include "text/TTextGraphic.h"
#include "widgets/TTextEdit.h"
#include "windows/TWindow.h"

#include <cstring>
#include <string>

namespace {

// The middle of a cell of the editor's grid on the screen: 20.5 pixels a
// column and 28.5 a row from the board's corner at (12, 72), each layer
// 6 pixels right and 7 up.
int CellX(int layer, int column) {
    return 12 + 6 * layer + (41 * column + 20) / 2;
}
int CellY(int layer, int row) {
    return 72 - 7 * layer + (57 * row + 28) / 2;
}

Editor* TheEditor() {
    return ZvCast<Editor>(e2e::FindShownWindow("editor_window"));
}

void PrintEditor(const char* when) {
    Editor* editor = TheEditor();
    if (!editor)
        return e2e::Print("%s: no editor", when);
    e2e::Print("%s: %d tiles, layer %d, help %s", when, editor->GetNumTiles(), editor->GetCurrentLayer() + 1,
               editor->IsHelpShown() ? "shown" : "hidden");
}

void OpenFromTheMenu(e2e::TDriver& d) {
    d.WaitUntil("the first screen", e2e::WindowShown("mainmenu_editor"));
    d.Then([] { e2e::ClickWindow("mainmenu_editor"); });
    d.WaitUntil("the editor", e2e::WindowShown("editor_window"));
}

// Twelve free tiles on the lowest layer, in three rows of four with a
// tile's width between them: the first row swept in one stroke, the others
// clicked. A tile on the second layer comes and goes with the other button.
void ScheduleBuild(e2e::TDriver& d) {
    OpenFromTheMenu(d);
    d.Then([] { PrintEditor("opened"); });
    d.Save("editor_opened");
    d.Then([] { e2e::Drag(CellX(0, 12), CellY(0, 5), CellX(0, 22), CellY(0, 5), 12); });
    d.WaitFrames(2);
    d.Then([] { PrintEditor("swept"); });
    for (int row : {8, 11})
        for (int column : {12, 16, 20, 24})
            d.Then([=] { e2e::Click(CellX(0, column), CellY(0, row)); });
    d.WaitFrames(2);
    d.Then([] { PrintEditor("flat"); });
    d.Then([] { e2e::ClickWindow("editor_level_up"); });
    d.Then([] { e2e::Click(CellX(1, 16), CellY(1, 8)); });
    d.WaitFrames(2);
    d.Then([] { PrintEditor("stacked"); });
    d.Save("editor_stacked");
    d.Then([] { e2e::RightClick(CellX(1, 16), CellY(1, 8)); });
    d.Then([] { e2e::ClickWindow("editor_level_down"); });
    d.WaitFrames(2);
    d.Then([] { PrintEditor("built"); });
    d.Save("editor_built");
    // Saved under a typed title and description.
    d.Then([] { e2e::ClickWindow("editor_save_button"); });
    d.WaitUntil("the layout-information prompt", e2e::WindowShown("layoutinfo_ok"));
    d.WaitFrames(12);
    d.Save("layoutinfo_prompt");
    d.Then([] {
        e2e::Text("Garden Path");
        e2e::Key(9);
        e2e::Text("Twelve free \"tiles\" and two more");
    });
    d.WaitFrames(2);
    d.Save("layoutinfo_typed");
    d.Then([] { e2e::ClickWindow("layoutinfo_ok"); });
    d.WaitUntil("the save", [] { return e2e::TopModalName() == "editor" && TGame::gCurrentLayoutName.length() > 0; });
    d.Then([] {
        Editor* editor = TheEditor();
        e2e::Print("saved as %s: %s / %s", TGame::gCurrentLayoutName.c_str(),
                   editor ? editor->GetLayoutTitle().c_str() : "?", editor ? editor->GetLayoutDescription().c_str() : "?");
    });
    // Played: saved again through the prompt, filled in already.
    d.Then([] { e2e::ClickWindow("editor_play_button"); });
    d.WaitUntil("the prompt for the play", e2e::WindowShown("layoutinfo_ok"));
    d.WaitFrames(8);
    d.Then([] { e2e::Key(13); });
    d.WaitUntil("the round or the editor", [] { return e2e::TopModalName() != "layoutinfo"; });
    d.WaitFrames(4);
    d.Then([] {
        TSettings* settings = TSettings::GetInstance();
        e2e::Print("play: %s on top, mode %d, layout %s", e2e::TopModalName().c_str(),
                   settings ? int(settings->mCurrentGameMode) : -1, TGame::gCurrentLayoutName.c_str());
    });
    d.Then([] { e2e::CloseWindow(); });
}

// A saved tower of three layers is the layout of the next round: the editor
// opens it on its top layer.
void SeedTower() {
    TGame::gCurrentLayoutName = str("user:tower.xml");
}

void ScheduleTower(e2e::TDriver& d) {
    OpenFromTheMenu(d);
    d.Then([] { PrintEditor("tower"); });
    d.Save("editor_tower");
    d.Then([] { e2e::CloseWindow(); });
}

// The login prompt over a test screen, twice: what the first took is in
// the second; the password, when asked for, never shows as typed.
void ScheduleLogin(e2e::TDriver& d) {
    d.WaitUntil("the login prompt", e2e::WindowShown("login_ok"));
    d.WaitFrames(12);
    d.Save("login_prompt");
    d.Then([] {
        e2e::Text("  Ada Lovelace ");
        if (e2e::FindShownWindow("login_password_edit")) {
            e2e::Key(9);
            e2e::Text("hunter2");
        }
    });
    d.WaitFrames(2);
    d.Then([] {
        TTextEdit* password = ZvCast<TTextEdit>(e2e::FindShownWindow("login_password_edit"));
        e2e::Print("password shows %s", !password                  ? "nothing"
                                        : !password->GetTextGraphic() ? "no text"
                                        : strstr(password->GetTextGraphic()->GetText().c_str(), "hunter2") ? "in clear"
                                                                                                          : "masked");
    });
    d.Save("login_typed");
    d.Then([] { e2e::ClickWindow("login_ok"); });
    d.WaitUntil("the second opening", [] {
        return e2e::ScriptGlobal("gFirstAnswer") == "ok" && e2e::FindShownWindow("login_ok");
    });
    d.WaitFrames(12);
    d.Then([] {
        TTextEdit* account = ZvCast<TTextEdit>(e2e::FindShownWindow("login_account_edit"));
        e2e::Print("kept \"%s\", shown again \"%s\"", RLoginPrompt::mAccount.c_str(),
                   account ? account->GetText().c_str() : "?");
    });
    d.Save("login_again");
    d.Then([] { e2e::ClickWindow("login_cancel"); });
    d.WaitUntil("the prompt's close", [] { return e2e::ScriptGlobal("gLoginDone") == "true"; });
    d.Then([] { e2e::Print("answers %s %s", e2e::ScriptGlobal("gFirstAnswer").c_str(),
                           e2e::ScriptGlobal("gSecondAnswer").c_str()); });
    d.Then([] { e2e::CloseWindow(); });
}

void SeedAccounts() {
    e2e::SeedConfig("hiscoreanon", "0");
}

}  // namespace

E2E_SCENARIO("login_prompt", nullptr, &ScheduleLogin);
E2E_SCENARIO("login_prompt_accounts", &SeedAccounts, &ScheduleLogin);
E2E_SCENARIO("editor_build", nullptr, &ScheduleBuild);
E2E_SCENARIO("editor_tower", &SeedTower, &ScheduleTower);
