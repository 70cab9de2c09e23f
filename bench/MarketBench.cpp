// The layout market filling its own tab from a folder of 100 layouts (each as large as the largest built-in one), beside reading the same files' bytes.
#include "board/Layout.h"
#include "files/TFile.h"
#include "online/RMarketplace.h"
#include "platform/TPlatformData.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

const int kLayouts = 100;

// The engine on the headless host over the built assets, with a per-user
// folder of its own holding the 100 layouts.
struct TFolder {
    std::unique_ptr<TPlatformData> host;
    std::string dir;
    bool ok = false;

    TFolder() {
        if (chdir(TF_BENCH_ROOT) != 0)
            return;
        static char arg0[] = "zvbench";
        static char* argv[] = {arg0, nullptr};
        host.reset(new TPlatformData(1, argv, false, TPlatformData::kHostHeadless));
        if (!host->IsHostReady())
            return;
        char pattern[] = "/tmp/tfj-market-bench-XXXXXX";
        if (!mkdtemp(pattern))
            return;
        dir = pattern;
        TFile::SetFolders(str(dir.c_str()), str(), str());
        Layout largest;
        int most = 0;
        str name;
        while (TFile::GetNextFile(str("levels"), &name, false)) {
            Layout layout;
            LayoutGrid grid;
            if (Layout::LoadLayout(name, &layout, grid) && layout.mNumTiles > most) {
                most = layout.mNumTiles;
                largest = layout;
            }
        }
        for (int i = 0; i < kLayouts && most > 0; ++i) {
            Layout copy = largest;
            copy.mPath = str();
            char file[32];
            snprintf(file, sizeof file, "user:bench_%03d.xml", i);
            if (!copy.WriteLayout(str(file)))
                return;
        }
        ok = most > 0;
    }
    ~TFolder() {
        if (!dir.empty())
            system(("rm -rf '" + dir + "'").c_str());
    }
};

TFolder& Folder() {
    static TFolder folder;
    return folder;
}

// The own tab as the player presses it: the folder walked, every layout
// read, the rows and the selection set.
void BM_Market_OwnTab(benchmark::State& state) {
    if (!Folder().ok) {
        state.SkipWithError("the built assets are missing (build the assets target)");
        return;
    }
    RMarketplace market;
    for (auto _ : state) {
        market.GetUserFileList();
        benchmark::DoNotOptimize(market.GetNumLayouts());
    }
    state.counters["layouts"] = market.GetNumLayouts();
}
BENCHMARK(BM_Market_OwnTab)->Unit(benchmark::kMillisecond);

// The floor: the same files' bytes read through the file layer, nothing parsed.
void BM_Market_ReadBytes(benchmark::State& state) {
    if (!Folder().ok) {
        state.SkipWithError("the built assets are missing (build the assets target)");
        return;
    }
    char buffer[16384];
    for (auto _ : state) {
        unsigned long total = 0;
        str name;
        while (TFile::GetNextFile(str("user:"), &name, false)) {
            TFile file;
            if (!file.Open(name, kFileRead))
                continue;
            unsigned long n;
            while ((n = file.Read(buffer, sizeof buffer)) > 0)
                total += n;
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_Market_ReadBytes)->Unit(benchmark::kMillisecond);

}  // namespace
