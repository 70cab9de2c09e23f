// Helpers of the game's start-up tests: the headless engine with the shipped settings, strings and start-up scripts.
#pragma once
#include <functional>

class TPlatform;
class TWindowManager;

namespace apptest {

// Runs body inside the headless engine (display set, temporary XDG folders)
// after the shipped settings.xml and strings.xml have been applied, as the
// game's own start finds them; the shipped start-up scripts (the interface,
// the first screen, the notice) are in its assets/ folder.
int RunWithShippedAssets(const std::function<void(TPlatform*, TWindowManager*)>& body);

}  // namespace apptest
