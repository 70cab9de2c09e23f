// DialogOpener: native code opening a dialog's script on the window manager's script, at once when the interface script waits, else at its next wait.
#pragma once
#include "core/str.h"

// Lua text that native code runs while the interface script waits for a
// message (a click, a key or a tick reached native code) is injected into the
// script's coroutine: a DoModal in it waits there, and the dialog is on top
// when the call returns. Text run while the script itself runs (a button's
// Lua command calling into native code) runs at once on the main state,
// where a wait would fail after the modal was pushed: such a dialog is
// queued in gCommandQueue and opens at the script's next wait instead.
// Script and window names are the game's own, never outside text; texts
// reach Lua as values. Without a window manager nothing runs. Main thread only.
class DialogOpener {
public:
    DialogOpener() = delete;

    // Runs Lua text on the window manager's script; false without one or
    // after an error (logged by the script).
    static bool RunLua(const char* text);
    // Whether the interface script is waiting for a message now.
    static bool ScriptWaits();
    // Opens the dialog of a script ("scripts/..."). When textChild is given,
    // that text window of the dialog shows text once the dialog is up: at
    // once when the dialog opened at once, else at the pass after it opens.
    // A dialog without that child, or a script that cannot be read (logged,
    // nothing opens), just goes without the text.
    static void Open(const char* script, const char* textChild = nullptr, const str& text = str());
};
