// Base64 encoding and decoding with the standard alphabet and "=" padding.
#pragma once

// 4 * ceil(n / 3): the encoded length, without terminator.
unsigned long Base64EncodeGetLength(unsigned long n);
// Writes the encoding of n bytes (no line breaks, no terminator); returns the
// number of characters written.
unsigned long Base64Encode(void* out, void const* in, unsigned long n);
// 3 * ceil(n / 4): room for the decoded bytes.
unsigned long Base64DecodeGetLength(unsigned long n);
// Decodes n characters (a short last group counts as padded with "="); writes
// 3 bytes per group and returns the count of meaningful ones. Characters
// outside the alphabet decode as zero bits.
unsigned long Base64Decode(void* out, void const* in, unsigned long n);
