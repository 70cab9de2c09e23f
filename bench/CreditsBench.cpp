// A credits frame: the shipped credits screen redrawn by its own 16 ms task at 60 frames a second, from its strips kept as textures and from its text every frame, beside the stage without the names and beside the first screenful of names laid out once and drawn unscrolled.
#include "app/GameWindowTypes.h"
#include "core/Timer.h"
#include "platform/TEvent.h"
#include "platform/TPlatform.h"
#include "platform/ZentroviaExec.h"
#include "screens/TCredits.h"
#include "text/TTextGraphic.h"
#include "widgets/TText.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

enum EMode { kCredits, kCreditsText, kBareStage, kUnscrolledText };

benchmark::State* sState = nullptr;
EMode sMode = kCredits;
const char* sError = nullptr;
uint32_t sNow = 1000;

uint32_t DrivenNow() {
    return sNow;
}

// The first rows of a column text, as many as the window shows.
str FirstRows(const str& column, int rows) {
    const char* text = column.c_str();
    int end = 0;
    for (int n = 0; n < rows && text[end]; ++end)
        n += text[end] == '\n';
    return str(text, static_cast<unsigned long>(end));
}

// The reference: one text window per column over the credits' rectangles,
// holding only the rows the window shows unscrolled.
void AddUnscrolledText(TModalWindow* modal, TCredits* credits) {
    const TCredits::TColumns& c = credits->GetColumns();
    const TRect& r = credits->GetRect();
    const int w = int(credits->GetWindowWidth()), h = int(credits->GetWindowHeight());
    const int gap = 20, width = 220, size = 20, rows = h / size + 2;
    const struct {
        const str* text;
        int left, right, layout;
    } columns[] = {{&c.left, gap, w / 2 - gap / 2, width},
                   {&c.right, w / 2 + gap / 2, w - gap, width},
                   {&c.full, gap, w - gap, gap + 2 * width}};
    for (const auto& column : columns) {
        TText* text = new TText;
        text->Create(FirstRows(*column.text, rows), unsigned(column.layout), unsigned(h), TTextGraphic::kHAlignCenter,
                     "fonts/rosewood_fill.mvec", unsigned(size), TColor(0.99f, 0.96f, 0.89f, 1));
        text->SetWindowPos(r.left + column.left, r.top);
        modal->AdoptChild(text, false);
    }
}

void Start(TPlatform* platform, const char*) {
    benchmark::State& state = *sState;
    ZvSetTimerSource(&DrivenNow);
    platform->SetDisplay(800, 600, false);
    TWindowManager* wm = platform->GetWindowManager();
    RegisterGameWindowTypes(wm);
    TModalWindow* modal = new TModalWindow;
    modal->SetWindowSize(800, 600);
    wm->PushModal(modal);
    TCredits* credits = nullptr;
    if (wm->RunScript(modal, "scripts/credits.lua"))
        credits = ZvCast<TCredits>(modal->GetChildWindow(str("credits_window"), -1));
    if (!credits || credits->IsRefused()) {
        sError = "the credits screen did not open (built assets?)";
        ZvSetTimerSource(nullptr);
        return;
    }
    if (sMode == kCreditsText)
        credits->SetDirectText(true);
    if (sMode == kBareStage || sMode == kUnscrolledText)
        credits->SetFlags(0);
    if (sMode == kUnscrolledText)
        AddUnscrolledText(modal, credits);
    // Past the intro pause, the names on their way.
    sNow += 5000;
    TWindowManager::RedrawScreen();
    uint32_t step = 0, drawnBefore = wm->GetFrameCount();
    for (auto _ : state) {
        // 60 frames a second: 17, 17 and 16 ms.
        sNow += ++step % 3 ? 17 : 16;
        // The credits mark the screen themselves; the others need a hand.
        if (sMode == kBareStage || sMode == kUnscrolledText)
            TWindowManager::RedrawScreen();
        TEvent e;
        e.type = TEvent::kFrame;
        wm->HandleEvent(&e);
        glFinish();
    }
    // Every frame event drew a frame: nothing waited for a redraw.
    state.counters["drawn"] = double(wm->GetFrameCount() - drawnBefore) / double(state.iterations());
    ZvSetTimerSource(nullptr);
}

void Run(benchmark::State& state, EMode mode) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (chdir(TF_BENCH_ROOT) != 0) {
        state.SkipWithError("no build tree");
        return;
    }
    sState = &state;
    sMode = mode;
    sError = nullptr;
    static char arg0[] = "zvbench";
    static char* argv[] = {arg0, nullptr};
    ZentroviaExec(1, argv, &Start, false);
    if (sError)
        state.SkipWithError(sError);
}

void BM_Credits_Frame(benchmark::State& state) {
    Run(state, kCredits);
}
void BM_Credits_FrameFromTheText(benchmark::State& state) {
    Run(state, kCreditsText);
}
void BM_Credits_BareStage(benchmark::State& state) {
    Run(state, kBareStage);
}
void BM_Reference_UnscrolledScreenfulOfText(benchmark::State& state) {
    Run(state, kUnscrolledText);
}

// CPU of the drawing thread, then of the whole process (the software
// rasteriser's threads included); ten seconds of frames each.
BENCHMARK(BM_Credits_Frame)->Unit(benchmark::kMillisecond)->Iterations(600)->UseRealTime();
BENCHMARK(BM_Credits_Frame)->Unit(benchmark::kMillisecond)->Iterations(600)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_Credits_FrameFromTheText)->Unit(benchmark::kMillisecond)->Iterations(600)->UseRealTime();
BENCHMARK(BM_Credits_FrameFromTheText)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_Credits_BareStage)->Unit(benchmark::kMillisecond)->Iterations(600)->UseRealTime();
BENCHMARK(BM_Credits_BareStage)->Unit(benchmark::kMillisecond)->Iterations(600)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_Reference_UnscrolledScreenfulOfText)->Unit(benchmark::kMillisecond)->Iterations(600)->UseRealTime();
BENCHMARK(BM_Reference_UnscrolledScreenfulOfText)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
