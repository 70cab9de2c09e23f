// TFlatFile: the pack table of contents and reading members from inside the pack.
#include "files/TFlatFile.h"

#include "files/FileNames.h"
#include "files/TDirectorySearch.h"

#include <cstring>

// Serves pack members in two steps. ReadFlatFile walks a pack's table and stores each accepted
// member in the resource map as "@index:offset,size"; Open later parses that value, opens the pack
// again and shows only the member's window of bytes. mFlatFiles links the two, so a pack's index
// must not change while map values use it. mPosition counts from the start of the member, and the
// pack itself is read at mOffset + mPosition.
std::vector<str> TFlatFile::mFlatFiles;

namespace {

const unsigned kPackNameMax = 255;

// The lowest byte comes first, whatever the machine's own order: the bytes 1, 2, 0, 0 give 1 + 2 *
// 256 = 513.
bool sReadInt32(TDiskFileData& f, int32_t* out) {
    unsigned char b[4];
    if (f.Read(b, 4) != 4)
        return false;
    *out = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                                (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
    return true;
}

} // namespace

TFlatFile::~TFlatFile() {
    Close();
}

void TFlatFile::InitFlatFiles(str folder, std::map<str, str>& resources) {
    TDirectorySearch search(folder.c_str());
    str name;
    while (search.GetNextFile(&name, nullptr)) {
        if (name.find(str(".zvp"), 0, 0) >= 0)
            ReadFlatFile(resources, folder + str("/") + name);
    }
}

bool TFlatFile::ReadFlatFile(std::map<str, str>& resources, str path) {
    TDiskFileData f;
    if (!f.Open(path, kFileRead))
        return false;
    char magic[4];
    if (f.Read(magic, 4) != 4 || memcmp(magic, "ZVPK", 4) != 0)
        return false;
    unsigned long fileSize = f.Size();
    int index = -1;
    // A pack that is read again keeps its index, so values already in the map still point to it.
    for (size_t i = 0; i < mFlatFiles.size(); ++i) {
        if (mFlatFiles[i] == path)
            index = static_cast<int>(i);
    }
    if (index < 0) {
        index = static_cast<int>(mFlatFiles.size());
        mFlatFiles.push_back(path);
    }
    int32_t count = 0;
    // The file has passed as a pack by now, so a missing count still returns true. A count of zero
    // or less registers nothing.
    if (!sReadInt32(f, &count))
        return true;
    char name[kPackNameMax + 1];
    for (int32_t i = 0; i < count; ++i) {
        unsigned char len = 0;
        int32_t offset = 0, size = 0;
        // An entry is a length byte, the name, the offset and the size. A short read ends the
        // loop, since the next entry's start is then unknown. The length is at most 255, so the
        // name and its closing zero fit the buffer.
        if (f.Read(&len, 1) != 1 || f.Read(name, len) != len || !sReadInt32(f, &offset) || !sReadInt32(f, &size))
            break;
        name[len] = 0;
        // With negatives ruled out first, the sum is at most 4294967294 and cannot wrap even in 32
        // bits. The entry was read whole, so the loop can go on to the next one.
        if (offset < 0 || size < 0 || static_cast<unsigned long>(offset) + static_cast<unsigned long>(size) > fileSize)
            continue;
        str key(name, len);
        key.downcase();
        // A member can only name an asset: never a folder name or a path.
        if (key.length() == 0 || ZvHasFolderPrefix(key))
            continue;
        resources[key] = str::getFormatted("@%d:%ld,%ld", index, static_cast<long>(offset), static_cast<long>(size));
    }
    return true;
}

bool TFlatFile::Open(str value, eFileMode mode) {
    Close();
    const char* p = value.c_str();
    if (*p != '@' || mode > kFileReadText)
        return false;
    unsigned long long index = 0, offset = 0, size = 0;
    // The value must match to its last character: "@0:128,64" is pack 0, offset 128, size 64. The
    // limits on offset and size keep the casts below in range.
    p = ZvParseUnsigned(p + 1, &index);
    if (!p || *p != ':' || index >= mFlatFiles.size())
        return false;
    p = ZvParseUnsigned(p + 1, &offset);
    if (!p || *p != ',' || offset > 0x7FFFFFFFull)
        return false;
    p = ZvParseUnsigned(p + 1, &size);
    if (!p || *p != 0 || size > 0x7FFFFFFFull)
        return false;
    if (!mInner.Open(mFlatFiles[index], kFileRead))
        return false;
    mMode = mode;
    mOffset = static_cast<int32_t>(offset);
    mSize = static_cast<uint32_t>(size);
    mPosition = 0;
    mInner.Seek(mOffset, kSeekStart);
    mOpen = true;
    return true;
}

void TFlatFile::Close() {
    mInner.Close();
    mOpen = false;
    mSize = 0;
    mPosition = 0;
}

void TFlatFile::Unget() {
    if (!mOpen || mPosition == 0)
        return;
    // Steps back by seeking instead of pushing a byte back, so repeated calls work down to the
    // member's start.
    --mPosition;
    mInner.Seek(static_cast<long>(mOffset) + static_cast<long>(mPosition), kSeekStart);
}

void TFlatFile::Seek(long offset, eFileSeek origin) {
    if (!mOpen)
        return;
    mPosition = ZvWindowSeek(mPosition, mSize, offset, origin);
    mInner.Seek(static_cast<long>(mOffset) + static_cast<long>(mPosition), kSeekStart);
}

unsigned long TFlatFile::Read(void* buffer, unsigned long n) {
    if (!mOpen || mPosition >= mSize || n == 0)
        return 0;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    unsigned long stored = 0;
    // Text mode drops CR bytes; read again until n bytes are stored or the
    // member ends, so a short count always means the real end.
    while (stored < n && mPosition < mSize) {
        unsigned long avail = mSize - mPosition;
        unsigned long want = n - stored;
        // Never more than the member has left, or bytes of its neighbour would be read.
        unsigned long take = want < avail ? want : avail;
        unsigned long got = mInner.Read(out + stored, take);
        if (got == 0) {
            // The pack is shorter than its table said (changed under us).
            mPosition = mSize;
            break;
        }
        mPosition += static_cast<uint32_t>(got);
        if (mMode == kFileReadText) {
            // Closes the gaps in place; to never overtakes the byte being read. "a\r\nb" becomes
            // "a\nb": stored grows by 3 while mPosition has moved by 4.
            unsigned char* from = out + stored;
            unsigned char* to = from;
            for (unsigned long i = 0; i < got; ++i) {
                if (from[i] != '\r')
                    *to++ = from[i];
            }
            stored += static_cast<unsigned long>(to - (out + stored));
        } else {
            stored += got;
        }
    }
    return stored;
}
