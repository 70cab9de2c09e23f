// E2EProgram: finding the scenario, seeding it and starting the game under its driver.
#include "E2EProgram.h"

#include "E2EDriver.h"
#include "E2EScenario.h"

#include "app/Main.h"
#include "platform/StartupTrace.h"
#include "platform/TPlatform.h"
#include "platform/ZentroviaExec.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace e2e {

namespace {

// RunProgram picks the scenario and keeps it here, because the Start callback receives only the
// platform and the command line. Start seeds, fills the schedule, has the driver adopted and only
// then enters Main. Once ZentroviaExec returns, the driver's stall status is merged into the
// result.
const TScenario* sScenario = nullptr;

void PrintStep(const char* step) {
    TPlatform* platform = TPlatform::GetInstance();
    Print("step %u %s", platform ? unsigned(platform->Timer()) : 0u, step);
}

void Start(TPlatform* platform, const char* commandLine) {
    // A window the size of the logical screen, so points map one to one.
    SeedPreference("fullscreen", 0);
    // Runs after the fullscreen preference is written, so a scenario's seed can still override it.
    if (sScenario->mSeed)
        sScenario->mSeed();
    TDriver* driver = new TDriver;
    sScenario->mSchedule(*driver);
    platform->AdoptTask(driver);
    Print("scenario %s", sScenario->mName);
    Main(platform, commandLine);
}

}  // namespace

int RunProgram(int argc, char** argv) {
    std::string name;
    // Stopping one short keeps argv[i + 1] a real argument; when the option is repeated, the last
    // name wins.
    for (int i = 1; i + 1 < argc; ++i) {
        if (strcmp(argv[i], "--scenario") == 0)
            name = argv[i + 1];
    }
    sScenario = FindScenario(name);
    if (!sScenario) {
        fprintf(stderr, "%s: no scenario '%s'; there are:", argc > 0 ? argv[0] : "e2e", name.c_str());
        for (const std::string& known : ScenarioNames())
            fprintf(stderr, " %s", known.c_str());
        fputc('\n', stderr);
        return 2;
    }
    if (getenv("E2E_TRACE"))
        ZvSetStartupRecorder(&PrintStep);
    int status = ZentroviaExec(argc, argv, &Start, false);
    // A stall only replaces a zero status, so the game's own failure code is kept.
    if (status == 0)
        status = TDriver::ExitStatus();
    Print("exit %d", status);
    return status;
}

}  // namespace e2e
