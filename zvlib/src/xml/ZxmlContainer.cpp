// The "ZXML" container: checked inflation and deflation through zlib.
#include "xml/ZxmlContainer.h"

#include <cstdint>
#include <cstring>
#include <zlib.h>

namespace {

// Assembling the value byte by byte works for unaligned data and on hosts of either byte order:
// bytes 10 02 00 00 (hex) read as 0x210, 528. The casts come before the shifts because a promoted
// int shifted by 24 could reach its sign bit.
uint32_t sLe32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void sPutLe32(std::string* out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

} // namespace

bool ZvIsZxml(const void* data, size_t length) {
    return data && length >= 4 && memcmp(data, "ZXML", 4) == 0;
}

bool ZvInflateZxml(const void* data, size_t length, std::string* out) {
    out->clear();
    if (!ZvIsZxml(data, length) || length < 12)
        return false;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    uint32_t packed = sLe32(p + 4);
    uint32_t textSize = sLe32(p + 8);
    // length is at least 12 here, so the subtraction cannot wrap. Bytes after the packed ones are
    // ignored.
    if (packed > length - 12 || textSize > kZxmlTextMax)
        return false;
    // Deflate cannot expand beyond about 1032 to 1, so a header that states
    // more than that never makes us allocate it.
    unsigned long long possible = static_cast<unsigned long long>(packed) * 1032ull + 1024ull;
    // With 10 packed bytes, possible is 11344, so a header stating 50000 gets a buffer of 11344.
    uLongf room = textSize < possible ? textSize : static_cast<uLongf>(possible);
    out->resize(room);
    uLongf got = room;
    // A zero-size buffer still needs a valid pointer for zlib.
    unsigned char dummy = 0;
    Bytef* dest = room ? reinterpret_cast<Bytef*>(&(*out)[0]) : &dummy;
    int rc = uncompress(dest, &got, p + 12, packed);
    if (rc != Z_OK || got > room) {
        out->clear();
        return false;
    }
    // The stated size acts as an upper limit: a shorter result is accepted and out is trimmed to
    // it.
    out->resize(got);
    return true;
}

bool ZvDeflateZxml(const void* text, size_t length, std::string* out) {
    out->clear();
    if (length > kZxmlTextMax)
        return false;
    // packed goes in as the buffer's capacity and comes back as the real size, so the header can
    // only be written after compression.
    uLongf packed = compressBound(length);
    std::string z(packed, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&z[0]), &packed, static_cast<const Bytef*>(text), length, 9) != Z_OK)
        return false;
    out->append("ZXML", 4);
    sPutLe32(out, static_cast<uint32_t>(packed));
    sPutLe32(out, static_cast<uint32_t>(length));
    out->append(z.data(), packed);
    return true;
}
