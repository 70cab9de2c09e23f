// Image windows on a real display: builds the screen "images.lua" describes, saves its frames and reports each window.
//
// Prints "size NAME LEFT TOP WIDTH HEIGHT OPAQUE" for every image window,
// saves "first.png" (into IMAGE_DEMO_OUT), then turns, rescales and changes
// the opacity of some windows at run time and saves "second.png".
#include "platform/TEvent.h"
#include "platform/TPlatform.h"
#include "platform/ZentroviaExec.h"
#include "render/TTexture.h"
#include "render/ZvSaveFrame.h"
#include "ui/TWindowScript.h"
#include "widgets/TImage.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"


#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const kNames[] = {"scaled", "rotated", "turnedscaled", "flipped", "centred", "aligned", "far",
                              "right", "sized", "missing", "half", "alphastyle", "negative"};

TWindowManager* sManager = nullptr;

TImage* Find(const char* name) {
    return ZvCast<TImage>(sManager->GetTopModalWindow()->GetChildWindow(str(name), -1));
}

// Draws at least one frame of the current screen; false when the program is
// asked to quit or no frame came.
bool DrawFrame(TPlatform* platform) {
    sManager->InvalidateScreen();
    uint32_t before = sManager->GetFrameCount();
    uint32_t end = platform->Timer() + 10000;
    int frames = 0;
    while (frames < 3 && int32_t(platform->Timer() - end) < 0) {
        TEvent e;
        platform->GetEvent(&e);
        if (e.type == TEvent::kQuit)
            return false;
        sManager->HandleEvent(&e);
        if (e.type == TEvent::kFrame && sManager->GetFrameCount() != before)
            ++frames;
    }
    return sManager->GetFrameCount() != before;
}

void Report(const char* stage) {
    for (const char* name : kNames) {
        TImage* image = Find(name);
        if (!image) {
            printf("%s %s missing\n", stage, name);
            continue;
        }
        const TRect& r = image->GetRect();
        printf("%s %s %d %d %u %u %d\n", stage, name, r.left, r.top, image->GetWindowWidth(),
               image->GetWindowHeight(), (image->GetFlags() & TWindow::kOpaque) ? 1 : 0);
    }
}

void Save(TPlatform* platform, const char* name) {
    const char* out = getenv("IMAGE_DEMO_OUT");
    std::string path = std::string(out ? out : ".") + "/" + name;
    bool drawn = DrawFrame(platform);
    printf("saved %s %d\n", name, drawn && ZvSaveFramePng(path.c_str()) ? 1 : 0);
}

void Start(TPlatform* platform, const char*) {
    platform->SetDisplay(800, 600, false);
    sManager = platform->GetWindowManager();
    if (!sManager->GetScript()->RunScript(str("images.lua"))) {
        printf("images.lua failed\n");
        return;
    }
    if (TImage* half = Find("half"))
        half->SetAlpha(0.5f);
    Report("size");
    Save(platform, "first.png");

    // Run-time changes: a quarter turn and a new scale resize the window from
    // its top-left corner; full opacity marks the window opaque again.
    if (TImage* scaled = Find("scaled"))
        scaled->SetRotate(true);
    if (TImage* sized = Find("sized"))
        sized->SetTexture(sized->GetTexture(), 2.0f);
    if (TImage* alpha = Find("alphastyle"))
        alpha->SetAlpha(1.0f);
    if (TImage* flipped = Find("flipped"))
        flipped->SetDrawFlags(0);
    Report("changed");
    Save(platform, "second.png");
    fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    int status = ZentroviaExec(argc, argv, &Start, false);
    fflush(stdout);
    return status;
}
