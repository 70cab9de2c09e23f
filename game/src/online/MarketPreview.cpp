// MarketPreview: the preview's texture, its background and tiles in one 2D pass of one render target.
#include "online/MarketPreview.h"

#include "board/Layout.h"
#include "core/Color.h"
#include "core/Math.h"
#include "editor/Editor.h"
#include "render/TRenderer.h"
#include "render/TTexture.h"

const char* const MarketPreview::kBackground = "backgrounds/screenshot_background.jpg";

boost::shared_ptr<TTexture> MarketPreview::Make(const Layout& layout, Editor& editor) {
    TRenderer* renderer = TRenderer::GetInstance();
    // A frame being drawn refuses targets: no texture is made for nothing.
    if (renderer->InDraw())
        return boost::shared_ptr<TTexture>();
    boost::shared_ptr<TTexture> texture = TTexture::Create(kWidth, kHeight, true);
    if (!texture || !renderer->BeginRenderTarget(texture, TRenderer::kRenderTargetOverOpaque))
        return boost::shared_ptr<TTexture>();
    boost::shared_ptr<TTexture> background = TTexture::Get(str(kBackground), 0);
    renderer->FillRect(TURect(0, 0, kWidth, kHeight), TColor(0.5f, 0.39f, 0.25f, 0.75f), boost::shared_ptr<TTexture>());
    // One pass for the background and the tiles: DrawTiles opens none of its
    // own inside it.
    if (renderer->Begin2d()) {
        if (background)
            background->DrawSprite(kWidth / 2.0f, kHeight / 2.0f, 1, 1, 0, 0);
        // Data without groups would leave a grid as it was: it starts empty.
        LayoutGrid grid = {};
        layout.UseData(grid);
        editor.DrawTiles(grid, false, false);
        renderer->End2d();
    }
    renderer->EndRenderTarget();
    return texture;
}
