// The login and layout-information prompts: the trim, the hand-over to the editor as values, the remembered login, the masked password, the no-account form and the globals' lifetime.
#include "FixtureEngine.h"
#include "UiTestSupport.h"

#include "app/GameWindowTypes.h"
#include "core/TConfig.h"
#include "text/TTextGraphic.h"
#include "online/RLayoutInfo.h"
#include "online/RLoginPrompt.h"
#include "platform/TPlatform.h"
#include "screens/RWindow.h"
#include "ui/TWindowScript.h"
#include "widgets/TButton.h"
#include "widgets/TText.h"
#include "widgets/TTextEdit.h"
#include "windows/TModalWindow.h"
#include "windows/TWindowManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

// Checks the two prompts from both sides: the C++ windows and the Lua globals they offer while
// open. Apart from the trim, each test runs in RunPrompts, which sets the account mode, registers
// the window types, adds both screens and hands over a Rig. The test then opens a screen, fills
// its fields, calls the prompt's globals and reads the result from Lua or from RLoginPrompt's
// static account and password. Those statics outlive the windows, so RunPrompts empties them after
// each run.
TEST(PromptTrim, OnlySpacesAtTheEndsGo) {
    // Tabs are kept, and they also stop the trim: " \tTab\t " loses just its outer spaces. Inner
    // spaces stay, and a text of spaces alone becomes empty.
    const struct {
        const char* text;
        const char* trimmed;
    } cases[] = {
        {"  Castle  ", "Castle"}, {"   ", ""},          {"", ""},
        {"a  b", "a  b"},         {" \tTab\t ", "\tTab\t"}, {"x ", "x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(RLoginPrompt::Trim(str(c.text)).c_str()), c.trimmed) << '"' << c.text << '"';
}

// The password field sits inside a wrapper window, and the tests check the wrapper's visibility
// separately from the field's tab list. Nothing here asks for masking, so any masking seen comes
// from the prompt itself.
const char* const kLoginScreen = R"(
MakeDialog{ name = 'login_screen',
  RLoginPrompt{ name = 'login', x = 0, y = 0, w = 800, h = 600,
    Text{ name = 'entername_admitone_text', x = 20, y = 20, w = 200, h = 40, label = '#ADMIT ONE' },
    Text{ name = 'login_account_text', x = 20, y = 80, w = 200, h = 30, label = '#Account name' },
    TextEdit{ name = 'login_account_edit', x = 240, y = 80, w = 200, h = 30, length = 40 },
    Text{ name = 'login_password_text', x = 20, y = 120, w = 200, h = 30, label = '#Password' },
    Window{ name = 'login_password_textedit', x = 240, y = 120, w = 200, h = 30,
      TextEdit{ name = 'login_password_edit', x = 0, y = 0, w = 200, h = 30, length = 40 },
    },
    Button{ name = 'login_ok', x = 20, y = 200, w = 60, h = 30,
      command = function() SaveInfo() FadeDownLogin('gFaded = true') end },
  },
}
)";

// The button saves before it fades. Both functions are globals that exist only while the prompt
// does, and the fade takes its follow-up as a string of Lua code.
const char* const kLayoutInfoScreen = R"(
MakeDialog{ name = 'layoutinfo_screen',
  RLayoutInfo{ name = 'layoutinfo', x = 0, y = 0, w = 800, h = 600,
    Text{ name = 'entername_admitone_text', x = 20, y = 20, w = 200, h = 40, label = '#ADMIT ONE' },
    TextEdit{ name = 'layoutinfo_title_edit', x = 240, y = 80, w = 300, h = 30, length = 59 },
    TextEdit{ name = 'layoutinfo_description_edit', x = 240, y = 120, w = 300, h = 30, length = 1023 },
    Button{ name = 'layoutinfo_ok', x = 20, y = 200, w = 60, h = 30,
      command = function() SaveThis() FadeDownLayoutInfo('gFaded = true') end },
  },
}
)";

struct Rig {
    TPlatform* platform;
    TWindowManager* wm;

