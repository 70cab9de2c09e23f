// MarketNotices: the market's notices opened on the window manager's script.
#include "online/MarketNotices.h"

#include "core/Log.h"
#include "platform/TPlatform.h"
#include "strings/TStringTable.h"
#include "ui/TWindowScript.h"
#include "widgets/TText.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

#include <cctype>

namespace {

// The keys are pasted into Lua source, so they may only be names.
bool IsKey(const str& key) {
    if (key.length() == 0)
        return false;
    for (const char* p = key.c_str(); *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (!(isalnum(c) || c == '_'))
            return false;
    }
    return true;
}

TWindowScript* Script() {
    TWindowManager* manager = TWindowManager::GetInstance();
    return manager ? manager->GetScript() : nullptr;
}

void SetText(TModalWindow* modal, const char* child, const str& text) {
    if (TText* t = TWindow::GetCast<TText>(modal->GetChildWindow(str(child), -1)))
        t->SetText(text);
}

}  // namespace

void MarketNotices::DisplayDialog(const str& bodyKey, const str& titleKey) {
    TWindowScript* script = Script();
    if (!script || !IsKey(bodyKey) || !IsKey(titleKey)) {
        WriteDbg("Market: the notice %s / %s cannot be shown", bodyKey.c_str(), titleKey.c_str());
        return;
    }
    script->DoLuaString(str::getFormatted("DisplayDialog { 'scripts/ok.lua', body = '%s', title = '%s' };",
                                          bodyKey.c_str(), titleKey.c_str()));
}

void MarketNotices::ShowMessages(const str& titleKey, const str& bodyMarkup) {
    TWindowManager* manager = TWindowManager::GetInstance();
    TWindowScript* script = Script();
    TModalWindow* before = manager ? manager->GetTopModalWindow() : nullptr;
    if (script)
        script->DoLuaString(str("DoModal( 'scripts/ok.lua' );"));
    // DoModal comes back once the notice waits for its messages; when it did
    // not open (no script, no interface waiting) the top is the old one.
    TModalWindow* top = manager ? manager->GetTopModalWindow() : nullptr;
    if (!top || top == before || !top->GetChildWindow(str("ok_body_text"), -1)) {
        WriteDbg("Market: the service's message was not shown: %s", bodyMarkup.c_str());
        return;
    }
    SetText(top, "ok_body_text", bodyMarkup);
    TPlatform* platform = TPlatform::GetInstance();
    if (platform && platform->GetStringTable())
        SetText(top, "ok_title_text", platform->GetStringTable()->GetString(titleKey));
}
