// HeadlessWorld: a headless engine in a temporary working folder, and the recorder of start-up steps.
#pragma once
#include "TestSupport.h"

#include <string>
#include <vector>

namespace zvtest {

// Runs the test inside a fresh folder (with assets/ when settings are given),
// with the headless host and temporary XDG folders; restores all on leaving.
class HeadlessWorld {
public:
    explicit HeadlessWorld(const std::string& settingsXml = std::string());
    ~HeadlessWorld();
    HeadlessWorld(const HeadlessWorld&) = delete;
    HeadlessWorld& operator=(const HeadlessWorld&) = delete;
    const zvtest::TempDir& Dir() const { return mDir; }

private:
    zvtest::TempDir mDir;
    std::string mOldCwd;
    zvtest::SavedEnvironment mOldEnv;
};

// The steps of start-up and shut-down recorded while the recorder is on.
std::vector<std::string>& RecordedSteps();
void StartRecording();
void StopRecording();

}  // namespace zvtest
