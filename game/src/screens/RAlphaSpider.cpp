// RAlphaSpider: which children take a fixed opacity.
#include "screens/RAlphaSpider.h"

#include "widgets/TButton.h"
#include "widgets/TImage.h"
#include "widgets/TText.h"

// Sets one opacity on the images and texts it visits and hands the children of images and buttons
// to an inner spider with the same value, so a nested pair reaches two levels.
RAlphaSpider::RAlphaSpider(float opacity, bool nested)
    : mOpacity(opacity), mInner(nested ? new RAlphaSpider(opacity, false) : nullptr) {}

RAlphaSpider::~RAlphaSpider() = default;

void RAlphaSpider::SetOpacity(float opacity) {
    mOpacity = opacity;
    // The inner spider has no inner one of its own, so this recursion ends after one step.
    if (mInner)
        mInner->SetOpacity(opacity);
}

bool RAlphaSpider::Process(TWindow* child) {
    if (TImage* image = ZvCast<TImage>(child)) {
        image->SetAlpha(mOpacity);
        if (mInner)
            image->ForEachChild(mInner.get(), false);
    } else if (TText* text = ZvCast<TText>(child)) {
        text->SetAlpha(mOpacity);
    } else if (TButton* button = ZvCast<TButton>(child)) {
        if (mInner)
            button->ForEachChild(mInner.get(), false);
    }
    return true;
}
