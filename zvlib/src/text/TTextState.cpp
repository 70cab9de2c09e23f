// TTextState: the rich-text tag parser; see the header.
#include "text/TTextState.h"

#include "text/TFontData.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// Compares a prefix only, since name still carries the attributes and the closing '>': "br"
// matches both "br>" and "brpad=".
bool Begins(const char* name, const char* word) { return std::strncmp(name, word, std::strlen(word)) == 0; }

// Leading decimal digits (with a sign), clamped to lo..hi; 0 without digits.
int ReadInt(const char* s, int lo, int hi) {
    // strtol saturates on overflow and the clamp works on the long, so the conversion to int
    // cannot wrap.
    long v = std::strtol(s, nullptr, 10);
    return v < lo ? lo : v > hi ? hi : int(v);
}

unsigned long ReadHex(const char* s) {
    if (*s == '#')
        ++s;
    // Stops at the first character that is no hex digit; without digits the result is 0, which Rgb
    // turns into black.
    return std::strtoul(s, nullptr, 16);
}

TColor Rgb(unsigned long v, float alpha) {
    return TColor(((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f, (v & 0xFF) / 255.0f, alpha);
}

} // namespace

// face and colour must not refer to this state's own font entries, because the loop resets those
// before the arguments are read.
void TTextState::Reset(const str& face, int size, const TColor& colour) {
    for (TTextFontState& f : mFonts)
        f = TTextFontState();
    mFontDepth = 0;
    mBold = mItalic = mUnderline = false;
    for (int& j : mJustify)
        j = 0;
    // -1 marks that no alignment tag is open, distinct from the 0, 1 and 2 that left, center and
    // right push.
    mJustify[0] = -1;
    mJustifyDepth = 0;
    mLink = str();
    mLinkColor = TColor();
    mOutlineSize = 0;
    mOutlineColor = TColor();
    mFonts[0].mFace = face;
    mFonts[0].mSize = size;
    mFonts[0].mColor = colour;
}

void TTextState::PushJustify(int value) {
    ++mJustifyDepth;
    if (mJustifyDepth < kStackSize)
        mJustify[mJustifyDepth] = value;
}

// Closes the innermost alignment whatever its kind: after center and right, a /center returns to
// center. A surplus closing tag stays at entry 0.
void TTextState::PopJustify() {
    if (--mJustifyDepth < 0)
        mJustifyDepth = 0;
}

void TTextState::PushFont() {
    // Copied before the depth moves, because Font() finds its entry by depth. The copy lets a
    // nested font tag inherit what it does not set.
    TTextFontState current = Font();
    ++mFontDepth;
    if (mFontDepth < kStackSize)
        mFonts[mFontDepth] = current;
}

void TTextState::PopFont() {
    if (--mFontDepth < 0)
        mFontDepth = 0;
}

// Takes the quoted text that follows the first occurrence of name in the tag, trying double quotes
// before single ones. When it returns false, value is an empty string, unless size is 0, which
// leaves it untouched.
bool TTextState::GetAttribute(char const* tag, char const* name, char* value, size_t size) {
    if (!size)
        return false;
    value[0] = 0;
    const char* at = std::strstr(tag, name);
    if (!at)
        return false;
    at += std::strlen(name);
    const char* open = std::strchr(at, '"');
    if (!open)
        open = std::strchr(at, '\'');
    if (!open)
        return false;
    ++open;
    const char* close = std::strchr(open, '"');
    if (!close)
        close = std::strchr(open, '\'');
    if (!close)
        return false;
    size_t n = size_t(close - open);
    if (n > size - 1)
        n = size - 1;
    std::memcpy(value, open, n);
    value[n] = 0;
    return true;
}

// Normalises the tag into a local buffer, then acts on its name. lineBreak, pad, cursor and
// alignChanged are written only by tags that use them and never cleared here, so the caller must
// preset them.
bool TTextState::ParseTag(char const* text, int* consumed, bool* lineBreak, int* pad, bool* cursor,
                          bool* alignChanged, int* tab) {
    *tab = 0;
    if (text[0] != '<')
        return false;
    char tag[kTagSize + 1];
    int stored = 0, read = 0;
    bool quoted = false, keepCase = false, closed = false;
    // The limit counts stored characters, while read also counts dropped spaces: <FONT Size="20">
    // is stored as <fontsize="20">, 15 characters, with 16 consumed.
    while (stored < kTagSize) {
        char c = text[read];
        if (!c)
            return false; // the text ends inside: the '<' is ordinary text
        ++read;
        if (c == '"' || c == '\'')
            quoted = !quoted;
        if (c == ' ') {
            keepCase = false;
            if (!quoted)
                continue;
        }
        if (c == '=')
            keepCase = true;
        tag[stored++] = keepCase ? c : char(std::tolower((unsigned char)c));
        if (c == '>') {
            closed = true;
            break;
        }
    }
    tag[stored] = 0;
    (void)closed;
    *consumed = read;

    const char* name = tag + 1;
    char value[kTagSize + 1];
    // Must come before the one-letter test for 'b' below, which would take a line break for bold.
    if (Begins(name, "br")) {
        *lineBreak = true;
        if (GetAttribute(tag, "pad", value, sizeof value))
            *pad = ReadInt(value, -4096, 4096);
    } else if (Begins(name, "/p")) {
        *lineBreak = true;
    } else if (name[0] == 'a') {
        if (GetAttribute(tag, "id", value, sizeof value))
            mLink = value;
        if (GetAttribute(tag, "color", value, sizeof value))
            mLinkColor = Rgb(ReadHex(value), 1.0f);
        else
            mLinkColor = Font().mColor;
    } else if (Begins(name, "/a")) {
        mLink = str();
        mLinkColor = Font().mColor;
    } else if (name[0] == 'b') {
        // Styles are flags, not stacks: one closing tag ends the style however often it was
        // opened.
        mBold = true;
    } else if (Begins(name, "/b")) {
        mBold = false;
    } else if (name[0] == 'i') {
        mItalic = true;
    } else if (Begins(name, "/i")) {
        mItalic = false;
    } else if (name[0] == 'u') {
        mUnderline = true;
    } else if (Begins(name, "/u")) {
        mUnderline = false;
    } else if (Begins(name, "cursor")) {
        *cursor = true;
    } else if (Begins(name, "center")) {
        *alignChanged = true;
        PushJustify(1);
    } else if (Begins(name, "/center")) {
        *alignChanged = true;
        PopJustify();
    } else if (Begins(name, "left")) {
        *alignChanged = true;
        PushJustify(0);
    } else if (Begins(name, "/left")) {
        *alignChanged = true;
        PopJustify();
    } else if (Begins(name, "right")) {
        *alignChanged = true;
        PushJustify(2);
    } else if (Begins(name, "/right")) {
        *alignChanged = true;
        PopJustify();
    } else if (Begins(name, "font")) {
        PushFont();
        // Past the last entry the attributes are dropped; writing them would run off the array.
        if (mFontDepth < kStackSize) {
            TTextFontState& f = mFonts[mFontDepth];
            // A size without digits reads as 0 and is clamped to 1.
            if (GetAttribute(tag, "size", value, sizeof value))
                f.mSize = ReadInt(value, 1, kMaxFontSize);
            if (GetAttribute(tag, "color", value, sizeof value)) {
                unsigned long v = ReadHex(value);
                // Eight characters are RRGGBBAA: FF000080 gives red with alpha 128/255.
                if (std::strlen(value) == 8)
                    f.mColor = Rgb(v >> 8, (v & 0xFF) / 255.0f);
                else
                    f.mColor = Rgb(v, 1.0f);
            }
            // A refused face leaves the one inherited by PushFont.
            if (GetAttribute(tag, "face", value, sizeof value) && TFontData::IsAllowedFace(str(value)))
                f.mFace = value;
        }
    } else if (Begins(name, "/font")) {
        PopFont();
    } else if (Begins(name, "outline")) {
        if (GetAttribute(tag, "color", value, sizeof value))
            mOutlineColor = Rgb(ReadHex(value), 1.0f);
        // Without a size the outline is 2 wide.
        mOutlineSize = GetAttribute(tag, "size", value, sizeof value) ? float(ReadInt(value, 0, kMaxOutlineSize)) : 2.0f;
    } else if (Begins(name, "/outline")) {
        mOutlineSize = 0;
        mOutlineColor = TColor();
    } else if (Begins(name, "tab")) {
        // The clamp keeps the product at 4194304 or less, well within int. A pos of 0 looks the
        // same to the caller as no tab.
        if (GetAttribute(tag, "pos", value, sizeof value))
            *tab = 4 * ReadInt(value, 0, 1 << 20);
    }
    // Unknown tags are also consumed, so they vanish from the text without effect.
    return true;
}
