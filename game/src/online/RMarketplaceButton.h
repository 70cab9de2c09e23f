// RMarketplaceButton: a button of the layout market's screen whose release also ends a drag of the market's grabber.
#pragma once
#include "widgets/TButton.h"

class RMarketplaceButton;
ZV_DECLARE_FACTORY(RMarketplaceButton, TWindow)

// Script type "MarketplaceButton": a TButton in every other way. Its release
// runs "ForceOnMouseUp();" on the window manager's script, which only the
// market binds, so it belongs on the market's screen alone.
class RMarketplaceButton : public TButton {
public:
    RMarketplaceButton() = default;
    ZV_DECLARE_CLASS()
    bool OnMouseUp(const TPoint& point) override;
};
