// TDrawSpec: the positioned, scaled form.
#include "render/TDrawSpec.h"

// Builds one sprite's transform by scaling first, then writing the translation row directly over
// it.
TDrawSpec::TDrawSpec(const TVec2& position, float alpha, float scale, unsigned int flags)
    : mAlpha(alpha), mFlags(flags) {
    if (scale != 1)
        mMatrix.Scale(scale);
    mMatrix.m[2][0] = position.x;
    mMatrix.m[2][1] = position.y;
}
