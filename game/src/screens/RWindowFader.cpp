// RWindowFader: the starting opacity, one step of the chain, the "shadow" image and the closing command.
#include "screens/RWindowFader.h"

#include "screens/RBlankActionSpider.h"
#include "screens/TFaderSpider.h"
#include "ui/TWindowScript.h"
#include "widgets/TImage.h"
#include "windows/TModalWindow.h"
#include "windows/TScreen.h"
#include "windows/TWindowManager.h"

namespace {

// Compares addresses only, so a freed window is never read; the id tells a
// new window at a reused address apart.
bool InTree(const TWindow* root, const TWindow* window, int id) {
    // A matching address settles this branch: if the id differs, the children below it are not
    // searched, because the window meant here is gone and another one stands at its address.
    if (root == window)
        return root->GetWindowId() == id;
    for (const TWindow* child : root->GetChildren())
        if (InTree(child, window, id))
            return true;
    return false;
}

}  // namespace

// A null window is accepted: the id becomes -1, no opacity is applied, and the first step ends the
// task through WindowAlive.
RWindowFader::RWindowFader(TWindow* window, EFadeType type, str command)
    : TAnimTask(nullptr), mWindow(window), mFadeType(type), mCommand(command),
      mSpider(new TFaderSpider(kStep, type == kFadeIn ? 0.0f : 1.0f, true)), mWindowId(window ? window->GetWindowId() : -1) {
    SetDelay(kStepMs, true, true, true);
    if (mWindow) {
        mWindow->ForEachChild(mSpider.get(), false);
        TWindowManager::RedrawScreen();
    }
}

RWindowFader::~RWindowFader() = default;

RWindowFader* RWindowFader::Start(TWindow* window, EFadeType type, str command) {
    TModalWindow* modal = window ? window->FindParentModal() : nullptr;
    // Checked before the fader is created, so a null result leaves nothing to free; after
    // AdoptTask the modal window owns the fader.
    if (!modal)
        return nullptr;
    RWindowFader* fader = new RWindowFader(window, type, command);
    modal->AdoptTask(fader);
    return fader;
}

RWindowFader* RWindowFader::FadeOutAndRun(TWindow* window, str command) {
    // Start makes the same check, but only after the buttons would have lost their commands;
    // testing here leaves a refused window unchanged.
    if (!window || !window->FindParentModal())
        return nullptr;
    RBlankActionSpider blanker;
    window->ForEachChild(&blanker, false);
    return Start(window, kFadeOut, command);
}

void RWindowFader::RunCommand(const str& command) {
    if (!command.length())
        return;
    TWindowManager* manager = TWindowManager::GetInstance();
    // Without a manager or a script the command is dropped silently.
    if (TWindowScript* script = manager ? manager->GetScript() : nullptr)
        script->DoLuaString(command, -1);
}

bool RWindowFader::WindowAlive() const {
    TWindowManager* manager = TWindowManager::GetInstance();
    TScreen* screen = manager ? manager->GetScreen() : nullptr;
    return mWindow && screen && InTree(screen, mWindow, mWindowId);
}

bool RWindowFader::Animate() {
    // Must come before any use of mWindow. A fade cut short here does not run its command.
    if (!WindowAlive())
        return false;
    bool going = mFadeType == kFadeOut ? mSpider->DecrementFade() : mSpider->IncrementFade();
    // Applied even when the spider reports the end, so the last opacity reaches the children: five
    // steps of 0.17 make 0.85, and the sixth completes the fade.
    mWindow->ForEachChild(mSpider.get(), false);
    // A text's opacity alone does not ask for a frame.
    TWindowManager::RedrawScreen();
    if (going)
        return true;
    // Set after the spider's last pass, which could otherwise overwrite it with 1 or 0. A missing
    // window or one that is no TImage is skipped.
    if (TImage* shadow = ZvCast<TImage>(mWindow->GetChildWindow(str("shadow"), -1)))
        shadow->SetAlpha(kShadowOpacity);
    RunCommand(mCommand);
    return false;
}
