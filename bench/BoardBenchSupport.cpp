// BoardBenchSupport: the host and the largest layout of the board's benchmarks.
#include "BoardBenchSupport.h"

#include "files/TFile.h"
#include "platform/TPlatformData.h"

#include <unistd.h>

#include <cstring>
#include <memory>

namespace boardbench {

namespace {

// Gives the board benchmarks their headless host and the built-in layout with the most tiles.
// MakeHost enters the build tree before it creates the host and returns null if either step fails;
// Host keeps that result for the whole run, so a failure is not retried.
std::unique_ptr<TPlatformData> MakeHost() {
    std::unique_ptr<TPlatformData> host;
    if (chdir(TF_BENCH_ROOT) != 0)
        return host;
    // Static, so the argument array outlives this call just as the host does.
    static char arg0[] = "zvbench";
    static char* argv[] = {arg0, nullptr};
    host.reset(new TPlatformData(1, argv, false, TPlatformData::kHostHeadless));
    if (!host->IsHostReady())
        host.reset();
    return host;
}

}  // namespace

TPlatformData* Host() {
    static std::unique_ptr<TPlatformData> host = MakeHost();
    return host.get();
}

int LargestLayout(LayoutGrid grid, std::string* name) {
    int most = 0;
    // An array parameter is really a pointer, so the size must come from the type and not from
    // grid.
    memset(grid, 0, sizeof(LayoutGrid));
    for (const char* folder : {"levels", "levels/speed", "levels/tutorial"}) {
        str file;
        while (TFile::GetNextFile(str(folder), &file, false)) {
            Layout layout;
            LayoutGrid read;
            if (Layout::LoadLayout(file, &layout, read) && layout.mNumTiles > most) {
                most = layout.mNumTiles;
                *name = file.c_str();
                memcpy(grid, read, sizeof(LayoutGrid));
            }
        }
    }
    return most;
}

}  // namespace boardbench
