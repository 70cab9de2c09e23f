// RLoginPrompt: the login prompt: the account and password the layout market's uploads read, and the ticket dialog that asks for them.
#pragma once
#include "core/str.h"
#include "screens/RWindow.h"

class TWindowStyle;

class RLoginPrompt;
ZV_DECLARE_FACTORY(RLoginPrompt, TWindow)

// Script type "RLoginPrompt". The contract with its screen script: children
// found by name at any depth, each skipped when missing or of another kind:
//   "entername_admitone_text"   TText, the ticket's caption, drawn turned
//   "login_account_edit"        TTextEdit, the account (or player) name
//   "login_password_edit"       TTextEdit, always masked
//   "login_account_text"        TText, the account field's caption
//   "login_password_text", "login_password_textedit"  the password field's
//                               caption and frame, hidden without accounts
// Its buttons are direct children with commands, so that they go inert
// while it fades out. Lua globals, bound to the newest prompt: SaveInfo()
// and FadeDownLogin(command), where the command is Lua source run when the
// fade ends (the script's own text, never the player's). The children fade
// in when it is set up. Main thread only.
class RLoginPrompt : public RWindow {
public:
    RLoginPrompt();
    ZV_DECLARE_CLASS()
    ~RLoginPrompt() override;
    void PostChildrenInit(TWindowStyle& style) override;

    // The typed account and password, trimmed, into the statics; a missing
    // field leaves its value.
    void SaveInfo();

    // The text without the space characters at its ends (a tab stays).
    static str Trim(str text);

    // What the player typed last. Held in memory only for the program's run:
    // never saved, logged or shown; the password travels only inside the
    // enciphered upload document.
    static str mAccount;
    static str mPassword;

private:
    TLuaBindings mBindings;
};
