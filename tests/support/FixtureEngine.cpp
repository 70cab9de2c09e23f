// FixtureEngine: the engine run over fixture files.
#include "FixtureEngine.h"

#include "HeadlessEngine.h"
#include "HeadlessWorld.h"

#include "host/THeadlessHost.h"
#include "platform/TPlatform.h"
#include "platform/TPlatformData.h"
#include "platform/ZentroviaExec.h"

namespace zvtest {

namespace {

// Runs a test body inside a headless engine over files written for it. The engine entry takes a
// plain function, so the body travels through this pointer: RunEngine sets it, and Start sets the
// display and calls it. One run at a time, therefore.
const std::function<void(TPlatform*, TWindowManager*)>* sBody = nullptr;

void Start(TPlatform* platform, const char*) {
    platform->SetDisplay(800, 600, false);
    (*sBody)(platform, platform->GetWindowManager());
}

}  // namespace

int RunEngine(const std::map<std::string, std::string>& files,
              const std::function<void(TPlatform*, TWindowManager*)>& body) {
    zvtest::HeadlessWorld world;
    // Written before the engine starts, so its first look at the folder finds them.
    for (const auto& f : files)
        zvtest::WriteFile(world.Dir() / f.first, f.second);
    sBody = &body;
    char prog[] = "fixture";
    char* argv[] = {prog, nullptr};
    int status = ZentroviaExec(1, argv, &Start, false);
    // The body belongs to the caller and may be gone after the return.
    sBody = nullptr;
    return status;
}

THeadlessHost* Host(TPlatform* platform) {
    return platform->GetPlatformData()->Headless();
}

std::string Sheet(const std::vector<std::pair<std::string, std::string>>& rows) {
    return zvtest::StringSheet(rows);
}

}  // namespace zvtest
