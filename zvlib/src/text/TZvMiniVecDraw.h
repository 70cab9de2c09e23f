// TZvMiniVecDraw: minimal stand-in (the vector span rasteriser) until its component is built.
#pragma once

// Only what the engine's start-up and shut-down order needs: made and deleted
// at its place. Replaced whole by the component that owns it.
class TZvMiniVecDraw {
public:
    TZvMiniVecDraw();
    ~TZvMiniVecDraw();
    TZvMiniVecDraw(const TZvMiniVecDraw&) = delete;
    TZvMiniVecDraw& operator=(const TZvMiniVecDraw&) = delete;
};
