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
// Test screens of other folders are programs of their own on the same entry
// (driver/E2EProgram.h) with scenarios of their own.
#include "driver/E2EProgram.h"

int main(int argc, char** argv) {
    return e2e::RunProgram(argc, argv);
}
