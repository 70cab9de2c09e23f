// MarketPreview: a layout's board drawn over the baize into a texture of its own, the layout market's preview.
#pragma once
#include <boost/shared_ptr.hpp>

class Editor;
class Layout;
class TTexture;

// The picture is a whole 800 x 600 screen, shown at kScale (280 x 210).
// Main thread only.
class MarketPreview {
public:
    static constexpr unsigned int kWidth = 800;
    static constexpr unsigned int kHeight = 600;
    static constexpr float kScale = 0.35f;
    static const char* const kBackground;

    // A new texture holding the background and the layout's tiles as the
    // editor draws them (the grid starts empty, so a layout without data
    // shows the background alone). Empty when no target can be drawn now:
    // while a frame or another target is being drawn, or without a display.
    static boost::shared_ptr<TTexture> Make(const Layout& layout, Editor& editor);
};
