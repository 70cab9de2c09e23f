// TDiskFileData: a TFile back end over a file on disk.
#pragma once
#include "files/TFileData.h"

#include <cstdint>
#include <cstdio>

class TDiskFileData : public TFileData {
public:
    TDiskFileData() {}
    ~TDiskFileData() override;
    TDiskFileData(const TDiskFileData&) = delete;
    TDiskFileData& operator=(const TDiskFileData&) = delete;

    bool Open(str path, eFileMode mode) override;
    // Takes over an open descriptor (closed on failure too) for writing or appending.
    bool Attach(int fd, eFileMode mode);
    void Close() override;
    void Unget() override;
    void Seek(long offset, eFileSeek origin) override;
    unsigned long Size() override;
    long Tell() override;
    unsigned long Read(void* buffer, unsigned long n) override;
    unsigned long Write(void const* buffer, unsigned long n) override;
    bool AtEOF() override;

private:
    FILE* mStream = nullptr;
    int32_t mLastByte = -1;
};
