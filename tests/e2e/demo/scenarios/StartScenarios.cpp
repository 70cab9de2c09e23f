// Scenarios of the game's start: the first screen comes up, reacts to the pointer and quits; the simple notice; the time it takes to show.
#include "driver/E2EDriver.h"
#include "driver/E2EInput.h"
#include "driver/E2EScenario.h"
#include "driver/E2EState.h"

#include "platform/TPlatform.h"

#include <cstdlib>
#include <ctime>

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

// Runs with the first screen replaced by the test screen e2e/notice.lua,
// which opens the notice.
void ScheduleNotice(e2e::TDriver& d) {
    d.WaitUntil("the notice", e2e::TopModalIs("ok"));
    d.WaitUntil("its close button", e2e::WindowShown("ok_close"));
    d.Save("notice");
    d.Then([] { e2e::ClickWindow("ok_close"); });
    d.WaitUntil("the notice's dialog call to return", [] { return e2e::ScriptGlobal("gNoticeClosed") == "true"; });
    d.Then([] {
        e2e::Print("notice closed, %s on top, it gave %s", e2e::TopModalName().c_str(),
                   e2e::ScriptGlobal("gNoticeResult").c_str());
    });
    d.Then([] { e2e::CloseWindow(); });
}

// Milliseconds since ZV_STARTUP_T0 (nanoseconds of CLOCK_REALTIME when the
// process was launched), or since the host layer started without it.
double StartupMilliseconds() {
    const char* t0 = getenv("ZV_STARTUP_T0");
    if (!t0)
        return double(TPlatform::GetInstance()->Timer());
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return (double(now.tv_sec) * 1e9 + double(now.tv_nsec) - strtod(t0, nullptr)) / 1e6;
}

// The start-up benchmark's run (tools/startup-bench.sh game). The first
// screen opens before the loop starts, so every frame drawn shows it.
void ScheduleStartupTime(e2e::TDriver& d) {
    d.WaitUntil("the first screen's first frame",
                [] { return e2e::TopModalName() == "mainmenu" && e2e::FramesDrawn() > 0; });
    d.Then([] {
        e2e::Print("first-frame-ms: %.2f", StartupMilliseconds());
        e2e::CloseWindow();
    });
}

}  // namespace

E2E_SCENARIO("first_screen", nullptr, &ScheduleFirstScreen);
E2E_SCENARIO("notice", nullptr, &ScheduleNotice);
E2E_SCENARIO("startup_time", nullptr, &ScheduleStartupTime);
