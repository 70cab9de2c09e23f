// Replacing a file whole: a checked write to a temporary file of its own, a rename, and what interrupted saves leave.
#pragma once
#include "core/str.h"

#include <cstddef>
#include <sys/types.h>

// Writes n bytes to a new temporary file beside path, "<name>.<pid>.<random>.tmp"
// (created exclusively with mode, so never through a link, a FIFO or another
// name of a file; checked to be a regular file of one link; locked while it
// is written), flushes it to the disk and renames it over path, so a reader
// sees either the old file or the new one, whole, and two programs saving at
// once never write into one file. On failure the old file is left as it
// was, the temporary file is removed, *error (when given) says why and the
// result is false.
bool ZvReplaceFile(str path, const void* data, size_t n, mode_t mode, str* error);

// Removes the temporary files that interrupted saves of path left: those
// whose writer has ended. A save still running in another program keeps its
// file. The number removed.
int ZvRemoveStaleTemporaries(str path);

// Renames a damaged file to "<path>.bad" (replacing an older copy) so that the
// next save does not overwrite the only one. True when it is kept or nothing
// is there; false, with *error, when it could not be moved.
bool ZvKeepDamagedFile(str path, str* error);

// False only when nothing is at path ("no such file"): a file that is there
// but cannot be opened still counts, so that it is never saved over unseen.
bool ZvIsPresent(str path);
