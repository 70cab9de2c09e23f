// Helpers of the game's start-up tests: the shipped settings, strings and screen scripts in the engine's working folder.
#include "AppTestSupport.h"

#include "TestSupport.h"
#include "WindowsTestSupport.h"

#include "files/TFile.h"
#include "platform/TPlatform.h"
#include "strings/TStringTable.h"
#include "windows/TWindowManager.h"

namespace apptest {

int RunWithShippedAssets(const std::function<void(TPlatform*, TWindowManager*)>& body) {
    return wintest::RunEngine([&](TPlatform* platform, TWindowManager* wm) {
        // The engine runs in a fresh working folder: the shipped files go
        // there and are read as the engine reads them at start.
        for (const char* name : {"settings.xml", "strings.xml", "scripts/mainloop.lua", "scripts/mainmenu.lua",
                                 "scripts/ok.lua"})
            zvtest::WriteFile(std::string("assets/") + name,
                              zvtest::ReadFile(std::string(TF_ASSETS_DIR) + "/" + name));
        TFile::ScanForResources();
        TPlatform::LoadSettings(str("::assets/settings.xml"));
        if (platform->GetStringTable()->LoadStringTable(str("strings.xml")))
            wm->EnableStringTable(true);
        body(platform, wm);
    });
}

}  // namespace apptest
