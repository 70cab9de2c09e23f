// TEncrypt and the padded byte form: round trips, padding, key preparation, buffers.
#include "crypto/Base64.h"
#include "crypto/TBlowfish.h"
#include "crypto/TEncrypt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Test keys only; the game's key comes from its settings.
const char* const kKeys[] = {"TestKeyOne12", "q9Zx/+Lm", "0123456789abcdefXYZ", ""};
// These lengths lie around the 8-byte block of the cipher, along with an empty input and one of
// many blocks.
const unsigned int kLengths[] = {0, 1, 7, 8, 9, 4096};

// The bytes are repeatable for a given n and seed. They are taken from bit 16 upwards because the
// lowest bits of such a generator repeat after a few steps; unsigned overflow is well defined
// here.
std::vector<unsigned char> Pattern(unsigned int n, unsigned int seed) {
    std::vector<unsigned char> bytes(n);
    uint32_t x = seed * 2654435761u + 1;
    for (auto& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<unsigned char>(x >> 16);
    }
    return bytes;
}

std::vector<unsigned char> Encrypt(TEncrypt& e, const std::vector<unsigned char>& in, bool asText) {
    // The first call, without a buffer, only asks for the size. The second must return 0 for
    // success, and GetLastSize then tells how much was written.
    unsigned int needed = e.EncryptBinary(in.data(), in.size(), nullptr, 0, asText);
    std::vector<unsigned char> out(needed);
    EXPECT_EQ(e.EncryptBinary(in.data(), in.size(), out.data(), needed, asText), 0u);
    EXPECT_EQ(static_cast<unsigned int>(e.GetLastSize()), needed);
    return out;
}

std::vector<unsigned char> Decrypt(TEncrypt& e, const std::vector<unsigned char>& in, bool asText) {
    // The size asked for here may be larger than the plain data, as padding is known only after
    // deciphering; the result is cut to GetLastSize below.
    unsigned int needed = e.DecryptBinary(in.data(), in.size(), nullptr, 0, asText);
    std::vector<unsigned char> out(needed);
    if (needed == 0)
        return out;
    EXPECT_EQ(e.DecryptBinary(in.data(), in.size(), out.data(), needed, asText), 0u);
    out.resize(e.GetLastSize());
    return out;
}

// The plain bytes behind an enciphered block sequence, padding included.
std::vector<unsigned char> RawDecipher(str key, std::vector<unsigned char> blocks) {
    // Same preparation as TEncrypt: 12 characters, the last three "AAA".
    std::string text = std::string(key.c_str()) + "AAAAAAAAAAAA";
    // "TestKeyOne12" becomes "TestKeyOnAAA": characters 10 to 12 are replaced whatever the key
    // holds there.
    text = text.substr(0, 9) + "AAA";
    unsigned char bytes[9];
    // Twelve Base64 characters decode to exactly the nine bytes used as the cipher key.
    Base64Decode(bytes, text.data(), 12);
    TBlowfish fish;
    fish.Init(bytes, 9);
    // This deciphers in place and drops nothing, so tests can look at the padding that TEncrypt
    // would remove. The blocks were passed by value, so the caller's data stays enciphered.
    fish.DecryptBlocks(blocks.data(), blocks.size());
    return blocks;
}

} // namespace

TEST(Encrypt, BinaryRoundTripsForEveryKeyAndLength) {
    for (const char* key : kKeys) {
        TEncrypt e{str(key)};
        for (unsigned int n : kLengths) {
            for (bool asText : {false, true}) {
                SCOPED_TRACE(testing::Message() << "key " << key << " n " << n << " text " << asText);
                std::vector<unsigned char> plain = Pattern(n, n + 3);
                std::vector<unsigned char> cipher = Encrypt(e, plain, asText);
                EXPECT_EQ(Decrypt(e, cipher, asText), plain);
            }
        }
    }
}

TEST(Encrypt, PaddingCompletesToTheNextWholeBlock) {
    // Padding is never left out: between 1 and 8 bytes are added, so 8 bytes grow to 16 and 4,096
    // to 4,104. Otherwise the last byte of a full block could not be told from a padding count.
    const struct {
        unsigned int n, enciphered;
    } cases[] = {{0, 8}, {1, 8}, {7, 8}, {8, 16}, {9, 16}, {4096, 4104}};
    for (const char* key : kKeys) {
        TEncrypt e{str(key)};
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "key " << key << " n " << c.n);
            std::vector<unsigned char> plain = Pattern(c.n, 1);
            std::vector<unsigned char> cipher = Encrypt(e, plain, false);
            ASSERT_EQ(cipher.size(), c.enciphered);
            std::vector<unsigned char> raw = RawDecipher(str(key), cipher);
            // Each added byte holds the number of added bytes: for n = 1 that is seven bytes of 7.
            const unsigned char pad = static_cast<unsigned char>(c.enciphered - c.n);
            EXPECT_TRUE(std::equal(plain.begin(), plain.end(), raw.begin()));
            for (unsigned int i = c.n; i < raw.size(); ++i)
                EXPECT_EQ(raw[i], pad) << i;
        }
    }
}

