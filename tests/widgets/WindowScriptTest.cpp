// The window language on the headless engine: message and command queues, waits, modal results, descriptions, look-ups and creation failures.
#include "UiTestSupport.h"
#include "WindowsTestSupport.h"

#include "messages/TMessage.h"
#include "platform/TEvent.h"
#include "platform/TPlatform.h"
#include "script/TLuaFunction.h"
#include "ui/TWindowScript.h"
#include "widgets/TButton.h"
#include "widgets/TText.h"
#include "windows/TModalWindow.h"
#include "windows/TScreen.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace uitest;
using wintest::RunEngine;

// Checks the Lua window script from both sides: C++ hands it messages, commands, clicks and frame
// events, and the script answers through its log or a global variable. StartCoroutine runs the
// script up to its first wait or yield. A message given to a script that waits for one resumes it
// at once, whereas queued commands and zero delays are served by Pass. Closing a dialog goes
// through Frames before the script continues. The log helpers in kLogText must be loaded before a
// coroutine that uses them starts.
typedef std::vector<std::string> Lines;

namespace {

// A window that no parent keeps: its OnNewParent refuses.
class TRefuser : public TWindow {
public:
    ZV_DECLARE_CLASS()
    ~TRefuser() override { ++sDeleted; }
    bool OnNewParent() override { return false; }
    // Counts destructor runs, which is how a test sees that a refused window was freed. It is
    // shared by the whole program, so a test sets it to 0 before counting.
    static int sDeleted;
};
int TRefuser::sDeleted = 0;

}  // namespace

// Gives TRefuser the class id under which a test registers it as a window type for Lua.
ZV_DECLARE_FACTORY(TRefuser, TWindow)
ZV_IMPLEMENT_WINDOW(TRefuser, TWindow)

namespace {

// lua_getglobal leaves the function on the Lua stack, where TLuaFunction picks it up. An undefined
// name would push nil instead, so the global must be defined first. The caller owns the result and
// deletes it after the script has run it.
TLuaFunction* LuaFunction(TWindowScript* s, const char* global) {
    lua_State* L = s->GetState();
    lua_getglobal(L, global);
    return new TLuaFunction(L);
}

// Sends frame events straight to the window manager. Each round makes a new event, so nothing a
// handler writes into one carries over to the next.
void Frames(TWindowManager* wm, int count) {
    for (int i = 0; i < count; ++i) {
        TEvent e = wintest::MakeEvent(TEvent::kFrame);
        wm->HandleEvent(&e);
    }
}

// Never returns, so the script goes back to waiting after each message it has logged.
const char* const kLogLoop = "function() while true do LogMessage(WaitForMessage()) end end";

}  // namespace

TEST(WindowScriptQueue, MessagesQueuedBeforeTheWaitComeNewestFirst) {
    RunEngine([](TPlatform*, TWindowManager* wm) {
        TWindowScript* s = wm->GetScript();
        ASSERT_TRUE(Lua(s, kLogText));
        // No coroutine exists yet, so both messages are accepted and kept in the queue.
        EXPECT_TRUE(s->OnMessage(new TMessage(4, str("first")), nullptr));
        EXPECT_TRUE(s->OnMessage(new TMessage(4, str("second")), nullptr));
        ASSERT_TRUE(StartCoroutine(s, "function() LogMessage(WaitForMessage()) LogMessage(WaitForMessage()) "
                                      "Log('waiting') WaitForMessage() end"));
        // No pass is needed: the two waits find their messages in the queue and go on directly.
        // Only the third finds it empty and really waits.
        EXPECT_EQ(Log(s), (Lines{"msg 4 second", "msg 4 first", "waiting"}));
        EXPECT_EQ(s->GetWaitState(), TWindowScript::kWaitMessage);
    });
}

