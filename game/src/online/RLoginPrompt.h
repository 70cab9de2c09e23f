// RLoginPrompt: the login prompt's account and password, as the layout market's uploads read them.
#pragma once
#include "core/str.h"

// The prompt window itself comes with the editor's prompts; until then only
// what it leaves behind for the market exists here.
class RLoginPrompt {
public:
    // What the player typed last. Held in memory only for the program's run:
    // never saved, logged or shown; the password travels only inside the
    // enciphered upload document.
    static str mAccount;
    static str mPassword;
};
