// Scenarios that check the harness itself: a stalled step fails the run, and each input helper reaches a screen as a player's input does.
#include "driver/E2EDriver.h"
#include "driver/E2EInput.h"
#include "driver/E2EScenario.h"
#include "driver/E2EState.h"

namespace {

void ScheduleStall(e2e::TDriver& d) {
    d.WaitUntil("the first screen", e2e::TopModalIs("mainmenu"));
    d.WaitUntil("a screen that never opens", e2e::TopModalIs("no such screen"), 1500);
    d.Report("not reached");
}

// Runs with the first screen replaced by the test screen e2e/input.lua.
void ScheduleInput(e2e::TDriver& d) {
    d.WaitUntil("the input screen", e2e::WindowShown("e2e_entry"));
    d.Then([] { e2e::ClickWindow("e2e_press"); });
    d.Then([] { e2e::ClickWindow("e2e_press"); });
    // Pressed, dragged away and let go elsewhere: no press.
    d.Then([] { e2e::Drag(400, 226, 700, 560); });
    d.Then([] { e2e::RightClick(400, 226); });
    d.WaitFrames(2);
    d.Then([] { e2e::Print("presses %s", e2e::ScriptGlobal("gPresses").c_str()); });
    d.Then([] { e2e::ClickWindow("e2e_entry"); });
    d.Then([] {
        e2e::Text("Ann ");
        e2e::Key('Z');
        e2e::Key('q');
        e2e::Key(8);
        e2e::Key(13);
    });
    d.WaitUntil("the default button's command", [] { return e2e::ScriptGlobal("gEntered") != "nil"; });
    d.Then([] { e2e::Print("entered %s", e2e::ScriptGlobal("gEntered").c_str()); });
    d.Then([] { e2e::CloseWindow(); });
}

}  // namespace

E2E_SCENARIO("harness_stall", nullptr, &ScheduleStall);
E2E_SCENARIO("harness_input", nullptr, &ScheduleInput);
