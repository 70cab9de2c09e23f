// Text entry, text windows and buttons on the headless engine: caret and editing keys, escaping, paste filter, tab order, button states, radio groups.
#include "UiTestSupport.h"
#include "WindowsTestSupport.h"

#include "platform/TEvent.h"
#include "platform/TPlatform.h"
#include "text/TTextGraphic.h"
#include "ui/TWindowScript.h"
#include "widgets/TButton.h"
#include "widgets/TText.h"
#include "widgets/TTextEdit.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace uitest;
using wintest::RunEngine;

// Drives text fields, text windows and buttons through the engine and compares their state with
// the expected results. A test hands RunEngine a body that builds its dialog from Lua text, looks
// the widgets up by name in the top modal window and sends characters, keys or clicks through the
// window manager. Results are read from the widget itself or from the log that a Lua coroutine
// writes. Typed input goes to the focus window, so SetFocusWindow comes before Char or Key, and
// the coroutine must be waiting before the input whose messages it should log.
typedef std::vector<std::string> Lines;

namespace {

// Searches the top modal window only, so a dialog pushed later hides the ones below it. Nested
// windows are found too: the tab test gets 'b' from inside an unnamed Window. Callers assert the
// pointer before using it.
template <typename T>
T* Find(TWindowManager* wm, const char* name) {
    return ZvCast<T>(wm->GetTopModalWindow()->GetChildWindow(str(name), -1));
}

// Reads what is drawn, which differs from Content: escapes are added and a password becomes stars.
// A text without a graphic gives an empty string.
std::string Shown(TText* text) {
    return text->GetTextGraphic() ? text->GetTextGraphic()->GetText().c_str() : "";
}

std::string Content(TTextEdit* edit) {
    return edit->GetText().c_str();
}

}  // namespace

TEST(TextEntry, TypedMarkupCharactersAreTextAndEachKeystrokeIsReported) {
    RunEngine([](TPlatform* p, TWindowManager* wm) {
        TWindowScript* s = wm->GetScript();
        ASSERT_TRUE(Lua(s, std::string(kLogText) +
                               "MakeDialog{ TextEdit{ name = 'e', w = 200, h = 30, length = 6, label = 'ab' } }"));
        // The loop must already be waiting when the characters arrive, so that each keystroke
        // leaves its own log line.
        ASSERT_TRUE(StartCoroutine(s, "function() while true do LogMessage(WaitForMessage()) end end"));
        TTextEdit* e = Find<TTextEdit>(wm, "e");
        ASSERT_TRUE(e);
        EXPECT_EQ(Content(e), "ab");
        // The caret starts behind the initial label: two characters, so position 2.
        EXPECT_EQ(e->GetCaret(), 2u);
        wm->SetFocusWindow(e);
        Char(wm, '<');
        Char(wm, '\\');
        Pass(p, wm);
        EXPECT_EQ(Content(e), "ab<\\");
        // Without focus the display is the escaped content alone.
        wm->SetFocusWindow(nullptr);
        // No pass runs after the focus change, so the display is rebuilt by hand before it is
        // read.
        e->UpdateText();
        // '<' gains a backslash and the backslash is doubled, so the four characters typed and
        // preset are shown as six.
        EXPECT_EQ(Shown(e), "ab\\<\\\\");
        EXPECT_EQ(Log(s), (Lines{"msg 7 e", "msg 7 e"}));
    });
}

