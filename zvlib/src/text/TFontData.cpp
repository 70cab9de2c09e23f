// TFontData: the font cache; see the header.
#include "text/TFontData.h"

#include "files/ZvFile.h"
#include "platform/TPlatform.h"
#include "text/TMvecFont.h"

#include <cstring>
#include <set>

extern "C" const unsigned char zv_default_font[];
extern "C" const unsigned zv_default_font_size;

namespace {

// The constructor returns no result, so a font that could not be used shows up here, as one
// without glyphs or without a positive line height.
bool UsableFont(const TMvecFont* font) {
    return font && font->GetGlyphCount() > 0 && font->GetAscent() + font->GetDescent() > 0;
}

} // namespace

TFontData::TFontData() {}

TFontData::~TFontData() {
    // Fallback fonts are cached under every name that fell back to them.
    std::set<TMvecFont*> owned;
    // Two names may hold the same pointer; deleting once per entry would free that font twice.
    for (auto& entry : mFonts)
        owned.insert(entry.second);
    for (TMvecFont* font : owned)
        delete font;
    mFonts.clear();
}

TFontData* TFontData::Get() {
    TPlatform* platform = TPlatform::GetInstance();
    if (TFontData* cache = platform ? platform->GetFontCache() : nullptr)
        return cache;
    // Serves when there is no platform or it has no font cache. It is a separate cache, made on
    // first use, and shares no fonts with the platform's.
    static TFontData sLocal;
    return &sLocal;
}

bool TFontData::IsAllowedFace(const str& face) {
    if (face == str("__DEFAULT"))
        return true;
    const char* s = face.c_str();
    if (std::strncmp(s, "fonts/", 6) != 0 || std::strchr(s, ':') || std::strchr(s, '\\'))
        return false;
    // No empty, "." or ".." component.
    for (const char* p = s; *p;) {
        const char* e = std::strchr(p, '/');
        size_t n = e ? size_t(e - p) : std::strlen(p);
        // "fonts/../x" stops at its second component, where n is 2, and "fonts//x" stops where n
        // is 0.
        if (n == 0 || (n == 1 && p[0] == '.') || (n == 2 && p[0] == '.' && p[1] == '.'))
            return false;
        p += n;
        if (*p == '/')
            ++p;
    }
    return true;
}

TMvecFont* TFontData::Builtin() {
    auto it = mFonts.find(str("__DEFAULT"));
    if (it != mFonts.end())
        return it->second;
    // The font is given a heap buffer of its own, just as LoadFile hands over its data without
    // freeing it afterwards.
    unsigned char* copy = new unsigned char[zv_default_font_size];
    std::memcpy(copy, zv_default_font, zv_default_font_size);
    TMvecFont* font = new TMvecFont(copy, zv_default_font_size);
    mFonts[str("__DEFAULT")] = font;
    return font;
}

TMvecFont* TFontData::LoadFile(const str& name) {
    TFile* file = zv_open(name.c_str(), kFileRead);
    if (!file)
        return nullptr;
    zv_seek(file, 0, kSeekEnd);
    long size = zv_tell(file);
    zv_seek(file, 0, kSeekStart);
    TMvecFont* font = nullptr;
    // An empty file, a failed size query that gives a negative value, and an oversized file all
    // end as null.
    if (size > 0 && size <= kMaxFontFileSize) {
        unsigned char* data = new unsigned char[size_t(size)];
        if (zv_read(file, data, (unsigned long)size) == (unsigned long)size) {
            font = new TMvecFont(data, uint32_t(size));
        } else {
            // No font took the buffer after a short read, so it is freed here.
            delete[] data;
        }
    }
    zv_close(file);
    if (font && !UsableFont(font)) {
        delete font;
        font = nullptr;
    }
    return font;
}

// The cache keeps ownership of the returned font. Failed names are cached with their substitute
// too, so a missing file is not looked for on every call.
TMvecFont* TFontData::GetMvec(str name) {
    auto it = mFonts.find(name);
    if (it != mFonts.end())
        return it->second;
    if (name == str("__DEFAULT"))
        return Builtin();
    TMvecFont* font = LoadFile(name);
    if (!font) {
        // The fallback is shared, not loaded again per missing name.
        const str fallbackName("fonts/default.mvec");
        auto fb = mFonts.find(fallbackName);
        if (fb != mFonts.end() && name != fallbackName) {
            mFonts[name] = fb->second;
            return fb->second;
        }
        // If the fallback itself was asked for, it has just failed to load and the built-in font
        // is next.
        if (name != fallbackName)
            font = LoadFile(fallbackName);
        if (font) {
            mFonts[fallbackName] = font;
        } else {
            // The built-in font is not stored under the fallback's name unless that name was
            // requested, so another missing name tries the fallback file again.
            font = Builtin();
        }
        mFonts[name] = font;
        return font;
    }
    mFonts[name] = font;
    return font;
}
