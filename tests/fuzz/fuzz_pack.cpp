// Fuzz target: a pack's table of contents, then opening, seeking and reading every member it names.
#include "files/TFile.h"
#include "files/TFlatFile.h"
#include "files/ZvFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string sPackPath() {
    // mkstemp writes the name it chose over the six X's, so the pattern has to be a writable
    // array.
    char pattern[] = "/tmp/zvfuzz-pack-XXXXXX";
    int fd = mkstemp(pattern);
    if (fd >= 0)
        close(fd);
    return pattern;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Made once per process; each later input rewrites the same file, because "wb" truncates it.
    static const std::string path = sPackPath();
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    TFile::ShutDownFileSystem();
    TFlatFile::ReadFlatFile(TFile::mResourceMap, str(path.c_str()));
    str name;
    int members = 0;
    // The counter moves only when a name was found, so at most 64 members are opened per input.
    while (TFile::GetNextFile(str(""), &name, true) && members++ < 64) {
        for (int mode = 0; mode < 2; ++mode) {
            TFile* file = zv_open(name.c_str(), mode);
            if (!file)
                continue;
            char line[64];
            while (zv_gets(file, line, sizeof line)) {
            }
            // A member shorter than five bytes has no such position; the calls after it run
            // whatever this one returns.
            zv_seek(file, -5, kSeekEnd);
            zv_ungetc(file);
            zv_getc(file);
            zv_seek(file, 3, kSeekStart);
            zv_read(file, line, sizeof line);
            zv_close(file);
        }
    }
    return 0;
}
