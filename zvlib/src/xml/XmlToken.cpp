// The XML tokenizer and escape decoder over byte buffers.
#include "xml/XmlToken.h"

#include "xml/TGetChar.h"

#include <cstring>

namespace {

// isspace of the C locale, and the tag punctuation.
struct CharClass {
    unsigned char space[256] = {};
    unsigned char delimiter[256] = {};
    // Bytes that need a second look inside a token: '&' (escapes), NUL (ends
    // the text) and UTF-8 lead bytes (which take their tail with them).
    unsigned char special[256] = {};
    // Filled once during static initialisation and only read afterwards. White space goes into
    // both space and delimiter, so it is skipped before a token and also ends an unquoted one. The
    // double quote is in neither table: it opens a quoted token only as the first byte, and inside
    // a word it is ordinary text.
    CharClass() {
        for (int c : {' ', '\t', '\n', '\v', '\f', '\r'})
            space[c] = delimiter[c] = 1;
        for (int c : {'<', '>', '='})
            delimiter[c] = 1;
        special['&'] = special[0] = 1;
        for (int c = 0xC0; c < 256; ++c)
            special[c] = 1;
    }
};
const CharClass sClass;

// Appends the continuation bytes a UTF-8 lead byte brings, whatever they are.
inline void sAppendTail(TGetChar* source, int lead, std::string& out) {
    // The lead must be 0xC0 or above. The tail is taken unchecked, so a quote or '<' right after a
    // lead byte becomes part of the token and cannot end it. sSkipTail has to use the same counts,
    // or the two readers would split the same input differently.
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    for (int i = 0; i < extra; ++i) {
        int c = source->Get();
        if (c < 0)
            return;
        out.push_back(static_cast<char>(c));
    }
}

// The name includes the '&' and the ';' and length counts both, so a match consumes the whole
// escape. Matching is by exact bytes: "&AMP;" is not recognised.
struct NamedEscape {
    const char* name;
    size_t length;
    char value;
};
const NamedEscape kNamed[] = {
    {"&amp;", 5, '&'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&quot;", 6, '"'}, {"&apos;", 6, '\''},
};

} // namespace

// Works in one pass with a read index and a write index. Every escape is longer than the one byte
// it yields, so out cannot overtake in and the text can be rewritten in place. Output is not
// scanned again: "&amp;lt;" becomes "&lt;", not "<".
size_t ZvDecodeEscapes(char* text, size_t length, bool* startsWithEntity) {
    if (startsWithEntity)
        *startsWithEntity = false;
    char* amp = static_cast<char*>(memchr(text, '&', length));
    if (!amp)
        return length;
    // Bytes before the first '&' are already in place, so both indexes start there.
    size_t in = static_cast<size_t>(amp - text);
    size_t out = in;
    while (in < length) {
        char c = text[in];
        if (c == '&') {
            size_t rest = length - in;
            bool decoded = false;
            if (rest > 1 && text[in + 1] == '#') {
                // At least two bytes remain here, so the search length cannot wrap; a "&#" at the
                // very end searches zero bytes and stays as it is.
                char* semi = static_cast<char*>(memchr(text + in + 2, ';', length - in - 2));
                size_t d = in + 2;
                unsigned value = 0;
                while (d < length && text[d] >= '0' && text[d] <= '9') {
                    value = value * 10 + static_cast<unsigned>(text[d] - '0');
                    ++d;
                }
                // No digits, or a NUL byte as the value: left as it stands.
                if (semi && d > in + 2 && (value & 0xFF) != 0) {
                    if (out == 0 && startsWithEntity)
                        *startsWithEntity = true;
                    // Only the low byte is kept: "&#321;" gives 321 - 256 = 65, "A", while
                    // "&#256;" has a zero low byte and stays as written.
                    text[out++] = static_cast<char>(value & 0xFF);
                    in = static_cast<size_t>(semi - text) + 1;
                    decoded = true;
                }
            } else {
                for (const NamedEscape& e : kNamed) {
                    // The length test comes first so that memcmp does not read past the end of the
                    // text.
                    if (rest >= e.length && memcmp(text + in, e.name, e.length) == 0) {
                        if (out == 0 && startsWithEntity)
                            *startsWithEntity = true;
                        text[out++] = e.value;
                        in += e.length;
                        decoded = true;
                        break;
                    }
                }
            }
            if (decoded)
                continue;
        }
        // An '&' that starts no known escape is copied like any other byte, and the scan resumes
        // right after it.
        text[out++] = c;
        ++in;
    }
    return out;
}

