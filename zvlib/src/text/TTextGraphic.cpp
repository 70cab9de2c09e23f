// TTextGraphic: rich-text layout, drawing and link picking; see the header.
#include "text/TTextGraphic.h"

#include "platform/TPlatform.h"
#include "text/TFontData.h"
#include "text/TMvecFont.h"
#include "text/TTextState.h"
#include "text/TZvMiniVecDraw.h"

#include <cmath>
#include <cstring>

namespace {

// Adds 0.5 (subtracts it when negative) and truncates.
int Round(float v) { return int(v < 0 ? v - 0.5f : v + 0.5f); }

// One UTF-8 sequence at pos of 1 to 4 bytes by its lead byte, cut at the end of
// the text; continuation bytes are taken as they come. *last = its last byte.
uint32_t Decode(const char* t, int pos, int len, int* last) {
    unsigned char lead = (unsigned char)t[pos];
    int n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // Keeps the read inside the text and *last below len, so callers that go on from *last + 1
    // stop at the end.
    if (pos + n > len)
        n = len - pos;
    // The lead byte gives its low bits, each later byte six more: 0xC3 0xA9 becomes 3 << 6 | 0x29
    // = 0xE9.
    uint32_t c = n == 4 ? lead & 0x07 : n == 3 ? lead & 0x0F : n == 2 ? lead & 0x1F : lead;
    for (int i = 1; i < n; ++i)
        c = (c << 6) | ((unsigned char)t[pos + i] & 0x3F);
    *last = pos + n - 1;
    return c;
}

// A character as shown: a backslash shows the character after it as text.
uint32_t DecodeShown(const char* t, int pos, int len, int* last) {
    uint32_t c = Decode(t, pos, len, last);
    // *last moves to the end of the escaped character, so the pair counts as one. A backslash that
    // ends the text shows as itself.
    if (c == '\\' && *last + 1 < len)
        c = Decode(t, *last + 1, len, last);
    return c;
}

} // namespace

// Where DrawWith draws: pixels if set, otherwise the texture. With neither, the viewport's scale
// applies.
struct TTextGraphic::TTarget {
    boost::shared_ptr<TTexture> texture;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
};

str ZvEscapeRichText(const str& text) {
    str out;
    const char* s = text.c_str();
    int n = text.length();
    int from = 0;
    for (int i = 0; i < n; ++i) {
        if (s[i] == '<' || s[i] == '\\') {
            // Copies the stretch before the special character, then a backslash; from = i leaves
            // the character itself to open the next stretch. "a<b" comes out as "a\<b".
            out.append(s + from, (unsigned long)(i - from));
            out.append("\\", 1);
            from = i;
        }
    }
    out.append(s + from, (unsigned long)(n - from));
    return out;
}

TTextGraphic::TTextGraphic() : mState(new TTextState) {}

TTextGraphic::~TTextGraphic() { delete mState; }

TTextGraphic* TTextGraphic::Create(str text, unsigned int width, unsigned int height, unsigned int flags,
                                   char const* face, unsigned int size, TColor const& colour) {
    TTextGraphic* g = new TTextGraphic;
    g->mWidth = width;
    g->mHeight = height;
    g->mFlags = flags;
    g->mFace = face && *face ? str(face) : str("__DEFAULT");
    g->mSize = size;
    g->mColor = colour;
    if (text.length()) {
        g->mText = text;
        // Comes after the fields above are set, since layout reads them. With empty text no layout
        // runs and the graphic has no lines.
        g->RenderText();
    }
    return g;
}

// The destructor is private, so graphics are made on the heap by Create and released here.
void TTextGraphic::Destroy() { delete this; }

void TTextGraphic::SetText(str text) {
    // The same text keeps its lines and saves a layout. Scroll position and rollover link are left
    // alone either way.
    if (text == mText)
        return;
    mText = text;
    RenderText();
}

