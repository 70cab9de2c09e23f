// TGetCharFile: an XML byte source reading a logical file byte by byte.
#include "xml/TGetCharFile.h"

#include "files/ZvFile.h"

TGetCharFile::TGetCharFile(const char* name) : mName(name) {
    mFile = zv_open(name, kFileReadText);
}

TGetCharFile::~TGetCharFile() {
    zv_close(mFile);
}

int TGetCharFile::DoGetChar() {
    return zv_getc(mFile);
}

// Moves the read position back by one; c is handed back but not written, so the next read gives
// the file's own byte. Without a file, or at its start, nothing moves.
int TGetCharFile::UngetChar(int c) {
    if (!mFile || zv_tell(mFile) <= 0)
        return -1;
    zv_seek(mFile, -1, kSeekCurrent);
    return c;
}

void TGetCharFile::Rewind() {
    zv_seek(mFile, 0, kSeekStart);
}

bool TGetCharFile::ReOpenAsBinary() {
    zv_close(mFile);
    mFile = zv_open(mName.c_str(), kFileRead);
    return mFile != nullptr;
}
