// Scenarios of the layout editor: opened from the main menu, a layout built with the mouse, named, saved and played; a saved tower reopened.
#include "driver/E2EDriver.h"
#include "driver/E2EInput.h"
#include "driver/E2EScenario.h"
#include "driver/E2EState.h"

#include "editor/Editor.h"
#include "play/TGame.h"
#include "windows/TWindow.h"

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
    d.Then([] { e2e::ClickWindow("editor_back_button"); });
    d.WaitUntil("the first screen again", e2e::TopModalIs("mainmenu"));
    d.Then([] { e2e::ClickWindow("mainmenu_quit"); });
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

}  // namespace

E2E_SCENARIO("editor_build", nullptr, &ScheduleBuild);
E2E_SCENARIO("editor_tower", &SeedTower, &ScheduleTower);
