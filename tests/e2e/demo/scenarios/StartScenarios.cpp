// Scenarios of the game's start: the first screen comes up, reacts to the pointer and quits.
#include "driver/E2EDriver.h"
#include "driver/E2EInput.h"
#include "driver/E2EScenario.h"
#include "driver/E2EState.h"

namespace {

void ScheduleFirstScreen(e2e::TDriver& d) {
    d.WaitUntil("the first screen", e2e::TopModalIs("mainmenu"));
    d.WaitUntil("its quit button", e2e::WindowShown("mainmenu_quit"));
    d.Save("first_screen");
    // The pointer resting on the button shows its rollover picture.
    d.Then([] { e2e::MoveTo(400, 466); });
    d.Save("first_screen_quit_over");
    d.Report("quitting");
    d.Then([] { e2e::ClickWindow("mainmenu_quit"); });
}

}  // namespace

E2E_SCENARIO("first_screen", nullptr, &ScheduleFirstScreen);
