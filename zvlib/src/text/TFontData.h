// TFontData: minimal stand-in (the font cache) until its component is built.
#pragma once

// Only what the engine's start-up and shut-down order needs: made and deleted
// at its place. Replaced whole by the component that owns it.
class TFontData {
public:
    TFontData();
    ~TFontData();
    TFontData(const TFontData&) = delete;
    TFontData& operator=(const TFontData&) = delete;
};
