// E2EProgram: the entry of a program under test: the named scenario's seed and schedule around the game's own Main.
#pragma once

namespace e2e {

// Runs `<program> --scenario <name> ...`: the scenario registered under that
// name is seeded inside the engine, its driver adopted, then the game starts
// through Main in an 800 by 600 window. The game's exit status, or 1 when a
// step stalled; 2 (listing the known names) for an unknown scenario. With
// E2E_TRACE set, the steps of start-up and shut-down are printed with their
// times.
int RunProgram(int argc, char** argv);

}  // namespace e2e