TEST(WindowScriptQueue, QueuedCommandsRunOnePerWaitNewestFirst) {
    RunEngine([](TPlatform* p, TWindowManager* wm) {
        TWindowScript* s = wm->GetScript();
        ASSERT_TRUE(Lua(s, std::string(kLogText) + "function fA() Log('A') end function fB() Log('B') end"));
        TLuaFunction* a = LuaFunction(s, "fA");
        TLuaFunction* b = LuaFunction(s, "fB");
        // A null message with a function queues a command alone.
        s->OnMessage(nullptr, a);
        s->OnMessage(nullptr, b);
        // A wait runs at most one command before it returns. The first runs B, the second A and
        // the third finds nothing, so a command's line comes just before the 'wait' line of the
        // wait that ran it.
        ASSERT_TRUE(StartCoroutine(s, "function() for i = 1, 3 do WaitForMessage(0) Log('wait ' .. i) end "
                                      "WaitForMessage() end"));
        Pass(p, wm, 3);
        EXPECT_EQ(Log(s), (Lines{"B", "wait 1", "A", "wait 2", "wait 3"}));
        // The functions are deleted only now, after the passes have run them.
        delete a;
        delete b;
    });
}

TEST(WindowScriptQueue, AWaitWithoutADelaySleepsUntilAMessageAndADelayedOneIsDueOnTime) {
    struct Case {
        const char* wait;
        int32_t due;  // the script's TimeUntilDue while it waits
    };
    // A nil delay means the same as none, so only a message or command ends that wait, while 0 is
    // a real delay that is due at once.
    const Case cases[] = {{"WaitForMessage()", TTask::kNotDue},
                          {"WaitForMessage(nil)", TTask::kNotDue},
                          {"WaitForMessage(250)", 250},
                          {"WaitForMessage(0)", 0}};
    for (const Case& c : cases) {
        RunEngine([&](TPlatform*, TWindowManager* wm) {
            // The clock is held at 5000 so that the due times are exact. They are relative: a
            // delay of 250 reads as 250, not 5250.
            wintest::DrivenTime time(5000);
            TWindowScript* s = wm->GetScript();
            ASSERT_TRUE(Lua(s, kLogText));
            ASSERT_TRUE(StartCoroutine(s, (std::string("function() LogMessage(") + c.wait + ") end").c_str()));
            EXPECT_EQ(s->GetWaitState(), TWindowScript::kWaitMessage) << c.wait;
            EXPECT_EQ(s->TimeUntilDue(), c.due) << c.wait;
            // A message still ends the wait at once.
            EXPECT_TRUE(s->OnMessage(new TMessage(4, str("woke")), nullptr));
            EXPECT_EQ(Log(s), (Lines{"msg 4 woke"})) << c.wait;
        });
    }
}

// Native code queues a dialog by Lua text that appends to gCommandQueue. Run
// while the script waits, the text is injected and the script waits again;
// run while the script runs (a button's command calling into native code),
// it runs at once and the script reaches its wait afterwards. Either way the
// command runs at the next pass, with no message to wake the script.
TEST(WindowScriptQueue, ACommandQueuedByNativeTextRunsAtTheNextPassWithoutAMessage) {
    const char* const kQueue = "gQueued = function()\tLog('queued ran');end;table.insert( gCommandQueue, gQueued );";
    for (const char* wait : {"WaitForMessage()", "WaitForMessage(60000)"}) {
        for (bool whileRunning : {false, true}) {
            std::string what = std::string(wait) + (whileRunning ? ", queued while running" : ", queued while waiting");
            RunEngine([&](TPlatform* p, TWindowManager* wm) {
                wintest::DrivenTime time(5000);
                TWindowScript* s = wm->GetScript();
                ASSERT_TRUE(Lua(s, kLogText));
                // The text contains quotes of its own, so it is handed over as a global for
                // loadstring instead of being pasted into the coroutine's source.
                s->SetGlobalString(str("gQueueText"), str(kQueue));
                // In this case the text runs before the first wait, so the queue is already filled
                // when the script gets there. assert turns text that does not load into an error.
                std::string run = whileRunning ? "assert(loadstring(gQueueText))() " : "";
                ASSERT_TRUE(StartCoroutine(s, "function() " + run + "while true do " + wait + " end end"));
                ASSERT_EQ(s->GetWaitState(), TWindowScript::kWaitMessage) << what;
                if (!whileRunning) {
                    EXPECT_EQ(s->DoLuaString(str(kQueue)), 0) << what;
                }
                // A queued command makes the script due now, even where the wait asked for 60000.
                EXPECT_EQ(s->TimeUntilDue(), 0) << what;
                Pass(p, wm);
                EXPECT_EQ(Log(s), (Lines{"queued ran"})) << what;
                // With the queue empty the wait sleeps as asked.
                EXPECT_EQ(s->TimeUntilDue(), std::string(wait) == "WaitForMessage()" ? TTask::kNotDue : 60000) << what;
            });
        }
    }
}

