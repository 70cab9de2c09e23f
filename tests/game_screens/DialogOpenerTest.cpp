// Dialogs opened from native code: at once while the interface script waits, at its next wait while it runs, with their text handed over as a value.
#include "UiTestSupport.h"
#include "WindowsTestSupport.h"

#include "platform/TPlatform.h"
#include "screens/DialogOpener.h"
#include "script/TLuaBindings.h"
#include "ui/TWindowScript.h"
#include "widgets/TText.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace uitest;

namespace {

// Opens a stub dialog from native code and follows it through the modal count, the Lua log and the
// text of its body. While the script's coroutine sits in WaitForMessage, the dialog is up with its
// text before the call returns; when the call comes from the running script, the request is held
// until the script waits, and the text arrives a pass later. The other cases cover a script that
// cannot be read and a process without a window manager.
typedef std::vector<std::string> Lines;

// Text that Lua source could not hold unescaped.
const char* const kAwkward = "it's \"$1,250\" ]] end --";

// Takes no arguments, so the same function can be called directly and bound into Lua as
// OpenFromNative.
void OpenStub() {
    DialogOpener::Open("scripts/stub.lua", "stub_body_text", str(kAwkward));
}

// The stub dialog logs its opening and shows an empty body until filled.
void AddStub() {
    // The label starts empty, so any text later found in the body was put there by the opener. The
    // log entry comes before MakeDialog and marks the moment the script runs.
    AddScreen("assets/scripts/stub.lua",
              "Log('stub opened') MakeDialog{ name = 'stub', Text{ name = 'stub_body_text', w = 200, h = 20, "
              "label = '' } }");
}

// "(no body)" tells a missing dialog or text apart from a body that is there but still empty.
std::string BodyOnTop(TWindowManager* wm) {
    TModalWindow* top = wm->GetTopModalWindow();
    TText* text = top ? TWindow::GetCast<TText>(top->GetChildWindow(str("stub_body_text"), -1)) : nullptr;
    return text ? text->GetText().c_str() : "(no body)";
}

}  // namespace

TEST(DialogOpener, WhileTheScriptWaitsTheDialogIsOnTopWithItsTextWhenTheCallReturns) {
    wintest::RunEngine([](TPlatform*, TWindowManager* wm) {
        TWindowScript* s = wm->GetScript();
        AddStub();
        ASSERT_TRUE(Lua(s, kLogText));
        ASSERT_TRUE(StartCoroutine(s, "function() while true do WaitForMessage() end end"));
        size_t modals = wm->GetModalCount();
        ASSERT_TRUE(DialogOpener::ScriptWaits());
        OpenStub();
        // No pass is run between the call and these checks: the dialog has to be there already.
        EXPECT_EQ(wm->GetModalCount(), modals + 1);
        EXPECT_EQ(Log(s), (Lines{"stub opened"}));
        EXPECT_EQ(BodyOnTop(wm), kAwkward);
        EXPECT_TRUE(DialogOpener::ScriptWaits()) << "the dialog's own wait";
    });
}

// A button's Lua command calling native code: the script is running.
TEST(DialogOpener, WhileTheScriptRunsTheDialogOpensAtItsNextWaitAndItsTextAPassLater) {
    wintest::RunEngine([](TPlatform* p, TWindowManager* wm) {
        TWindowScript* s = wm->GetScript();
        AddStub();
        TLuaBindings bindings;
        bindings.Bind(s->GetState(), {{"OpenFromNative", LPCD::Function(&OpenStub)}});
        ASSERT_TRUE(Lua(s, kLogText));
        // Logging 'returned' straight after the native call fixes the order: the command must
        // finish before the stub's own entry appears.
        ASSERT_TRUE(StartCoroutine(s, "function() gDepth = GetWindowDepth() OpenFromNative() Log('returned') "
                                      "while true do WaitForMessage() end end"));
        size_t modals = wm->GetModalCount();
        EXPECT_EQ(Log(s), (Lines{"returned"})) << "nothing opened inside the running command";
        // The first pass opens the dialog and the second fills in its text, so the body is read
        // only after both.
        Pass(p, wm);
        EXPECT_EQ(Log(s), (Lines{"returned", "stub opened"}));
        EXPECT_EQ(wm->GetModalCount(), modals + 1);
        Pass(p, wm);
        EXPECT_EQ(BodyOnTop(wm), kAwkward);
        EXPECT_EQ(Global(s, "gDialogOpenerText"), "nil") << "the hand-over globals are cleared";
        EXPECT_EQ(s->TimeUntilDue(), TTask::kNotDue) << "the queue is empty and the dialog waits for input";
    });
}

TEST(DialogOpener, AScriptThatCannotBeReadOpensNothingByEitherRoad) {
    for (bool running : {false, true}) {
        wintest::RunEngine([&](TPlatform* p, TWindowManager* wm) {
            TWindowScript* s = wm->GetScript();
            TLuaBindings bindings;
            bindings.Bind(s->GetState(), {{"OpenFromNative", LPCD::Function(&OpenStub)}});
            // _ALERT is where Lua reports errors; replacing it turns the failed load into a log
            // entry the test can see.
            ASSERT_TRUE(Lua(s, std::string(kLogText) + "function _ALERT(t) Log('alert') end"));
            ASSERT_TRUE(StartCoroutine(s, std::string("function() ") + (running ? "OpenFromNative() " : "") +
                                              "while true do WaitForMessage() Log('woke') end end"));
            size_t modals = wm->GetModalCount();
            if (!running)
                OpenStub();
            // Several passes, so that a queued request has had its turn and one left in the queue
            // would show below.
            Pass(p, wm, 4);
            EXPECT_EQ(wm->GetModalCount(), modals) << (running ? "queued" : "at once");
            Lines log = Log(s);
            EXPECT_FALSE(log.empty()) << "the missing script is reported";
            // Only the first entry is compared, since the coroutine may add 'woke' entries of its
            // own.
            EXPECT_EQ(log.front(), "alert");
            EXPECT_EQ(s->TimeUntilDue(), TTask::kNotDue) << "nothing stays queued";
        });
    }
}

TEST(DialogOpener, WithoutAWindowManagerNothingRuns) {
    // A window manager left over from another test would make the checks below meaningless.
    ASSERT_EQ(TWindowManager::GetInstance(), nullptr);
    EXPECT_FALSE(DialogOpener::ScriptWaits());
    EXPECT_FALSE(DialogOpener::RunLua("x = 1"));
    // Nothing to check afterwards: the call just has to return without an engine to work on.
    OpenStub();
}
