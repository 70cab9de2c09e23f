// FindDefault: the default-button search and its calls into the buttons.
#include "windows/FindDefault.h"

#include "widgets/TButton.h"
#include "windows/TWindow.h"

bool FindDefault::Process(TWindow* window) {
    if (IsDefaultButton(window) && window->IsHittable()) {
        mResult = window;
        return false;
    }
    window->ForEachChild(this, false);
    return true;
}

bool FindDefault::IsDefaultButton(TWindow* window) {
    TButton* button = ZvCast<TButton>(window);
    return button && button->IsDefault();
}

bool FindDefault::DoCommand(TWindow* window) {
    TButton* button = ZvCast<TButton>(window);
    if (!button)
        return false;
    button->DoCommand();
    return true;
}
