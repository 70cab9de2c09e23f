// Replacing a file whole: a complete, checked write to a temporary file, then a rename.
#pragma once
#include "core/str.h"

#include <cstddef>
#include <sys/types.h>

// Writes n bytes to "<path>.tmp" (created with mode, a symbolic link there is
// refused), flushes it to the disk and renames it over path, so a reader sees
// either the old file or the new one, whole. On failure the old file is left
// as it was, the temporary file is removed, *error (when given) says why and
// the result is false.
bool ZvReplaceFile(str path, const void* data, size_t n, mode_t mode, str* error);
