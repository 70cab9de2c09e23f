// A small start function in place of the game: opens the display, pumps events, ends on a close request.
//
// Prints the start-up steps, the window's size and how the loop ended. With
// ZV_STARTUP_T0 (nanoseconds of CLOCK_REALTIME when the launcher started the
// process) it prints the time to the first frame event and closes at once.
#include "host/THostEvent.h"
#include "platform/StartupTrace.h"
#include "platform/TEvent.h"
#include "platform/TPlatform.h"
#include "platform/TPlatformData.h"
#include "platform/ZentroviaExec.h"
#include "render/TRenderer.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

void PrintStep(const char* step) {
    printf("step: %s\n", step);
}

double MillisecondsSince(const char* t0) {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    double start = strtod(t0, nullptr);
    return (double(now.tv_sec) * 1e9 + double(now.tv_nsec) - start) / 1e6;
}

void DemoStart(TPlatform* platform, const char*) {
    const char* t0 = getenv("ZV_STARTUP_T0");
    platform->SetDisplay(800, 600, false);
    TPlatformData* data = platform->GetPlatformData();
    TLetterbox box = data->GetLetterbox();
    printf("window: %dx%d view-port %d,%d %dx%d\n", box.x * 2 + box.width, box.y * 2 + box.height, box.x, box.y,
           box.width, box.height);
    int frames = 0;
    for (int pass = 0; pass < 100000; ++pass) {
        TEvent e;
        platform->GetEvent(&e);
        if (e.type == TEvent::kQuit) {
            printf("quit after %d frames\n", frames);
            return;
        }
        if (e.type != TEvent::kFrame)
            continue;
        if (++frames == 1 && t0)
            printf("first-frame-ms: %.2f\n", MillisecondsSince(t0));
        TRenderer::GetInstance()->EndDraw(true);
        if (frames == (t0 ? 1 : 30)) {
            THostEvent close;
            close.kind = THostEvent::kWindowClose;
            data->PostHostEvent(close);
        }
    }
    printf("no quit event\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (!getenv("ZV_STARTUP_T0"))
        ZvSetStartupRecorder(&PrintStep);
    int status = ZentroviaExec(argc, argv, &DemoStart, false);
    fflush(stdout);
    return status;
}
