// TTextState: the rich-text tag parser's state: font and alignment stacks, styles, link and outline.
#pragma once
#include "core/Color.h"
#include "core/str.h"

// One entry of the font stack.
struct TTextFontState {
    str mFace = "__DEFAULT";
    int mSize = 16;
    TColor mColor;
};

// Tags change the state only during layout. The stacks hold 32 entries: a push
// beyond them is counted but not stored, so closing tags still balance, and the
// entry in force at such depths is the deepest stored one.
class TTextState {
public:
    static constexpr int kStackSize = 32;
    // A tag longer than this is cut; the rest is laid out as text.
    static constexpr int kTagSize = 128;
    static constexpr int kMaxFontSize = 256;
    static constexpr int kMaxOutlineSize = 32;

    void Reset(const str& face, int size, const TColor& colour);

    // Reads one tag at text (a NUL-terminated string); false when there is
    // none there. See the layout for the out-values.
    bool ParseTag(char const* text, int* consumed, bool* lineBreak, int* pad, bool* cursor, bool* alignChanged,
                  int* tab);
    // Copies an attribute's value (at most size - 1 bytes and a NUL) out of a
    // copied tag; false when it has none.
    static bool GetAttribute(char const* tag, char const* name, char* value, size_t size);

    void PushJustify(int value);
    void PopJustify();
    int GetJustify() const { return mJustify[Clamp(mJustifyDepth)]; }
    const TTextFontState& Font() const { return mFonts[Clamp(mFontDepth)]; }

    TTextFontState mFonts[kStackSize];
    int mFontDepth = 0;
    bool mBold = false;
    bool mItalic = false;
    bool mUnderline = false;
    int mJustify[kStackSize] = {-1};
    int mJustifyDepth = 0;
    str mLink;
    TColor mLinkColor;
    float mOutlineSize = 0;
    TColor mOutlineColor;

private:
    static int Clamp(int depth) { return depth < 0 ? 0 : depth >= kStackSize ? kStackSize - 1 : depth; }
    void PushFont();
    void PopFont();
};
