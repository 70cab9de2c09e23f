// RLayoutInfo: the prompt's set-up and the hand-over of what was typed to the editor.
#include "online/RLayoutInfo.h"

#include "online/RLoginPrompt.h"
#include "screens/RWindowFader.h"
#include "ui/TWindowScript.h"
#include "widgets/TTextEdit.h"
#include "windows/TWindowManager.h"

ZV_IMPLEMENT_WINDOW(RLayoutInfo, TWindow)

namespace {

TWindowScript* Script() {
    TWindowManager* manager = TWindowManager::GetInstance();
    return manager ? manager->GetScript() : nullptr;
}

}  // namespace

RLayoutInfo::RLayoutInfo() {
    TWindowScript* script = Script();
    if (!script)
        return;
    RWindow* window = this;
    mBindings.Bind(script->GetState(), {
        {"SaveThis", LPCD::Method(this, &RLayoutInfo::Save)},
        {"FadeDownLayoutInfo", LPCD::Method(window, &RWindow::FadeDown)},
    });
}

RLayoutInfo::~RLayoutInfo() {
    mBindings.Unbind();
}

void RLayoutInfo::PostChildrenInit(TWindowStyle& style) {
    RWindow::PostChildrenInit(style);
    SetChildLinePadding(str("entername_admitone_text"), -4);
    SetChildRotation(str("entername_admitone_text"), -90.0f, 100, 200);
    RWindowFader::Start(this, kFadeIn, str());
}

void RLayoutInfo::Save() {
    TTextEdit* title = ZvCast<TTextEdit>(GetChildWindow(str("layoutinfo_title_edit"), -1));
    TTextEdit* description = ZvCast<TTextEdit>(GetChildWindow(str("layoutinfo_description_edit"), -1));
    str titleText = title ? RLoginPrompt::Trim(title->GetText()) : str();
    str descriptionText = description ? RLoginPrompt::Trim(description->GetText()) : str();
    // Values on the stack: quotes, backslashes and line breaks in what the
    // player typed reach the editor as typed and never as Lua source.
    if (TWindowScript* script = Script())
        script->CallGlobal(str("SaveLayoutInfo"), {titleText, descriptionText});
}