TEST(TextEntry, CaretMovesAndEditingKeysChangeTheContent) {
    RunEngine([](TPlatform*, TWindowManager* wm) {
        TWindowScript* s = wm->GetScript();
        ASSERT_TRUE(Lua(s, "MakeDialog{ TextEdit{ name = 'e', w = 200, h = 30, length = 5, label = 'abc' } }"));
        TTextEdit* e = Find<TTextEdit>(wm, "e");
        ASSERT_TRUE(e);
        wm->SetFocusWindow(e);
        // The rows build on each other: each starts from the content and caret the row before
        // left, so they cannot be reordered. From 'abc' with the caret at 3, two Lefts reach 1,
        // 'X' goes in there, and the result is 'aXbc' with the caret at 2. Character 8 later
        // removes the character before the caret, turning 'aXc' at 2 into 'ac' at 1.
        struct Step {
            int kind;  // 0 key down, 1 character
            int code;
            const char* content;
            unsigned caret;
        } steps[] = {
            {0, TEvent::kLeft, "abc", 2},
            {0, TEvent::kLeft, "abc", 1},
            {1, 'X', "aXbc", 2},
            // Forward Delete removes the character after the caret; its
            // character record inserts nothing.
            {0, TEvent::kDelete, "aXc", 2},
            {1, 127, "aXc", 2},
            {1, 8, "ac", 1},
            {0, TEvent::kRight, "ac", 2},
            {0, TEvent::kRight, "ac", 2},
            {0, TEvent::kDelete, "ac", 2},
            {1, 'd', "acd", 3},
            {1, 'e', "acde", 4},
            {1, 'f', "acdef", 5},
            // Full: refused.
            {1, 'g', "acdef", 5},
            // Control characters and, outside password fields, 128 to 255.
            {1, 9, "acdef", 5},
            {1, 1, "acdef", 5},
        };
        for (const Step& step : steps) {
            if (step.kind == 0)
                Key(wm, step.code);
            else
                Char(wm, step.code);
            // The code is streamed so that a failure tells which row broke.
            EXPECT_EQ(Content(e), step.content) << step.code;
            EXPECT_EQ(e->GetCaret(), step.caret) << step.code;
        }
        // With one character in the field a single Left reaches position 0, so the backspace has
        // nothing before it to remove.
        e->SetText(str("x"));
        Key(wm, TEvent::kLeft);
        Char(wm, 8);  // at 0: rejected
        EXPECT_EQ(Content(e), "x");
        // The same character is accepted by the password field in a later test; here it must leave
        // the content alone.
        Char(wm, char(233));
        EXPECT_EQ(Content(e), "x");
    });
}

TEST(TextEntry, PasteKeepsPrintableCharactersUpToTheLimit) {
    RunEngine([](TPlatform*, TWindowManager* wm) {
        TWindowScript* s = wm->GetScript();
        ASSERT_TRUE(Lua(s, "MakeDialog{ TextEdit{ name = 'e', w = 200, h = 30, length = 6, ignore = ' ' } }"));
        TTextEdit* e = Find<TTextEdit>(wm, "e");
        ASSERT_TRUE(e);
        // In the second case the literal is split after \x7f because the 'c' would otherwise be
        // read as another hex digit. The blank is dropped by the ignore list, and \x7f, the tab
        // and \xe9 by the paste filter.
        struct Case {
            const char* clipboard;
            const char* content;
        } cases[] = {
            {"abcdefgh", "abcdef"},
            {"a b\x7f" "c", "abc"},
            {"x\ty\xe9z", "xyz"},
        };
        for (const Case& c : cases) {
            // Paste replaces the content instead of adding to it: the first case fills the field
            // to its limit of 6, yet the second still ends as 'abc' with no clearing in between.
            EXPECT_TRUE(e->Paste(str(c.clipboard)));
            EXPECT_EQ(Content(e), c.content) << c.clipboard;
        }
        // Nothing to paste is reported as false.
        EXPECT_FALSE(e->Paste(str()));
        // An ignored character typed is dropped but still counts as accepted.
        wm->SetFocusWindow(e);
        e->SetText(str());
        Char(wm, ' ');
        EXPECT_EQ(Content(e), "");
        // The dropped blank leaves no message in the queue, so a script is not told of a change
        // that did not happen.
        EXPECT_EQ(wm->GetQueuedMessageCount(), 0u);
    });
}