void TTextGraphic::SetRotation(float degrees, unsigned int x, unsigned int y) {
    float radians = degrees * 3.14159265358979f / 180.0f;
    mCos = std::cos(radians);
    mSin = std::sin(radians);
    // Snaps a rotation of about zero or a full turn to exact values, so that the test mSin != 0 in
    // DrawWith skips the rotation for upright text.
    if (std::fabs(mCos - 1) < 0.0001f && std::fabs(mSin) < 0.0001f) {
        mCos = 1;
        mSin = 0;
    }
    mRotationOrigin[0] = int(x);
    mRotationOrigin[1] = int(y);
    RenderText();
}

// Lays the text out greedily in one pass. Each turn of the outer loop makes one line; each turn of
// the middle loop makes one run, a stretch with one state and one font; the inner loop reads
// characters and tags until the run closes. The pen counts quarter pixels, while mLeft, mRight and
// the line positions are in pixels.
void TTextGraphic::RenderText() {
    mBounds = TRect();
    mLines.clear();
    TTextState& state = *mState;
    // The size is compared as unsigned before the cast, so a huge value is capped instead of
    // turning negative.
    const int baseSize = mSize > unsigned(TTextState::kMaxFontSize) ? TTextState::kMaxFontSize : int(mSize);
    state.Reset(mFace, baseSize, mColor);
    TFontData* fonts = TFontData::Get();
    TMvecFont* fallback = fonts->GetMvec(str("fonts/default.mvec"));

    const char* t = mText.c_str();
    const int len = mText.length();
    // alignOverride stays -1, meaning that mFlags decide, until a tag changes the alignment.
    int pos = 0, total = 0, alignOverride = -1;
    bool useFallback = false;

    while (pos < len) {
        boost::shared_ptr<TTextLine> line(new TTextLine);
        const int lineStart = pos;
        bool alignChanged = false, lineBreak = false;
        int pad = 0, breakPos = pos;
        float penAtBreak = 0;
        bool italicShown = false, firstGlyph = true;
        float pen = 0, overhang = 0, bearing = 0, firstOutline = 0, lastOutline = 0;
        int charsOnLine = 0;
        // Where the line's last space was: its run, and the state to go on
        // from, so that tags after the space are not applied twice.
        int breakRun = -1;
        TTextState breakState;
        bool breakFallback = false;

        for (;;) {
            TTextRun run(&state, pos, useFallback ? fallback : nullptr);
            run.mLeft = Round(pen) / 4;
            if (run.mItalic != italicShown) {
                // Entering or leaving italics shifts the pen by a third of the descent or ascent.
                // DrawWith makes the same shift, so change both together or drawn text drifts from
                // its measured width.
                pen += run.mScale / 3 * (italicShown ? run.mFont->GetAscent() : run.mFont->GetDescent());
                italicShown = run.mItalic;
            }
            int count = 0;
            bool dropRun = false;
            // An mEnd of -2 marks the run as open. -1 would not do: an empty run at the start of
            // the text ends at pos - 1 = -1.
            while (run.mEnd == -2 && pos < len) {
                int consumed = 0;
                bool cursor = false;
                // An escaped "<" does not get here, since pos is then on its backslash. A "<" that
                // ParseTag turns down falls through and is laid out as text.
                if (t[pos] == '<' &&
                    state.ParseTag(t + pos, &consumed, &lineBreak, &pad, &cursor, &alignChanged, &run.mTab)) {
                    if (cursor || lineBreak)
                        ++count;
                    // mEnd is inclusive, so the run stops just before the tag and the next run
                    // begins after it with the changed state.
                    run.mEnd = pos - 1;
                    run.mCursor = cursor;
                    pos += consumed;
                    // A line has a single alignment, so a change ends it; the new alignment counts
                    // from the next line.
                    if (alignChanged)
                        lineBreak = true;
                    if (run.mTab != 0)
                        pen = float(run.mTab);
                    break;
                }
                // A newline counts as well, so a blank line still takes its height from the run
                // that held it.
                ++count;
                int last = pos;
                uint32_t c = DecodeShown(t, pos, len, &last);
                // Notes the place to wrap before the pen moves over the space, so penAtBreak is
                // the width without it. breakRun is the index this run will have once it is
                // pushed.
                if (c == ' ') {
                    breakPos = last;
                    penAtBreak = pen;
                    breakRun = int(line->mRuns.size());
                    breakState = state;
                    breakFallback = useFallback;
                }
                // Ends a fallback run at the first character the face has itself. pos is not
                // moved.
                if (run.mFaceFont && run.mFaceFont->GetGlyphIndex(c) >= 0) {
                    run.mEnd = pos - 1;
                    useFallback = false;
                    break; // c is read again by the next run
                }
                int g = run.mFont->GetGlyphIndex(c);
                // Only a glyph the fallback really has causes a switch. A character missing from
                // both fonts stays in the run and adds no width.
                if (g < 0 && fallback != run.mFont && fallback->GetGlyphIndex(c) >= 0) {
                    run.mEnd = pos - 1;
                    useFallback = true;
                    break;
                }
                // Kept so that a character that does not fit can be taken back below.
                const float penBefore = pen, overhangBefore = overhang;
                if (g >= 0) {
                    float start = pen + overhang;
                    float maxX = run.mFont->GetGlyphMaxX(g), advance = run.mFont->GetGlyphAdvance(g);
                    // A glyph may reach past its advance. The pen then stands at its outer edge,
                    // for the fit test, and the negative overhang pulls the next glyph back: with
                    // scale 1, maxX 10 and advance 8, the pen moves 10, overhang is -2 and the
                    // next glyph starts at 8.
                    if (maxX > advance) {
                        pen = start + maxX * run.mScale;
                        overhang = (advance - maxX) * run.mScale;
                    } else {
                        pen = start + advance * run.mScale;
                        overhang = 0;
                    }
                    if (firstGlyph) {
                        // Moves the line so that the first glyph's left edge lies one pixel (4
                        // quarters) in: scale 1 and min x 2 give a bearing of 2. It goes into the
                        // pen here and into mOffset when the line is placed.
                        bearing = 4 - run.mScale * run.mFont->GetGlyphMinX(g);
                        pen += bearing;
                        firstOutline = run.mOutlineSize;
                        firstGlyph = false;
                    }
                    lastOutline = run.mOutlineSize;
                }
                if (c == '\n') {
                    run.mEnd = last - 1;
                    lineBreak = true;
                } else if (Round((firstOutline + 1 + lastOutline) * 4 + pen) > int(4 * mWidth)) {
                    // The line is too wide, counting both outlines and one spare pixel. At width
                    // 100 with outlines of 1, that takes 12 of 400 quarter pixels, so the pen may
                    // reach 388.
                    lineBreak = true;
                    // penAtBreak is 0 for a space that opens the line; wrapping there would leave
                    // an empty line, so it does not count.
                    if (penAtBreak != 0 && breakRun >= 0) {
                        // End the line before its last space; what followed it is
                        // laid out again on the next line, from the state there.
                        pen = penAtBreak;
                        if (breakRun < int(line->mRuns.size())) {
                            line->mRuns.erase(line->mRuns.begin() + breakRun + 1, line->mRuns.end());
                            line->mRuns.back().mEnd = breakPos - 1;
                            line->mRuns.back().mRight = Round(penAtBreak) / 4;
                            dropRun = true;
                        } else {
                            // The space lies in the run still open, so cutting that run is enough.
                            // If "abc def" overflows at "e", the run ends at index 2, pos becomes
                            // 4 and the next line starts with "d"; the space belongs to neither
                            // line.
                            run.mEnd = breakPos - 1;
                        }
                        state = breakState;
                        useFallback = breakFallback;
                        last = breakPos;
                    } else if ((c == ' ' && breakPos == last) || pos == lineStart || charsOnLine == 0) {
                        run.mEnd = last; // a line keeps at least its first character
                    } else {
                        // A word with no space before it is split: this character's width is
                        // undone and it is read again on the next line.
                        run.mEnd = pos - 1;
                        pen = penBefore;
                        overhang = overhangBefore;
                        last = pos - 1; // c begins the next line
                    }
                }
                if (last == len - 1 && run.mEnd == -2)
                    run.mEnd = last;
                ++charsOnLine;
                pos = last + 1;
            }
            if (run.mEnd == -2)
                run.mEnd = pos - 1;
            if (dropRun)
                break;
            run.mRight = Round(pen) / 4;
            // A run that held only tags gets no height or baseline, so a size tag with no text
            // after it cannot make the line taller.
            if (count == 0) {
                run.mSize = 0;
                run.mBaseline = 0;
            }
            line->mRuns.push_back(run);
            if (pos >= len || lineBreak)
                break;
        }

        // Height and baseline from the runs the line kept.
        line->mHeight = 0;
        line->mBaseline = 0;
        for (const TTextRun& r : line->mRuns) {
            line->mHeight = std::max(line->mHeight, r.mSize);
            line->mBaseline = std::max(line->mBaseline, r.mBaseline);
        }
        // Added after the maximum, so padding makes the line taller but leaves its baseline alone.
        line->mHeight += pad;
        const int penPx = Round(pen) / 4;
        const unsigned align = alignOverride != -1 ? unsigned(alignOverride) : mFlags;
        // mX is a fixed anchor and mOffset is multiplied by the draw scale, so text grows around
        // its anchor. At width 200 and text width 60, mX is 100 and mOffset -30 before the
        // bearing; at scale 2 the text starts at 40 and stays centred. Centre wins if both flags
        // are set.
        if (align & kHAlignCenter) {
            line->mX = int(mWidth / 2);
            line->mOffset = -penPx * 0.5f;
        } else if (align & kHAlignRight) {
            line->mX = int(mWidth) - Round(lastOutline) - 1;
            line->mOffset = float(-penPx);
        } else {
            line->mX = Round(firstOutline);
            line->mOffset = 0;
        }
        line->mOffset += bearing / 4 + 0.5f;
        // Set after this line was placed, so the line that held the tag keeps the old alignment.
        if (alignChanged)
            alignOverride = state.GetJustify();
        // Line spacing is not part of the total; Draw and Pick take it as an argument.
        total += line->mHeight;
        mLines.push_back(line);
        if (pos <= lineStart)
            pos = lineStart + 1; // every line moves on
    }

    // Vertical placement splits the same way as horizontal: mBounds.top is the anchor,
    // mVerticalOffset the part that scales.
    if (mFlags & kVAlignCenter) {
        mBounds.top = int32_t(mHeight / 2);
        mVerticalOffset = -total * 0.5f;
    } else if (mFlags & kVAlignBottom) {
        mBounds.top = int32_t(mHeight);
        mVerticalOffset = float(-total);
    } else {
        mBounds.top = 0;
        mVerticalOffset = 0;
    }
    // Holds the height of the text, not a coordinate; GetTextBounds adds it to the top.
    mBounds.bottom = total;
}