TEST(WindowScriptQueue, MessageArrivingDuringAYieldIsKeptForTheNextWait) {
    RunEngine([](TPlatform* p, TWindowManager* wm) {
        TWindowScript* s = wm->GetScript();
        ASSERT_TRUE(Lua(s, kLogText));
        // The value of Yield is logged to show that the message is not handed over as its result.
        ASSERT_TRUE(StartCoroutine(s, "function() Log('a') local r = Yield() Log('yield gave ' .. tostring(r)) "
                                      "LogMessage(WaitForMessage()) WaitForMessage() end"));
        // The script is suspended in Yield and not in a message wait, so this message must be
        // queued instead of resuming it.
        EXPECT_TRUE(s->OnMessage(new TMessage(4, str("during")), nullptr));
        // One pass is enough: it ends the yield, and the wait that follows takes the queued
        // message without suspending.
        Pass(p, wm);
        EXPECT_EQ(Log(s), (Lines{"a", "yield gave nil", "msg 4 during"}));
    });
}

TEST(WindowScriptQueue, CommandThatWaitsRunsInsideTheCoroutine) {
    RunEngine([](TPlatform* p, TWindowManager* wm) {
        TWindowScript* s = wm->GetScript();
        // The command waits halfway through. Lua can only suspend inside a coroutine, so 'cmd end'
        // appears only if the command runs in the script's own coroutine.
        ASSERT_TRUE(Lua(s, std::string(kLogText) +
                               "function waiting() Log('cmd start') WaitForMessage(0) Log('cmd end') end"));
        TLuaFunction* command = LuaFunction(s, "waiting");
        // The leading Yield keeps the script out of a message wait while the command is queued.
        ASSERT_TRUE(StartCoroutine(s, "function() Yield() while true do WaitForMessage(0) end end"));
        s->OnMessage(nullptr, command);
        // Several passes are needed: the script has to leave its yield, start the command and then
        // come back from the wait inside it.
        Pass(p, wm, 4);
        EXPECT_EQ(Log(s), (Lines{"cmd start", "cmd end"}));
        delete command;
    });
}

TEST(WindowScriptQueue, MessageSentWhileTheScriptRunsIsQueued) {
    RunEngine([](TPlatform* p, TWindowManager* wm) {
        TWindowScript* s = wm->GetScript();
        ASSERT_TRUE(Lua(s, kLogText));
        // PostMessage then a synchronous delivery from inside the script.
        ASSERT_TRUE(StartCoroutine(s, "function() local m = CreateNamedMessage(0, 'mine') gMine = m "
                                      "PostMessage(m) local got repeat got = WaitForMessage() until got "
                                      "Log(tostring(got == gMine) .. ' ' .. got.name) WaitForMessage() end"));
        Pass(p, wm, 2);
        EXPECT_EQ(Log(s), (Lines{"true mine"}));
    });
}

TEST(WindowScriptQueue, PostMessageOfNilOrANonMessagePostsNothing) {
    RunEngine([](TPlatform*, TWindowManager* wm) {
        TWindowScript* s = wm->GetScript();
        // Compared with the count before, so messages that were already queued do not matter.
        size_t before = wm->GetQueuedMessageCount();
        // Lua must also report success: the bad arguments are ignored and raise no error.
        EXPECT_TRUE(Lua(s, "PostMessage(nil) PostMessage(5) PostMessage({}) PostMessageToParent(nil)"));
        EXPECT_EQ(wm->GetQueuedMessageCount(), before);
    });
}

