// DialogOpener: the two roads of a dialog opened from native code, and the text filled in once it is up.
#include "screens/DialogOpener.h"

#include "ui/TWindowScript.h"
#include "widgets/TText.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

namespace {

// The values reach the queued functions through globals that the text
// clears at once, so nothing of them is ever Lua source.
const char* const kQueueText =
    "local script, child, text = gDialogOpenerScript, gDialogOpenerChild, gDialogOpenerText;"
    "gDialogOpenerScript, gDialogOpenerChild, gDialogOpenerText = nil, nil, nil;"
    // One command runs per wait, newest first: the text goes in first so
    // that it comes at the pass after the dialog opened.
    "if child ~= '' then table.insert( gCommandQueue, function()\tSetLabel( child, text );end ) end;"
    "table.insert( gCommandQueue, function()\tDoModal( script );end );";

TWindowScript* Script() {
    TWindowManager* manager = TWindowManager::GetInstance();
    return manager ? manager->GetScript() : nullptr;
}

void FillText(const char* child, const str& text) {
    TWindowManager* manager = TWindowManager::GetInstance();
    TModalWindow* top = manager ? manager->GetTopModalWindow() : nullptr;
    if (TText* window = top ? TWindow::GetCast<TText>(top->GetChildWindow(str(child), -1)) : nullptr)
        window->SetText(text);
}

}  // namespace

bool DialogOpener::RunLua(const char* text) {
    TWindowScript* script = Script();
    return script && script->DoLuaString(str(text)) == 0;
}

bool DialogOpener::ScriptWaits() {
    TWindowScript* script = Script();
    return script && script->CoroutineActive() && script->GetWaitState() == TWindowScript::kWaitMessage;
}

void DialogOpener::Open(const char* script, const char* textChild, const str& text) {
    TWindowScript* windowScript = Script();
    if (!windowScript || !script)
        return;
    if (ScriptWaits()) {
        RunLua(str::getFormatted("DoModal('%s');", script).c_str());
        if (textChild)
            FillText(textChild, text);
        return;
    }
    windowScript->SetGlobalString(str("gDialogOpenerScript"), str(script));
    windowScript->SetGlobalString(str("gDialogOpenerChild"), str(textChild ? textChild : ""));
    windowScript->SetGlobalString(str("gDialogOpenerText"), text);
    RunLua(kQueueText);
}
