// TMemoryFile: registration and reading of memory blocks.
#include "files/TMemoryFile.h"

#include "files/FileNames.h"

#include <cstring>

// Makes blocks of memory readable as files. AddFile writes the block's address and size into the
// resource map as decimal text, replacing an earlier entry of that name, and Open turns the text
// back into a pointer. Nothing is copied or freed here, so the block must stay in place while its
// entry or an open reader uses it.
void TMemoryFile::AddFile(std::map<str, str>& resources, str name, void* data, unsigned int size) {
    str key = name;
    key.downcase();
    if (!data) {
        resources.erase(key);
        return;
    }
    resources[key] = str::getFormatted("&%lu,%lu", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(data)),
                                       static_cast<unsigned long>(size));
}

bool TMemoryFile::Open(str value, eFileMode mode) {
    Close();
    mMode = mode;
    if (mode > kFileReadText)
        return false;
    const char* p = value.c_str();
    if (*p != '&')
        return false;
    unsigned long long address = 0, size = 0;
    p = ZvParseUnsigned(p + 1, &address);
    // Address 0 is refused because a null mAddress means closed to Read.
    if (!p || *p != ',' || address == 0)
        return false;
    p = ZvParseUnsigned(p + 1, &size);
    // The size must fit the 32-bit mSize, and nothing may follow it.
    if (!p || *p != 0 || size > 0xFFFFFFFFull)
        return false;
    mAddress = reinterpret_cast<const unsigned char*>(static_cast<uintptr_t>(address));
    mSize = static_cast<uint32_t>(size);
    mPosition = 0;
    return true;
}

void TMemoryFile::Close() {
    mAddress = nullptr;
    mSize = 0;
    mPosition = 0;
}

void TMemoryFile::Unget() {
    // Only the position moves, so repeated calls can go back to the start of the block.
    if (mPosition > 0)
        --mPosition;
}

void TMemoryFile::Seek(long offset, eFileSeek origin) {
    mPosition = ZvWindowSeek(mPosition, mSize, offset, origin);
}

unsigned long TMemoryFile::Read(void* buffer, unsigned long n) {
    if (!mAddress || mPosition >= mSize)
        return 0;
    unsigned long avail = mSize - mPosition;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    if (mMode == kFileReadText) {
        // Text mode: CR bytes are consumed but not stored; keep going until n
        // bytes are stored or the block ends, so a short count means the end.
        unsigned long stored = 0;
        while (stored < n && mPosition < mSize) {
            // mPosition counts raw bytes and can run ahead of stored.
            unsigned char c = mAddress[mPosition++];
            if (c != '\r')
                out[stored++] = c;
        }
        return stored;
    }
    // Asking for 100 bytes with 30 left copies 30.
    unsigned long take = n < avail ? n : avail;
    memcpy(out, mAddress + mPosition, take);
    mPosition += static_cast<uint32_t>(take);
    return take;
}
