// TDiskFileData: reading and writing a file on disk through the C library.
#include "files/TDiskFileData.h"

#include <unistd.h>

// Wraps one C stream, made from a path by Open or from a descriptor by Attach; both close the
// earlier stream first. mLastByte carries the last byte of the latest Read over to Unget, and is
// -1 when there is nothing to push back.
TDiskFileData::~TDiskFileData() {
    Close();
}

bool TDiskFileData::Open(str path, eFileMode mode) {
    Close();
    if (path.length() == 0)
        return false;
    // Indexed by eFileMode. The text modes are binary here too, so CR bytes stay in the data.
    static const char* const kModes[] = {"rb", "rb", "wb", "wb", "ab", "ab"};
    int m = static_cast<int>(mode);
    if (m < 0 || m > 5)
        return false;
    mStream = fopen(path.c_str(), kModes[m]);
    mLastByte = -1;
    return mStream != nullptr;
}

bool TDiskFileData::Attach(int fd, eFileMode mode) {
    Close();
    if (fd < 0)
        return false;
    // fdopen with "wb" does not truncate; old content is a matter for the code that opened fd.
    mStream = fdopen(fd, mode >= kFileAppend ? "ab" : "wb");
    if (!mStream)
        close(fd);
    mLastByte = -1;
    return mStream != nullptr;
}

void TDiskFileData::Close() {
    if (mStream)
        fclose(mStream);
    mStream = nullptr;
    mLastByte = -1;
}

void TDiskFileData::Unget() {
    if (mStream && mLastByte >= 0)
        ungetc(mLastByte, mStream);
    // Only one byte can go back: a second Unget without a Read between them does nothing.
    mLastByte = -1;
}

void TDiskFileData::Seek(long offset, eFileSeek origin) {
    if (!mStream)
        return;
    int whence = origin == kSeekStart ? SEEK_SET : origin == kSeekEnd ? SEEK_END : SEEK_CUR;
    fseek(mStream, offset, whence);
    mLastByte = -1;
}

unsigned long TDiskFileData::Size() {
    if (!mStream)
        return 0;
    long here = ftell(mStream);
    fseek(mStream, 0, SEEK_END);
    long end = ftell(mStream);
    fseek(mStream, here, SEEK_SET);
    return end < 0 ? 0 : static_cast<unsigned long>(end);
}

long TDiskFileData::Tell() {
    return mStream ? ftell(mStream) : 0;
}

unsigned long TDiskFileData::Read(void* buffer, unsigned long n) {
    if (!mStream || n == 0)
        return 0;
    size_t got = fread(buffer, 1, n, mStream);
    if (got > 0)
        mLastByte = static_cast<unsigned char*>(buffer)[got - 1];
    return got;
}

unsigned long TDiskFileData::Write(void const* buffer, unsigned long n) {
    if (!mStream || n == 0)
        return 0;
    return fwrite(buffer, 1, n, mStream);
}

bool TDiskFileData::AtEOF() {
    // feof turns true only once a read has run past the end, not on reading the last byte.
    return !mStream || feof(mStream) != 0;
}
