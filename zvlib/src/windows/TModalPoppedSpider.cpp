// TModalPoppedSpider: children first, then the window.
#include "windows/TModalPoppedSpider.h"

#include "windows/TWindow.h"

bool TModalPoppedSpider::Process(TWindow* window) {
    TModalPoppedSpider children;
    window->ForEachChild(&children, false);
    window->OnParentModalPopped();
    return true;
}
