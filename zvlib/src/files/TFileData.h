// TFileData: the abstract back end behind a TFile handle, and the open and seek modes.
#pragma once
#include "core/str.h"

// Odd values are the text forms: pack members and memory blocks drop CR bytes.
enum eFileMode {
    kFileRead = 0,
    kFileReadText = 1,
    kFileWrite = 2,
    kFileWriteText = 3,
    kFileAppend = 4,
    kFileAppendText = 5,
};

enum eFileSeek {
    kSeekCurrent = 0,
    kSeekStart = 1,
    kSeekEnd = 2,
};

class TFileData {
public:
    virtual ~TFileData() {}
    virtual bool Open(str path, eFileMode mode) = 0;
    virtual void Close() = 0;
    // Pushes back the last byte read.
    virtual void Unget() = 0;
    virtual void Seek(long offset, eFileSeek origin) = 0;
    virtual unsigned long Size() = 0;
    virtual long Tell() = 0;
    virtual unsigned long Read(void* buffer, unsigned long n) = 0;
    virtual unsigned long Write(void const* buffer, unsigned long n) = 0;
    virtual bool AtEOF() = 0;
};
