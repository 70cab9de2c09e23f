// TMvecFont: reader of an "MVC4" vector-font blob; see the header.
#include "text/TMvecFont.h"

#include <cstring>

namespace {

// Line model: shares of the line height taken by leading above and below.
const float gLSTop = 0.15f;
const float gLSBot = 0.05f;

const uint32_t kHeaderSize = 12;
// Record fields are little-endian: code at 0 (4 bytes), then signed 16-bit min x at 4, max x at 6,
// top y at 8, bottom y at 10 and advance at 12, then the program's offset from the start of the
// blob at 14 (4 bytes).
const uint32_t kRecordSize = 18;

uint32_t Read32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
int16_t Read16(const unsigned char* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }

} // namespace

TMvecFont::TMvecFont(unsigned char* data, uint32_t size) : mData(data) {
    if (!mData) {
        mError = "no font data";
        return;
    }
    // A refused blob leaves the glyph count at 0, so the getters that take an index return their
    // neutral values without touching the records. The bytes stay owned and are freed by the
    // destructor.
    if (!Parse(size)) {
        delete[] mCodes;
        delete[] mScaleY;
        mCodes = nullptr;
        mScaleY = nullptr;
        mGlyphCount = 0;
        mAscent = mDescent = 0;
    }
}

TMvecFont::~TMvecFont() {
    delete[] mData;
    delete[] mCodes;
    delete[] mScaleY;
}

uint32_t TMvecFont::ProgramLength(unsigned char const* program, uint32_t limit) {
    // Bytes per opcode, the opcode itself included. Opcodes 2, 4, 8 step pos from 0 to 2 to 7, and
    // the result is 8.
    static const unsigned char kLength[9] = {0, 1, 2, 2, 5, 5, 9, 4, 1};
    uint32_t pos = 0;
    while (pos < limit) {
        unsigned char op = program[pos];
        if (op == 0 || op > 8)
            return 0;
        if (op == 8)
            return pos + 1;
        // Subtracting from limit cannot wrap, because pos is below limit here.
        if (limit - pos < kLength[op])
            return 0;
        pos += kLength[op];
    }
    return 0;
}

bool TMvecFont::Parse(uint32_t size) {
    if (size < kHeaderSize || std::memcmp(mData, "MVC4", 4) != 0) {
        mError = "not an MVC4 font";
        return false;
    }
    uint32_t n = uint32_t(mData[4] | mData[5] << 8);
    if (uint64_t(kHeaderSize) + uint64_t(kRecordSize) * n > size) {
        mError = "glyph table runs past the end of the font";
        return false;
    }
    uint32_t programsStart = kHeaderSize + kRecordSize * n;
    for (uint32_t i = 0; i < n; ++i) {
        const unsigned char* r = mData + kHeaderSize + kRecordSize * i;
        uint32_t offset = Read32(r + 14);
        // This must come before the program check: it keeps size - offset above zero there.
        if (offset < programsStart || offset >= size) {
            mError = "glyph program offset lies outside the font";
            return false;
        }
        if (!ProgramLength(mData + offset, size - offset)) {
            mError = "glyph program runs past the end of the font or is not sound";
            return false;
        }
        // Strictly rising codes are what the binary search in GetGlyphIndex relies on; a duplicate
        // code is refused too.
        if (i > 0 && Read32(r) <= Read32(r - kRecordSize)) {
            mError = "glyph records are not sorted by code";
            return false;
        }
    }

    mGlyphCount = int(n);
    mCodes = new uint32_t[n ? n : 1];
    mScaleY = new float[n ? n : 1];
    for (uint32_t i = 0; i < n; ++i)
        mCodes[i] = Read32(Record(int(i)));

    // GetGlyphIndex reads mCodes and mGlyphCount, so both are filled before this look-up.
    int w = GetGlyphIndex('W');
    // A font without 'W' keeps ascent 0; the layout guards the division.
    mAscent = w >= 0 ? -Read16(Record(w) + 8) / 128.0f : 0.0f;
    mDescent = 0;
    // Descent is the deepest ASCII glyph, never below 0. The underscore is left out so that it
    // does not deepen each line.
    for (unsigned long c = 0; c < 128; ++c) {
        if (c == '_')
            continue;
        int g = GetGlyphIndex(c);
        if (g >= 0) {
            float maxY = Read16(Record(g) + 10) / 128.0f;
            if (maxY > mDescent)
                mDescent = maxY;
        }
    }
    // GetLeading works from mAscent and mDescent, so both must be final here.
    float up = mAscent + GetLeading(true);
    float down = mDescent + GetLeading(false);
    for (int i = 0; i < mGlyphCount; ++i) {
        const unsigned char* r = Record(i);
        float u = up > 0 ? (-Read16(r + 8) / 128.0f) / up : 0.0f;
        float d = down > 0 ? (Read16(r + 10) / 128.0f) / down : 0.0f;
        // A glyph that overshoots the line above or below is squeezed to fit: with up = 1.0 and a
        // top at 1.25, m is 1.25 and the scale 0.8. Glyphs that fit keep 1.
        float m = u > d ? u : d;
        mScaleY[i] = m > 1.0f ? 1.0f / m : 1.0f;
    }
    return true;
}

const unsigned char* TMvecFont::Record(int index) const {
    return mData + kHeaderSize + kRecordSize * uint32_t(index);
}

int TMvecFont::GetGlyphIndex(unsigned long code) const {
    int low = 0, high = mGlyphCount - 1;
    while (low <= high) {
        int middle = (low + high) / 2;
        if (mCodes[middle] == code)
            return middle;
        if (mCodes[middle] < code)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

unsigned char const* TMvecFont::GetGlyphData(int index) const {
    if (index < 0 || index >= mGlyphCount)
        return nullptr;
    return mData + Read32(Record(index) + 14);
}

float TMvecFont::GetGlyphMinX(int index) const {
    return index < 0 || index >= mGlyphCount ? 0.0f : Read16(Record(index) + 4) / 128.0f;
}

float TMvecFont::GetGlyphMaxX(int index) const {
    return index < 0 || index >= mGlyphCount ? 0.0f : Read16(Record(index) + 6) / 128.0f;
}

float TMvecFont::GetGlyphAdvance(int index) const {
    return index < 0 || index >= mGlyphCount ? 0.0f : Read16(Record(index) + 12) / 128.0f;
}

float TMvecFont::GetGlyphScaleY(int index) const {
    return index < 0 || index >= mGlyphCount ? 1.0f : mScaleY[index];
}

float TMvecFont::GetLeading(bool top) const {
    const float s = gLSTop + gLSBot;
    // Leading is sized so that it makes up the share s of the whole line. Ascent 0.75 and descent
    // 0.25 give lead 0.25, split 0.1875 above and 0.0625 below: 15% and 5% of the total 1.25.
    float lead = (mAscent + mDescent) * s / (1 - s);
    return (top ? gLSTop : gLSBot) * lead / s;
}

float TMvecFont::GetLinePercent() const { return 1 - gLSTop - gLSBot; }
