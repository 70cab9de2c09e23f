// TLayeredWindow: layer membership on adoption, and switching the shown layer.
#include "windows/TLayeredWindow.h"

#include "windows/TWindowClearFlags.h"
#include "windows/TWindowManager.h"

#include <algorithm>

// Keeps lists of child pointers per layer beside the ordinary child list and turns the choice of a
// layer into visible flags. Adoption goes through the base class first and then files the child
// under the current layer, while orphaning takes it out of every list. Switching hides the
// children and then shows the members of the chosen layer, so those lists are what visibility is
// rebuilt from.
ZV_IMPLEMENT_CLASS(TLayeredWindow, TWindow)

TLayeredWindow::TLayeredWindow(unsigned int layerCount) : mLayerCount(layerCount), mLayers(layerCount) {}

TLayeredWindow::~TLayeredWindow() {}

bool TLayeredWindow::AdoptChild(TWindow* child, bool notify) {
    if (!TWindow::AdoptChild(child, notify))
        return false;
    auto join = [child](std::list<TWindow*>& layer) {
        // Adopting a child again moves it to the front, never doubles it.
        layer.remove(child);
        layer.push_front(child);
    };
    if (mCurrentLayer == kAllLayers) {
        for (std::list<TWindow*>& layer : mLayers)
            join(layer);
    } else if (ValidLayer(mCurrentLayer)) {
        // With an out-of-range current layer the child is still adopted, but joins no layer.
        join(mLayers[size_t(mCurrentLayer)]);
    }
    return true;
}

void TLayeredWindow::OrphanChild(TWindow* child) {
    TWindow::OrphanChild(child);
    for (std::list<TWindow*>& layer : mLayers)
        layer.remove(child);
}

void TLayeredWindow::SetCurrentLayer(int n) {
    if (n == mCurrentLayer)
        return;
    mCurrentLayer = n;
    TWindowClearFlags hide(~uint32_t(kVisible), false);
    ForEachChild(&hide, false);
    // kAllLayers is -1 and no index, so it shows layer 0. With three layers, -1 gives 0, 2 stays
    // 2, and 3 fails ValidLayer, which skips the showing step.
    int shown = n == kAllLayers ? 0 : n;
    if (ValidLayer(shown)) {
        // Only windows still among the children: one deleted without being
        // orphaned left its entry behind.
        const std::list<TWindow*>& children = GetChildren();
        for (TWindow* child : mLayers[size_t(shown)])
            if (std::find(children.begin(), children.end(), child) != children.end())
                child->SetFlags(child->GetFlags() | kVisible);
    }
    TWindowManager::RedrawScreen();
}

bool TLayeredWindow::IsInLayer(TWindow* child, int layer) const {
    const std::list<TWindow*>& list = GetLayer(layer);
    return std::find(list.begin(), list.end(), child) != list.end();
}

// A bad index yields one static empty list, so the reference stays valid and IsInLayer needs no
// range check.
const std::list<TWindow*>& TLayeredWindow::GetLayer(int n) const {
    static const std::list<TWindow*> sNone;
    return ValidLayer(n) ? mLayers[size_t(n)] : sNone;
}