TEST(WindowScriptButton, LuaCommandRunsInsideTheClickAndItsMessageComesAfter) {
    RunEngine([](TPlatform* p, TWindowManager* wm) {
        TWindowScript* s = wm->GetScript();
        ASSERT_TRUE(Lua(s, std::string(kLogText) +
                               "MakeDialog{ Button{ name = 'b1', x = 10, y = 10, w = 100, h = 40, "
                               "command = function() Log('command, queued ' .. #gMessageQueue) end } }"));
        ASSERT_TRUE(StartCoroutine(s, kLogLoop));
        Click(wm, 20, 20);
        Pass(p, wm);
        // The command saw an empty queue because it ran inside the click, before the button's own
        // messages were added. Those follow in order, the LuaAction message ahead of the press.
        EXPECT_EQ(Log(s), (Lines{"command, queued 0", "msg 8 LuaAction:b1", "msg 3 b1"}));
    });
}

TEST(WindowScriptModal, DoModalReturnsTheCloseValueOrNil) {
    RunEngine([](TPlatform* p, TWindowManager* wm) {
        // Three ways to close: with a value, without one, and through a button's close flag. The
        // buttons share one place, so the same click serves all three dialogs.
        AddScreen("assets/yes.lua", "MakeDialog{ Button{ name = 'b', x = 0, y = 0, w = 50, h = 20, "
                                    "command = function() CloseWindow('yes') end } }");
        AddScreen("assets/plain.lua", "MakeDialog{ Button{ name = 'b', x = 0, y = 0, w = 50, h = 20, "
                                      "command = function() CloseWindow() end } }");
        AddScreen("assets/named.lua", "MakeDialog{ Button{ name = 'okay', x = 0, y = 0, w = 50, h = 20, "
                                      "close = true } }");
        TWindowScript* s = wm->GetScript();
        ASSERT_TRUE(Lua(s, kLogText));
        // One coroutine opens the dialogs in turn, since DoModal does not return until its dialog
        // is closed. The logged depth of 1 shows that the dialog was already gone by then.
        ASSERT_TRUE(StartCoroutine(s, "function() for _, f in ipairs{'yes.lua', 'plain.lua', 'named.lua'} do "
                                      "Log(f .. ' ' .. tostring(DoModal(f)) .. ' ' .. GetWindowDepth()) end "
                                      "WaitForMessage() end"));
        for (int i = 0; i < 3; ++i) {
            // After the first round this also shows that the script has moved on and opened the
            // next dialog.
            EXPECT_EQ(wm->GetModalCount(), 2u) << i;
            Click(wm, 10, 10);
            // Frames let the closed dialog go, then the passes let the script log its result and
            // open the next one.
            Frames(wm, 3);
            Pass(p, wm, 2);
        }
        // CloseWindow without a value gives nil, while the close flag gives the button's name.
        EXPECT_EQ(Log(s), (Lines{"yes.lua yes 1", "plain.lua nil 1", "named.lua okay 1"}));
        EXPECT_EQ(wm->GetModalCount(), 1u);
    });
}

TEST(WindowScriptModal, DisplayDialogPassesItsTableAndEmptyScriptAborts) {
    RunEngine([](TPlatform*, TWindowManager* wm) {
        // The label is read from gDialogTable, through which DisplayDialog passes its argument to
        // the screen.
        AddScreen("assets/ask.lua", "MakeDialog{ Text{ name = 'question', w = 100, h = 20, "
                                    "label = gDialogTable.question } }");
        TWindowScript* s = wm->GetScript();
        // DebugOut is redirected into the log so that the abort message can be checked.
        ASSERT_TRUE(Lua(s, std::string(kLogText) + "function DebugOut(t) Log(t) end"));
        // select('#') counts the returned values: 0 means that the aborted call returned nothing
        // at all, not a nil. The second call's text has quotes, brackets and markup that would
        // break a script if it were pasted into source.
        ASSERT_TRUE(StartCoroutine(s, "function() Log(select('#', DisplayDialog({}))) "
                                      "Log(DisplayDialog{ 'ask.lua', question = '<b>}]] ..os' }) end"));
        ASSERT_EQ(wm->GetModalCount(), 2u);
        // Text from outside arrives as a value, shown as it is.
        EXPECT_EQ(std::string(ZvCast<TText>(wm->GetTopModalWindow()->GetChildWindow(str("question"), -1))
                                  ->GetText()
                                  .c_str()),
                  "<b>}]] ..os");
        // The result is set while the dialog is still open. GetLabel answers an unknown window
        // with a not-found text, so PopModal is asked for a name that fits no dialog and must not
        // raise an error. The dialog is then popped by its real name.
        EXPECT_TRUE(Lua(s, "ModalReturn('done') PopModal(GetLabel('missing'))"));
        wm->PopModal(wm->GetTopModalWindow()->GetName());
        Frames(wm, 3);
        EXPECT_EQ(Log(s), (Lines{"DisplayDialog called with empty script; aborting", "0", "done"}));
    });
}

