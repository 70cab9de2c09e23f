// TLayeredWindow: a window whose children sit in numbered layers, one layer shown at a time.
#pragma once
#include "windows/TWindow.h"

#include <list>
#include <vector>

// The layers only decide visibility: every child is also an ordinary child,
// which decides drawing order and hit testing. A child joins layers only
// when it is adopted (the current layer, or every layer for kAllLayers).
class TLayeredWindow : public TWindow {
public:
    static const int kAllLayers = -1;

    explicit TLayeredWindow(unsigned int layerCount);
    ZV_DECLARE_CLASS()
    ~TLayeredWindow() override;
    bool AdoptChild(TWindow* child, bool notify) override;
    void OrphanChild(TWindow* child) override;

    // Selects the layer for new children and shows only its children (layer
    // 0's for kAllLayers); nothing when n is already current.
    void SetCurrentLayer(int n);
    int GetCurrentLayer() const { return mCurrentLayer; }
    unsigned int GetLayerCount() const { return mLayerCount; }
    bool IsInLayer(TWindow* child, int layer) const;
    // Front is the most recently adopted; not owning. Empty for a bad layer.
    const std::list<TWindow*>& GetLayer(int n) const;

private:
    bool ValidLayer(int n) const { return n >= 0 && unsigned(n) < mLayerCount; }

    int mCurrentLayer = 0;
    unsigned int mLayerCount;
    std::vector<std::list<TWindow*>> mLayers;
};
