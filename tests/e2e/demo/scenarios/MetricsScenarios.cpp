// Scenarios of the usage metrics: a session with metrics on, and a look at the total play time it left.
#include "driver/E2EDriver.h"
#include "driver/E2EInput.h"
#include "driver/E2EScenario.h"
#include "driver/E2EState.h"

#include "platform/TPlatform.h"
#include "prefs/TPrefs.h"

namespace {

// Two seconds short of the first milestone (900 s).
const int kStoredTotal = 898;

void SeedMetricsSession() {
    e2e::SeedConfig("store_metrics", "1");
    e2e::SeedPreference("metric_totaltime", kStoredTotal);
}

void ScheduleMetricsSession(e2e::TDriver& d) {
    d.WaitUntil("the first screen", e2e::TopModalIs("mainmenu"));
    d.WaitUntil("its quit button", e2e::WindowShown("mainmenu_quit"));
    d.WaitUntil("three seconds of play", [] { return TPlatform::GetInstance()->Timer() >= 3000; });
    d.Report("quitting");
    d.Then([] { e2e::ClickWindow("mainmenu_quit"); });
}

// The stored total as the next session finds it, before anything of its own.
void SeedReadTotal() {
    TPrefs prefs(false);
    e2e::Print("totaltime %d", prefs.GetInt(str("metric_totaltime"), -1, -1));
}

void ScheduleReadTotal(e2e::TDriver& d) {
    d.WaitUntil("its quit button", e2e::WindowShown("mainmenu_quit"));
    d.Then([] { e2e::ClickWindow("mainmenu_quit"); });
}

}  // namespace

E2E_SCENARIO("metrics_session", &SeedMetricsSession, &ScheduleMetricsSession);
E2E_SCENARIO("metrics_total", &SeedReadTotal, &ScheduleReadTotal);
