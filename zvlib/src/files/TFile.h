// TFile: the handle every file goes through, logical names and the resource scan.
#pragma once
#include "core/str.h"
#include "files/TFileData.h"

#include <cstddef>
#include <map>
#include <set>

// Logical names: a plain name ("images/title.png") is an asset found by the
// scan (loose file, pack member or memory block); "user:", "common:" and
// "desktop:" name files in those folders; "::" a path below the working folder.
// Names are matched without regard to case.
class TFile {
public:
    TFile() {}
    ~TFile();
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;

    bool Open(str name, eFileMode mode);
    void Close();
    bool IsValid() const { return mData != nullptr; }
    unsigned long Read(void* buffer, unsigned long n);
    unsigned long Write(void const* buffer, unsigned long n);
    void Seek(long offset, eFileSeek origin);
    long Tell();
    unsigned long Size();
    void Unget();
    bool AtEOF();

    // The start-up scan: the mask file, the assets tree (packs first), then the
    // per-user and machine-wide folders when they are set.
    static void ScanForResources();
    // The real path, pack entry or memory entry of a name; "" when none.
    static str TranslateResource(str name, bool forRead);
    static bool Exists(str name);
    // Lists the names below folder in name order: start with *name empty and
    // call until false.
    static bool GetNextFile(str folder, str* name, bool recurse);
    // Registers a memory block (not copied) under a name; null data removes it.
    // Names of the per-user, machine-wide and desktop folders are refused.
    static void AddMemoryFile(str name, void* data, unsigned int size);
    // Forgets every registration, mask and pack.
    static void ShutDownFileSystem();
    // Sets the folders behind "user:", "common:" and "desktop:" (an empty path
    // refuses its prefix). Forgets translations cached for the old folders.
    static void SetFolders(str userDir, str commonDir, str desktopDir);

    // Key: lower-case logical name. Value: a real path, "@pack:offset,size" or
    // "&address,size".
    static std::map<str, str> mResourceMap;
    // Lower-case logical names left out of the scan and of reading.
    static std::set<str> mIgnoredFiles;
    static str mUserDir;
    static str mCommonDir;
    static str mDesktopDir;
    // Take the masks from "firstpeek.txt" instead of "final.txt".
    static bool mFirstPeek;

private:
    static void AddMasks(const char* text, size_t length);
    static void ScanFolderForResources(str folder, str prefix, int depth);
    // root (may be null) receives the folder a prefixed name resolved in.
    static str Translate(str name, bool forRead, bool* remember, str* root);

    TFileData* mData = nullptr;
};