void DrawBox(TZvMiniVecDraw* vd, int x1, int y1, int x2, int y2, int x, int y) {
    // Room for the two bytes of opcode 2, five corner commands of 5 bytes each and the closing 8.
    // The first corner is repeated to close the outline.
    unsigned char program[2 + 5 * 5 + 1];
    unsigned char* p = program;
    auto put = [&](unsigned char op, int px, int py) {
        *p++ = op;
        // Font units are 1/128, so corners must lie within -256 to 255 to fit 16 bits.
        int16_t ix = int16_t(px * 128), iy = int16_t(py * 128);
        *p++ = uint8_t(uint16_t(ix));
        *p++ = uint8_t(uint16_t(ix) >> 8);
        *p++ = uint8_t(uint16_t(iy));
        *p++ = uint8_t(uint16_t(iy) >> 8);
    };
    *p++ = 2;
    *p++ = 1;
    put(4, x1, y1);
    put(5, x2, y1);
    put(5, x2, y2);
    put(5, x1, y2);
    put(5, x1, y1);
    *p++ = 8;
    // Built here for this call only: never cached, so no other box replays it.
    vd->Draw(program, x, y, false);
}

void TTextGraphic::Draw(TRect const& rect, float scale, int lineSpacing, float alpha,
                        boost::shared_ptr<TTexture> target) {
    TPlatform* platform = TPlatform::GetInstance();
    // Without a platform the rasteriser is null, and the overload below returns at once.
    Draw(platform ? platform->GetVecDraw() : nullptr, rect, scale, lineSpacing, alpha, target);
}

