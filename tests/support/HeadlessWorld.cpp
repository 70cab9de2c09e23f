// HeadlessWorld: the temporary world and the step recorder.
#include "HeadlessWorld.h"

#include "platform/StartupTrace.h"

#include <cstdlib>
#include <unistd.h>

namespace zvtest {

namespace {

// Moves the process into a fresh temporary folder with a headless environment for the lifetime of
// one object, and collects start-up step names in one process-wide list. StartRecording empties
// the list before installing the hook; StopRecording only removes the hook, so the steps stay
// readable afterwards.
void Record(const char* step) {
    RecordedSteps().push_back(step);
}

}  // namespace

HeadlessWorld::HeadlessWorld(const std::string& settingsXml)
    : mOldEnv{"STAGECRAFT_HEADLESS", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME"} {
    char cwd[4096];
    if (getcwd(cwd, sizeof(cwd)))
        mOldCwd = cwd;
    zvtest::SetHeadlessEnvironment(mDir);
    if (!settingsXml.empty())
        zvtest::WriteFile(mDir / "assets/settings.xml", settingsXml);
    if (chdir(mDir.Path().c_str()) != 0)
        abort();
}

// Leaves the temporary folder in the body, because mDir's destructor, which removes it, runs only
// afterwards.
HeadlessWorld::~HeadlessWorld() {
    if (!mOldCwd.empty() && chdir(mOldCwd.c_str()) != 0)
        abort();
}

std::vector<std::string>& RecordedSteps() {
    static std::vector<std::string> steps;
    return steps;
}

void StartRecording() {
    RecordedSteps().clear();
    ZvSetStartupRecorder(&Record);
}

void StopRecording() {
    ZvSetStartupRecorder(nullptr);
}

}  // namespace zvtest