    // Looks in the topmost modal window on each call, so after a screen is closed and reopened it
    // finds the new windows. Pointers from before the close must not be reused.
    TWindow* Find(const char* name) const {
        TModalWindow* top = wm->GetTopModalWindow();
        return top ? top->GetChildWindow(str(name), -1) : nullptr;
    }
    TTextEdit* Edit(const char* name) const { return ZvCast<TTextEdit>(Find(name)); }
    std::string Text(const char* name) const {
        TText* text = ZvCast<TText>(Find(name));
        // A missing window reads as "(none)", which keeps it apart from a text that is empty.
        return text ? text->GetText().c_str() : "(none)";
    }
    bool Shown(const char* name) const { return Find(name) && Find(name)->IsVisible(); }
    // The returned string is always empty; a failing chunk is reported as a test failure, and
    // results are read back through Global.
    std::string Lua(const std::string& code) const {
        EXPECT_TRUE(uitest::Lua(wm->GetScript(), code)) << code;
        return "";
    }
    std::string Global(const char* name) const { return uitest::Global(wm->GetScript(), name); }
    // Opens the screen in the interface coroutine, which then waits.
    void Open(const char* screen) const {
        ASSERT_TRUE(uitest::StartCoroutine(
            wm->GetScript(), std::string("function() DoModal('") + screen + "') while true do WaitForMessage() end end"));
    }
    // Takes the dialog's name, not that of the prompt inside it. Clearing the destroyed windows
    // straight after the pop lets a test check at once that the prompt's globals are gone.
    void Close(const char* modal) const {
        wm->PopModal(str(modal));
        wm->ClearDestroyedWindows();
    }
};

void RunPrompts(bool accounts, const std::function<void(Rig&)>& body) {
    std::map<std::string, std::string> files = {
        {"assets/strings.xml", zvtest::Sheet({{"login_username", "Player name"}})}};
    zvtest::RunEngine(files, [&](TPlatform* platform, TWindowManager* wm) {
        // The setting is the inverse of the parameter: accounts true stores "0". It is set before
        // body opens a screen, because the login form differs by mode.
        TPlatform::SetConfig(str(TPlatform::kHiscoreAnonymous), str(accounts ? "0" : "1"));
        RegisterGameWindowTypes(wm);
        uitest::AddScreen("assets/login_test.lua", kLoginScreen);
        uitest::AddScreen("assets/layoutinfo_test.lua", kLayoutInfoScreen);
        Rig rig{platform, wm};
        body(rig);
        // The entry is erased rather than set back to a value, so the next run does not inherit
        // this one's mode.
        TConfig::mConfigMap.erase(str(TPlatform::kHiscoreAnonymous));
    });
    // Without this, a login saved by one test would fill the fields of the next, while
    // ASecondOpeningShowsWhatTheFirstSaved expects its first opening to be empty.
    RLoginPrompt::mAccount = str();
    RLoginPrompt::mPassword = str();
}

TEST(LayoutInfoPrompt, SaveHandsTheTrimmedTextsToTheEditorAsTyped) {
    // The quotes, backslash, line break and "]]" would break a call built by pasting the texts
    // into Lua source. They arrive unchanged only if passed as values. The leading tab shows that
    // the trim takes spaces alone.
    const struct {
        const char* title;
        const char* description;
        const char* gotTitle;
        const char* gotDescription;
    } cases[] = {
        {"  Castle  ", "   ", "Castle", ""},
        {"O'Neil's \"Keep\"", "a \\ back\nslash ]] --", "O'Neil's \"Keep\"", "a \\ back\nslash ]] --"},
        {"')) os.exit() --", "\tindented", "')) os.exit() --", "\tindented"},
    };
    RunPrompts(true, [&](Rig& rig) {
        // A recording editor: what reaches it, and as what type.
        rig.Lua("function SaveLayoutInfo(t, d) gTitle = t gDescription = d gTypes = type(t) .. type(d) end");
        rig.Open("layoutinfo_test.lua");
        for (const auto& c : cases) {
            rig.Edit("layoutinfo_title_edit")->SetText(str(c.title));
            rig.Edit("layoutinfo_description_edit")->SetText(str(c.description));
            // SaveThis is called directly, not through the button, so no fade starts and the same
            // open prompt serves the next case.
            rig.Lua("SaveThis()");
            EXPECT_EQ(rig.Global("gTitle"), c.gotTitle);
            EXPECT_EQ(rig.Global("gDescription"), c.gotDescription);
            // Both arguments must be strings in every case: the description of three spaces
            // arrives as "", not as nil.
            EXPECT_EQ(rig.Global("gTypes"), "stringstring");
        }
    });
}

