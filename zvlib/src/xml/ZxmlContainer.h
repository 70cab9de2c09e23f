// The "ZXML" container: magic, compressed size, text size, then a zlib stream.
#pragma once
#include <cstddef>
#include <string>

// The largest text a container may state; larger ones are refused.
const unsigned long kZxmlTextMax = 64ul * 1024 * 1024;

// True when data starts with the magic "ZXML".
bool ZvIsZxml(const void* data, size_t length);

// Inflates a container of exactly length bytes into out. False, with out
// empty, when the header does not fit, the compressed size is larger than the
// data, the stated text size is over the cap, or zlib does not report success.
bool ZvInflateZxml(const void* data, size_t length, std::string* out);

// Wraps text in a container.
bool ZvDeflateZxml(const void* text, size_t length, std::string* out);