TEST(TextEntry, PasswordShowsStarsAndItsLabelIsNeverLogged) {
    RunEngine([](TPlatform*, TWindowManager* wm) {
        TWindowScript* s = wm->GetScript();
        // Capturing starts before the dialog is made, because the line about 'hidden' is written
        // while the Lua text runs.
        testing::internal::CaptureStderr();
        ASSERT_TRUE(Lua(s, "MakeDialog{ TextEdit{ name = 'hidden', password = true, label = 'secret' }, "
                           "TextEdit{ name = 'p', w = 100, h = 20, password = true } }"));
        std::string log = testing::internal::GetCapturedStderr();
        // This check gives the next one its meaning: without a logged line for the field, the
        // absence of its label would prove nothing.
        EXPECT_NE(log.find("named 'hidden'"), std::string::npos) << log;
        EXPECT_EQ(log.find("secret"), std::string::npos) << log;
        TTextEdit* p = Find<TTextEdit>(wm, "p");
        ASSERT_TRUE(p);
        wm->SetFocusWindow(p);
        Char(wm, 'k');
        // Password fields take characters from 128 to 255, which ordinary fields refuse.
        Char(wm, char(233));
        EXPECT_EQ(Content(p), std::string("k\xe9"));
        wm->SetFocusWindow(nullptr);
        p->UpdateText();
        // One star for each stored character: 'k' and 233 give two.
        EXPECT_EQ(Shown(p), "**");
    });
}

TEST(TextEntry, TabCyclesThroughTheModalsFieldsAndAFieldWithoutAListIsHandled) {
    RunEngine([](TPlatform*, TWindowManager* wm) {
        TWindowScript* s = wm->GetScript();
        // 'b' sits one window deeper than 'a' and 'c' but must still join the same list.
        ASSERT_TRUE(Lua(s, "MakeDialog{ TextEdit{ name = 'a', w = 100, h = 20 }, "
                           "Window{ w = 100, h = 100, TextEdit{ name = 'b', w = 100, h = 20 } }, "
                           "TextEdit{ name = 'c', w = 100, h = 20 } }"));
        TTextEdit* a = Find<TTextEdit>(wm, "a");
        TTextEdit* b = Find<TTextEdit>(wm, "b");
        TTextEdit* c = Find<TTextEdit>(wm, "c");
        ASSERT_TRUE(a && b && c);
        ASSERT_TRUE(a->GetTabList());
        // The pointers are compared, so the fields share one list and do not hold equal copies.
        EXPECT_EQ(a->GetTabList(), c->GetTabList());
        // The list follows the order of the description, with the nested field in its place
        // between the other two.
        EXPECT_EQ(*a->GetTabList(), (TTextEdit::TTabList{a, b, c}));
        wm->SetFocusWindow(a);
        // Starting from 'a', three tabs visit 'b' and 'c' and then wrap round to 'a'.
        TTextEdit* order[] = {b, c, a};
        for (TTextEdit* next : order) {
            Char(wm, 9);
            EXPECT_EQ(wm->GetFocusWindow(), next);
        }
        // This field belongs to no dialog, so there is no list to join. Tab is then refused, and
        // CheckRegistration must cope with the lack of a modal window and leave the list null.
        TTextEdit loose;
        EXPECT_FALSE(loose.GetTabList());
        EXPECT_FALSE(loose.OnChar(9));
        loose.CheckRegistration();
        EXPECT_FALSE(loose.GetTabList());
    });
}

TEST(TextWindow, StyleDefaultsPaddingAndSetText) {
    RunEngine([](TPlatform*, TWindowManager* wm) {
        TWindowScript* s = wm->GetScript();
        ASSERT_TRUE(Lua(s, "MakeDialog{ Text{ name = 'plain', w = 100, h = 20, label = 'hi' }, "
                           "Text{ name = 'sized', w = 100, h = 20, font = { '__DEFAULT', 0 }, defflags = 1, "
                           "padding = 3 } }"));
        TText* plain = Find<TText>(wm, "plain");
        TText* sized = Find<TText>(wm, "sized");
        ASSERT_TRUE(plain && sized && plain->GetTextGraphic() && sized->GetTextGraphic());
        // Text without a font gets size 16, while the default font given with 0 ends up at 12, not
        // 0.
        EXPECT_EQ(plain->GetTextGraphic()->mSize, 16u);
        EXPECT_EQ(sized->GetTextGraphic()->mSize, 12u);
        EXPECT_FLOAT_EQ(sized->GetTextGraphic()->mColor.g, 1.0f);
        EXPECT_EQ(sized->GetTextGraphic()->mFlags, 1u);
        EXPECT_EQ(sized->GetLinePadding(), 3);
        // Negative padding is kept as given and not clamped to zero.
        sized->SetLinePadding(-4);
        EXPECT_EQ(sized->GetLinePadding(), -4);
        // Drawing clears the dirty mark, so the checks below see only what SetText does: the same
        // text again asks for no redraw, a different one does.
        wm->DrawStack();
        plain->SetText(str("hi"));
        EXPECT_FALSE(wm->IsScreenDirty());
        plain->SetText(str("ho"));
        EXPECT_TRUE(wm->IsScreenDirty());
        plain->SetScroll(1, 0);
        EXPECT_FLOAT_EQ(plain->GetTextGraphic()->mScroll, 0.5f);
        // A text that was never created from a description answers with an empty string.
        TText bare;
        EXPECT_EQ(std::string(bare.GetText().c_str()), "");
    });
}

