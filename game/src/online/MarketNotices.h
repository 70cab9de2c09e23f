// MarketNotices: how the market's requests show notices: the simple notice of two string keys, and the service's own messages.
#pragma once
#include "core/str.h"

// The engine's forms run Lua on the window manager's script; a test puts a
// recorder in their place. Called from the market's animation tick, while
// the interface script waits, so a notice opens inside that wait.
class MarketNotices {
public:
    virtual ~MarketNotices() = default;
    // "scripts/ok.lua" through the window language's DisplayDialog, with the
    // two string-table keys as its body and title. Only the market's fixed
    // keys are passed; anything but letters, digits and "_" is refused.
    virtual void DisplayDialog(const str& bodyKey, const str& titleKey);
    // "scripts/ok.lua" opened with DoModal, then, only when the new top modal
    // window is that notice, its "ok_body_text" given bodyMarkup (escaped
    // already) and its "ok_title_text" the text of titleKey; otherwise the
    // messages are logged.
    virtual void ShowMessages(const str& titleKey, const str& bodyMarkup);
};
