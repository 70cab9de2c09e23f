// The XML tokenizer and escape decoder over byte buffers, shared by the parser and the string tables.
#pragma once
#include <string>
#include <string_view>

class TGetChar;

// text points into the source's memory when the token needed no decoding,
// else into storage; it stays valid until the next read.
struct TXmlToken {
    std::string storage;
    std::string_view text;
    bool quoted = false;
    bool startsWithEntity = false;
    bool AtEnd() const { return text.empty() && !quoted; }
};

// Reads the next token into token (text decoded).
void ZvReadToken(TGetChar* source, TXmlToken* token);

// Decodes escapes in text[0..length) in place; returns the new length.
// startsWithEntity (may be null) tells whether the first character came from
// an escape.
size_t ZvDecodeEscapes(char* text, size_t length, bool* startsWithEntity);
