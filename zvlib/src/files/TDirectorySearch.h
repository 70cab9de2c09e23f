// TDirectorySearch: the entries of one folder, in byte order of their names.
#pragma once
#include "core/str.h"

#include <string>
#include <vector>

class TDirectorySearch {
public:
    // A folder that cannot be opened lists nothing.
    explicit TDirectorySearch(char const* path);
    ~TDirectorySearch();
    TDirectorySearch(const TDirectorySearch&) = delete;
    TDirectorySearch& operator=(const TDirectorySearch&) = delete;

    // The next entry ("." and ".." skipped); false at the end. With isFolder
    // null, sub-folders are skipped too.
    bool GetNextFile(str* name, bool* isFolder);

private:
    struct Entry {
        std::string name;
        bool folder;
    };
    // Sorted so that results (which of two packs wins) never depend on the
    // file system's own order.
    std::vector<Entry> mEntries;
    size_t mNext = 0;
};
