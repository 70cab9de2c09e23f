// RMarketplaceButton: its identity and the release that ends a grabber drag.
#include "online/RMarketplaceButton.h"

#include "ui/TWindowScript.h"
#include "windows/TWindowManager.h"

ZV_IMPLEMENT_WINDOW(RMarketplaceButton, TButton)

bool RMarketplaceButton::OnMouseUp(const TPoint& point) {
    TButton::OnMouseUp(point);
    TWindowManager* manager = TWindowManager::GetInstance();
    if (TWindowScript* script = manager ? manager->GetScript() : nullptr)
        script->DoLuaString(str("ForceOnMouseUp();"));
    return true;
}