void TTextGraphic::Draw(TZvMiniVecDraw* vd, TRect const& rect, float scale, int lineSpacing, float alpha,
                        boost::shared_ptr<TTexture> target) {
    if (!vd)
        return;
    TTarget t;
    t.texture = target;
    DrawWith(vd, rect, scale, lineSpacing, alpha, t);
}

void TTextGraphic::DrawToPixels(TZvMiniVecDraw* vd, TRect const& rect, float scale, int lineSpacing, float alpha,
                                unsigned char* pixels, int width, int height, int pitch) {
    if (!vd)
        return;
    TTarget t;
    t.pixels = pixels;
    t.width = width;
    t.height = height;
    t.pitch = pitch;
    DrawWith(vd, rect, scale, lineSpacing, alpha, t);
}

void TTextGraphic::DrawWith(TZvMiniVecDraw* vd, TRect const& rect, float scale, int lineSpacing, float alpha,
                            const TTarget& target) {
    // Zero is let through; the isfinite test is what stops NaN, for which scale < 0 is false.
    if (scale < 0 || !std::isfinite(scale))
        return;
    // The origin is the rectangle's corner in the coordinates lines are drawn
    // in: the current viewport's (the back end places them in it) or the
    // target's pixels. The viewport's corner is not added here.
    float originX = float(rect.left), originY = float(rect.top);
    vd->mReplacePixels = mNoBlend;
    vd->mCos = mCos;
    vd->mSin = mSin;

    float drawScale = scale, outlineScale = 1.0f, viewScale = 1.0f;
    bool scaled = false;
    TPlatform* platform = TPlatform::GetInstance();
    // Only drawing to the screen follows the viewport's scale. Glyphs grow with both scales,
    // outlines with the viewport's alone.
    if (!target.texture && !target.pixels && platform && platform->GetViewPortScale(&viewScale)) {
        drawScale *= viewScale;
        outlineScale = viewScale;
        scaled = true;
    }
    auto start = [&](float px, float py) {
        float x = originX + px, y = originY + py;
        if (scaled) {
            // Only the scaled corner is rounded to a whole pixel; offsets inside the text keep
            // their fractions, so lines hold their places relative to each other.
            x = float(Round(originX * viewScale)) + px * viewScale;
            y = float(Round(originY * viewScale)) + py * viewScale;
        }
        if (target.pixels)
            return vd->StartPixels(x, y, target.pixels, target.width, target.height, target.pitch);
        return vd->Start(x, y, target.texture);
    };

    float y = float(mBounds.top) + scale * mVerticalOffset;
    int first = mScroll > 0 ? int(mScroll) : 0;
    float baseY = -(mScroll - float(first)) * float(mSize) * scale;
    if (first >= int(mLines.size())) {
        vd->Stop();
        return;
    }
    const float rectHeight = float(rect.bottom - rect.top);
    for (size_t li = size_t(first); li < mLines.size(); ++li) {
        const TTextLine& line = *mLines[li];
        const float lineBottom = y + float(mSize) * scale;
        // A line is drawn whole or not at all, judged by its top plus mSize rather than its own
        // height. A skipped line still moves y on below.
        if (!line.mRuns.empty() && lineBottom >= 0 && lineBottom <= rectHeight) {
            float penX = 0, penY = 0;
            bool italicShown = false;
            for (const TTextRun& run : line.mRuns) {
                TMvecFont* font = run.mFont;
                vd->mItalic = run.mItalic;
                vd->mOutline[0] = vd->mOutline[1] = 0;
                // k is the next free outline slot. The run's outline takes slot 0 with colour 255;
                // bold, which is an outline in the text's own colour, takes the slot left, with
                // colour 255 - k.
                int k = 0;
                if (run.mOutlineSize != 0) {
                    vd->mOutline[0] = run.mOutlineSize * outlineScale;
                    vd->SetColor(255, run.mOutlineColor, alpha);
                    k = 1;
                }
                // Compared by link text, so all runs of a link light up together, even when it
                // wraps over lines.
                const bool highlighted = mRolloverLink.length() && mRolloverLink == run.mLink;
                const TColor& colour = highlighted ? run.mLinkColor : run.mColor;
                if (run.mBold || font->GetForceBold()) {
                    // At size 16 with both scales 1 the extra width is 0.2.
                    float w = float(run.mSize) * drawScale * 0.0125f * font->GetBoldScale();
                    vd->mOutline[k] = w;
                    vd->SetColor(255 - k, colour, alpha);
                    // The real outline is widened by the bold width, or the bolder body would
                    // cover part of it.
                    if (k == 1)
                        vd->mOutline[0] = run.mOutlineSize * outlineScale + w;
                }
                float px = float(line.mX) + scale * line.mOffset;
                float py = (float(line.mBaseline) / 4 + y) * scale;
                // Turns the line's starting point around the rotation origin. The glyphs follow
                // because the pen moves along mCos and mSin.
                if (mSin != 0) {
                    float ox = float(mRotationOrigin[0]), oy = float(mRotationOrigin[1]);
                    float rx = (px - ox) * mCos - (py - oy) * mSin + ox;
                    float ry = (px - ox) * mSin + (py - oy) * mCos + oy;
                    px = rx;
                    py = ry;
                }
                // Each run starts from the same line origin; the distance along the line is in the
                // pen handed to vd->Draw.
                if (!start(px, baseY + py))
                    continue;
                vd->SetColor(1, colour, alpha);
                // Mirrors the italic shift in RenderText.
                if (run.mItalic != italicShown) {
                    float d = drawScale * run.mScale / 3 * (italicShown ? font->GetAscent() : font->GetDescent());
                    penX += d * mCos;
                    penY += d * mSin;
                    italicShown = run.mItalic;
                }
                const float runX = penX, runY = penY;
                // Sum of advances in font units, used as the underline's length.
                float sum = 0;
                const char* t = mText.c_str();
                const int len = mText.length();
                // Decodes with the same DecodeShown as layout, so escapes match. An empty run has
                // mEnd below mStart and draws nothing.
                for (int i = run.mStart; i <= run.mEnd && i < len;) {
                    int last = i;
                    uint32_t c = DecodeShown(t, i, len, &last);
                    i = last + 1;
                    int g = font->GetGlyphIndex(c);
                    if (g < 0)
                        continue;
                    vd->mScaleX = drawScale * run.mScale;
                    // Applies the squeeze that keeps overtall glyphs inside the line.
                    vd->mScaleY = vd->mScaleX * font->GetGlyphScaleY(g);
                    vd->Draw(font->GetGlyphData(g), Round(penX), int(penY));
                    float advance = font->GetGlyphAdvance(g) * run.mScale * drawScale;
                    penX += advance * mCos;
                    penY += advance * mSin;
                    sum += font->GetGlyphAdvance(g);
                }
                // The tab tag closed this run, so the jump comes after its glyphs. It is an
                // absolute position on the line, not a step.
                if (run.mTab != 0) {
                    penX = float(run.mTab) * mCos;
                    penY = float(run.mTab) * mSin;
                }
                if (run.mCursor) {
                    // The x scale of 1 keeps the cursor 3 units wide at every text size, while its
                    // height follows the font.
                    vd->mScaleX = 1;
                    vd->mScaleY = drawScale * run.mScale;
                    DrawBox(vd, 0, Round(font->GetDescent()), 3, Round(-font->GetAscent()), Round(penX), int(penY));
                }
                if (run.mUnderline) {
                    // A box one unit wide is stretched to the run's length, and the y scale of 1
                    // keeps the bar equally thick at all sizes. Outline and slant are cleared so
                    // that the bar is plain; it starts at the pen position saved before the
                    // glyphs.
                    vd->mScaleX = drawScale * run.mScale * sum;
                    vd->mScaleY = 1;
                    vd->mOutline[0] = vd->mOutline[1] = 0;
                    vd->mItalic = false;
                    DrawBox(vd, 0, 8, 1, 11, Round(runX), int(runY));
                }
            }
        }
        y += float(lineSpacing + line.mHeight);
    }
    vd->Stop();
}

