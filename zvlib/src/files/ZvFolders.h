// Finding the per-user, machine-wide and desktop folders of the program.
#pragma once
#include "core/str.h"

struct TZvFolders {
    str user;    // created (mode 0700) when missing, made 0700 when it is ours and open to others; "" when it cannot be made
    str common;  // "" when no data folder holds the program's folder; never created
    str desktop; // the user's desktop; not created
};

// gameName: one plain folder name. Reads XDG_DATA_HOME, XDG_DATA_DIRS,
// XDG_CONFIG_HOME (user-dirs.dirs) and HOME. False when gameName is unusable.
bool ZvFindFolders(const char* gameName, TZvFolders* out);
