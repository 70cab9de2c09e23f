// TLayeredWindow: layer membership of children and showing one layer.
#include "windows/TLayeredWindow.h"

#include "windows/TWindowClearFlags.h"
#include "windows/TWindowManager.h"

#include <algorithm>

ZV_IMPLEMENT_CLASS(TLayeredWindow, TWindow)

TLayeredWindow::TLayeredWindow(unsigned int layerCount) : mCurrentLayer(0), mLayers(layerCount) {}

TLayeredWindow::~TLayeredWindow() {}

bool TLayeredWindow::AdoptChild(TWindow* child, bool notify) {
    if (!TWindow::AdoptChild(child, notify))
        return false;
    if (mCurrentLayer == kAllLayers) {
        for (std::list<TWindow*>& layer : mLayers)
            layer.push_front(child);
    } else if (mCurrentLayer >= 0 && size_t(mCurrentLayer) < mLayers.size()) {
        mLayers[size_t(mCurrentLayer)].push_front(child);
    }
    return true;
}

void TLayeredWindow::OrphanChild(TWindow* child) {
    TWindow::OrphanChild(child);
    for (std::list<TWindow*>& layer : mLayers)
        layer.remove(child);
}

bool TLayeredWindow::IsInLayer(TWindow* child, int layer) const {
    if (layer < 0 || size_t(layer) >= mLayers.size())
        return false;
    const std::list<TWindow*>& list = mLayers[size_t(layer)];
    return std::find(list.begin(), list.end(), child) != list.end();
}

void TLayeredWindow::SetCurrentLayer(int layer) {
    if (layer == mCurrentLayer)
        return;
    mCurrentLayer = layer;
    TWindowClearFlags hide(~uint32_t(kVisible), false);
    ForEachChild(&hide, false);
    int shown = layer == kAllLayers ? 0 : layer;
    if (shown >= 0 && size_t(shown) < mLayers.size()) {
        for (TWindow* child : mLayers[size_t(shown)])
            child->SetFlags(child->GetFlags() | kVisible);
    }
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->InvalidateScreen();
}