TEST(Encrypt, TextFormIsBase64OfTheTextAndItsNul) {
    TEncrypt e{str("TestKeyOne12")};
    str empty = e.EncryptStr(str(""));
    // The empty text still has its NUL: 1 byte is padded to 8, and 8 bytes make 12 characters.
    EXPECT_EQ(empty.length(), 12u);
    str hello = e.EncryptStr(str("hello"));
    EXPECT_EQ(hello.length(), 12u);
    std::vector<unsigned char> raw(9);
    // Twelve characters may decode to 9 bytes, hence the buffer size, but the single padding sign
    // leaves 8, which resize keeps.
    raw.resize(Base64Decode(raw.data(), hello.c_str(), hello.length()));
    ASSERT_EQ(raw.size(), 8u);
    raw = RawDecipher(str("TestKeyOne12"), raw);
    // "hello" and its NUL are 6 bytes, so two padding bytes of value 2 follow. The explicit count
    // is needed to get past the NUL.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(raw.data()), 8), std::string("hello\0\2\2", 8));
    str seven = e.EncryptStr(str("1234567"));
    EXPECT_EQ(seven.length(), 24u); // 8 bytes with the NUL: two blocks
}

TEST(Encrypt, TextRoundTripsForTextsWithoutNul) {
    std::string high;
    // Starts at 1 because a str ends at the first NUL and could not carry the value 0.
    for (int i = 1; i < 256; ++i)
        high += static_cast<char>(i);
    const std::string texts[] = {"", "a", "seven!!", "exactly8", "nine char", std::string(4096, 'x'), high};
    for (const char* key : kKeys) {
        TEncrypt e{str(key)};
        for (const std::string& t : texts) {
            str enc = e.EncryptStr(str(t.c_str()));
            EXPECT_EQ(std::string(e.DecryptStr(enc).c_str()), t) << "key " << key << " length " << t.size();
        }
    }
}

TEST(Encrypt, KeyTextIsCompletedCutAndEndsInAAA) {
    // Short keys are filled up with 'A', long ones are cut to 12 characters, and then the last
    // three become "AAA". So "abcdefghijklmno" and "abcdefghijkl" both end up as "abcdefghiAAA".
    const struct {
        const char* a;
        const char* b;
    } same[] = {
        {"abcde", "abcdeAAAAAAA"},
        {"abcdefghijklmno", "abcdefghijkl"},
        {"abcdefghiXYZ", "abcdefghiAAA"},
        {"", "AAAAAAAAAAAA"},
    };
    for (const auto& c : same) {
        TEncrypt a{str(c.a)};
        TEncrypt b{str(c.b)};
        EXPECT_EQ(std::string(a.EncryptStr(str("payload")).c_str()), b.EncryptStr(str("payload")).c_str())
            << c.a << " / " << c.b;
    }
    TEncrypt one{str("abcdefghiAAA")};
    // Only the ninth character differs, the last one that the replacement of the ending leaves
    // alone, so it must still change the result.
    TEncrypt other{str("abcdefghzAAA")};
    EXPECT_NE(std::string(one.EncryptStr(str("payload")).c_str()), other.EncryptStr(str("payload")).c_str());
}

TEST(Encrypt, WrongKeyDoesNotGiveThePlaintextBack) {
    TEncrypt right{str("TestKeyOne12")};
    TEncrypt wrong{str("OtherKey9876")};
    const std::string secret = "the player's progress";
    str enc = right.EncryptStr(str(secret.c_str()));
    // Only the text itself is ruled out: what a wrong key yields depends on the bytes it happens
    // to produce, so no particular result is expected.
    EXPECT_NE(std::string(wrong.DecryptStr(enc).c_str()), secret);
}