TEST(WindowScriptModal, ModalOfAScriptThatCannotBeReadGoesAgainAndGivesNil) {
    RunEngine([](TPlatform*, TWindowManager* wm) {
        // The braces are never closed, so this screen exists but does not load. 'missing.lua' is
        // not registered at all, which gives both kinds of failure.
        AddScreen("assets/broken.lua", "MakeDialog{ Window{ name = 'w' ");
        TWindowScript* s = wm->GetScript();
        ASSERT_TRUE(Lua(s, kLogText));
        // Nobody clicks in this test, so a failed DoModal has to return by itself, and a depth of
        // 1 means that the window pushed for it was removed again.
        ASSERT_TRUE(StartCoroutine(s, "function() "
                                      "Log('modal ' .. tostring(DoModal('missing.lua')) .. ' ' .. GetWindowDepth()) "
                                      "Log('broken ' .. tostring(DoModal('broken.lua')) .. ' ' .. GetWindowDepth()) "
                                      "Log('dialog ' .. tostring(DisplayDialog{ 'missing.lua', body = 'b' }) .. ' ' "
                                      ".. GetWindowDepth()) while true do WaitForMessage() end end"));
        Frames(wm, 3);
        EXPECT_EQ(Log(s), (Lines{"modal nil 1", "broken nil 1", "dialog nil 1"}));
        EXPECT_EQ(wm->GetModalCount(), 1u);
        // The script outlived all three failures and reached its endless wait.
        EXPECT_EQ(s->GetWaitState(), TWindowScript::kWaitMessage);
    });
}

TEST(WindowScriptDescription, StylesLastUntilTheEndOfTheirDescription) {
    RunEngine([](TPlatform*, TWindowManager* wm) {
        TWindowScript* s = wm->GetScript();
        // AppendStyle changes only the height, so 'b' is 30 by 5 with the width still taken from
        // the outer style. When the group ends that change is dropped and 'c' is 30 by 20 again.
        // The default style is emptied first so that it cannot supply a size.
        ASSERT_TRUE(Lua(s, "SetDefaultStyle({}) MakeDialog{ SetStyle({ w = 30, h = 20 }), Window{ name = 'a' }, "
                           "Group{ AppendStyle({ h = 5 }), Window{ name = 'b' } }, Window{ name = 'c' } } "
                           "gAfter = GetTag({}, 'w')"));
        TModalWindow* top = wm->GetTopModalWindow();
        struct Case {
            const char* name;
            unsigned w, h;
        } cases[] = {{"a", 30, 20}, {"b", 30, 5}, {"c", 30, 20}};
        for (const Case& c : cases) {
            TWindow* w = top->GetChildWindow(str(c.name), -1);
            ASSERT_TRUE(w) << c.name;
            EXPECT_EQ(w->GetWindowWidth(), c.w) << c.name;
            EXPECT_EQ(w->GetWindowHeight(), c.h) << c.name;
            // Group limits the reach of a style but makes no window, so even 'b' is a direct child
            // of the dialog.
            EXPECT_EQ(w->GetParent(), top) << c.name;
        }
        // Once the dialog is described its style is gone, so an empty table finds no width.
        EXPECT_EQ(Global(s, "gAfter"), "nil");
        EXPECT_EQ(s->GetCreationDepth(), 1u);
    });
}

