// Base64 encoding and decoding with the standard alphabet and "=" padding.
#include "crypto/Base64.h"

#include <array>

namespace {

// Turns bytes into Base64 text and back, in groups of three bytes against four characters. The
// encoder looks characters up in this alphabet and the decoder uses a reverse table built from it,
// so the two cannot drift apart. Callers size their buffer with the matching GetLength function
// first, as the coders take no capacity.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Indexed by the unsigned byte, so every input byte has an entry; built at
// compile time so that static initialisers elsewhere may decode.
struct TDecodeTable {
    // The braces zero the array, so a byte outside the alphabet, "=" included, reads as 0, the
    // same value as 'A'.
    std::array<unsigned char, 256> value{};
    constexpr TDecodeTable() {
        for (int i = 0; i < 64; ++i)
            value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<unsigned char>(i);
    }
};

constexpr TDecodeTable sDecode;

} // namespace

unsigned long Base64EncodeGetLength(unsigned long n) {
    return (n + 2) / 3 * 4;
}

unsigned long Base64Encode(void* out, void const* in, unsigned long n) {
    const unsigned char* src = static_cast<const unsigned char*>(in);
    char* dst = static_cast<char*>(out);
    unsigned long written = 0;
    for (unsigned long i = 0; i < n; i += 3) {
        const unsigned long left = n - i;
        const unsigned b0 = src[i];
        const unsigned b1 = left > 1 ? src[i + 1] : 0;
        // Missing bytes count as zero in the last real character: the single byte 0x4D gives the
        // values 19 and 16, then padding, so "TQ==".
        const unsigned b2 = left > 2 ? src[i + 2] : 0;
        dst[written++] = kAlphabet[b0 >> 2];
        dst[written++] = kAlphabet[((b0 & 0x03) << 4) | (b1 >> 4)];
        dst[written++] = left > 1 ? kAlphabet[((b1 & 0x0F) << 2) | (b2 >> 6)] : '=';
        dst[written++] = left > 2 ? kAlphabet[b2 & 0x3F] : '=';
    }
    return written;
}

unsigned long Base64DecodeGetLength(unsigned long n) {
    return (n + 3) / 4 * 3;
}

unsigned long Base64Decode(void* out, void const* in, unsigned long n) {
    const unsigned char* src = static_cast<const unsigned char*>(in);
    unsigned char* dst = static_cast<unsigned char*>(out);
    unsigned long count = 0;
    unsigned long written = 0;
    for (unsigned long i = 0; i < n; i += 4) {
        unsigned char c[4];
        for (int k = 0; k < 4; ++k)
            c[k] = i + k < n ? src[i + k] : '=';
        const unsigned v = (unsigned(sDecode.value[c[0]]) << 18) | (unsigned(sDecode.value[c[1]]) << 12) |
                           (unsigned(sDecode.value[c[2]]) << 6) | unsigned(sDecode.value[c[3]]);
        // Three bytes are stored even for a padded group, so the buffer needs the full
        // Base64DecodeGetLength: "TQ==" stores 0x4D, 0, 0 but adds 1 to count.
        dst[written++] = static_cast<unsigned char>(v >> 16);
        dst[written++] = static_cast<unsigned char>(v >> 8);
        dst[written++] = static_cast<unsigned char>(v);
        unsigned long groupCount = 3;
        if (c[3] == '=') {
            groupCount = 2;
            if (c[2] == '=')
                groupCount = 1;
        }
        count += groupCount;
    }
    return count;
}
