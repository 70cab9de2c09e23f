// TModalPoppedSpider: tells a subtree, children first, that its modal window was popped.
#pragma once
#include "windows/TWindowSpider.h"

class TModalPoppedSpider : public TWindowSpider {
public:
    bool Process(TWindow* window) override;
};
