// RHiScoreInfo: the popup's fades and its closing command.
#include "online/RHiScoreInfo.h"

#include "screens/RWindowFader.h"
#include "ui/TWindowScript.h"
#include "windows/TWindowManager.h"

ZV_IMPLEMENT_WINDOW(RHiScoreInfo, TWindow)

RHiScoreInfo::RHiScoreInfo() {
    TWindowManager* manager = TWindowManager::GetInstance();
    if (TWindowScript* script = manager ? manager->GetScript() : nullptr) {
        mBindings.Bind(script->GetState(), {
            {"FadeAndCloseInfo", LPCD::Method(this, &RHiScoreInfo::FadeAndClose)},
        });
    }
}

RHiScoreInfo::~RHiScoreInfo() {
    mBindings.Unbind();
}

void RHiScoreInfo::PostChildrenInit(TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    RWindowFader::Start(this, kFadeIn, str());
}

void RHiScoreInfo::FadeAndClose(str command) {
    // The dialogs' one recipe: the buttons blanked, then the fade-out that
    // ends with the command.
    RWindowFader::FadeOutAndRun(this, command);
}
