// Helpers of the game's start-up tests: the headless engine with the shipped settings and strings.
#pragma once
#include <functional>

class TPlatform;
class TWindowManager;

namespace apptest {

// Runs body inside the headless engine (display set, temporary XDG folders)
// after the shipped settings.xml and strings.xml have been applied, as the
// game's own start finds them.
int RunWithShippedAssets(const std::function<void(TPlatform*, TWindowManager*)>& body);

}  // namespace apptest
