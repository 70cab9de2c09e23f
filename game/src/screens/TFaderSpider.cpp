// TFaderSpider: which children take a fade's opacity, and the stepping of a chain.
#include "screens/TFaderSpider.h"

#include "widgets/TButton.h"
#include "widgets/TImage.h"
#include "widgets/TSlider.h"
#include "widgets/TText.h"

// Pushes one opacity onto the children that a window walk hands to Process, and moves that opacity
// a step at a time. Process only reads mOpacity, so a step shows on the widgets at the next walk
// and not before. Stepping must go through the outer spider, which steps the inner one too and so
// keeps both levels equal.
TFaderSpider::TFaderSpider(float step, float opacity, bool nested)
    : mStartOpacity(opacity), mOpacity(opacity), mStep(step),
      mInner(nested ? new TFaderSpider(step, opacity, false) : nullptr) {}

TFaderSpider::~TFaderSpider() = default;

bool TFaderSpider::Process(TWindow* child) {
    if (TImage* image = ZvCast<TImage>(child)) {
        if (!(image->GetName() == str("shadow") && mOpacity == 1.0f)) {
            image->SetAlpha(mOpacity);
            if (mInner)
                image->ForEachChild(mInner.get(), false);
        }
    } else if (TText* text = ZvCast<TText>(child)) {
        text->SetAlpha(mOpacity);
    } else if (TButton* button = ZvCast<TButton>(child)) {
        if (mInner)
            button->ForEachChild(mInner.get(), false);
    } else if (ZvCast<TSlider>(child) && mStartOpacity == 1.0f) {
        child->SetFlags(0);
    }
    return true;
}

bool TFaderSpider::IncrementFade() {
    if (mInner)
        mInner->IncrementFade();
    mOpacity += mStep;
    // Landing exactly on 1 still returns true: from 0.5 with step 0.5 the first call gives 1 and
    // true, the second false.
    if (mOpacity > 1.0f) {
        mOpacity = 1.0f;
        return false;
    }
    return true;
}

bool TFaderSpider::DecrementFade() {
    if (mInner)
        mInner->DecrementFade();
    mOpacity -= mStep;
    if (mOpacity < 0.0f) {
        mOpacity = 0.0f;
        return false;
    }
    return true;
}
