// TEncrypt: key preparation and the binary and Base64 text front end of the cipher.
#include "crypto/TEncrypt.h"

#include "crypto/Base64.h"
#include "crypto/TBlowfish.h"

#include <climits>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

// Wraps the block cipher with a text key, caller-owned output buffers and optional Base64. A
// caller asks for the size with a null buffer, allocates and calls again; Deliver tells the two
// cases apart, and both calls do the full cipher work. The string methods follow this pattern on
// top of the binary ones. The size of the last delivered result is kept in the cipher object,
// where DecryptStr reads it straight after its second call.
const unsigned int kKeyChars = 12;
const unsigned int kKeyBytes = 9;

// Clears a buffer that held key or plain text before it is freed.
struct TWipedBuffer {
    // Must keep its size: growing would free the old block without clearing it.
    std::vector<char> bytes;
    explicit TWipedBuffer(size_t n) : bytes(n) {}
    ~TWipedBuffer() {
        if (!bytes.empty())
            explicit_bzero(bytes.data(), bytes.size());
    }
    char* data() { return bytes.data(); }
};

} // namespace

TEncrypt::TEncrypt(str key) : mCipher(new TBlowfish) {
    char text[kKeyChars];
    const char* source = key.c_str();
    const unsigned int given = key.length();
    // 'A' has the Base64 value 0, so filling up a short key adds zero bits.
    for (unsigned int i = 0; i < kKeyChars; ++i)
        text[i] = i < given ? source[i] : 'A';
    // Only the first nine characters carry key bits.
    text[9] = text[10] = text[11] = 'A';
    // Nine characters give 54 bits, so the last two of the nine key bytes are zero; they still
    // take part in the cyclic key.
    unsigned char bytes[kKeyBytes + 3];
    Base64Decode(bytes, text, kKeyChars);
    mCipher->Init(bytes, kKeyBytes);
    explicit_bzero(text, sizeof(text));
    explicit_bzero(bytes, sizeof(bytes));
}

// Defined here because TBlowfish is an incomplete type in the header, and unique_ptr cannot delete
// one.
TEncrypt::~TEncrypt() = default;

int32_t TEncrypt::GetLastSize() const {
    return mCipher->GetLastSize();
}

// With too little room nothing is copied and the last size stays as it was.
unsigned int TEncrypt::Deliver(const char* result, unsigned int size, void* out, unsigned int capacity) {
    if (!out || capacity < size)
        return size;
    if (size > 0)
        std::memcpy(out, result, size);
    mCipher->SetLastSize(static_cast<int32_t>(size));
    return 0;
}

unsigned int TEncrypt::EncryptBinary(void const* in, unsigned int n, void* out, unsigned int capacity, bool asText) {
    int length = 0;
    std::unique_ptr<char[]> cipher;
    // A larger n would not fit the int length; cipher then stays null and the call counts as
    // empty.
    if (n <= static_cast<unsigned int>(INT_MAX))
        cipher = mCipher->EncryptString(static_cast<const char*>(in), static_cast<int>(n), &length);
    if (!cipher) {
        mCipher->SetLastSize(0);
        return 0;
    }
    if (!asText)
        return Deliver(cipher.get(), static_cast<unsigned int>(length), out, capacity);
    std::vector<char> text(Base64EncodeGetLength(static_cast<unsigned long>(length)) + 1);
    const unsigned long written = Base64Encode(text.data(), cipher.get(), static_cast<unsigned long>(length));
    text[written] = '\0';
    return Deliver(text.data(), static_cast<unsigned int>(written + 1), out, capacity);
}

unsigned int TEncrypt::DecryptBinary(void const* in, unsigned int n, void* out, unsigned int capacity, bool asText) {
    const char* source = static_cast<const char*>(in);
    unsigned long count = n;
    std::vector<char> decoded;
    if (asText && source) {
        // Text may arrive with its terminator counted in.
        const void* nul = std::memchr(source, '\0', n);
        if (nul)
            count = static_cast<unsigned long>(static_cast<const char*>(nul) - source);
        decoded.resize(Base64DecodeGetLength(count) + 1);
        count = Base64Decode(decoded.data(), source, count);
        source = decoded.data();
    }
    int length = 0;
    std::unique_ptr<char[]> plain;
    if (count <= static_cast<unsigned long>(INT_MAX))
        plain = mCipher->DecryptString(source, static_cast<int>(count), &length);
    if (!plain) {
        mCipher->SetLastSize(0);
        return 0;
    }
    const unsigned int result = Deliver(plain.get(), static_cast<unsigned int>(length), out, capacity);
    // Same rounding as in DecryptString, so the wipe covers the padding as well as the kept bytes.
    // It must follow Deliver, which copies from this buffer.
    const int padded = (static_cast<int>(count) + 7) / 8 * 8;
    explicit_bzero(plain.get(), static_cast<size_t>(padded));
    return result;
}

str TEncrypt::EncryptStr(str text) {
    // With the NUL counted, "abc" is 4 bytes, pads to 8, becomes 12 characters and needs 13 bytes
    // of output.
    const unsigned int n = text.length() + 1;
    const unsigned int needed = EncryptBinary(text.c_str(), n, nullptr, 0, true);
    if (needed == 0)
        return str();
    std::vector<char> out(needed);
    if (EncryptBinary(text.c_str(), n, out.data(), needed, true) != 0)
        return str();
    return str(out.data());
}

str TEncrypt::DecryptStr(str text) {
    const unsigned int n = text.length();
    const unsigned int needed = DecryptBinary(text.c_str(), n, nullptr, 0, true);
    if (needed == 0)
        return str();
    TWipedBuffer out(needed);
    if (DecryptBinary(text.c_str(), n, out.data(), needed, true) != 0)
        return str();
    // The result is built before the destructor of out clears the plain text.
    return str(out.data(), static_cast<unsigned long>(GetLastSize()));
}