TEST(Buttons, ToggleFlipsOnEachClickAndPushKeepsNoState) {
    RunEngine([](TPlatform*, TWindowManager* wm) {
        TWindowScript* s = wm->GetScript();
        ASSERT_TRUE(Lua(s, "MakeDialog{ Button{ name = 't', type = kToggle, x = 0, y = 0, w = 40, h = 40 }, "
                           "Button{ name = 'p', x = 100, y = 0, w = 40, h = 40, sound = 'missing.ogg' } }"));
        TButton* t = Find<TButton>(wm, "t");
        TButton* p = Find<TButton>(wm, "p");
        ASSERT_TRUE(t && p);
        // The pointer stays over the button after each click, so its state is rollover and not
        // normal. The layer also depends on the toggle: 3 when on, 2 when off.
        for (bool expected : {true, false, true}) {
            Click(wm, 10, 10);
            EXPECT_EQ(t->IsOn(), expected);
            EXPECT_EQ(t->GetMouseState(), TButton::kRollover);
            EXPECT_EQ(t->GetCurrentLayer(), expected ? 3 : 2);
        }
        Move(wm, 500, 500);
        EXPECT_EQ(t->GetMouseState(), TButton::kNormal);
        // The third click left the toggle on, so moving the pointer away shows layer 1 where
        // rollover showed 3.
        EXPECT_EQ(t->GetCurrentLayer(), 1);
        Click(wm, 110, 10);
        EXPECT_FALSE(p->IsOn());
        // A state whose sound did not load plays nothing.
        EXPECT_EQ(p->GetSoundsPlayed(), 0);
        EXPECT_EQ(t->GetSoundsPlayed(), 0);
        // A click leaves a push button off, but SetOn called directly still turns it on.
        p->SetOn(true);
        EXPECT_TRUE(p->IsOn());
    });
}

TEST(Buttons, RadioTurnsOffOnlyTheRadioButtonsOfItsGroup) {
    RunEngine([](TPlatform*, TWindowManager* wm) {
        TWindowScript* s = wm->GetScript();
        // The first group holds r1, r2, c1 and r3, with a toggle among the radio buttons; the
        // second holds r4 and r5.
        ASSERT_TRUE(Lua(s, "MakeDialog{ BeginGroup(), "
                           "Button{ name = 'r1', type = kRadio, on = true, x = 0, y = 0, w = 40, h = 40 }, "
                           "Button{ name = 'r2', type = kRadio, x = 50, y = 0, w = 40, h = 40 }, "
                           "Button{ name = 'c1', type = kToggle, on = true, x = 100, y = 0, w = 40, h = 40 }, "
                           "Button{ name = 'r3', type = kRadio, x = 150, y = 0, w = 40, h = 40 }, "
                           "BeginGroup(), "
                           "Button{ name = 'r4', type = kRadio, on = true, x = 200, y = 0, w = 40, h = 40 }, "
                           "Button{ name = 'r5', type = kRadio, x = 250, y = 0, w = 40, h = 40 } }"));
        const char* names[] = {"r1", "r2", "c1", "r3", "r4", "r5"};
        // Gives one digit per button in the order of names, so '101010' means that r1, c1 and r4
        // are on.
        auto states = [&]() {
            std::string out;
            for (const char* n : names)
                out += Find<TButton>(wm, n)->IsOn() ? '1' : '0';
            return out;
        };
        EXPECT_EQ(states(), "101010");
        // x = 160 falls on r3. It turns r1 off, while the toggle c1 and r4 in the other group stay
        // on.
        Click(wm, 160, 10);
        EXPECT_EQ(states(), "001110");
        // x = 260 falls on r5, which turns off r4 and leaves r3 alone.
        Click(wm, 260, 10);
        EXPECT_EQ(states(), "001101");
        Click(wm, 10, 10);
        EXPECT_EQ(states(), "101001");
    });
}

