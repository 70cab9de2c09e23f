// The editor window's drawing: where each tile body goes, its opacity by layer, which layers are drawn, the order, and the 2D pass.
#include "EditorTestSupport.h"

#include "editor/Editor.h"
#include "render/TRenderer.h"
#include "render/TTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

using editortest::Cell;
using editortest::RunWithPlayer;

namespace {

struct Drawn {
    std::string body;
    int x, y;
    float alpha;
};

// A body that writes down where it is drawn instead of drawing.
class RecordingTexture : public TTexture {
public:
    RecordingTexture(std::string name, std::vector<Drawn>* log) : mName(std::move(name)), mLog(log) {}
    using TTexture::DrawSprite;
    void DrawSprite(float x, float y, float alpha, float scale, float rotation, unsigned int flags) override {
        EXPECT_EQ(scale, 1.0f);
        EXPECT_EQ(rotation, 0.0f);
        EXPECT_EQ(flags, 0u);
        mLog->push_back(Drawn{mName, int(x), int(y), alpha});
        mInPass = TRenderer::GetInstance()->In2d();
    }
    bool mInPass = false;

private:
    std::string mName;
    std::vector<Drawn>* mLog;
};

// A preview editor (no globals, no window tree) drawing with the recorders.
class DrawingEditor : public Editor {
public:
    explicit DrawingEditor(std::vector<Drawn>* log) : Editor(kPreviewEditor) {
        mTile.reset(new RecordingTexture("tile", log));
        mAntique.reset(new RecordingTexture("antique", log));
        mTileTexture = mTile;
        mAntiqueTexture = mAntique;
    }
    void Put(const std::vector<Cell>& cells) {
        for (const Cell& c : cells)
            mGrid[c.layer][c.column][c.row] = static_cast<signed char>(c.value);
    }
    void Fill() { memset(mGrid, 1, sizeof mGrid); }
    void SetLayer(int layer) { mCurrentLayer = int16_t(layer); }
    const LayoutGrid& Grid() const { return mGrid; }
    boost::shared_ptr<RecordingTexture> mTile, mAntique;
};

TEST(EditorDrawing, EachBodyHasItsCentreAndItsOpacityByDistanceFromTheCurrentLayer) {
    struct Case {
        Cell cell;
        int current;
        bool dim;
        const char* body;
        int x, y;
        float alpha;
    };
    const Case cases[] = {
        // The corner cell of layer 0, and the same cell two layers up.
        {{0, 0, 0, 1}, 0, true, "tile", 35, 104, 1.0f},
        {{2, 0, 0, 1}, 2, true, "tile", 48, 89, 1.0f},
        // Half-pixel steps truncate: column 1 at 20.5, row 1 at 28.5; a layer 6.5 across and 7.5 up.
        {{0, 1, 1, 1}, 0, true, "tile", 55, 132, 1.0f},
        {{1, 1, 0, 1}, 1, true, "tile", 62, 97, 1.0f},
        {{3, 37, 15, 7}, 3, true, "antique", 813, 509, 1.0f},
        // Below the current layer: the one just below, then every other.
        {{1, 5, 5, 1}, 2, true, "tile", 144, 239, 0.75f},
        {{0, 5, 5, 7}, 2, true, "antique", 137, 246, 0.5f},
        {{0, 5, 5, 1}, 4, true, "tile", 137, 246, 0.5f},
        // Undimmed, every layer is whole.
        {{0, 5, 5, 1}, 4, false, "tile", 137, 246, 1.0f},
    };
    RunWithPlayer({}, "", [&] {
        for (const Case& c : cases) {
            std::vector<Drawn> log;
            DrawingEditor editor(&log);
            editor.Put({c.cell});
            editor.SetLayer(c.current);
            editor.DrawTiles(editor.Grid(), c.dim, true);
            ASSERT_EQ(log.size(), 1u) << c.cell.layer << "," << c.cell.column << "," << c.cell.row;
            EXPECT_EQ(log[0].body, c.body);
            EXPECT_EQ(log[0].x, c.x) << c.cell.layer << "," << c.cell.column << "," << c.cell.row;
            EXPECT_EQ(log[0].y, c.y) << c.cell.layer << "," << c.cell.column << "," << c.cell.row;
            EXPECT_EQ(log[0].alpha, c.alpha) << c.cell.layer << " current " << c.current;
        }
    });
}

TEST(EditorDrawing, LayersAboveTheCurrentOneAreDrawnOnlyForAWholeView) {
    RunWithPlayer({}, "", [] {
        std::vector<Drawn> log;
        DrawingEditor editor(&log);
        editor.Put({{0, 10, 4, 1}, {1, 10, 4, 1}, {2, 10, 4, 1}, {3, 10, 4, 1}, {6, 10, 4, 1}});
        editor.SetLayer(1);
        // The window's own drawing: up to the current layer, dimmed.
        editor.Draw();
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0].alpha, 0.75f);
        EXPECT_EQ(log[1].alpha, 1.0f);
        log.clear();
        // The market's preview: every layer, none faded.
        editor.DrawTiles(editor.Grid(), false, false);
        ASSERT_EQ(log.size(), 5u);
        for (const Drawn& d : log)
            EXPECT_EQ(d.alpha, 1.0f);
        EXPECT_EQ(log.back().y, 72 + 32 + (57 * 4 - 15 * 6) / 2);
    });
}

// The board's order: layer by layer; within a layer by diagonal, the one
// through the top right corner first (column minus row falling), and along a
// diagonal from the right.
TEST(EditorDrawing, AFullGridIsDrawnOnceACellInTheBoardsOrder) {
    RunWithPlayer({}, "", [] {
        std::vector<Drawn> log;
        DrawingEditor editor(&log);
        editor.Fill();
        editor.DrawTiles(editor.Grid(), false, false);
        std::vector<std::tuple<int, int, int>> cells;
        for (int l = 0; l < kGridLayers; ++l)
            for (int c = 0; c < kGridColumns; ++c)
                for (int r = 0; r < kGridRows; ++r)
                    cells.emplace_back(l, c, r);
        std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
            auto key = [](const std::tuple<int, int, int>& t) {
                return std::make_tuple(std::get<0>(t), std::get<2>(t) - std::get<1>(t), -std::get<1>(t));
            };
            return key(a) < key(b);
        });
        ASSERT_EQ(log.size(), cells.size());
        for (size_t i = 0; i < cells.size(); ++i) {
            TPoint want = editor.TileCentre(std::get<0>(cells[i]), std::get<1>(cells[i]), std::get<2>(cells[i]));
            ASSERT_EQ(log[i].x, want.x) << i;
            ASSERT_EQ(log[i].y, want.y) << i;
        }
    });
}

TEST(EditorDrawing, DrawingInsideAPassItsCallerOpenedLeavesThePassOpen) {
    RunWithPlayer({}, "", [] {
        std::vector<Drawn> log;
        DrawingEditor editor(&log);
        editor.Put({{0, 12, 6, 1}});
        TRenderer* renderer = TRenderer::GetInstance();
        // Alone, the editor opens its own pass and ends it.
        ASSERT_FALSE(renderer->In2d());
        editor.DrawTiles(editor.Grid(), true, true);
        EXPECT_TRUE(editor.mTile->mInPass);
        EXPECT_FALSE(renderer->In2d());
        // Inside a caller's pass (the market's preview) it stays open.
        ASSERT_TRUE(renderer->Begin2d());
        editor.DrawTiles(editor.Grid(), false, false);
        EXPECT_TRUE(renderer->In2d());
        renderer->End2d();
        EXPECT_EQ(log.size(), 2u);
    });
}

}  // namespace
