// FindDefault: the default-button search; the window language knows the buttons.
#include "windows/FindDefault.h"

#include "windows/TWindow.h"
#include "windows/TWindowLanguage.h"
#include "windows/TWindowManager.h"

// Walks a window tree for a default button that can be hit and leaves it in mResult, which stays
// null if none qualifies. A match returns false; any other window returns true once its children
// have been walked, even if one of them matched. Whether a window is a default button, and running
// its command, is left to the window language; without one both answers are false.
bool FindDefault::Process(TWindow* window) {
    if (IsDefaultButton(window) && window->IsHittable()) {
        mResult = window;
        return false;
    }
    window->ForEachChild(this, false);
    return true;
}

namespace {

TWindowLanguage* Language() {
    TWindowManager* manager = TWindowManager::GetInstance();
    return manager ? manager->GetLanguage() : nullptr;
}

}  // namespace

bool FindDefault::IsDefaultButton(TWindow* window) {
    TWindowLanguage* language = Language();
    return language && language->IsDefaultButton(window);
}

bool FindDefault::DoCommand(TWindow* window) {
    TWindowLanguage* language = Language();
    return language && language->DoDefaultCommand(window);
}
