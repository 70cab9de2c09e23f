// TDirectorySearch: reads and sorts a folder listing.
#include "files/TDirectorySearch.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

// Takes a snapshot of one folder in the constructor, then hands the sorted entries out one at a
// time, with mNext as the cursor. Files that appear later are not seen.
TDirectorySearch::TDirectorySearch(char const* path) {
    if (!path || !*path)
        return;
    DIR* dir = opendir(path);
    if (!dir)
        return;
    std::string base(path);
    while (dirent* e = readdir(dir)) {
        std::string name(e->d_name);
        if (name == "." || name == "..")
            continue;
        bool folder = false;
        // The type from readdir saves a stat call for plain entries. For links stat follows the
        // target, so a link to a folder counts as a folder and a dangling one does not.
        if (e->d_type == DT_DIR) {
            folder = true;
        } else if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st;
            if (stat((base + "/" + name).c_str(), &st) == 0)
                folder = S_ISDIR(st.st_mode);
        }
        mEntries.push_back({name, folder});
    }
    closedir(dir);
    std::sort(mEntries.begin(), mEntries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
}

TDirectorySearch::~TDirectorySearch() {}

bool TDirectorySearch::GetNextFile(str* name, bool* isFolder) {
    while (mNext < mEntries.size()) {
        const Entry& e = mEntries[mNext++];
        if (!isFolder && e.folder)
            continue;
        if (isFolder)
            *isFolder = e.folder;
        if (name)
            *name = str(e.name.c_str());
        return true;
    }
    // The end drops the list, so a further call returns false again instead of starting over.
    mEntries.clear();
    mNext = 0;
    return false;
}
