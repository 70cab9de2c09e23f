// FixtureEngine: a headless engine run over fixture files, for the window tests that need assets and string tables.
#pragma once
#include "TestSupport.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class TPlatform;
class TWindowManager;
class THeadlessHost;

namespace zvtest {

// Runs body inside the engine on the headless host after the display is set,
// in a fresh working folder holding the given files (paths relative to it,
// "assets/..." for resources). Returns the entry's exit status.
int RunEngine(const std::map<std::string, std::string>& files,
              const std::function<void(TPlatform*, TWindowManager*)>& body);

// The headless host of the running engine (it records opened addresses).
THeadlessHost* Host(TPlatform* platform);

// A spreadsheet-XML string table of label and text rows.
std::string Sheet(const std::vector<std::pair<std::string, std::string>>& rows);

}  // namespace zvtest
