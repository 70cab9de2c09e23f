// FindDefault: the default-button search and its calls into the buttons.
#include "windows/FindDefault.h"

#include "windows/TWindow.h"

bool FindDefault::Process(TWindow* window) {
    if (IsDefaultButton(window) && window->IsHittable()) {
        mResult = window;
        return false;
    }
    window->ForEachChild(this, false);
    return true;
}

bool FindDefault::IsDefaultButton(TWindow*) {
    // TButton with its default flag set, once buttons exist.
    return false;
}

bool FindDefault::DoCommand(TWindow*) {
    // TButton::DoCommand, once buttons exist.
    return false;
}
