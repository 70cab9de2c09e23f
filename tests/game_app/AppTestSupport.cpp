// Helpers of the game's start-up tests: the shipped settings, strings and screen scripts in the engine's working folder.
#include "AppTestSupport.h"

#include "WindowsTestSupport.h"

#include "platform/TPlatform.h"
#include "windows/TWindowManager.h"

namespace apptest {

int RunWithShippedAssets(const std::function<void(TPlatform*, TWindowManager*)>& body) {
    return wintest::RunEngine([&](TPlatform* platform, TWindowManager* wm) {
        // The engine runs in a fresh working folder: the shipped files go
        // there and are read as the engine reads them at start.
        wintest::UseAssets(platform, wm, TF_ASSETS_DIR,
                           {"settings.xml", "strings.xml", "scripts/mainloop.lua", "scripts/mainmenu.lua", "scripts/ok.lua"});
        body(platform, wm);
    });
}

}  // namespace apptest
