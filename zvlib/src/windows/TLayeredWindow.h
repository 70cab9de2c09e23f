// TLayeredWindow: a window whose children are sorted into numbered layers, one of which is shown.
#pragma once
#include "windows/TWindow.h"

#include <list>
#include <vector>

// A child may be in several layers; the layers only decide visibility, the
// ordinary child list still decides drawing order and hit testing.
class TLayeredWindow : public TWindow {
public:
    // Layer number meaning every layer.
    static const int kAllLayers = -1;

    explicit TLayeredWindow(unsigned int layerCount);
    ZV_DECLARE_CLASS()
    ~TLayeredWindow() override;
    bool AdoptChild(TWindow* child, bool notify) override;
    void OrphanChild(TWindow* child) override;

    // Selects the layer new children join and shows only its children (layer
    // 0's for kAllLayers). Nothing when it is already current.
    void SetCurrentLayer(int layer);
    int GetCurrentLayer() const { return mCurrentLayer; }
    unsigned int GetLayerCount() const { return unsigned(mLayers.size()); }
    bool IsInLayer(TWindow* child, int layer) const;

private:
    int mCurrentLayer;
    std::vector<std::list<TWindow*>> mLayers;   // not owning
};
