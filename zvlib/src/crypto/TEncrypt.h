// TEncrypt: key preparation and the binary and Base64 text front end of the cipher.
#pragma once
#include "core/str.h"

#include <cstdint>
#include <memory>

class TBlowfish;

// One object serves one caller at a time: the last size lives in the cipher.
class TEncrypt {
public:
    // The key text is completed or cut to 12 characters, its last three forced
    // to "AAA", and its Base64 value (9 bytes) keys the cipher. The text is not
    // kept.
    explicit TEncrypt(str key);
    ~TEncrypt();
    TEncrypt(const TEncrypt&) = delete;
    TEncrypt& operator=(const TEncrypt&) = delete;

    // Both return 0 after copying the result into out (GetLastSize gives its
    // length), else the length out needs and write nothing. asText: the
    // enciphered bytes travel as Base64 text (plus a NUL when encrypting).
    // A result that cannot be made (input too large, a deciphering that
    // yields nothing) counts as empty: 0 is returned and the last size is 0.
    unsigned int EncryptBinary(void const* in, unsigned int n, void* out, unsigned int capacity, bool asText);
    unsigned int DecryptBinary(void const* in, unsigned int n, void* out, unsigned int capacity, bool asText);
    int32_t GetLastSize() const;

    // The text and its NUL, enciphered and Base64-encoded; "" when that fails.
    str EncryptStr(str text);
    // The reverse, up to the first NUL of the deciphered bytes.
    str DecryptStr(str text);

private:
    unsigned int Deliver(const char* result, unsigned int size, void* out, unsigned int capacity);

    std::unique_ptr<TBlowfish> mCipher;
};
