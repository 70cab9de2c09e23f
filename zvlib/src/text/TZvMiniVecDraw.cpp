// TZvMiniVecDraw: minimal stand-in (the vector span rasteriser); see the header.
#include "text/TZvMiniVecDraw.h"

TZvMiniVecDraw::TZvMiniVecDraw() {}

TZvMiniVecDraw::~TZvMiniVecDraw() {}
