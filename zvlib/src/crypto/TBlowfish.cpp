// TBlowfish: key schedule, block encipherment and the padded ECB byte form.
#include "crypto/TBlowfish.h"

#include <climits>
#include <cstring>
#include <strings.h>

namespace {

// Enciphers and deciphers 8-byte blocks with Blowfish, using subkeys and four S-boxes that Init
// derives from the key. The string forms pad or unpad a fresh copy and hand it to the block forms,
// which load two big-endian words, run sixteen rounds and store them back. Blocks are independent
// of each other. Init rewrites the tables, so it must come before data meant for a given key.
const int kRounds = 16;
const int kBlock = 8;

inline uint32_t LoadBig(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

inline void StoreBig(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

} // namespace

// The round function over the four S-boxes, kept in registers by the callers.
#define ZV_BF_F(x) ((((s0[(x) >> 24] + s1[((x) >> 16) & 0xFF]) ^ s2[((x) >> 8) & 0xFF]) + s3[(x) & 0xFF]))
// The expansion uses the caller's locals p and s0 to s3 by name. Callers alternate a and b from
// round to round instead of exchanging the halves.
#define ZV_BF_ROUND(a, b, n) (a) ^= ZV_BF_F(b) ^ p[n]

TBlowfish::TBlowfish() {
    mP.reset(new uint32_t[kRounds + 2]);
    for (auto& box : mS)
        box.reset(new uint32_t[256]);
    Init(nullptr, 0);
}

TBlowfish::~TBlowfish() {
    // The tables are derived from the key: do not leave them in freed memory.
    explicit_bzero(mP.get(), sizeof(uint32_t) * (kRounds + 2));
    for (auto& box : mS)
        explicit_bzero(box.get(), sizeof(uint32_t) * 256);
}

void TBlowfish::Init(unsigned char const* key, int length) {
    // Starting from the constants removes what an earlier key left, so Init may be called again.
    std::memcpy(mP.get(), kInitP, sizeof(kInitP));
    for (int i = 0; i < 4; ++i)
        std::memcpy(mS[i].get(), kInitS[i], sizeof(kInitS[i]));
    if (key && length > 0) {
        int j = 0;
        for (int i = 0; i < kRounds + 2; ++i) {
            uint32_t word = 0;
            for (int k = 0; k < 4; ++k) {
                // Key bytes wrap: with 9 bytes the third word takes bytes 8, 0, 1, 2. Eighteen
                // words use at most 72 key bytes, so later ones have no effect.
                word = (word << 8) | key[j];
                j = (j + 1) % length;
            }
            mP[i] ^= word;
        }
    }
    uint32_t left = 0;
    uint32_t right = 0;
    for (int i = 0; i < kRounds + 2; i += 2) {
        // Encipher reads the tables being replaced here, and left and right carry over from step
        // to step into the S-box loop. The order of these 521 calls therefore decides the result.
        Encipher(&left, &right);
        mP[i] = left;
        mP[i + 1] = right;
    }
    for (auto& box : mS) {
        for (int i = 0; i < 256; i += 2) {
            Encipher(&left, &right);
            box[i] = left;
            box[i + 1] = right;
        }
    }
}

void TBlowfish::Encipher(uint32_t* left, uint32_t* right) const {
    const uint32_t* p = mP.get();
    const uint32_t* s0 = mS[0].get();
    const uint32_t* s1 = mS[1].get();
    const uint32_t* s2 = mS[2].get();
    const uint32_t* s3 = mS[3].get();
    uint32_t l = *left ^ p[0];
    uint32_t r = *right;
    ZV_BF_ROUND(r, l, 1);
    ZV_BF_ROUND(l, r, 2);
    ZV_BF_ROUND(r, l, 3);
    ZV_BF_ROUND(l, r, 4);
    ZV_BF_ROUND(r, l, 5);
    ZV_BF_ROUND(l, r, 6);
    ZV_BF_ROUND(r, l, 7);
    ZV_BF_ROUND(l, r, 8);
    ZV_BF_ROUND(r, l, 9);
    ZV_BF_ROUND(l, r, 10);
    ZV_BF_ROUND(r, l, 11);
    ZV_BF_ROUND(l, r, 12);
    ZV_BF_ROUND(r, l, 13);
    ZV_BF_ROUND(l, r, 14);
    ZV_BF_ROUND(r, l, 15);
    ZV_BF_ROUND(l, r, 16);
    *left = r ^ p[17];
    *right = l;
}

// Runs Encipher's rounds with the subkeys from 17 down to 0. The crossed output of Encipher puts
// the halves where the first round here needs them, so the same macro undoes it.
void TBlowfish::Decipher(uint32_t* left, uint32_t* right) const {
    const uint32_t* p = mP.get();
    const uint32_t* s0 = mS[0].get();
    const uint32_t* s1 = mS[1].get();
    const uint32_t* s2 = mS[2].get();
    const uint32_t* s3 = mS[3].get();
    uint32_t l = *left ^ p[17];
    uint32_t r = *right;
    ZV_BF_ROUND(r, l, 16);
    ZV_BF_ROUND(l, r, 15);
    ZV_BF_ROUND(r, l, 14);
    ZV_BF_ROUND(l, r, 13);
    ZV_BF_ROUND(r, l, 12);
    ZV_BF_ROUND(l, r, 11);
    ZV_BF_ROUND(r, l, 10);
    ZV_BF_ROUND(l, r, 9);
    ZV_BF_ROUND(r, l, 8);
    ZV_BF_ROUND(l, r, 7);
    ZV_BF_ROUND(r, l, 6);
    ZV_BF_ROUND(l, r, 5);
    ZV_BF_ROUND(r, l, 4);
    ZV_BF_ROUND(l, r, 3);
    ZV_BF_ROUND(r, l, 2);
    ZV_BF_ROUND(l, r, 1);
    *left = r ^ p[0];
    *right = l;
}

#undef ZV_BF_ROUND
#undef ZV_BF_F

void TBlowfish::EncryptBlocks(unsigned char* data, size_t n) const {
    for (size_t i = 0; i + kBlock <= n; i += kBlock) {
        uint32_t l = LoadBig(data + i);
        uint32_t r = LoadBig(data + i + 4);
        Encipher(&l, &r);
        StoreBig(data + i, l);
        StoreBig(data + i + 4, r);
    }
}

void TBlowfish::DecryptBlocks(unsigned char* data, size_t n) const {
    for (size_t i = 0; i + kBlock <= n; i += kBlock) {
        uint32_t l = LoadBig(data + i);
        uint32_t r = LoadBig(data + i + 4);
        Decipher(&l, &r);
        StoreBig(data + i, l);
        StoreBig(data + i + 4, r);
    }
}

std::unique_ptr<char[]> TBlowfish::EncryptString(char const* data, int length, int* outLength) {
    if (outLength)
        *outLength = 0;
    // The upper limit leaves room for 8 more bytes without int overflow. Null data is accepted for
    // length 0, which becomes one block of padding.
    if (length < 0 || length > INT_MAX - kBlock || (length > 0 && !data))
        return nullptr;
    // An aligned length still gains a whole block, so the last byte is a count in either case: 13
    // gives 3, 16 gives 8.
    const int pad = kBlock - length % kBlock;
    const int total = length + pad;
    std::unique_ptr<char[]> out(new char[total]);
    if (length > 0)
        std::memcpy(out.get(), data, length);
    std::memset(out.get() + length, pad, pad);
    EncryptBlocks(reinterpret_cast<unsigned char*>(out.get()), total);
    if (outLength)
        *outLength = total;
    return out;
}

std::unique_ptr<char[]> TBlowfish::DecryptString(char const* data, int length, int* outLength) {
    if (outLength)
        *outLength = 0;
    if (length <= 0 || length > INT_MAX - kBlock || !data)
        return nullptr;
    const int total = (length + kBlock - 1) / kBlock * kBlock;
    std::unique_ptr<char[]> out(new char[total]);
    std::memcpy(out.get(), data, length);
    std::memset(out.get() + length, 0, total - length);
    DecryptBlocks(reinterpret_cast<unsigned char*>(out.get()), total);
    // Read as signed: of 16 bytes, a last byte of 3 keeps 13, 0 keeps 16, and 20 gives -4 and is
    // refused. A byte from 0x80 up is negative, so kept exceeds total and is refused too.
    const int kept = total - static_cast<signed char>(out[total - 1]);
    if (kept < 0 || kept > total) {
        explicit_bzero(out.get(), total);
        return nullptr;
    }
    if (outLength)
        *outLength = kept;
    return out;
}
