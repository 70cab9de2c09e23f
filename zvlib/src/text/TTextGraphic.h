// TTextGraphic: a marked-up text laid out into lines and runs in a box, drawn with vector fonts.
#pragma once
#include "core/Color.h"
#include "core/Math.h"
#include "core/str.h"
#include "text/TTextLine.h"

#include <boost/shared_ptr.hpp>

#include <vector>

class TTexture;
class TTextState;
class TZvMiniVecDraw;

// Layout runs when the text, the rotation or creation demands it; Draw, Pick
// and GetTextBounds only read the lines. Main thread only.
class TTextGraphic {
public:
    enum {
        kHAlignCenter = 1,
        kHAlignRight = 2,
        kVAlignCenter = 4,
        kVAlignBottom = 8,
    };

    static TTextGraphic* Create(str text, unsigned int width, unsigned int height, unsigned int flags,
                                char const* face, unsigned int size, TColor const& colour);
    // Deletes the graphic; a null graphic is allowed.
    void Destroy();

    void SetText(str text);
    void SetRotation(float degrees, unsigned int x, unsigned int y);
    void RenderText();
    // Draws the visible lines into rect (in the current viewport's
    // coordinates, or the target texture's pixels).
    void Draw(TRect const& rect, float scale, int lineSpacing, float alpha, boost::shared_ptr<TTexture> target);
    // The same drawing with a given rasteriser.
    void Draw(TZvMiniVecDraw* vd, TRect const& rect, float scale, int lineSpacing, float alpha,
              boost::shared_ptr<TTexture> target);
    // The same drawing with a given rasteriser into memory pixels (B, G, R, A).
    void DrawToPixels(TZvMiniVecDraw* vd, TRect const& rect, float scale, int lineSpacing, float alpha,
                      unsigned char* pixels, int width, int height, int pitch);
    str Pick(TPoint const& point, int lineSpacing) const;
    bool Rollover(TPoint const* point, int lineSpacing);
    void GetTextBounds(TRect* r) const;
    int GetLineCount() const { return int(mLines.size()); }
    float GetMaxScroll(float scale, int lineSpacing) const;

    const std::vector<boost::shared_ptr<TTextLine>>& GetLines() const { return mLines; }
    const str& GetText() const { return mText; }

    str mText;
    TTextState* mState;
    TRect mBounds;
    unsigned int mWidth = 0;
    unsigned int mHeight = 0;
    float mCos = 1.0f;
    float mSin = 0.0f;
    int mRotationOrigin[2] = {0, 0};
    bool mNoBlend = false;
    std::vector<boost::shared_ptr<TTextLine>> mLines;
    str mFace;
    unsigned int mSize = 16;
    TColor mColor;
    float mScroll = 0;
    float mVerticalOffset = 0;
    str mRolloverLink;
    unsigned int mFlags = 0;

private:
    TTextGraphic();
    ~TTextGraphic();
    TTextGraphic(const TTextGraphic&) = delete;
    TTextGraphic& operator=(const TTextGraphic&) = delete;

    struct TTarget;
    void DrawWith(TZvMiniVecDraw* vd, TRect const& rect, float scale, int lineSpacing, float alpha,
                  const TTarget& target);
};

// Rich text from outside (player names, downloaded titles, server messages)
// goes through this before it joins mark-up: "<" and "\" are escaped, so it
// shows as plain text and opens no tag.
str ZvEscapeRichText(const str& text);

// One axis-parallel filled box through the rasteriser, uncached.
void DrawBox(TZvMiniVecDraw* vd, int x1, int y1, int x2, int y2, int x, int y);
