// TMvecFont: reader of an "MVC4" vector-font blob: glyph look-up, programs and line metrics.
#pragma once
#include <cstdint>

// Glyph programs are byte code for TZvMiniVecDraw; coordinates are font units
// of 1/128, y down. The blob is checked whole on construction: a glyph table,
// record offset or program that runs past the blob's end (or an unknown opcode)
// refuses the blob, and the font is then empty like one with a wrong magic.
class TMvecFont {
public:
    // Takes ownership of data (array new), size bytes long.
    TMvecFont(unsigned char* data, uint32_t size);
    ~TMvecFont();
    TMvecFont(const TMvecFont&) = delete;
    TMvecFont& operator=(const TMvecFont&) = delete;

    int GetGlyphIndex(unsigned long code) const;
    unsigned char const* GetGlyphData(int index) const;
    float GetGlyphMinX(int index) const;
    float GetGlyphMaxX(int index) const;
    float GetGlyphAdvance(int index) const;
    float GetGlyphScaleY(int index) const;
    float GetAscent() const { return mAscent; }
    float GetDescent() const { return mDescent; }
    float GetLeading(bool top) const;
    float GetLinePercent() const;
    bool GetForceBold() const { return mForceBold; }
    float GetBoldScale() const { return mBoldScale; }

    int GetGlyphCount() const { return mGlyphCount; }
    // Why the blob was refused; null for a font that read.
    const char* GetError() const { return mError; }

    // Checks one program from its first byte: known opcodes, ending with 8
    // within limit bytes. Returns its length, or 0 when it is not sound.
    static uint32_t ProgramLength(unsigned char const* program, uint32_t limit);

private:
    const unsigned char* Record(int index) const;
    bool Parse(uint32_t size);

    unsigned char* mData;
    int mGlyphCount = 0;
    uint32_t* mCodes = nullptr;
    float* mScaleY = nullptr;
    float mAscent = 0;
    float mDescent = 0;
    bool mForceBold = false;
    float mBoldScale = 1.0f;
    const char* mError = nullptr;
};
