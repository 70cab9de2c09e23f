// TZvHiscoreUserInfo: a remembered login of one player.
#pragma once
#include "core/str.h"

struct TZvHiscoreUserInfo {
    // The player's name in the game at the time the login was remembered.
    str mUserKey;
    str mName;
    str mPassword;
};
