// Helpers of the engine-entry tests.
#include "SpineTestSupport.h"

#include "host/StartupTrace.h"

#include <cstdlib>
#include <unistd.h>

namespace spinetest {

namespace {

const char* const kVariables[] = {"STAGECRAFT_HEADLESS", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME"};

void Record(const char* step) {
    RecordedSteps().push_back(step);
}

}  // namespace

HeadlessWorld::HeadlessWorld(const std::string& settingsXml) {
    char cwd[4096];
    if (getcwd(cwd, sizeof(cwd)))
        mOldCwd = cwd;
    for (const char* name : kVariables) {
        const char* old = getenv(name);
        // The text "\1" marks a variable that was not set, so that the destructor can tell it from
        // one set to an empty value.
        mOldEnv.emplace_back(name, old ? old : "\1");
    }
    setenv("STAGECRAFT_HEADLESS", "1", 1);
    setenv("XDG_DATA_HOME", (mDir / "data").c_str(), 1);
    setenv("XDG_DATA_DIRS", (mDir / "system").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (mDir / "config").c_str(), 1);
    if (!settingsXml.empty())
        zvtest::WriteFile(mDir / "assets/settings.xml", settingsXml);
    // Going on from the wrong directory would let the engine read files outside the temporary
    // tree, so the process stops instead.
    if (chdir(mDir.Path().c_str()) != 0)
        abort();
}

HeadlessWorld::~HeadlessWorld() {
    // The process leaves mDir here, before the members of this object are destroyed.
    if (!mOldCwd.empty() && chdir(mOldCwd.c_str()) != 0)
        abort();
    for (const auto& v : mOldEnv) {
        if (v.second == "\1")
            unsetenv(v.first.c_str());
        else
            setenv(v.first.c_str(), v.second.c_str(), 1);
    }
}

std::vector<std::string>& RecordedSteps() {
    static std::vector<std::string> steps;
    return steps;
}

void StartRecording() {
    // Cleared at the start and not at the stop, so the steps stay readable after recording ends.
    RecordedSteps().clear();
    ZvSetStartupRecorder(&Record);
}

void StopRecording() {
    ZvSetStartupRecorder(nullptr);
}

}  // namespace spinetest