TEST(LayoutInfoPrompt, ItsButtonsGoInertAsItFadesAndItsGlobalsGoWithIt) {
    RunPrompts(true, [](Rig& rig) {
        rig.Lua("function SaveLayoutInfo(t, d) gTitle = t end");
        rig.Open("layoutinfo_test.lua");
        RLayoutInfo* prompt = ZvCast<RLayoutInfo>(rig.Find("layoutinfo"));
        ASSERT_TRUE(prompt);
        // The prompt derives from TWindow but not from RWindow, so code that selects windows by
        // the RWindow class passes it over.
        EXPECT_TRUE(prompt->IsKindOf(TWindow::ClassId()));
        EXPECT_FALSE(prompt->IsKindOf(RWindow::ClassId()));
        // Faded in from nothing.
        EXPECT_EQ(ZvCast<TText>(rig.Find("entername_admitone_text"))->GetAlpha(), 0.0f);
        EXPECT_EQ(ZvCast<TText>(rig.Find("entername_admitone_text"))->GetLinePadding(), -4);
        EXPECT_NE(rig.Global("SaveThis"), "nil");
        EXPECT_NE(rig.Global("FadeDownLayoutInfo"), "nil");
        rig.Edit("layoutinfo_title_edit")->SetText(str("Bridge"));
        rig.Lua("FadeDownLayoutInfo('gFaded = true')");
        // Checked with no frame in between: the command is gone as soon as the fade is asked for,
        // so a second click cannot save again.
        EXPECT_FALSE(ZvCast<TButton>(rig.Find("layoutinfo_ok"))->GetCommand());
        rig.Close("layoutinfo_screen");
        EXPECT_EQ(rig.Global("SaveThis"), "nil");
        EXPECT_EQ(rig.Global("FadeDownLayoutInfo"), "nil");
    });
}

TEST(LoginPrompt, ASecondOpeningShowsWhatTheFirstSaved) {
    RunPrompts(true, [](Rig& rig) {
        rig.Open("login_test.lua");
        EXPECT_EQ(rig.Edit("login_account_edit")->GetText(), str());
        rig.Edit("login_account_edit")->SetText(str("  ada  "));
        // The outer spaces go but the tab stays, so " s3cret\t " is saved as "s3cret\t".
        rig.Edit("login_password_edit")->SetText(str(" s3cret\t "));
        rig.Lua("SaveInfo()");
        EXPECT_EQ(std::string(RLoginPrompt::mAccount.c_str()), "ada");
        EXPECT_EQ(std::string(RLoginPrompt::mPassword.c_str()), "s3cret\t");
        rig.Close("login_screen");
        EXPECT_EQ(rig.Global("SaveInfo"), "nil");
        EXPECT_EQ(rig.Global("FadeDownLogin"), "nil");

        rig.Open("login_test.lua");
        EXPECT_EQ(std::string(rig.Edit("login_account_edit")->GetText().c_str()), "ada");
        EXPECT_EQ(std::string(rig.Edit("login_password_edit")->GetText().c_str()), "s3cret\t");
        // Saved again: each value is what its field holds now.
        rig.Edit("login_account_edit")->SetText(str("grace"));
        // Only the account was retyped. The password field still holds the text it was filled with
        // on opening, so saving again must keep "s3cret\t".
        rig.Lua("SaveInfo()");
        EXPECT_EQ(std::string(RLoginPrompt::mAccount.c_str()), "grace");
        EXPECT_EQ(std::string(RLoginPrompt::mPassword.c_str()), "s3cret\t");
    });
}

TEST(LoginPrompt, ThePasswordIsMaskedWhateverTheScriptSays) {
    RunPrompts(true, [](Rig& rig) {
        rig.Open("login_test.lua");
        TTextEdit* password = rig.Edit("login_password_edit");
        ASSERT_TRUE(password);
        EXPECT_TRUE(password->IsPassword());
        password->SetText(str("hunter2"));
        ASSERT_TRUE(password->GetTextGraphic());
        std::string shown = password->GetTextGraphic()->GetText().c_str();
        EXPECT_EQ(shown.find("hunter2"), std::string::npos) << shown;
        // Seven stars for the seven letters of "hunter2". A search is used instead of an equality,
        // so the graphic's text may hold more than the stars.
        EXPECT_NE(shown.find("*******"), std::string::npos) << shown;
        // The field still holds what was typed, for the save.
        EXPECT_EQ(std::string(password->GetText().c_str()), "hunter2");
    });
}

TEST(LoginPrompt, WithoutPlayerAccountsItAsksForAPlayerNameOnly) {
    // Each mode gets its own engine run, and the two runs differ only in the setting made by
    // RunPrompts.
    for (bool accounts : {true, false}) {
        RunPrompts(accounts, [&](Rig& rig) {
            rig.Open("login_test.lua");
            EXPECT_EQ(rig.Shown("login_password_text"), accounts);
            EXPECT_EQ(rig.Shown("login_password_textedit"), accounts);
            // With accounts the screen's own label stays, read back without its "#". Without them
            // the text is the login_username entry of the strings sheet in RunPrompts.
            EXPECT_EQ(rig.Text("login_account_text"), accounts ? "Account name" : "Player name");
            EXPECT_TRUE(rig.Shown("login_account_edit"));
            // Tab never leads into the hidden field.
            EXPECT_EQ(bool(rig.Edit("login_password_edit")->GetTabList()), accounts);
        });
    }
}

}  // namespace
