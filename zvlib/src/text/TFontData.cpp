// TFontData: minimal stand-in (the font cache); see the header.
#include "text/TFontData.h"

TFontData::TFontData() {}

TFontData::~TFontData() {}
