// The engine demo: runs the demo assets' interface script on a real display, played by hand or fed a schedule of input.
//
// Runs in a folder whose assets/ holds the demo assets; pictures and the
// click sound missing there are made first. Without arguments it is played
// by hand until the window is closed or the script quits. With "--schedule"
// (the test) it saves a PNG for each screen the script marks (into
// UI_DEMO_OUT) and acts on it as a player would. With "--music <file.ogg>"
// it copies the track into its assets and loops it, streamed, as a game
// screen plays its music (tools/idle-measure.sh measures that). Either way it
// prints every "LOG" line of the script.
#include "FrameTicker.h"
#include "SoundTestSupport.h"
#include "TestSupport.h"

#include "image/PngImage.h"
#include "platform/TEvent.h"
#include "platform/TPlatform.h"
#include "platform/ZentroviaExec.h"
#include "render/ZvSaveFrame.h"
#include "script/TLuaBindings.h"
#include "sound/TSound.h"
#include "ui/TWindowScript.h"
#include "widgets/TButton.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct TAction {
    uint32_t frames;  // frames drawn after the previous action
    std::function<void()> run;
};

std::deque<TAction> sActions;
TWindowManager* sManager = nullptr;
bool sScheduled = false;
bool sMusic = false;

// The demo's pictures, solid colours (0xAARRGGBB), and its click, as the test
// makes them.
void MakeMissingAssets() {
    const struct {
        const char* name;
        int w, h;
        uint32_t argb;
    } pictures[] = {
        {"blue.png", 800, 600, 0xFF0000FFu}, {"green.png", 800, 600, 0xFF00FF00u},
        {"yellow.png", 300, 200, 0xFFFFFF00u}, {"grey.png", 100, 50, 0xFF808080u},
        {"dark.png", 100, 50, 0xFF202020u}, {"light.png", 100, 50, 0xFFE0E0E0u},
        {"off.png", 40, 40, 0xFFFF0000u}, {"on.png", 40, 40, 0xFF00FFFFu},
    };
    for (const auto& p : pictures) {
        std::string path = std::string("assets/") + p.name;
        struct stat info;
        if (stat(path.c_str(), &info) == 0)
            continue;
        std::vector<unsigned int> pixels(size_t(p.w) * size_t(p.h), p.argb);
        if (!ZvWritePngFile(path.c_str(), pixels.data(), p.w, p.h, p.w))
            printf("cannot write %s\n", path.c_str());
    }
    struct stat info;
    if (stat("assets/click.ogg", &info) != 0)
        zvtest::WriteFile("assets/click.ogg", soundtest::EncodeOgg(soundtest::Tone(880, 0.1, 22050, 1, 0.3), 1, 22050));
}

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
    if (!sScheduled)
        return;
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
    sManager = platform->GetWindowManager();
    TWindowScript* script = sManager->GetScript();
    TLuaBindings bindings;
    bindings.Bind(script->GetState(), {
        {"DemoLog", LPCD::Function(&DemoLog)},
        {"DemoMark", LPCD::Function(&DemoMark)},
    });
    if (!script->RunScript(str("scripts/mainloop.lua")))
        printf("mainloop failed\n");
    boost::shared_ptr<TSound> music;
    if (sMusic) {
        music = TSound::Get(str("music.ogg"), true, 1001);
        printf("music %s\n", music && music->Play(true) ? "playing" : "failed");
    }
    // A schedule that stalls ends after 30 seconds; a player has all the time.
    uint32_t end = platform->Timer() + 30000;
    // The schedule counts frame events; a player's run sleeps while nothing changes.
    std::unique_ptr<zvtest::FrameTicker> ticker;
    if (sScheduled)
        ticker.reset(new zvtest::FrameTicker);
    // Frame events, drawn or not: an unchanged screen draws nothing.
    uint32_t frames = 0;
    uint32_t framesAtAction = 0;
    while (!sScheduled || int32_t(platform->Timer() - end) < 0) {
        TEvent e;
        platform->GetEvent(&e);
        if (e.type == TEvent::kQuit) {
            printf("quit\n");
            break;
        }
        if (e.type == TEvent::kCloseRequest)
            platform->Exit(0);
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
    sScheduled = argc > 1 && strcmp(argv[1], "--schedule") == 0;
    if (access("assets/scripts/mainloop.lua", R_OK) != 0) {
        fprintf(stderr, "ui_demo: run it in a folder whose assets/ holds the demo assets\n");
        return 2;
    }
    MakeMissingAssets();
    if (argc > 2 && strcmp(argv[1], "--music") == 0) {
        std::string track = zvtest::ReadFile(argv[2]);
        if (track.empty() || !zvtest::WriteFile("assets/music.ogg", track)) {
            fprintf(stderr, "ui_demo: cannot read %s\n", argv[2]);
            return 2;
        }
        sMusic = true;
    }
    int status = ZentroviaExec(argc, argv, &Start, false);
    fflush(stdout);
    return status;
}
