// TBlowfish: the Blowfish block cipher in ECB mode with the engine's padding rule.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

class TBlowfish {
public:
    TBlowfish();
    ~TBlowfish();
    TBlowfish(const TBlowfish&) = delete;
    TBlowfish& operator=(const TBlowfish&) = delete;

    // The standard key schedule over length key bytes (taken cyclically);
    // a length of 0 keys the cipher with the initial tables only.
    void Init(unsigned char const* key, int length);

    // Pads with p bytes of value p (p = 8 - length % 8) and enciphers; the
    // result is a multiple of 8 bytes. Null (and *outLength 0) for a negative
    // or oversized length.
    std::unique_ptr<char[]> EncryptString(char const* data, int length, int* outLength);
    // Deciphers (a partial last block is completed with zero bytes) and drops
    // as many bytes as the last one says; null (and *outLength 0) when that
    // count does not fit.
    std::unique_ptr<char[]> DecryptString(char const* data, int length, int* outLength);

    // In place over n / 8 whole blocks, each two big-endian words.
    void EncryptBlocks(unsigned char* data, size_t n) const;
    void DecryptBlocks(unsigned char* data, size_t n) const;

    void Encipher(uint32_t* left, uint32_t* right) const;
    void Decipher(uint32_t* left, uint32_t* right) const;

    int32_t GetLastSize() const { return mLastSize; }
    void SetLastSize(int32_t size) { mLastSize = size; }

    static const uint32_t kInitP[18];
    static const uint32_t kInitS[4][256];

private:
    std::unique_ptr<uint32_t[]> mS[4];
    std::unique_ptr<uint32_t[]> mP;
    int32_t mLastSize = 0;
};
