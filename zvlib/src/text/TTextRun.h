// TTextRun: consecutive characters of one laid-out line with one set of attributes.
#pragma once
#include "core/Color.h"
#include "core/str.h"

class TMvecFont;
class TTextState;

struct TTextRun {
    // A run starting at byte start with the attributes in force; a non-null
    // override font draws it instead of the face's font.
    TTextRun(TTextState* state, int start, TMvecFont* overrideFont);

    TMvecFont* mFont = nullptr;
    float mScale = 0;
    int mSize = 0;
    int mBaseline = 0;
    TMvecFont* mFaceFont = nullptr;
    TColor mColor;
    bool mBold = false;
    bool mItalic = false;
    bool mUnderline = false;
    bool mCursor = false;
    int mStart = 0;
    int mEnd = -2;
    int mLeft = 0;
    int mRight = 0;
    str mLink;
    TColor mLinkColor;
    float mOutlineSize = 0;
    TColor mOutlineColor;
    int mTab = 0;
};
