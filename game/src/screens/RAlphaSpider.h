// RAlphaSpider: the window visitor that sets one fixed opacity on a window's children, one level per spider.
#pragma once
#include "windows/TWindowSpider.h"

#include <memory>

// An image takes the opacity and hands the inner spider its children, a text
// takes it, a button hands the inner spider its children; any other window is
// left as it is. Unlike a fade, "shadow" images and sliders are not special.
// Process always goes on to the next child.
class RAlphaSpider : public TWindowSpider {
public:
    // Nested makes the inner spider, with the same opacity and no inner
    // spider of its own.
    RAlphaSpider(float opacity, bool nested);
    ~RAlphaSpider() override;
    RAlphaSpider(const RAlphaSpider&) = delete;
    RAlphaSpider& operator=(const RAlphaSpider&) = delete;

    bool Process(TWindow* child) override;

    // The whole chain's opacity.
    void SetOpacity(float opacity);
    float GetOpacity() const { return mOpacity; }
    RAlphaSpider* GetInner() const { return mInner.get(); }

private:
    float mOpacity;
    std::unique_ptr<RAlphaSpider> mInner;
};
