// Writing below a per-user folder: exact private modes, no way out through links, no open that can block.
#pragma once
#include <string>
#include <sys/types.h>

// True when path's folder exists and, every link resolved, is folder or lies
// below it.
bool ZvIsBelowFolder(const std::string& folder, const std::string& path);

// Makes the missing folders between base and path's own folder with mode
// (with exact, whatever the umask). Every folder on the way, made or found,
// must resolve below base; false when one cannot be made, or leads out
// (errno EXDEV then).
bool ZvMakeFoldersBelow(const std::string& base, const std::string& path, mode_t mode, bool exact);

// Opens path to write, truncated unless append, or -1 with errno set. A link
// at the last component is not followed, the open never waits (a FIFO there
// is refused), and what opens must be a regular file with one link. With
// exact, the file gets exactly mode when this user owns it (new files too).
int ZvOpenToWrite(const std::string& path, bool append, mode_t mode, bool exact);

// A per-user folder open to others is set to 0700 when this user owns it
// (and the change is logged); a folder of someone else's is left as it is.
void ZvTightenFolder(const std::string& folder);
