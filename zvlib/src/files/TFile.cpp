// TFile: opening logical names, the resource map and the start-up scan.
#include "files/TFile.h"

#include "core/Log.h"
#include "files/FileNames.h"
#include "files/TDirectorySearch.h"
#include "files/TDiskFileData.h"
#include "files/TFlatFile.h"
#include "files/TMemoryFile.h"
#include "files/ZvUserFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Turns logical names into real paths, pack members or memory blocks and passes each handle's
// reads and writes on to a matching back end. ScanForResources fills the static map; Open asks
// Translate for a value and picks the back end by its first character. The map, the ignored names
// and the folders are shared by every handle. SetFolders belongs before the scan, because it
// erases the prefixed keys that the scan registers.
std::map<str, str> TFile::mResourceMap;
std::set<str> TFile::mIgnoredFiles;
str TFile::mUserDir;
str TFile::mCommonDir;
str TFile::mDesktopDir;
bool TFile::mFirstPeek = false;

namespace {

const long kMaskFileMax = 99999;
// Folder links can form cycles; no real asset tree is this deep.
const int kScanDepthMax = 32;

bool sStartsWith(const char* text, const char* prefix) {
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

str sStripSlash(str path) {
    // The length test keeps a lone "/" as it is, while "/data//" becomes "/data".
    while (path.length() > 1 && path[path.length() - 1] == '/')
        path = path.substr(0, static_cast<int>(path.length()) - 1);
    return path;
}

// Creates the missing folders of path's parent, starting below base ("" for
// the root).
void sMakeFolders(const std::string& base, const std::string& path, mode_t mode) {
    size_t from = base.size();
    while (from < path.size() && path[from] == '/')
        ++from;
    // Each slash ends one folder to make: "/a/b/c.txt" gives "/a", then "/a/b". The part behind
    // the last slash is the file and is left alone.
    for (size_t slash = path.find('/', from); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        if (slash == 0)
            continue;
        std::string folder = path.substr(0, slash);
        if (access(folder.c_str(), F_OK) != 0)
            mkdir(folder.c_str(), mode);
    }
}

// True for a real path inside folder (not the folder itself).
bool sIsBelow(const str& path, const str& folder) {
    const size_t n = static_cast<size_t>(folder.length());
    // More than n + 1 characters means that something follows the slash. For the folder "/data/u",
    // "/data/u/a" passes, while "/data/u/" is too short and "/data/u2/a" has no slash at position
    // 7.
    return static_cast<size_t>(path.length()) > n + 1 && strncmp(path.c_str(), folder.c_str(), n) == 0 &&
           path[n] == '/';
}

// Why a write was refused for the player's safety; null for the ordinary
// failures, which the caller sees and reports as it likes.
const char* sRefusal(int code) {
    switch (code) {
    case ELOOP: return "it is a link";
    case EINVAL: return "it is not a plain file";
    case EMLINK: return "the file has other names";
    default: return nullptr;
    }
}

} // namespace

TFile::~TFile() {
    Close();
}

// Returns "" for a name that is refused or unknown. *remember becomes true only when a path was
// worked out from a folder instead of found in the map; Open then registers it once the file is
// really open, so lookups alone leave the map unchanged.
str TFile::Translate(str name, bool forRead, bool* remember, str* root) {
    *remember = false;
    if (root)
        *root = str();
    str key = name;
    key.downcase();
    const char* k = key.c_str();

    // These names return before the ignored-name check and the map lookup. The file must already
    // be readable, even when it is to be written.
    if (sStartsWith(k, "::")) {
        // "::" names never create files.
        if (!ZvIsSafeRelativePath(k + 2))
            return str();
        str path = ZvResolveCase(str("."), str(k + 2));
        return access(path.c_str(), R_OK) == 0 ? path : str();
    }

    // Masks stop reading only; a write goes on. The scan does not filter pack members by mask, so
    // this check is what keeps an ignored member from being read.
    if (forRead && mIgnoredFiles.count(key))
        return str();

    str folder;
    // The length of the matched prefix; 0 also means that the name had none.
    size_t skip = 0;
    if (sStartsWith(k, "user:")) {
        folder = mUserDir;
        skip = 5;
    } else if (sStartsWith(k, "common:")) {
        // Read-only here: nothing is written.
        if (!forRead)
            return str();
        folder = mCommonDir;
        skip = 7;
    } else if (sStartsWith(k, "desktop:")) {
        folder = mDesktopDir;
        skip = 8;
    }
    if (skip) {
        if (folder.length() == 0 || !ZvIsSafeRelativePath(k + skip))
            return str();
        auto it = mResourceMap.find(key);
        str path;
        // Only a file of the folder itself answers for the folder's names,
        // never a pack member, memory block or asset registered under one.
        if (it != mResourceMap.end() && sIsBelow(it->second, folder)) {
            path = it->second;
        } else {
            path = ZvRealPath(ZvResolveCase(folder, str(k + skip)));
            *remember = true;
        }
        // Reading needs read access only: a read-only file is still the player's.
        if (forRead && access(path.c_str(), R_OK) != 0)
            return str();
        if (root)
            *root = folder;
        return path;
    }

    // Both spellings are seven characters long. The scan leaves "assets/" out of its keys, so
    // "assets/images/a.png" has to be looked up as "images/a.png". A rest with a folder prefix of
    // its own, as in "assets/user:x", is refused.
    if (sStartsWith(k, "assets/") || sStartsWith(k, "assets\\")) {
        str rest(k + 7);
        if (ZvHasFolderPrefix(rest))
            return str();
        return Translate(rest, forRead, remember, root);
    }

    // The same lookup serves reads and writes, so writing to a plain name works only if that name
    // is already registered; a new one gives "" and Open fails.
    auto it = mResourceMap.find(key);
    if (it != mResourceMap.end())
        return it->second;
    return str();
}

str TFile::TranslateResource(str name, bool forRead) {
    bool remember = false;
    return Translate(name, forRead, &remember, nullptr);
}

bool TFile::Exists(str name) {
    return TranslateResource(name, true).length() != 0;
}

bool TFile::Open(str name, eFileMode mode) {
    Close();
    // The order of eFileMode matters: 0 and 1 read, 2 and 3 write, 4 and 5 append.
    bool forRead = mode < kFileWrite;
    bool remember = false;
    str root;
    str path = Translate(name, forRead, &remember, &root);
    if (path.length() == 0)
        return false;
    char first = path[0];
    if (first == '@' || first == '&') {
        // Pack members and memory blocks are read-only. mData is still null here, so IsValid stays
        // false.
        if (!forRead)
            return false;
        mData = first == '@' ? static_cast<TFileData*>(new TFlatFile) : new TMemoryFile;
        if (!mData->Open(path, mode)) {
            Close();
            return false;
        }
        return true;
    }
    TDiskFileData* disk = new TDiskFileData;
    // mData owns the object from here on, so Close frees it on failure. disk is kept beside it
    // because Attach is not part of TFileData.
    mData = disk;
    bool opened = false;
    // root is filled only for prefixed names; a write to a plain or "::" name takes the other
    // branch.
    if (!forRead && root.length()) {
        // A write never leaves the folder its name gives, through a linked
        // folder or a link at the file itself; the player's files are private.
        const bool user = root == mUserDir;
        const std::string base(root.c_str());
        const std::string p(path.c_str());
        if (!ZvMakeFoldersBelow(base, p, user ? 0700 : 0755, user)) {
            if (errno == EXDEV)
                WriteDbg("Files: %s leads out of %s through a link; nothing is written", name.c_str(), root.c_str());
        } else {
            const int fd = ZvOpenToWrite(p, mode >= kFileAppend, user ? 0600 : 0666, user);
            // errno has to be looked at straight after the open, before another call can change
            // it.
            if (fd < 0 && sRefusal(errno))
                WriteDbg("Files: %s is not written: %s", name.c_str(), sRefusal(errno));
            // A failed open needs no branch of its own: Attach refuses a negative fd, and opened
            // stays false.
            opened = disk->Attach(fd, mode);
        }
    } else {
        // Missing folders are made for an absolute path only; with a relative one they must exist
        // already.
        if (!forRead && path[0] == '/')
            sMakeFolders(std::string(), std::string(path.c_str()), 0755);
        opened = disk->Open(path, mode);
    }
    if (!opened) {
        Close();
        return false;
    }
    // Remembered only now, so a name is never listed or found for a file that
    // could not be made.
    if (remember) {
        // The same lower-case form that Translate looks up, prefix included, so the next open
        // finds the path in the map.
        str key = name;
        key.downcase();
        mResourceMap[key] = path;
    }
    return true;
}

void TFile::Close() {
    delete mData;
    mData = nullptr;
}

unsigned long TFile::Read(void* buffer, unsigned long n) {
    return mData ? mData->Read(buffer, n) : 0;
}

unsigned long TFile::Write(void const* buffer, unsigned long n) {
    return mData ? mData->Write(buffer, n) : 0;
}

void TFile::Seek(long offset, eFileSeek origin) {
    if (mData)
        mData->Seek(offset, origin);
}

long TFile::Tell() {
    // -1 tells a closed handle from one at position 0.
    return mData ? mData->Tell() : -1;
}

unsigned long TFile::Size() {
    return mData ? mData->Size() : 0;
}

void TFile::Unget() {
    if (mData)
        mData->Unget();
}

bool TFile::AtEOF() {
    return mData ? mData->AtEOF() : true;
}

// Splits the text at blanks, tabs and line ends and applies the words in order. "-*" drops all
// masks collected so far, so "a.png -* b.png" leaves only b.png ignored.
void TFile::AddMasks(const char* text, size_t length) {
    size_t i = 0;
    while (i < length) {
        while (i < length && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
            ++i;
        size_t start = i;
        while (i < length && text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '\n')
            ++i;
        if (i == start)
            continue;
        str word(text + start, i - start);
        word.downcase();
        if (word == str("-*"))
            mIgnoredFiles.clear();
        else if (word.length())
            mIgnoredFiles.insert(word);
    }
}

void TFile::ScanForResources() {
    // The masks must be in place before the folder scans below, which check each name against
    // mIgnoredFiles.
    const char* maskName = mFirstPeek ? "firstpeek.txt" : "final.txt";
    if (FILE* f = fopen(maskName, "rb")) {
        struct stat st;
        // Only a regular file of 1 to 99999 bytes counts, and a short read drops it whole, so half
        // a mask list is never applied.
        if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= kMaskFileMax) {
            std::vector<char> text(static_cast<size_t>(st.st_size));
            size_t got = fread(text.data(), 1, text.size(), f);
            if (got == text.size())
                AddMasks(text.data(), got);
        }
        fclose(f);
    }
    ScanFolderForResources(str("assets"), str(), 0);
    // An unset folder is never the current folder or the root.
    if (mUserDir.length())
        ScanFolderForResources(mUserDir, str("user:"), 0);
    if (mCommonDir.length())
        ScanFolderForResources(mCommonDir, str("common:"), 0);
}

// Registers the files below folder, one call per sub-folder. Packs go into the map before loose
// files and a later entry replaces an earlier one, so a loose "images/a.png" wins over a pack
// member of that name.
void TFile::ScanFolderForResources(str folder, str prefix, int depth) {
    // Packs are read only from the top of the program's own assets folder.
    if (depth == 0 && prefix.length() == 0)
        TFlatFile::InitFlatFiles(folder, mResourceMap);
    str stem;
    if (prefix.length()) {
        stem = prefix;
        stem.downcase();
    } else {
        // The stem is the part of the key before the entry's own name: "assets" gives "", and
        // "assets/images" gives "images/".
        const char* f = folder.c_str();
        if (strcmp(f, "assets") == 0)
            stem = str();
        else if (sStartsWith(f, "assets/"))
            stem = str(f + 7) + str("/");
        else
            stem = folder + str("/");
    }
    TDirectorySearch search(folder.c_str());
    str entry;
    bool isFolder = false;
    while (search.GetNextFile(&entry, &isFolder)) {
        str key = stem + entry;
        key.downcase();
        // An ignored folder takes its whole tree with it, since the scan never goes into it.
        if (mIgnoredFiles.count(key))
            continue;
        // An asset named like "user:prefs.dat" would stand in for the player's own file.
        if (prefix.length() == 0 && ZvHasFolderPrefix(key)) {
            WriteDbg("Files: %s/%s is left out: an asset's name never begins with a folder prefix", folder.c_str(),
                     entry.c_str());
            continue;
        }
        str path = folder + str("/") + entry;
        if (!isFolder) {
            // Open takes a leading '@' or '&' for a pack or memory value, so a disk path goes
            // through ZvRealPath before it is stored.
            mResourceMap[key] = ZvRealPath(path);
        } else if (depth < kScanDepthMax) {
            // "user:" and the entry "saves" give "user:saves/" for the next level. For assets the
            // prefix stays empty and the stem comes from the path instead.
            str sub = prefix.length() ? prefix + entry + str("/") : str();
            ScanFolderForResources(path, sub, depth + 1);
        }
    }
}

bool TFile::GetNextFile(str folder, str* name, bool recurse) {
    str f = folder;
    f.downcase();
    size_t flen = static_cast<size_t>(f.length());
    // "layouts" lists "layouts/..." but not "layoutsx.xml".
    bool needSlash = flen && f[flen - 1] != '/' && f[flen - 1] != ':';
    // *name is the cursor: upper_bound goes on behind the last result, so no iterator has to
    // survive between calls. The caller must hand the name back unchanged.
    auto it = name->length() ? mResourceMap.upper_bound(*name) : mResourceMap.lower_bound(f);
    for (; it != mResourceMap.end(); ++it) {
        const str& key = it->first;
        // Keys are sorted, so the first one without the prefix ends the listing.
        if (strncmp(key.c_str(), f.c_str(), flen) != 0)
            return false;
        if (static_cast<size_t>(key.length()) <= flen)
            continue;
        // Skips instead of stopping, because '-' sorts before '/': "layouts-old.xml" comes ahead
        // of "layouts/a.xml".
        if (needSlash && key[flen] != '/')
            continue;
        size_t rest = flen + (needSlash ? 1 : 0);
        // With "layouts" rest is 8, so "layouts/a.xml" is listed, while "layouts/x/b.xml" has
        // another slash and needs recurse.
        if (!recurse && strchr(key.c_str() + rest, '/'))
            continue;
        *name = key;
        return true;
    }
    return false;
}

void TFile::AddMemoryFile(str name, void* data, unsigned int size) {
    str key = name;
    key.downcase();
    // Tested before data is looked at, so removing such a name with null data is refused as well.
    if (ZvHasFolderPrefix(key)) {
        WriteDbg("Files: a memory block is never registered as %s: that name belongs to a folder", name.c_str());
        return;
    }
    TMemoryFile::AddFile(mResourceMap, name, data, size);
}

void TFile::ShutDownFileSystem() {
    // The map and the pack list go together: a value "@2:..." means the third pack in mFlatFiles.
    mResourceMap.clear();
    mIgnoredFiles.clear();
    TFlatFile::mFlatFiles.clear();
}

void TFile::SetFolders(str userDir, str commonDir, str desktopDir) {
    mUserDir = sStripSlash(userDir);
    mCommonDir = sStripSlash(commonDir);
    mDesktopDir = sStripSlash(desktopDir);
    for (auto it = mResourceMap.begin(); it != mResourceMap.end();) {
        if (ZvHasFolderPrefix(it->first))
            it = mResourceMap.erase(it);
        else
            ++it;
    }
}
