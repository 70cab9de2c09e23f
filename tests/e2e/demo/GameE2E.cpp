// The game under test: the real game started through its own Main, driven by a named scenario's input, its frames saved for the test.
//
// Run by tests/e2e/E2ETest.cpp as `game_e2e --scenario <name>` in a working
// folder whose assets/ holds the built assets (and the test screens in
// assets/e2e/), with private XDG folders, on Xvfb. It prints "E2E ..."
// lines; its exit status is the game's, or 1 when a step stalled.
//
// Adding a scenario:
//  1. In a source file under tests/e2e/demo/scenarios/ (one per screen or
//     topic), write a seed function (may be null) and a schedule function and
//     register them with E2E_SCENARIO("name", &Seed, &Schedule) (see
//     driver/E2EScenario.h). The seed runs inside the engine before Main:
//     preferences through the real store (SeedPreference), configuration
//     values (SeedConfig). Every scenario starts in an 800 by 600 window.
//  2. The schedule waits on what the game shows and acts as a player:
//         d.WaitUntil("the first screen", e2e::TopModalIs("mainmenu"));
//         d.Save("first_screen");                       // out/first_screen.png
//         d.Then([] { e2e::ClickWindow("mainmenu_quit"); });
//     (driver/E2EDriver.h, E2EInput.h, E2EState.h). A step that waits past
//     its deadline fails the run with "E2E stalled: ...". A schedule ends
//     the game itself (a quit button, e2e::CloseWindow()).
//  3. In tests/e2e/E2ETest.cpp, a test runs it (e2etest::TWorld::Run) and
//     checks the exit status, the "E2E" lines and the saved frames' pixels.
//     Files the game should find go into the world before the run: in the
//     user folder (TWorld::UserPath) or as test screens (TWorld::AddAsset).
//  Command-line arguments ("--cheat ...") are passed by the test's Run.
// E2E_TRACE=1 prints the steps of start-up and shut-down with their times.
#include "driver/E2EDriver.h"
#include "driver/E2EScenario.h"

#include "app/Main.h"
#include "platform/StartupTrace.h"
#include "platform/TPlatform.h"
#include "platform/ZentroviaExec.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const e2e::TScenario* sScenario = nullptr;

// With E2E_TRACE set, every step of start-up and shut-down is printed with
// the milliseconds since the host layer started.
void PrintStep(const char* step) {
    TPlatform* platform = TPlatform::GetInstance();
    e2e::Print("step %u %s", platform ? unsigned(platform->Timer()) : 0u, step);
}

void Start(TPlatform* platform, const char* commandLine) {
    // A window the size of the logical screen, so points map one to one.
    e2e::SeedPreference("fullscreen", 0);
    if (sScenario->mSeed)
        sScenario->mSeed();
    e2e::TDriver* driver = new e2e::TDriver;
    sScenario->mSchedule(*driver);
    platform->AdoptTask(driver);
    e2e::Print("scenario %s", sScenario->mName);
    Main(platform, commandLine);
}

}  // namespace

int main(int argc, char** argv) {
    std::string name;
    for (int i = 1; i + 1 < argc; ++i) {
        if (strcmp(argv[i], "--scenario") == 0)
            name = argv[i + 1];
    }
    sScenario = e2e::FindScenario(name);
    if (!sScenario) {
        fprintf(stderr, "game_e2e: no scenario '%s'; there are:", name.c_str());
        for (const std::string& known : e2e::ScenarioNames())
            fprintf(stderr, " %s", known.c_str());
        fputc('\n', stderr);
        return 2;
    }
    if (getenv("E2E_TRACE"))
        ZvSetStartupRecorder(&PrintStep);
    int status = ZentroviaExec(argc, argv, &Start, false);
    if (status == 0)
        status = e2e::TDriver::ExitStatus();
    e2e::Print("exit %d", status);
    return status;
}
