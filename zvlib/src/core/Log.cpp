// The diagnostic log: each line written whole.
#include "core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

void WriteDbg(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list again;
    va_copy(again, args);
    int n = vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    if (n >= 0) {
        // One write per line, so lines from different sources never interleave.
        std::vector<char> line(static_cast<size_t>(n) + 2);
        vsnprintf(line.data(), line.size(), fmt, again);
        line[static_cast<size_t>(n)] = '\n';
        fwrite(line.data(), 1, static_cast<size_t>(n) + 1, stderr);
        fflush(stderr);
    }
    va_end(again);
}

void ResetDbg(const char*) {}
