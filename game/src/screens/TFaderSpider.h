// TFaderSpider: the window visitor that carries a fade's current opacity to a window's children, one level per spider.
#pragma once
#include "windows/TWindowSpider.h"

#include <memory>

// A chain of two spiders fades a dialog's direct children and, one level
// down, what lies on its images and buttons (face pictures, labels):
//  - an image takes the opacity and hands the inner spider its children,
//    except the image named "shadow" while the opacity is exactly 1 (the
//    fader gives it 0.99 at the end instead, and what lies on it is left at
//    the step before: put nothing on a "shadow" image);
//  - a text (an edit field too) takes the opacity;
//  - a button hands the inner spider its children and is not faded itself;
//  - a slider is hidden at once by a spider made for a fade-out (start
//    opacity exactly 1) and never faded;
//  - any other window, a plain group among them, is left as it is, and what
//    it holds with it.
// Process always goes on to the next child.
class TFaderSpider : public TWindowSpider {
public:
    // Both opacities start at the given one; nested makes the inner spider
    // with the same step and opacity and no inner spider of its own.
    TFaderSpider(float step, float opacity, bool nested);
    ~TFaderSpider() override;
    TFaderSpider(const TFaderSpider&) = delete;
    TFaderSpider& operator=(const TFaderSpider&) = delete;

    bool Process(TWindow* child) override;

    // One step of the whole chain, innermost first: each spider adds (takes
    // away) its step and is held at 1 (at 0). False when this spider's own
    // opacity went past the bound and was held there: the fade has ended.
    bool IncrementFade();
    bool DecrementFade();

    float GetOpacity() const { return mOpacity; }
    float GetStartOpacity() const { return mStartOpacity; }
    float GetStep() const { return mStep; }
    TFaderSpider* GetInner() const { return mInner.get(); }

private:
    const float mStartOpacity;
    float mOpacity;
    float mStep;
    std::unique_ptr<TFaderSpider> mInner;
};
