// Helpers of the file layer: logical-name checks, case-blind path lookup and number parsing.
#include "files/FileNames.h"

#include "files/TDirectorySearch.h"

#include <cstring>
#include <strings.h>
#include <sys/stat.h>

// Checks and rewrites path names, and does number and seek arithmetic with explicit range checks.
// The functions share no state and do not call each other. The prefix test compares case exactly,
// so it expects a name already in lower case. The relative-path check looks at the text alone,
// while ZvResolveCase reads the directories.
bool ZvHasFolderPrefix(str lowerName) {
    const char* n = lowerName.c_str();
    return strncmp(n, "user:", 5) == 0 || strncmp(n, "common:", 7) == 0 || strncmp(n, "desktop:", 8) == 0 ||
           strncmp(n, "::", 2) == 0;
}

bool ZvIsSafeRelativePath(const char* path) {
    if (!path || !*path || *path == '/')
        return false;
    if (strchr(path, '\\'))
        return false;
    const char* p = path;
    while (*p) {
        const char* end = strchr(p, '/');
        size_t len = end ? static_cast<size_t>(end - p) : strlen(p);
        // The part must be exactly "..", so "a..b" and "..." pass.
        if (len == 2 && p[0] == '.' && p[1] == '.')
            return false;
        if (!end)
            break;
        p = end + 1;
    }
    return true;
}

str ZvResolveCase(str base, str relative) {
    std::string path(base.c_str());
    const char* p = relative.c_str();
    bool searching = true;
    while (*p) {
        const char* end = strchr(p, '/');
        std::string part(p, end ? static_cast<size_t>(end - p) : strlen(p));
        if (searching && !part.empty() && part != ".") {
            struct stat st;
            std::string exact = path + "/" + part;
            // An exact name wins over a case-blind match. lstat also finds a symbolic link whose
            // target is gone.
            if (lstat(exact.c_str(), &st) != 0) {
                TDirectorySearch search(path.c_str());
                str entry;
                bool folder = false;
                bool found = false;
                while (search.GetNextFile(&entry, &folder)) {
                    if (strcasecmp(entry.c_str(), part.c_str()) == 0) {
                        part = entry.c_str();
                        found = true;
                        break;
                    }
                }
                // Nothing below a missing folder can exist.
                searching = found;
            }
        }
        // A part without a match is added as given, so the caller gets a full path even when
        // nothing exists there.
        path += "/";
        path += part;
        if (!end)
            break;
        p = end + 1;
    }
    return str(path.c_str());
}

str ZvRealPath(str path) {
    // Index 0 of an empty str reads as 0, so an empty path comes back unchanged.
    char c = path[0];
    if (c == '@' || c == '&')
        return str("./") + path;
    return path;
}

const char* ZvParseUnsigned(const char* p, unsigned long long* out) {
    if (*p < '0' || *p > '9')
        return nullptr;
    unsigned long long v = 0;
    while (*p >= '0' && *p <= '9') {
        unsigned d = static_cast<unsigned>(*p - '0');
        // Tested before multiplying, so v cannot wrap: at 1844674407370955161 a next digit of 5
        // fits, while 6 returns null and leaves *out untouched.
        if (v > (~0ull - d) / 10)
            return nullptr;
        v = v * 10 + d;
        ++p;
    }
    *out = v;
    return p;
}

uint32_t ZvWindowSeek(uint32_t position, uint32_t size, long offset, eFileSeek origin) {
    long long base = origin == kSeekStart ? 0 : origin == kSeekEnd ? static_cast<long long>(size)
                                                                    : static_cast<long long>(position);
    long long target = base + offset;
    // A target outside the window on either side answers size: with size 100 and position 40, a
    // relative offset of -30 gives 10 and -50 gives 100.
    if (target < 0 || target > static_cast<long long>(size))
        return size;
    return static_cast<uint32_t>(target);
}
