// TFontData: the font cache: vector fonts by name, with the built-in default font as the last fallback.
#pragma once
#include "core/str.h"

#include <map>

class TMvecFont;

// One per program, held by the platform data; Get() reaches it (or, with no
// platform, a process-wide one, so layout runs in tools and tests). The cache
// owns its fonts and keeps them for its life: the rasteriser's glyph cache is
// keyed by their program addresses.
class TFontData {
public:
    TFontData();
    ~TFontData();
    TFontData(const TFontData&) = delete;
    TFontData& operator=(const TFontData&) = delete;

    static TFontData* Get();

    // The font for a name, loaded on first use. "__DEFAULT" is the built-in
    // font; a file that does not open, does not read as a font, or has no
    // line height (no 'W') falls back to "fonts/default.mvec", then to the
    // built-in font. Never null.
    TMvecFont* GetMvec(str name);

    // Whether a face named by rich text may be opened: "__DEFAULT", or a
    // relative name under the assets' "fonts/" folder without ".." parts.
    static bool IsAllowedFace(const str& face);

    // Files larger than this are not read as fonts.
    static constexpr long kMaxFontFileSize = 8 << 20;

private:
    TMvecFont* Builtin();
    TMvecFont* LoadFile(const str& name);

    std::map<str, TMvecFont*> mFonts;
};
