// Helpers of the file layer: logical-name checks, case-blind path lookup and number parsing.
#pragma once
#include "core/str.h"
#include "files/TFileData.h"

#include <cstdint>

// True for a lower-case name that starts with "user:", "common:", "desktop:" or "::".
bool ZvHasFolderPrefix(str lowerName);

// True when the path part of a name may be joined to a folder: not empty, not
// absolute, no ".." component, no backslash.
bool ZvIsSafeRelativePath(const char* path);

// Joins base and a relative path whose components are matched to what exists
// on disk without regard to case (an exact match first, else the first in byte
// order); components that do not exist keep the case they were given.
str ZvResolveCase(str base, str relative);

// A real path never begins with '@' or '&', which mark pack members and memory
// blocks in the resource map.
str ZvRealPath(str path);

// Decimal digits to a number; the position behind them, or null when there
// were none or the number overflows.
const char* ZvParseUnsigned(const char* p, unsigned long long* out);

// The position in a window of size bytes after a seek; anything outside
// (a negative position too) becomes size.
uint32_t ZvWindowSeek(uint32_t position, uint32_t size, long offset, eFileSeek origin);