TEST(Encrypt, SmallBufferGetsTheNeededLengthAndStaysUntouched) {
    TEncrypt e{str("TestKeyOne12")};
    const char text[] = "abc";
    for (bool asText : {false, true}) {
        const unsigned int needed = e.EncryptBinary(text, 4, nullptr, 0, asText);
        // "abc" with its NUL is 4 bytes, padded to 8; as text these are 12 characters and a
        // terminator, 13 in all.
        EXPECT_EQ(needed, asText ? 13u : 8u);
        // The buffer is one byte too short and filled with a marker, which shows whether anything
        // is written before the size is checked.
        std::vector<unsigned char> small(needed - 1, 0x5A);
        EXPECT_EQ(e.EncryptBinary(text, 4, small.data(), small.size(), asText), needed);
        for (unsigned char b : small)
            EXPECT_EQ(b, 0x5A);
        std::vector<unsigned char> enough(needed + 4, 0x5A);
        EXPECT_EQ(e.EncryptBinary(text, 4, enough.data(), enough.size(), asText), 0u);
        // GetLastSize gives the bytes produced, not the size of the buffer, which is four larger
        // here.
        EXPECT_EQ(static_cast<unsigned int>(e.GetLastSize()), needed);
        if (asText) {
            EXPECT_EQ(enough[needed - 1], 0); // the terminating NUL counts
        }
    }
}

TEST(Encrypt, TextInputMayCountItsTerminator) {
    TEncrypt e{str("TestKeyOne12")};
    str enc = e.EncryptStr(str("counted"));
    // The extra byte is the terminator of the Base64 text. It must not be decoded as another
    // character, or a further group would appear.
    std::vector<unsigned char> with(enc.c_str(), enc.c_str() + enc.length() + 1);
    std::vector<unsigned char> plain = Decrypt(e, with, true);
    EXPECT_EQ(std::string(plain.begin(), plain.end()), std::string("counted", 8));
}

TEST(Blowfish, DecipheringDropsWhatTheLastByteSays) {
    std::vector<unsigned char> key = Pattern(9, 7);
    TBlowfish fish;
    fish.Init(key.data(), 9);
    // The last byte tells how many bytes to drop: 1 leaves 7 and 8 leaves none, while 0 drops
    // nothing. Values above the block size give no result, also those that would be negative as a
    // signed char.
    const struct {
        unsigned char last;
        int kept; // -1: no result
    } cases[] = {{1, 7}, {8, 0}, {0, 8}, {9, -1}, {0x80, -1}, {0xFF, -1}};
    for (const auto& c : cases) {
        unsigned char block[8] = {1, 2, 3, 4, 5, 6, 7, c.last};
        // Enciphering the block directly adds no padding, so the chosen last byte is exactly what
        // DecryptString sees.
        fish.EncryptBlocks(block, 8);
        // The odd start value shows that the length is written on failure too, where it must
        // become 0.
        int length = -5;
        auto plain = fish.DecryptString(reinterpret_cast<char*>(block), 8, &length);
        if (c.kept < 0) {
            EXPECT_FALSE(plain) << int(c.last);
            EXPECT_EQ(length, 0);
        } else {
            ASSERT_TRUE(plain) << int(c.last);
            EXPECT_EQ(length, c.kept);
        }
    }
}

TEST(Blowfish, PartialLastBlockIsCompletedWithZeros) {
    std::vector<unsigned char> key = Pattern(9, 8);
    TBlowfish fish;
    fish.Init(key.data(), 9);
    int length = 0;
    auto whole = fish.EncryptString("0123456789", 10, &length);
    ASSERT_EQ(length, 16);
    // Twelve bytes are one whole block and half of the second. Filling up to 16 with zeros builds
    // by hand what DecryptString should do itself when told there are 12.
    std::vector<char> cut(whole.get(), whole.get() + 12);
    cut.resize(16, 0);
    int a = 0, b = 0;
    auto fromCut = fish.DecryptString(cut.data(), 12, &a);
    auto fromPadded = fish.DecryptString(cut.data(), 16, &b);
    EXPECT_EQ(a, b);
    // The altered second block deciphers to unpredictable bytes, so its last byte may not be a
    // valid count and both results may be missing. The equal lengths above hold either way.
    if (fromCut && fromPadded) {
        EXPECT_EQ(std::string(fromCut.get(), a), std::string(fromPadded.get(), b));
    }
    // A null input, a length of zero and a negative length all give no result.
    EXPECT_FALSE(fish.DecryptString(nullptr, 8, &a));
    EXPECT_FALSE(fish.DecryptString(cut.data(), 0, &a));
    EXPECT_FALSE(fish.EncryptString("x", -1, &a));
}