// Finds the link under a point given in layout coordinates: scale 1, no rotation and whole
// scrolled lines. lineSpacing must be the value used for drawing, or the rows do not match.
str TTextGraphic::Pick(TPoint const& point, int lineSpacing) const {
    int first = mScroll > 0 ? int(mScroll) : 0;
    float y = float(mBounds.top) + mVerticalOffset;
    for (size_t li = size_t(first); li < mLines.size(); ++li) {
        const TTextLine& line = *mLines[li];
        if (y - float(lineSpacing) <= float(point.y) && float(point.y) < y + float(line.mHeight)) {
            for (const TTextRun& run : line.mRuns) {
                float left = float(line.mX + run.mLeft) + line.mOffset;
                float right = float(line.mX + run.mRight) + line.mOffset;
                // The right edge is excluded, so of two touching runs only one is hit.
                if (left <= float(point.x) && float(point.x) < right)
                    return run.mLink;
            }
        }
        y += float(lineSpacing + line.mHeight);
    }
    return str();
}

bool TTextGraphic::Rollover(TPoint const* point, int lineSpacing) {
    // A null point means the pointer is over nothing and clears the highlight. The result is true
    // only when the link changed, which is when the picture differs.
    str link = point ? Pick(*point, lineSpacing) : str();
    if (link == mRolloverLink)
        return false;
    mRolloverLink = link;
    return true;
}

