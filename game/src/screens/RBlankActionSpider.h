// RBlankActionSpider: the window visitor that takes the command away from every button it visits.
#pragma once
#include "windows/TWindowSpider.h"

// Applied to a dialog's direct children before it fades out, so that no
// button reacts while it fades; buttons further down keep their commands. A
// button without a command still posts its press message, and a button made
// with `close = true` still closes its modal window: such buttons are not
// made inert by this.
class RBlankActionSpider : public TWindowSpider {
public:
    RBlankActionSpider() = default;
    ~RBlankActionSpider() override;

    bool Process(TWindow* child) override;
};
