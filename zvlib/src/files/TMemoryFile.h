// TMemoryFile: a TFile back end reading a block of memory registered under a logical name.
#pragma once
#include "files/TFileData.h"

#include <cstdint>
#include <map>

class TMemoryFile : public TFileData {
public:
    TMemoryFile() {}
    ~TMemoryFile() override {}

    // With data: registers the block (not copied, not owned) under the name in
    // lower case. With null data: removes that name.
    static void AddFile(std::map<str, str>& resources, str name, void* data, unsigned int size);

    // value: the resource-map entry "&address,size". Read modes only.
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
    const unsigned char* mAddress = nullptr;
    uint32_t mPosition = 0;
    uint32_t mSize = 0;
    eFileMode mMode = kFileRead;
};
