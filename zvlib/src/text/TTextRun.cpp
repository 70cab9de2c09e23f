// TTextRun: a run's attributes and glyph scale from the text state; see the header.
#include "text/TTextRun.h"

#include "text/TFontData.h"
#include "text/TMvecFont.h"
#include "text/TTextState.h"

#include <cstring>

TTextRun::TTextRun(TTextState* state, int start, TMvecFont* overrideFont) {
    const TTextFontState& f = state->Font();
    mFont = TFontData::Get()->GetMvec(f.mFace);
    if (overrideFont) {
        mFaceFont = mFont;
        mFont = overrideFont;
    }
    // The cache never hands out a font without line height.
    float height = mFont->GetAscent() + mFont->GetDescent();
    mScale = height > 0 ? mFont->GetLinePercent() * float(f.mSize) * 4 / height : 0.0f;
    if (std::strstr(f.mFace.c_str(), "lithos"))
        mScale *= 0.7f;
    mSize = f.mSize;
    mBaseline = int(mScale * (mFont->GetAscent() + mFont->GetLeading(true)));
    mColor = f.mColor;
    mBold = state->mBold;
    mItalic = state->mItalic;
    mUnderline = state->mUnderline;
    mStart = start;
    mEnd = -2;
    mLink = state->mLink;
    mLinkColor = state->mLinkColor;
    mOutlineSize = state->mOutlineSize;
    mOutlineColor = state->mOutlineColor;
}