TEST(WindowScriptDescription, ChildrenNestAndTheLastWindowSizeIsPublished) {
    RunEngine([](TPlatform*, TWindowManager* wm) {
        TWindowScript* s = wm->GetScript();
        // DistributeX works from the width of the window created last, here 10. Three positions
        // split it into four equal gaps of 2.5, giving 2.5, 5 and 7.5.
        ASSERT_TRUE(Lua(s, "MakeDialog{ Window{ name = 'outer', x = 5, y = 6, w = 400, h = 300, "
                           "Window{ name = 'inner', w = 10, h = 10 } } } gD = DistributeX(3) "
                           "gX = gD[1] .. ',' .. gD[2] .. ',' .. gD[3]"));
        TWindow* outer = wm->GetTopModalWindow()->GetChildWindow(str("outer"), -1);
        ASSERT_TRUE(outer);
        TWindow* inner = outer->GetChildWindow(str("inner"), -1);
        ASSERT_TRUE(inner);
        EXPECT_EQ(inner->GetParent(), outer);
        EXPECT_EQ(outer->GetRect().left, 5);
        // The window created last is the inner one.
        EXPECT_EQ(Global(s, "gX"), "2.5,5,7.5");
        // The inner window's width is published, not the 400 of the window around it.
        EXPECT_EQ(Global(s, "gDialogWidth"), "10");
    });
}

TEST(WindowScriptDescription, WindowThatCannotBeMadeIsSkippedWithItsChildren) {
    RunEngine([](TPlatform*, TWindowManager* wm) {
        // Two kinds of failure: Refuser can be made but rejects its parent, while Nothing has
        // class id 0, for which no window can be made.
        wm->AddWindowType(str("Refuser"), TRefuser::ClassId());
        wm->AddWindowType(str("Nothing"), 0);
        TRefuser::sDeleted = 0;
        TWindowScript* s = wm->GetScript();
        // The failing windows stand between good ones and have children of their own, so a
        // creation level left open or closed twice would put 'after' or 'top' under the wrong
        // parent.
        ASSERT_TRUE(Lua(s, "MakeDialog{ Window{ name = 'outer', w = 100, h = 100, "
                           "Nothing{ name = 'x', Window{ name = 'inX' } }, "
                           "Refuser{ name = 'r', Window{ name = 'inR' } }, "
                           "Window{ name = 'after' } }, Window{ name = 'top' } }"));
        TModalWindow* top = wm->GetTopModalWindow();
        // The refused window is deleted exactly once.
        EXPECT_EQ(TRefuser::sDeleted, 1);
        for (const char* gone : {"x", "inX", "r", "inR"})
            EXPECT_FALSE(top->GetChildWindow(str(gone), -1))
                << gone;
        TWindow* outer = top->GetChildWindow(str("outer"), -1);
        ASSERT_TRUE(outer);
        ASSERT_TRUE(top->GetChildWindow(str("after"), -1));
        EXPECT_EQ(top->GetChildWindow(str("after"), -1)->GetParent(), outer);
        ASSERT_TRUE(top->GetChildWindow(str("top"), -1));
        EXPECT_EQ(top->GetChildWindow(str("top"), -1)->GetParent(), top);
        EXPECT_EQ(outer->GetName(), str("outer"));
        // The depth is back where it belongs, so the skipped windows left no level behind.
        EXPECT_EQ(s->GetCreationDepth(), 1u);
    });
}

TEST(WindowScriptDescription, NoModalWindowCreatesNothing) {
    RunEngine([](TPlatform*, TWindowManager* wm) {
        TWindowScript* s = wm->GetScript();
        TModalWindow* top = wm->GetTopModalWindow();
        size_t children = top->GetChildren().size();
        // With no modal window to receive them, descriptions must still run without a Lua error
        // and simply create nothing.
        s->NewModalWindow(nullptr);
        EXPECT_TRUE(Lua(s, "MakeDialog{ Window{ name = 'lost', w = 5, h = 5 } } "
                           "gMade = GenericCreate({ typename = 'Window' })"));
        EXPECT_EQ(Global(s, "gMade"), "false");
        // Creation is pointed back at the real window before its children are counted, so the lost
        // window must not turn up there late either.
        s->NewModalWindow(top);
        EXPECT_EQ(top->GetChildren().size(), children);
    });
}