namespace {

// Needs p below end. The jump is clamped, so a character cut off by the end of the input cannot
// carry the cursor outside the window.
inline const unsigned char* sSkipTail(const unsigned char* p, const unsigned char* end) {
    int lead = *p++;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    return end - p < extra ? end : p + extra;
}

// The same rules as the byte-by-byte reader below, scanning a source that
// holds its whole input in memory.
void sReadTokenInWindow(TGetChar* source, TXmlToken* token) {
    std::string& buf = token->storage;
    const unsigned char* p = source->WindowCur();
    const unsigned char* end = source->WindowEnd();
    while (p < end && sClass.space[*p])
        ++p;
    if (p == end) {
        // ZvReadToken has already reset the token, so text is empty and quoted false, which AtEnd
        // reports as the end.
        source->SetWindowCur(p);
        return;
    }
    unsigned char c = *p;
    if (c == '<' || c == '>' || c == '=') {
        token->text = std::string_view(reinterpret_cast<const char*>(p), 1);
        source->SetWindowCur(p + 1);
        return;
    }
    bool special = false;
    const unsigned char* start;
    if (c == '"') {
        // Set before the scan, so an empty quoted value still differs from the end of input.
        // Without a closing quote the token runs to the end of the window.
        token->quoted = true;
        start = ++p;
        while (p < end && *p != '"') {
            if (sClass.special[*p]) {
                special = true;
                if (*p >= 0xC0) {
                    p = sSkipTail(p, end);
                    continue;
                }
            }
            ++p;
        }
        token->text = std::string_view(reinterpret_cast<const char*>(start), static_cast<size_t>(p - start));
        source->SetWindowCur(p < end ? p + 1 : p);
    } else {
        start = p;
        // Marks where the latest character starts. If a lead byte swallowed the '/', last points
        // at that lead and not at p - 1, so the slash stays in the word. A lone "/" fails the
        // two-byte test; splitting it would give an empty token.
        const unsigned char* last = p;
        while (p < end && !sClass.delimiter[*p]) {
            last = p;
            if (sClass.special[*p]) {
                special = true;
                if (*p >= 0xC0) {
                    p = sSkipTail(p, end);
                    continue;
                }
            }
            ++p;
        }
        // "word/>" reads as the word, "/" and ">".
        if (p < end && *p == '>' && p - start >= 2 && last == p - 1 && *last == '/')
            p = last;
        token->text = std::string_view(reinterpret_cast<const char*>(start), static_cast<size_t>(p - start));
        source->SetWindowCur(p);
    }
    if (!special)
        return;
    // Decoding writes in place, so the bytes are copied out of the source first. The cursor has
    // already passed the whole token, so whatever follows a NUL is dropped. No escape can yield a
    // new NUL afterwards.
    buf.assign(token->text.data(), token->text.size());
    if (const char* nul = static_cast<const char*>(memchr(buf.data(), 0, buf.size())))
        buf.resize(static_cast<size_t>(nul - buf.data()));
    buf.resize(ZvDecodeEscapes(&buf[0], buf.size(), &token->startsWithEntity));
    token->text = buf;
}

} // namespace

void ZvReadToken(TGetChar* source, TXmlToken* token) {
    std::string& buf = token->storage;
    buf.clear();
    token->text = std::string_view();
    token->quoted = false;
    token->startsWithEntity = false;
    if (source->HasWindow()) {
        sReadTokenInWindow(source, token);
        return;
    }
    int c = source->Get();
    while (c >= 0 && sClass.space[c])
        c = source->Get();
    if (c < 0)
        return;
    if (c == '<' || c == '>' || c == '=') {
        buf.push_back(static_cast<char>(c));
        token->text = buf;
        return;
    }
    if (c == '"') {
        token->quoted = true;
        for (;;) {
            c = source->Get();
            if (c < 0 || c == '"')
                break;
            buf.push_back(static_cast<char>(c));
            if (c >= 0xC0)
                sAppendTail(source, c, buf);
        }
    } else {
        size_t lastStart = 0;
        for (;;) {
            lastStart = buf.size();
            buf.push_back(static_cast<char>(c));
            if (c >= 0xC0)
                sAppendTail(source, c, buf);
            c = source->Get();
            if (c < 0)
                break;
            if (sClass.delimiter[c]) {
                // The delimiter belongs to the next token, so it goes back. For "br/>" the '>' is
                // returned first and the '/' second, so that the slash is read before it; the
                // source must be able to hold both.
                source->Unget(c);
                // "word/>" reads as the word, "/" and ">".
                if (c == '>' && buf.size() >= 2 && lastStart == buf.size() - 1 && buf.back() == '/') {
                    source->Unget('/');
                    buf.pop_back();
                }
                break;
            }
        }
    }
    // Text ends at a NUL byte.
    if (const char* nul = static_cast<const char*>(memchr(buf.data(), 0, buf.size())))
        buf.resize(static_cast<size_t>(nul - buf.data()));
    buf.resize(ZvDecodeEscapes(&buf[0], buf.size(), &token->startsWithEntity));
    token->text = buf;
}
