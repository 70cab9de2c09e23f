// The editor's rating: blocking scores of tiles, the weighted average, and the built-in layouts under the editor's rules.
#include "EditorTestSupport.h"
#include "HeadlessEngine.h"

#include "files/TFile.h"
#include "progress/GameState.h"
#include "progress/Level.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using editortest::Cell;
using editortest::RecordingEditor;

namespace {

// A wall of five layers over a row of nine tiles at row 6, each layer two
// tiles shorter and centred on the one below: its middle tiles score 16 and 25.
std::vector<Cell> SteppedWall() {
    std::vector<Cell> cells;
    for (int layer = 0; layer < 5; ++layer)
        for (int k = 0; k < 9 - 2 * layer; ++k)
            cells.push_back({layer, 10 + 2 * layer + 2 * k, 6, 1});
    return cells;
}

// Tiles too far apart to chain: each scores 1 and weighs nothing.
std::vector<Cell> FreeTiles(int count) {
    std::vector<Cell> cells;
    for (int i = 0; i < count; ++i)
        cells.push_back({0, 4 * i, 14, 1});
    return cells;
}

std::vector<Cell> Join(std::vector<Cell> a, const std::vector<Cell>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(EditorDifficulty, TilesScoreByTheShorterChainBesideThemAndTheTilesAbove) {
    const struct {
        const char* what;
        std::vector<Cell> cells;
        std::vector<Cell> scores;  // value: the tile's expected score
        int rating;
    } cases[] = {
        {"a row of three", {{0, 10, 5, 1}, {0, 12, 5, 1}, {0, 14, 5, 1}},
         {{0, 10, 5, 1}, {0, 12, 5, 3}, {0, 14, 5, 1}}, 1},
        {"a small pyramid", {{0, 10, 4, 1}, {0, 12, 4, 1}, {0, 10, 6, 1}, {0, 12, 6, 1}, {1, 11, 5, 1}},
         {{0, 10, 4, 2}, {0, 12, 4, 2}, {0, 10, 6, 2}, {0, 12, 6, 2}, {1, 11, 5, 1}}, 1},
        // The chain steps up a row, down again, and on down; two rows apart it breaks.
        {"a staggered row",
         {{0, 10, 5, 1}, {0, 12, 4, 1}, {0, 14, 5, 1}, {0, 16, 6, 1}, {0, 18, 5, 1}, {0, 20, 7, 1}},
         {{0, 10, 5, 1}, {0, 12, 4, 3}, {0, 14, 5, 5}, {0, 16, 6, 3}, {0, 18, 5, 1}, {0, 20, 7, 1}}, 1},
        // Where the rows above and below both go on, the chain takes the row above.
        {"a fork", {{0, 6, 5, 1}, {0, 8, 5, 1}, {0, 10, 5, 1}, {0, 12, 4, 1}, {0, 12, 6, 1}, {0, 14, 4, 1}},
         {{0, 6, 5, 1}, {0, 8, 5, 3}, {0, 10, 5, 5}, {0, 12, 4, 3}, {0, 12, 6, 1}, {0, 14, 4, 1}}, 1},
        {"antique places are tiles", {{0, 10, 5, 7}, {0, 12, 5, 7}, {0, 14, 5, 1}, {1, 12, 5, 7}},
         {{0, 10, 5, 1}, {0, 12, 5, 4}, {0, 14, 5, 1}, {1, 12, 5, 1}}, 1},
        {"other values are not", {{0, 10, 5, 1}, {0, 12, 5, 3}, {0, 14, 5, 1}, {1, 12, 5, -128}},
         {{0, 10, 5, 1}, {0, 12, 5, 0}, {0, 14, 5, 1}, {1, 12, 5, 0}}, 1},
        {"a stepped wall", SteppedWall(),
         {{0, 10, 6, 1}, {0, 16, 6, 16}, {0, 18, 6, 25}, {1, 18, 6, 16}, {2, 18, 6, 9}, {4, 18, 6, 1}}, 3},
        // 68.9 weight over 35 tiles: under 2. Were 16 to weigh what 15 does,
        // the average would pass 2.
        {"a stepped wall and ten free tiles", Join(SteppedWall(), FreeTiles(10)), {{0, 36, 14, 1}}, 2},
        {"an empty layout", {}, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingEditor editor;
        editor.Put(c.cells);
        EditorModel::ScoreGrid scores;
        editor.BlockingScores(scores);
        for (const Cell& s : c.scores)
            EXPECT_EQ(scores[s.layer][s.column][s.row], s.value) << s.layer << "," << s.column << "," << s.row;
        EXPECT_EQ(editor.CalculateDifficulty(), c.rating);
    }
}

TEST(EditorDifficulty, RatingIsTheWholeAverageWeightPlusOneUpToFive) {
    const struct {
        std::vector<int> scores;
        int rating;
    } cases[] = {
        {{}, 1},
        {{1}, 1},
        {{1, 3, 1}, 1},
        {{5, 1}, 1},          // 1.8 / 2
        {{11, 1}, 4},         // 6.0 / 2 is exactly 3
        {{15, 1, 1}, 4},      // 9.0 / 3 is exactly 3
        {{16, 1, 1}, 3},      // score 16 weighs less than 15
        {{17, 1, 1}, 4},
        {{2, 2, 2, 2, 2}, 1},
        {{4, 5}, 2},          // (1.2 + 1.8) / 2 is exactly 1.5
        {{19, 3}, 5},         // (10.5 + 0.8) / 2
        {{20, 25, 400}, 5},   // 15.0, capped
    };
    for (const auto& c : cases) {
        std::string what;
        for (int s : c.scores)
            what += std::to_string(s) + " ";
        EXPECT_EQ(EditorModel::RatingOfScores(c.scores.data(), int(c.scores.size())), c.rating) << what;
    }
}

// Every built-in layout opens in the editor as a sound layout inside the
// players' placement area, rates 1 to 5, and stores that rating.
TEST(EditorDifficulty, BuiltInLayoutsAreSoundInsideTheAreaAndStoreTheirRatingOfOneToFive) {
    GameState::CreateGameTables();
    zvtest::RunOverBuiltAssets([](TPlatform*) {
        std::vector<str> paths = {GameState::mTutorialLevel->mPath};
        for (const Level* l : GameState::mLevels)
            paths.push_back(l->mPath);
        for (const Level* l : GameState::mSpeedLevels)
            paths.push_back(l->mPath);
        ASSERT_EQ(paths.size(), 83u);
        str name;
        while (TFile::GetNextFile(str("levels"), &name, false))
            if (strncmp(name.c_str(), "levels/classic_", 15) == 0)
                paths.push_back(name);
        int ratings[6] = {};
        for (const str& path : paths) {
            SCOPED_TRACE(path.c_str());
            RecordingEditor editor;
            ASSERT_TRUE(editor.OpenLayout(path));
            EXPECT_TRUE(editor.IsStructurallySound());
            EXPECT_STREQ(editor.GetLayout().mPath.c_str(), "");
            for (int layer = 0; layer < kGridLayers; ++layer)
                for (int column = 0; column < kGridColumns; ++column)
                    for (int row = 0; row < kGridRows; ++row)
                        if (editor.GetCell(layer, column, row) != 0) {
                            EXPECT_TRUE(column >= 9 && column <= 34 && row >= 2 && row <= 13)
                                << layer << "," << column << "," << row;
                        }
            int rating = editor.CalculateDifficulty();
            EXPECT_TRUE(rating >= 1 && rating <= 5) << rating;
            // The market shows the file's own rating: the generator rates as the editor does.
            EXPECT_EQ(editor.GetLayout().mGameDifficulty, rating);
            ++ratings[rating >= 1 && rating <= 5 ? rating : 0];
        }
        // The rules tell the boards apart: not every one rates alike.
        int used = 0;
        for (int r = 1; r <= 5; ++r)
            used += ratings[r] > 0;
        EXPECT_GE(used, 2);
    });
    GameState::DeleteGameState();
}

}  // namespace