TEST(WindowScriptLookup, LabelsAndWindowsFoundByName) {
    RunEngine([](TPlatform*, TWindowManager* wm) {
        // With the string table on, an unknown key shows as '#####' instead of its own name.
        wm->EnableStringTable(true);
        TWindowScript* s = wm->GetScript();
        // A leading '#' marks literal text and is removed, a number is shown as it is, and other
        // labels are looked up as keys. The button has no label of its own; its text comes from
        // the Text child.
        ASSERT_TRUE(Lua(s, "MakeDialog{ Text{ name = 'literal', w = 100, h = 20, label = '#Hello' }, "
                           "Text{ name = 'digits', w = 100, h = 20, label = '12.50' }, "
                           "Text{ name = 'key', w = 100, h = 20, label = 'no_such_key' }, "
                           "Window{ name = 'plain', w = 5, h = 5 }, "
                           "Button{ name = 'b', w = 50, h = 20, Text{ name = 'label', w = 50, h = 20, "
                           "label = '#Go' } } }"));
        struct Case {
            const char* name;
            const char* label;
        } cases[] = {
            {"literal", "Hello"},
            {"digits", "12.50"},
            {"key", "#####"},
            {"plain", "plain_is_not_a_TText_window_or_TButton"},
            {"nothing", "nothing_is_not_found"},
            {"b", "Go"},
        };
        for (const Case& c : cases) {
            ASSERT_TRUE(Lua(s, std::string("gL = GetLabel('") + c.name + "')"));
            EXPECT_EQ(Global(s, "gL"), c.label) << c.name;
        }
        // For a button the new label goes to its text. 'Stop' has no '#' and still comes back
        // unchanged, so SetLabel does not look its text up.
        ASSERT_TRUE(Lua(s, "SetLabel('b', 'Stop') SetLabel('literal', 'Bye') gL = GetLabel('b') .. GetLabel('literal')"));
        EXPECT_EQ(Global(s, "gL"), "StopBye");
        // A lone '#' is a literal with nothing after it and gives an empty label.
        EXPECT_EQ(TText::TranslateLabel(str("#")), str(""));
    });
}

TEST(WindowScriptLookup, EnableWindowSearchesUpwardAndResetsButtons) {
    RunEngine([](TPlatform*, TWindowManager* wm) {
        TWindowScript* s = wm->GetScript();
        ASSERT_TRUE(Lua(s, "MakeDialog{ Button{ name = 'under', x = 0, y = 0, w = 50, h = 20 } } "
                           "PushModal('over')"));
        // Looked up from the screen, because 'over' is now the top modal window and does not
        // contain the button.
        TButton* under = ZvCast<TButton>(wm->GetScreen()->GetChildWindow(str("under"), -1));
        ASSERT_TRUE(under);
        // Puts the button into a state other than normal, so that the reset can be seen.
        under->SetState(TButton::kRollover);
        // Both calls start with 'over' on top, so finding 'under' means searching the windows
        // beneath it. A name found nowhere gives false and no error.
        ASSERT_TRUE(Lua(s, "gA = EnableWindow('under', false) gB = EnableWindow('missing', true)"));
        EXPECT_EQ(Global(s, "gA"), "true");
        EXPECT_EQ(Global(s, "gB"), "false");
        EXPECT_FALSE(under->IsVisible());
        EXPECT_EQ(under->GetMouseState(), TButton::kNormal);
        // The button is still hidden here, yet its toggle state can be set and read back from
        // beneath the upper dialog.
        ASSERT_TRUE(Lua(s, "SetButtonToggleState('under', true) gC = GetButtonToggleState('under') "
                           "PopModal('over')"));
        EXPECT_EQ(Global(s, "gC"), "true");
    });
}
