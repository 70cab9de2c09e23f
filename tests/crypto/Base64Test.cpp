// Base64: the RFC 4648 vectors, every byte value, and input outside the alphabet.
#include "crypto/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The encoded length is exact, so the buffer must be filled completely; a '?' left in the result
// would reveal a gap.
std::string Encode(const std::string& bytes) {
    std::string out(Base64EncodeGetLength(bytes.size()), '?');
    unsigned long n = Base64Encode(&out[0], bytes.data(), bytes.size());
    EXPECT_EQ(n, out.size());
    return out;
}

// The decoded length is only an upper limit, because padding is not known from the text's size.
// The buffer is therefore cut to the count that Base64Decode returns.
std::string Decode(const std::string& text) {
    std::string out(Base64DecodeGetLength(text.size()), '?');
    unsigned long n = Base64Decode(&out[0], text.data(), text.size());
    EXPECT_LE(n, out.size());
    out.resize(n);
    return out;
}

std::string AllBytes() {
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    return bytes;
}

// 256 bytes are 85 groups of three and one byte left over, so the text has 86 * 4 = 344 characters
// and ends in two padding signs.
const char kAllBytesEncoded[] =
    "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0+P0BBQkNERUZH"
    "SElKS0xNTk9QUVJTVFVWV1hZWltcXV5fYGFiY2RlZmdoaWprbG1ub3BxcnN0dXZ3eHl6e3x9fn+AgYKDhIWGh4iJiouMjY6P"
    "kJGSk5SVlpeYmZqbnJ2en6ChoqOkpaanqKmqq6ytrq+wsbKztLW2t7i5uru8vb6/wMHCw8TFxsfIycrLzM3Oz9DR0tPU1dbX"
    "2Nna29zd3t/g4eLj5OXm5+jp6uvs7e7v8PHy8/T19vf4+fr7/P3+/w==";

} // namespace

TEST(Base64, Rfc4648VectorsEncodeAndDecode) {
    const struct {
        const char* plain;
        const char* encoded;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"abc", "YWJj"},
        {"ab", "YWI="},
        {"a", "YQ=="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(Encode(c.plain), c.encoded);
        EXPECT_EQ(Decode(c.encoded), c.plain);
    }
}

TEST(Base64, LengthsRoundUpToWholeGroups) {
    // Encoding needs 4 characters for each started group of 3 bytes, decoding 3 bytes for each
    // started group of 4 characters: 5 gives 8 and 6.
    const struct {
        unsigned long n, encoded, decoded;
    } cases[] = {{0, 0, 0}, {1, 4, 3}, {2, 4, 3}, {3, 4, 3}, {4, 8, 3}, {5, 8, 6}, {8, 12, 6}, {9, 12, 9}};
    for (const auto& c : cases) {
        EXPECT_EQ(Base64EncodeGetLength(c.n), c.encoded) << c.n;
        EXPECT_EQ(Base64DecodeGetLength(c.n), c.decoded) << c.n;
    }
}

TEST(Base64, EveryByteValueRoundTrips) {
    EXPECT_EQ(Encode(AllBytes()), kAllBytesEncoded);
    EXPECT_EQ(Decode(kAllBytesEncoded), AllBytes());
    // Every alignment of the last group.
    for (int n = 0; n <= 256; ++n) {
        // Takes the last n bytes, so n runs through all remainders of division by 3. For n = 0,
        // substr starts at the very end, which is allowed and gives an empty string.
        std::string part = AllBytes().substr(256 - n);
        ASSERT_EQ(Decode(Encode(part)), part) << n;
    }
}

TEST(Base64, ShortInputCountsAsPadded) {
    EXPECT_EQ(Decode("YQ"), "a");
    EXPECT_EQ(Decode("YWI"), "ab");
    // Three bytes are needed although one counts, since the decoder writes whole groups.
    unsigned char out[3];
    EXPECT_EQ(Base64Decode(out, "YQ", 2), 1u);
    EXPECT_EQ(Base64Decode(out, "", 0), 0u);
}

TEST(Base64, WritesWholeGroupsAndCountsOnlyMeaningfulBytes) {
    // The 9s mark untouched bytes: the group's two unused bytes become 0, and the write stops
    // before out[3]. Callers must size buffers by Base64DecodeGetLength, not by the count
    // returned.
    unsigned char out[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(Base64Decode(out, "YQ==", 4), 1u);
    EXPECT_EQ(out[0], 'a');
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 9);
}

TEST(Base64, BytesOutsideTheAlphabetDecodeAsZeroBits) {
    // Every byte value, including those above 127, as decoder input.
    std::string input = AllBytes();
    std::string decoded = Decode(input);
    // 256 characters are 64 groups of 3 bytes. Nothing is taken off, because the input does not
    // end in '='; the one in its middle counts as zero bits like other foreign bytes.
    EXPECT_EQ(decoded.size(), 192u);
    std::string cleaned = input;
    for (char& c : cleaned) {
        const unsigned char u = static_cast<unsigned char>(c);
        const bool inAlphabet = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                                u == '+' || u == '/';
        // 'A' is the alphabet's sign for six zero bits, so the cleaned text must decode to the
        // same bytes.
        if (!inAlphabet)
            c = 'A';
    }
    EXPECT_EQ(decoded, Decode(cleaned));
    std::string high(8, '\xFF');
    EXPECT_EQ(Decode(high), std::string(6, '\0'));
}
