// TScreen: the background fill and the cached layer.
#include "windows/TScreen.h"

#include "render/TRenderer.h"
#include "render/TTexture.h"
#include "windows/TWindowManager.h"

#include <algorithm>

// Paints the bottom of the window stack: a colour fill over the viewport, normally only while this
// screen is the top modal, then the manager's cached background when there is one. The fill comes
// first so that it does not hide the cached picture.
ZV_IMPLEMENT_CLASS(TScreen, TModalWindow)

TScreen::TScreen() : mAlwaysFill(false), mNeverFill(false), mFillColor(0, 0, 0, 0) {
    mFlags |= kOpaque | kCacheable;
}

TScreen::~TScreen() {}

void TScreen::Draw() {
    TWindowManager* manager = TWindowManager::GetInstance();
    TRenderer* renderer = TRenderer::GetInstance();
    // mNeverFill overrides both other conditions.
    if (!mNeverFill && (mAlwaysFill || (manager && manager->GetTopModalWindow() == this))) {
        TRect v;
        renderer->GetViewport(&v);
        // The fill is in viewport coordinates.
        renderer->FillRect(TURect(0, 0, uint32_t(std::max(0, v.right - v.left)), uint32_t(std::max(0, v.bottom - v.top))),
                           mFillColor, boost::shared_ptr<TTexture>());
    }
    if (manager && manager->GetCachedBackground())
        manager->GetCachedBackground()->CopyPixels(0, 0, nullptr, boost::shared_ptr<TTexture>());
}
