// TFlatFile: pack files (".zvp"): reading their table of contents and their members in place.
#pragma once
#include "files/TDiskFileData.h"
#include "files/TFileData.h"

#include <cstdint>
#include <map>
#include <vector>

class TFlatFile : public TFileData {
public:
    TFlatFile() {}
    ~TFlatFile() override;

    // Paths of the packs read so far; a pack's index is the number in its
    // members' resource-map values "@index:offset,size".
    static std::vector<str> mFlatFiles;

    // Reads every pack (a name containing ".zvp") at the top of folder, in
    // name order. Only the program's own assets folder is given packs.
    static void InitFlatFiles(str folder, std::map<str, str>& resources);
    // Registers the members of one pack; false when it is not a pack. A
    // table of contents that ends early or names members outside the file
    // keeps only the entries that are whole and inside.
    static bool ReadFlatFile(std::map<str, str>& resources, str path);

    // value: the resource-map entry "@index:offset,size".
    bool Open(str value, eFileMode mode) override;
    void Close() override;
    void Unget() override;
    void Seek(long offset, eFileSeek origin) override;
    unsigned long Size() override { return mSize; }
    long Tell() override { return static_cast<long>(mPosition); }
    unsigned long Read(void* buffer, unsigned long n) override;
    unsigned long Write(void const*, unsigned long) override { return 0; }
    bool AtEOF() override { return mPosition >= mSize; }

private:
    TDiskFileData mInner;
    bool mOpen = false;
    eFileMode mMode = kFileRead;
    int32_t mOffset = 0;
    uint32_t mSize = 0;
    uint32_t mPosition = 0;
};
