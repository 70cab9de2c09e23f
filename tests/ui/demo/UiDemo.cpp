// The engine demo: runs the demo assets' interface script on a real display and feeds it a schedule of input.
//
// Prints every "LOG" line the script reports, saves a PNG for each screen the
// script marks (into UI_DEMO_OUT) and acts on it as a player would.
#include "platform/TEvent.h"
#include "platform/TPlatform.h"
#include "platform/ZentroviaExec.h"
#include "render/ZvSaveFrame.h"
#include "script/TLuaBindings.h"
#include "widgets/TButton.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"
#include "windows/TWindowScript.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <string>

namespace {

// Keeps the GL driver's modules loaded to the end of the process: the driver
// unloads them with the context, and what they still hold would otherwise
// read as leaks of no known module under the leak checker.
int PinDriverModule(struct dl_phdr_info* info, size_t, void*) {
    const char* name = info->dlpi_name;
    if (name && (strstr(name, "_dri.so") || strstr(name, "libGLX_mesa") || strstr(name, "libgallium")))
        dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

struct TAction {
    uint32_t frames;  // frames drawn after the previous action
    std::function<void()> run;
};

std::deque<TAction> sActions;
TWindowManager* sManager = nullptr;

void Send(int32_t type, int x, int y, int code = 0) {
    TEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.code = code;
    sManager->HandleEvent(&e);
}

void Click(int x, int y) {
    Send(TEvent::kMouseMove, x, y);
    Send(TEvent::kMouseDown, x, y, 1);
    Send(TEvent::kMouseUp, x, y, 1);
}

void Then(uint32_t frames, std::function<void()> run) {
    sActions.push_back(TAction{frames, std::move(run)});
}

void Save(const std::string& name) {
    Then(0, [] { sManager->InvalidateScreen(); });
    Then(8, [name] {
        const char* out = getenv("UI_DEMO_OUT");
        std::string path = std::string(out ? out : ".") + "/" + name + ".png";
        printf("saved %s %d\n", name.c_str(), ZvSaveFramePng(path.c_str()) ? 1 : 0);
    });
}

void Sounds(const char* name) {
    TButton* button = ZvCast<TButton>(sManager->GetTopModalWindow()->GetChildWindow(str(name), -1));
    printf("sounds %s %d\n", name, button ? button->GetSoundsPlayed() : -1);
}

void DemoLog(str text) {
    printf("LOG %s\n", text.c_str());
    fflush(stdout);
}

// What the player does on each screen the script marks.
void DemoMark(str mark) {
    std::string name = mark.c_str();
    DemoLog(str("mark ") + mark);
    Save(name);
    if (name == "first") {
        Then(1, [] { Click(400, 300); Sounds("next"); });
    } else if (name == "second") {
        Then(1, [] { Click(400, 300); });
        Save("dialog-open");
        Then(1, [] {
            Click(280, 205);
            for (char c : std::string("Hi<"))
                Send(TEvent::kChar, 280, 205, c);
            Click(290, 260);
            Sounds("check");
            Click(410, 260);
            Send(TEvent::kMouseMove, 790, 590);
        });
        Save("dialog");
        Then(1, [] { Click(400, 315); });
    } else if (name == "back") {
        Then(1, [] { Click(400, 425); });
    }
}

void Start(TPlatform* platform, const char*) {
    platform->SetDisplay(800, 600, false);
    dl_iterate_phdr(PinDriverModule, nullptr);
    sManager = platform->GetWindowManager();
    TWindowScript* script = sManager->GetScript();
    TLuaBindings bindings;
    bindings.Bind(script->GetState(), {
        {"DemoLog", LPCD::Function(&DemoLog)},
        {"DemoMark", LPCD::Function(&DemoMark)},
    });
    if (!script->RunScript(str("scripts/mainloop.lua")))
        printf("mainloop failed\n");
    uint32_t end = platform->Timer() + 30000;
    // Frame events, drawn or not: an unchanged screen draws nothing.
    uint32_t frames = 0;
    uint32_t framesAtAction = 0;
    while (int32_t(platform->Timer() - end) < 0) {
        TEvent e;
        platform->GetEvent(&e);
        if (e.type == TEvent::kQuit) {
            printf("quit\n");
            break;
        }
        sManager->HandleEvent(&e);
        if (e.type == TEvent::kFrame)
            ++frames;
        while (!sActions.empty() && frames - framesAtAction >= sActions.front().frames) {
            TAction action = sActions.front();
            sActions.pop_front();
            action.run();
            framesAtAction = frames;
        }
    }
    fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    return ZentroviaExec(argc, argv, &Start, false);
}
