// TBegin2d: a scoped guard over TRenderer::Begin2d and End2d.
#pragma once
#include "render/TRenderer.h"

// Ends 2D only when its own Begin2d succeeded, once, at Done or at the end of
// the scope.
class TBegin2d {
public:
    TBegin2d() : mBegun(TRenderer::GetInstance()->Begin2d()) {}
    ~TBegin2d() { Done(); }
    TBegin2d(const TBegin2d&) = delete;
    TBegin2d& operator=(const TBegin2d&) = delete;

    bool Begun() const { return mBegun; }
    void Done()
    {
        if (mBegun)
            TRenderer::GetInstance()->End2d();
        mBegun = false;
    }

private:
    bool mBegun;
};
