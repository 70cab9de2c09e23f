// Runs test code inside the whole engine started headless, over a given resources folder.
#pragma once
#include "TestSupport.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class TPlatform;

namespace zvtest {

// Starts the engine through its entry with the headless host, working in
// `resources` (the folder holding assets/), with fresh per-user, machine-wide
// and configuration folders below `home`; runs body as the start function,
// then takes the engine down and restores the working folder and the
// environment. The engine's exit status.
int RunHeadlessEngine(const std::string& resources, const TempDir& home,
                      const std::function<void(TPlatform*)>& body);

// The same in a fresh resources folder whose assets/ holds the given files
// (path below assets/, bytes), with a fresh home.
int RunHeadlessEngine(const std::vector<std::pair<std::string, std::string>>& assets,
                      const std::function<void(TPlatform*)>& body);
// The same over the build tree's generated assets folder, read only.
int RunOverBuiltAssets(const std::function<void(TPlatform*)>& body);

// A spreadsheet-XML string table of label and text rows; texts are written
// as given, so escape what XML needs.
std::string StringSheet(const std::vector<std::pair<std::string, std::string>>& rows);

}  // namespace zvtest
