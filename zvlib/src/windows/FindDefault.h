// FindDefault: the spider that looks for a modal window's visible default button.
#pragma once
#include "windows/TWindowSpider.h"

// Depth-first, each child list front to back; a later qualifying button
// replaces an earlier one, and a qualifying button's own children are not
// searched.
class FindDefault : public TWindowSpider {
public:
    bool Process(TWindow* window) override;

    // Whether the window is a default button (style key "default"). The
    // window language answers this; without one no window is.
    static bool IsDefaultButton(TWindow* window);
    // Runs the default button's command; true when it did something.
    static bool DoCommand(TWindow* button);

    TWindow* mResult = nullptr;
};
