// A small native test screen of coloured windows drawn through the window manager on a real display.
//
// Saves the frame as a PNG (path in WINDOWS_DEMO_PNG) and prints how many
// frames were drawn while the screen stayed unchanged, while it changed once,
// and while it changed on every frame.
#include "DemoClose.h"
#include "FrameTicker.h"
#include "core/Color.h"
#include "platform/TEvent.h"
#include "platform/TPlatform.h"
#include "platform/ZentroviaExec.h"
#include "render/TRenderer.h"
#include "render/TTexture.h"
#include "render/ZvSaveFrame.h"
#include "windows/TModalWindow.h"
#include "windows/TWindow.h"
#include "windows/TWindowManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class ColourWindow : public TWindow {
public:
    ColourWindow(TRect rect, TColor colour) : mColour(colour) { mRect = rect; }
    void Draw() override {
        TRenderer::GetInstance()->FillRect(TURect(0, 0, GetWindowWidth(), GetWindowHeight()), mColour,
                                           boost::shared_ptr<TTexture>());
    }

private:
    TColor mColour;
};

// Pumps events for the given time; every frame event goes to the manager.
bool Pump(TPlatform* platform, TWindowManager* wm, uint32_t ms, bool changeEveryFrame) {
    uint32_t end = platform->Timer() + ms;
    while (int32_t(platform->Timer() - end) < 0) {
        TEvent e;
        platform->GetEvent(&e);
        if (e.type == TEvent::kQuit)
            return false;
        if (e.type == TEvent::kFrame && changeEveryFrame)
            wm->InvalidateScreen();
        wm->HandleEvent(&e);
    }
    return true;
}

void DemoStart(TPlatform* platform, const char*) {
    platform->SetDisplay(800, 600, false);
    // The pumps below run for a time; frame events mark it.
    zvtest::FrameTicker ticker;
    TWindowManager* wm = platform->GetWindowManager();
    TModalWindow* modal = new TModalWindow;
    wm->PushModal(modal);
    TWindow* back = new ColourWindow(TRect(0, 0, 800, 600), TColor(0.25f, 0.25f, 0.25f, 1));
    modal->AdoptChild(back, false);
    back->SetFlags(back->GetFlags() | TWindow::kOpaque);
    modal->AdoptChild(new ColourWindow(TRect(100, 100, 300, 300), TColor(0, 0, 1, 1)), false);
    TWindow* green = new ColourWindow(TRect(200, 200, 500, 400), TColor(0, 1, 0, 1));
    modal->AdoptChild(green, false);
    green->AdoptChild(new ColourWindow(TRect(10, 10, 60, 60), TColor(1, 1, 1, 1)), false);
    // Reaches past green's right and top: cut at green's edges.
    green->AdoptChild(new ColourWindow(TRect(250, -50, 400, 50), TColor(1, 0, 1, 1)), false);
    TWindow* hidden = new ColourWindow(TRect(600, 50, 700, 150), TColor(1, 1, 0, 1));
    modal->AdoptChild(hidden, false);
    hidden->SetFlags(hidden->GetFlags() & ~TWindow::kVisible);

    if (!Pump(platform, wm, 400, false))
        return;
    const char* png = getenv("WINDOWS_DEMO_PNG");
    printf("saved: %d\n", png && ZvSaveFramePng(png) ? 1 : 0);
    uint32_t before = wm->GetFrameCount();
    printf("frames-at-start: %u\n", before);
    Pump(platform, wm, 400, false);
    printf("frames-unchanged: %u\n", wm->GetFrameCount() - before);
    before = wm->GetFrameCount();
    green->SetWindowPos(210, 200);
    Pump(platform, wm, 200, false);
    printf("frames-one-change: %u\n", wm->GetFrameCount() - before);
    before = wm->GetFrameCount();
    Pump(platform, wm, 1000, true);
    printf("frames-changing-1000ms: %u\n", wm->GetFrameCount() - before);

    zvtest::CloseWindowUntilQuit(platform, wm);
}

}  // namespace

int main(int argc, char** argv) {
    int status = ZentroviaExec(argc, argv, &DemoStart, false);
    fflush(stdout);
    return status;
}