TEST(Buttons, GroupStartThatBeginsOnLeavesTheGroupBeforeAlone) {
    RunEngine([](TPlatform*, TWindowManager* wm) {
        TWindowScript* s = wm->GetScript();
        // b1 is on from the start and opens the second group. Turning it on during creation must
        // not reach back past BeginGroup and switch a1 off.
        ASSERT_TRUE(Lua(s, "MakeDialog{ BeginGroup(), "
                           "Button{ name = 'a1', type = kRadio, on = true, w = 40, h = 40 }, "
                           "Button{ name = 'a2', type = kRadio, w = 40, h = 40 }, "
                           "BeginGroup(), "
                           "Button{ name = 'b1', type = kRadio, on = true, w = 40, h = 40 } }"));
        EXPECT_TRUE(Find<TButton>(wm, "a1")->IsOn());
        EXPECT_TRUE(Find<TButton>(wm, "b1")->IsOn());
    });
}

TEST(Buttons, CloseButtonIsTheDefaultThatEnterTriggers) {
    RunEngine([](TPlatform* p, TWindowManager* wm) {
        TWindowScript* s = wm->GetScript();
        AddScreen("assets/enter.lua", "MakeDialog{ Button{ name = 'go', w = 40, h = 40, close = true, "
                                      "default = true } }");
        ASSERT_TRUE(Lua(s, kLogText));
        // The coroutine stops inside DoModal with the dialog open, hence the two modals. Its last
        // wait keeps it alive once the result is logged.
        ASSERT_TRUE(StartCoroutine(s, "function() Log(DoModal('enter.lua')) WaitForMessage() end"));
        ASSERT_EQ(wm->GetModalCount(), 2u);
        Char(wm, TEvent::kEnter);
        // The frames come before the passes: the dialog has to finish closing before the script
        // can go on from DoModal.
        for (int i = 0; i < 3; ++i) {
            TEvent e = wintest::MakeEvent(TEvent::kFrame);
            wm->HandleEvent(&e);
        }
        Pass(p, wm, 2);
        // A close button without a value of its own returns its name.
        EXPECT_EQ(Log(s), (Lines{"go"}));
        EXPECT_EQ(wm->GetModalCount(), 1u);
    });
}

TEST(Buttons, CommandThatClosesItsDialogPostsNoButtonMessage) {
    RunEngine([](TPlatform* p, TWindowManager* wm) {
        TWindowScript* s = wm->GetScript();
        // LogMessage is redefined after the helper text is loaded, so that only button presses
        // reach the log and other messages cannot blur the result.
        ASSERT_TRUE(Lua(s, std::string(kLogText) +
                               "function LogMessage(m) if m and m.type == kButtonPress then Log(m.name) end end"));
        ASSERT_TRUE(StartCoroutine(s, "function() local id = PushModal('d') MakeDialog{ Button{ name = 'x', "
                                      "w = 40, h = 40, command = function() PopModal(id) end } } "
                                      "while true do LogMessage(WaitForMessage()) end end"));
        ASSERT_EQ(wm->GetModalCount(), 2u);
        TButton* x = Find<TButton>(wm, "x");
        ASSERT_TRUE(x);
        Click(wm, 10, 10);
        EXPECT_EQ(wm->GetModalCount(), 1u);
        // The button is back to normal although its command closed the dialog in the middle of the
        // click.
        EXPECT_EQ(x->GetMouseState(), TButton::kNormal);
        // The passes give a posted press time to reach the waiting loop, so an empty log means
        // that none was posted.
        Pass(p, wm, 3);
        EXPECT_EQ(Log(s), Lines{});
    });
}
