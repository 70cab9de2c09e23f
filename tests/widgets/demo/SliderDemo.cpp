// The slider and layered-window screen on a real display, driven by mouse events, saving PNG frames.
//
// Runs in a folder holding assets/ (the screen script "scripts/sliderdemo.lua"
// and its pictures). Prints every message the panel receives ("msg <type>
// <name>"), the slider's value and the button's layer after each step, and
// saves frames to the paths in SLIDER_DEMO_PNG_<n> (n = 1, 2, 3).
#include "DemoClose.h"
#include "FrameTicker.h"
#include "messages/TMessage.h"
#include "platform/TEvent.h"
#include "platform/TPlatform.h"
#include "platform/ZentroviaExec.h"
#include "render/ZvSaveFrame.h"
#include "widgets/TButton.h"
#include "widgets/TSlider.h"
#include "windows/TModalWindow.h"
#include "windows/TWindow.h"
#include "windows/TWindowManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

class DemoPanel;
ZV_DECLARE_FACTORY(DemoPanel, TWindow)

// Prints what its children report and keeps it from the script.
class DemoPanel : public TWindow {
public:
    ZV_DECLARE_CLASS()
    bool OnMessage(TMessage* message) override {
        printf("msg %d %s\n", int(message->GetType()), message->GetName().c_str());
        return message->GetType() >= TMessage::kSliderChanged && message->GetType() <= TMessage::kSliderClickAfter;
    }
};

ZV_IMPLEMENT_WINDOW(DemoPanel, TWindow)

namespace {

bool Pump(TPlatform* platform, TWindowManager* wm, uint32_t ms) {
    uint32_t end = platform->Timer() + ms;
    while (int32_t(platform->Timer() - end) < 0) {
        TEvent e;
        platform->GetEvent(&e);
        if (e.type == TEvent::kQuit)
            return false;
        // The demo drives the mouse itself: the X server's own pointer events
        // (arriving late on a loaded machine) would move it elsewhere.
        if (e.type == TEvent::kMouseMove || e.type == TEvent::kMouseLeave)
            continue;
        wm->HandleEvent(&e);
    }
    return true;
}

void Mouse(TWindowManager* wm, int32_t type, int x, int y) {
    TEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    wm->HandleEvent(&e);
}

void Report(const char* step, TSlider* slider, TButton* button) {
    printf("%s: value %.2f layer %d\n", step, slider->GetValue(), button->GetCurrentLayer());
}

void Save(int n) {
    std::string key = "SLIDER_DEMO_PNG_" + std::to_string(n);
    const char* png = getenv(key.c_str());
    printf("saved %d: %d\n", n, png && ZvSaveFramePng(png) ? 1 : 0);
}

void DemoStart(TPlatform* platform, const char*) {
    // The pumps below run for a time; frame events mark it.
    zvtest::FrameTicker ticker;
    platform->SetDisplay(800, 600, false);
    TWindowManager* wm = platform->GetWindowManager();
    // The game registers sliders under this name; the demo does it itself.
    wm->AddWindowType(str("Slider"), TSlider::ClassId());
    wm->AddWindowType(str("DemoPanel"), DemoPanel::ClassId());
    TModalWindow* modal = new TModalWindow;
    modal->SetWindowSize(800, 600);
    wm->PushModal(modal);
    if (!wm->RunScript(modal, "scripts/sliderdemo.lua"))
        printf("screen script failed\n");
    TSlider* slider = ZvCast<TSlider>(modal->GetChildWindow(str("volume"), -1));
    TButton* button = ZvCast<TButton>(modal->GetChildWindow(str("layered"), -1));
    if (!slider || !button) {
        printf("screen incomplete\n");
        platform->Exit(1);
        return;
    }
    if (!Pump(platform, wm, 300))
        return;
    Report("start", slider, button);
    Save(1);

    // Drag the thumb (100..120 at value 0) to the middle of the rail.
    Mouse(wm, TEvent::kMouseMove, 110, 105);
    Mouse(wm, TEvent::kMouseDown, 110, 105);
    Mouse(wm, TEvent::kMouseMove, 200, 105);
    Mouse(wm, TEvent::kMouseMove, 300, 105);
    Mouse(wm, TEvent::kMouseUp, 300, 105);
    Report("dragged", slider, button);
    // The thumb now spans 290..310: click before it, then after it.
    Mouse(wm, TEvent::kMouseMove, 150, 105);
    Mouse(wm, TEvent::kMouseDown, 150, 105);
    Mouse(wm, TEvent::kMouseUp, 150, 105);
    Mouse(wm, TEvent::kMouseDown, 450, 105);
    Mouse(wm, TEvent::kMouseUp, 450, 105);
    Report("clicked", slider, button);

    // Over the button: its rollover layer; pressed: its pressed layer.
    Mouse(wm, TEvent::kMouseMove, 600, 400);
    Mouse(wm, TEvent::kMouseMove, 120, 320);
    Pump(platform, wm, 200);
    Report("over", slider, button);
    Save(2);
    Mouse(wm, TEvent::kMouseDown, 120, 320);
    Pump(platform, wm, 200);
    Report("pressed", slider, button);
    Save(3);
    Mouse(wm, TEvent::kMouseMove, 600, 400);
    Mouse(wm, TEvent::kMouseUp, 600, 400);
    Pump(platform, wm, 100);
    Report("left", slider, button);

    zvtest::CloseWindowUntilQuit(platform, wm);
}

}  // namespace

int main(int argc, char** argv) {
    int status = ZentroviaExec(argc, argv, &DemoStart, false);
    fflush(stdout);
    return status;
}