void TTextGraphic::GetTextBounds(TRect* r) const {
    // The large start value marks that no run was found and becomes 0 below. right starts at 0, so
    // it is never reported as negative.
    int left = 0x7FFFFFFF, right = 0;
    int first = mScroll > 0 ? int(mScroll) : 0;
    for (size_t li = size_t(first); li < mLines.size(); ++li) {
        const TTextLine& line = *mLines[li];
        if (line.mRuns.empty())
            continue;
        // Runs are stored from left to right, so the first and last give the line's extent.
        left = std::min(left, int(float(line.mX + line.mRuns.front().mLeft) + line.mOffset));
        right = std::max(right, int(float(line.mX + line.mRuns.back().mRight) + line.mOffset));
    }
    r->left = left == 0x7FFFFFFF ? 0 : left;
    r->right = right;
    r->top = mBounds.top + int(mVerticalOffset);
    r->bottom = r->top + mBounds.bottom;
}

float TTextGraphic::GetMaxScroll(float scale, int lineSpacing) const {
    if (mLines.empty())
        return 0;
    float sum = 0;
    for (int i = int(mLines.size()) - 1; i >= 0; --i) {
        sum += float(mLines[size_t(i)]->mHeight + lineSpacing) * scale;
        if (sum > float(mHeight))
            return float(i + 1);
    }
    return 0;
}
