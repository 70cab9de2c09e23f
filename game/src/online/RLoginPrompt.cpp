// RLoginPrompt: the prompt's set-up (caption, the fields filled again, the no-account form), saving what was typed, and the trim.
#include "online/RLoginPrompt.h"

#include "app/TSettings.h"
#include "platform/TPlatform.h"
#include "screens/RWindowFader.h"
#include "strings/TStringTable.h"
#include "ui/TWindowScript.h"
#include "widgets/TText.h"
#include "widgets/TTextEdit.h"
#include "windows/TWindowManager.h"

ZV_IMPLEMENT_WINDOW(RLoginPrompt, TWindow)

str RLoginPrompt::mAccount;
str RLoginPrompt::mPassword;

RLoginPrompt::RLoginPrompt() {
    TWindowManager* manager = TWindowManager::GetInstance();
    lua_State* L = manager && manager->GetScript() ? manager->GetScript()->GetState() : nullptr;
    if (!L)
        return;
    RWindow* window = this;
    mBindings.Bind(L, {
        {"SaveInfo", LPCD::Method(this, &RLoginPrompt::SaveInfo)},
        {"FadeDownLogin", LPCD::Method(window, &RWindow::FadeDown)},
    });
}

RLoginPrompt::~RLoginPrompt() {
    mBindings.Unbind();
}

void RLoginPrompt::PostChildrenInit(TWindowStyle& style) {
    RWindow::PostChildrenInit(style);
    SetChildLinePadding(str("entername_admitone_text"), -4);
    SetChildRotation(str("entername_admitone_text"), -90.0f, 100, 200);
    // Masked whatever the script says: a password is never shown.
    TTextEdit* password = ZvCast<TTextEdit>(GetChildWindow(str("login_password_edit"), -1));
    if (password)
        password->SetPassword(true);
    SetChildText(str("login_account_edit"), mAccount);
    if (password)
        password->SetText(mPassword);
    if (!TSettings::IsZentroviaGame()) {
        // Without player accounts only a name is asked for.
        DisableChildWindow(str("login_password_text"));
        DisableChildWindow(str("login_password_textedit"));
        // Out of the Tab order too, so nothing is typed where it cannot be seen.
        if (password) {
            password->SetEditable(false);
            password->Unregister();
        }
        TPlatform* platform = TPlatform::GetInstance();
        if (TStringTable* table = platform ? platform->GetStringTable() : nullptr)
            SetChildText(str("login_account_text"), table->GetString(str("login_username")));
    }
    RWindowFader::Start(this, kFadeIn, str());
}

void RLoginPrompt::SaveInfo() {
    if (TText* account = ZvCast<TText>(GetChildWindow(str("login_account_edit"), -1)))
        mAccount = Trim(account->GetText());
    if (TText* password = ZvCast<TText>(GetChildWindow(str("login_password_edit"), -1)))
        mPassword = Trim(password->GetText());
}

str RLoginPrompt::Trim(str text) {
    const char* s = text.c_str();
    int begin = 0, end = text.length();
    while (begin < end && s[begin] == ' ')
        ++begin;
    while (end > begin && s[end - 1] == ' ')
        --end;
    return text.substr(unsigned(begin), unsigned(end - begin));
}
