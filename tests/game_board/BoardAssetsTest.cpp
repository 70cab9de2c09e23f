// The built-in layouts on a real board: every one starts with at least two free tiles.
#include "HeadlessEngine.h"

#include "board/Layout.h"
#include "board/TTile.h"
#include "board/TTileManager.h"
#include "files/TFile.h"
#include "progress/GameState.h"
#include "progress/Level.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// Builds the tutorial, level, speed level and classic layouts one after another on a single board,
// then checks that the tiles placed match the layout's own count and that at least two are free
// for a first move. Failures are gathered in one string, so a single run names every layout at
// fault.
TEST(BoardAssets, EveryBuiltInLayoutStartsWithAtLeastTwoFreeTiles) {
    zvtest::RunOverBuiltAssets([](TPlatform*) {
        // Fills the level tables from which the paths below are taken.
        GameState::CreateGameTables();
        std::vector<str> paths = {GameState::mTutorialLevel->mPath};
        for (const Level* l : GameState::mLevels)
            paths.push_back(l->mPath);
        for (const Level* l : GameState::mSpeedLevels)
            paths.push_back(l->mPath);
        str name;
        while (TFile::GetNextFile(str("levels"), &name, false)) {
            // 15 is the length of the prefix, so other files in the folder are skipped.
            if (strncmp(name.c_str(), "levels/classic_", 15) == 0)
                paths.push_back(name);
        }
        // Without this check a failed search would leave the classic boards untested unnoticed.
        EXPECT_GT(paths.size(), 83u) << "the classic boards are missing";
        std::string problems;
        // A board without a screen: its tiles are windows of no parent.
        TTileManager board(nullptr);
        for (const str& path : paths) {
            Layout layout;
            LayoutGrid grid;
            if (!Layout::LoadLayout(path, &layout, grid)) {
                problems += std::string("\n  ") + path.c_str() + " does not read";
                continue;
            }
            // The board is reused, so tiles of the previous layout must go first.
            board.ClearLayout(true);
            for (short l = 0; l < kGridLayers; ++l)
                for (short c = 0; c < kGridColumns; ++c)
                    for (short r = 0; r < kGridRows; ++r)
                        if (grid[l][c][r] == 1 || grid[l][c][r] == 7)
                            board.AddTile(l, c, r, 1, 0);
            // Has to follow the placing, since mTilesLeft is compared below.
            board.RecalcNumTilesLeft(true);
            int free = 0;
            for (const TTile* tile : board.GetTiles())
                free += tile->AmIClear() ? 1 : 0;
            if (board.mTilesLeft != layout.mNumTiles || free < 2)
                problems += std::string("\n  ") + path.c_str() + ": " + std::to_string(board.mTilesLeft) +
                            " tiles placed of " + std::to_string(layout.mNumTiles) + ", " + std::to_string(free) +
                            " free";
        }
        board.ClearLayout(true);
        GameState::DeleteGameState();
        EXPECT_TRUE(problems.empty()) << problems;
    });
}
