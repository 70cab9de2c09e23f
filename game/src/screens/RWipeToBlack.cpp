// RWipeToBlack: the curtain's steps, the reveal of the children, the closing command and the black fill.
#include "screens/RWipeToBlack.h"

#include "core/Color.h"
#include "render/TBegin2d.h"
#include "render/TRenderer.h"
#include "render/TTexture.h"
#include "screens/RAlphaSpider.h"
#include "screens/RWindow.h"
#include "screens/RWindowFader.h"
#include "windows/TWindowManager.h"

#include <algorithm>

RWipeToBlack::RWipeToBlack(RWindow* window, EWipeType type, str command)
    : TAnimTask(nullptr), mWindow(window), mWipeType(type), mCommand(command),
      mCurtain(0, 0, 0, uint32_t(kHeightPixels)), mGrowing(true),
      mSpider(new RAlphaSpider(type == kWipeReveal ? 0.0f : 1.0f, true)) {
    RunOnDraw(true);
    if (mWindow) {
        // Paired with one CurtainGone call, made either at the end of the wipe or in the
        // destructor.
        mWindow->CurtainStarted(this);
        mWindow->ForEachChild(mSpider.get(), false);
    }
}

RWipeToBlack::~RWipeToBlack() {
    // Null once the wipe has finished or the window has detached itself, so the window is not told
    // twice.
    if (mWindow)
        mWindow->CurtainGone(this);
}

bool RWipeToBlack::Animate() {
    if (!mWindow)
        return false;
    // Signed, so that an edge moving past either end is held there instead
    // of wrapping round.
    int64_t right = int64_t(mCurtain.x2);
    if (mGrowing) {
        right = std::min<int64_t>(right + kStepPixels, kCoverPixels);
        mCurtain.x2 = uint32_t(right);
        // The children switch opacity while the curtain covers all 800 pixels, so the change is
        // not seen. This step still ends at 800; the next one withdraws to 790.
        if (right >= kCoverPixels) {
            mGrowing = false;
            mSpider->SetOpacity(mWipeType == kWipeReveal ? 1.0f : 0.0f);
            mWindow->ForEachChild(mSpider.get(), false);
        }
        TWindowManager::RedrawScreen();
        return true;
    }
    right = std::max<int64_t>(right - kStepPixels, 0);
    mCurtain.x2 = uint32_t(right);
    TWindowManager::RedrawScreen();
    if (right > 0)
        return true;
    RWindow* window = mWindow;
    // Cleared before CurtainGone and the command, so that the destructor does not report the end
    // again, whatever the Lua does to the window. The command comes last, when the window has
    // already let go of this curtain.
    mWindow = nullptr;
    window->CurtainGone(this);
    RWindowFader::RunCommand(mCommand);
    return false;
}

void RWipeToBlack::Draw() {
    TRenderer* renderer = TRenderer::GetInstance();
    {
        // The inner block ends the 2D scope before the next frame is requested.
        TBegin2d begin;
        renderer->FillRect(mCurtain, TColor(0, 0, 0, 1), boost::shared_ptr<TTexture>());
    }
    TWindowManager::RedrawScreen();
}
