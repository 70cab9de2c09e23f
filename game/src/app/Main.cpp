// Main: start-up in order, the loop, and a shut-down that leaves no game window behind the settings and no table behind them.
#include "app/Main.h"

#include "app/GameWindowTypes.h"
#include "app/TMainLoop.h"
#include "app/TSessionMetrics.h"
#include "app/TSettings.h"
#include "platform/StartupTrace.h"
#include "platform/TPlatform.h"
#include "progress/GameState.h"
#include "strings/TStringTable.h"
#include "ui/TWindowScript.h"
#include "windows/TModalWindow.h"
#include "windows/TScreen.h"
#include "windows/TWindowManager.h"

namespace {

void StartGame(TPlatform* platform) {
    str empty;
    str title = platform->GetStringTable()->GetString(str("application_title"), empty, empty, empty, empty, empty);
    platform->SetWindowTitle(title.c_str());

    // The adventure's tables outlive everything that reads them: built
    // before the settings, freed after them.
    ZvStartupStep("game: tables");
    GameState::CreateGameTables();
    ZvStartupStep("game: settings");
    TSettings::CreateSettings();
    TSettings* settings = TSettings::GetInstance();
    ZvStartupStep("game: display and sound");
    settings->InitGameToSettings();
    settings->LoadCommonAssets();
    ZvStartupStep("game: cursor");
    settings->ResetCursor();

    TWindowManager* manager = platform->GetWindowManager();
    RegisterGameWindowTypes(manager);
    // Whatever the script opens is what the player sees; the loop runs
    // whether or not it did (the manager drops input while nothing is open).
    ZvStartupStep("game: interface");
    if (manager && manager->GetScript())
        manager->GetScript()->RunScript(str("scripts/mainloop.lua"));
    ZvStartupStep("game: loop");
}

// Windows hold pointers into the settings, the progress and the preference
// store: all of them go before the settings do.
void CloseGameWindows(TPlatform* platform) {
    TWindowManager* manager = platform->GetWindowManager();
    if (!manager)
        return;
    while (TModalWindow* top = manager->GetTopModalWindow()) {
        if (top == manager->GetScreen())
            break;
        manager->_PopModal();
    }
    if (TScreen* screen = manager->GetScreen())
        screen->DestroyAllChildren();
    manager->ClearDestroyedWindows();
}

void ShutDownGame(TPlatform* platform) {
    CloseGameWindows(platform);
    TSettings::DeleteSettings();
    GameState::DeleteGameState();
}

}  // namespace

void RunGame(TPlatform* platform, TMainLoop& loop) {
    StartGame(platform);
    // Usage metrics of the whole session: the milestones each pass, the
    // summary and the total play time once the loop has ended, while the
    // settings still exist.
    TSessionMetrics metrics;
    metrics.Start();
    loop.SetPassHook([&metrics] { metrics.Pass(); });
    loop.Run();
    loop.SetPassHook(nullptr);
    metrics.Finish();
    ShutDownGame(platform);
}

void Main(TPlatform* platform, const char*) {
    TMainLoop loop(platform);
    RunGame(platform, loop);
}
