// The shipped credits screen on a real display with its clock driven by hand: frames at chosen moments of the scroll, saved as PNG.
//
// Runs in a folder whose assets/ holds the built assets. Prints the loop
// height ("loop <px>") and the version shown ("version <text>"), then for
// each moment in ms after the first frame draws one frame and saves it as
// <CREDITS_DEMO_OUT>/<name>.png ("saved <name> 1", 0 when it failed). The
// last moment is drawn from the columns' text instead of the strips.
#include "DemoClose.h"
#include "app/GameWindowTypes.h"
#include "core/Timer.h"
#include "platform/TEvent.h"
#include "platform/TPlatform.h"
#include "platform/ZentroviaExec.h"
#include "render/ZvSaveFrame.h"
#include "screens/TCredits.h"
#include "widgets/TText.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

uint32_t sNow = 5000;

uint32_t DrivenNow() {
    return sNow;
}

void DrawAt(TWindowManager* wm, uint32_t ms) {
    sNow = ms;
    TWindowManager::RedrawScreen();
    TEvent e;
    e.type = TEvent::kFrame;
    wm->HandleEvent(&e);
}

void DemoStart(TPlatform* platform, const char*) {
    ZvSetTimerSource(&DrivenNow);
    platform->SetDisplay(800, 600, false);
    TWindowManager* wm = platform->GetWindowManager();
    RegisterGameWindowTypes(wm);
    TModalWindow* modal = new TModalWindow;
    modal->SetWindowSize(800, 600);
    wm->PushModal(modal);
    if (!wm->RunScript(modal, "scripts/credits.lua"))
        printf("screen script failed\n");
    TCredits* credits = ZvCast<TCredits>(modal->GetChildWindow(str("credits_window"), -1));
    TText* version = ZvCast<TText>(modal->GetChildWindow(str("credits_version"), -1));
    if (!credits || !version) {
        printf("screen incomplete\n");
        platform->Exit(1);
        return;
    }
    printf("loop %d\n", credits->GetLoopHeight());
    printf("version %s\n", version->GetText().c_str());

    // The shipped style: a 2 s pause, then one copy per 40 s.
    // Moments in order: a frame is drawn only when its time has come.
    const struct {
        const char* name;
        uint32_t ms;
    } moments[] = {
        {"start", 0},         {"paused", 1500},          {"rolling", 2000 + 12000},
        {"rolled_on", 2000 + 32000},                     {"loop_end", 2000 + 40000},
        {"loop_later", 2000 + 12000 + 40000},         {"direct", 2000 + 12000 + 80000},
    };
    const char* out = getenv("CREDITS_DEMO_OUT");
    const uint32_t first = sNow;
    for (const auto& m : moments) {
        credits->SetDirectText(std::string(m.name) == "direct");
        DrawAt(wm, first + m.ms);
        std::string path = std::string(out ? out : ".") + "/" + m.name + ".png";
        printf("saved %s %d\n", m.name, ZvSaveFramePng(path.c_str()) ? 1 : 0);
    }
    printf("strips %d of %d\n", credits->GetStripsMade(), credits->GetStripCount());

    ZvSetTimerSource(nullptr);
    zvtest::CloseWindowUntilQuit(platform, wm);
}

}  // namespace

int main(int argc, char** argv) {
    int status = ZentroviaExec(argc, argv, &DemoStart, false);
    fflush(stdout);
    return status;
}
