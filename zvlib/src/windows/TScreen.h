// TScreen: the root of the window tree and the bottom of the modal stack.
#pragma once
#include "core/Color.h"
#include "windows/TModalWindow.h"

// Clears the frame while it is the top modal and shows the cached layer.
class TScreen : public TModalWindow {
public:
    TScreen();
    ZV_DECLARE_CLASS()
    ~TScreen() override;
    void Draw() override;

private:
    bool mAlwaysFill;
    bool mNeverFill;
    TColor mFillColor;
};
