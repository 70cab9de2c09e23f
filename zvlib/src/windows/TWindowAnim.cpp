// TWindowAnim: firing into the window and letting go of it.
#include "windows/TWindowAnim.h"

#include "windows/TWindow.h"

TWindowAnim::TWindowAnim(TWindow* window) : TAnimTask(nullptr), mWindow(window) {}

TWindowAnim::~TWindowAnim() {
    if (mWindow && mWindow->mAnim == this)
        mWindow->mAnim = nullptr;
}

bool TWindowAnim::Animate() {
    return mWindow ? mWindow->OnTaskAnimate() : false;
}
