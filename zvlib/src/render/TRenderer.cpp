// TRenderer: minimal stand-in (the renderer singleton); see the header.
#include "render/TRenderer.h"

TRenderer* TRenderer::mInstance = nullptr;

TRenderer::TRenderer() {}

TRenderer::~TRenderer() {}

TRenderer* TRenderer::GetInstance() {
    if (!mInstance)
        mInstance = new TRenderer;
    return mInstance;
}

void TRenderer::ShutDown() {
    delete mInstance;
    mInstance = nullptr;
}
