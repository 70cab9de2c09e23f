// Checks the built assets against the adventure tables: every layout they name, the classic boards, and every text key they hold.
#include "HeadlessEngine.h"
#include "board/Layout.h"
#include "files/TFile.h"
#include "platform/TPlatform.h"
#include "progress/Blurb.h"
#include "progress/GameState.h"
#include "progress/Level.h"
#include "progress/StoryPoint.h"
#include "progress/Tutorial.h"
#include "screens/TCityMap.h"
#include "strings/TStringTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zvtest::RunOverBuiltAssets;

namespace {

// The tables are static members of GameState, so they are built before each test and deleted after
// it. The tests can then read them without making settings or a player's progress.
class AdventureAssets : public ::testing::Test {
protected:
    void SetUp() override { GameState::CreateGameTables(); }
    void TearDown() override { GameState::DeleteGameState(); }
};

std::string Join(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines)
        s += "\n  " + l;
    return s;
}

// What is wrong with the layout at path for the board: it must read, hold
// only empty cells, tiles and antique places, and every group of its level
// data must land inside the grid.
std::string LayoutProblem(const str& path) {
    // Returns the first problem found, or an empty string for a good layout. The order matters:
    // the counts mean something only once the file has been read and its cell values are known to
    // be valid.
    Layout layout;
    LayoutGrid grid;
    if (!Layout::LoadLayout(path, &layout, grid))
        return "does not read as a layout";
    int tiles = 0, cells = 0;
    for (auto& layer : grid)
        for (auto& column : layer)
            for (signed char v : column) {
                // 0 is an empty cell, 1 a tile and 7 an antique place.
                if (v != 0 && v != 1 && v != 7)
                    return "holds a cell of value " + std::to_string(v);
                cells += v != 0;
                tiles += v == 1 || v == 7;
            }
    if (tiles == 0)
        return "holds no tile";
    // A group of level data is nine characters long and should fill one cell. Four groups make 36
    // characters; if two of them name the same cell, only three cells are filled, and 36 differs
    // from 27. A group outside the grid shows up the same way.
    if (layout.mLevelData.length() != 9 * cells)
        return "has level-data groups that miss the grid or repeat a cell";
    if (layout.mNumTiles != tiles)
        return "says " + std::to_string(layout.mNumTiles) + " tiles but holds " + std::to_string(tiles);
    return std::string();
}

}  // namespace

TEST_F(AdventureAssets, EveryTabledLayoutAndClassicBoardReadsForTheBoard) {
    RunOverBuiltAssets([](TPlatform*) {
        // The tutorial's layout, the adventure levels and the speed levels come from the tables;
        // the classic boards are named in no table here and are found by listing the folder.
        std::vector<str> paths = {GameState::mTutorialLevel->mPath};
        for (const Level* l : GameState::mLevels)
            paths.push_back(l->mPath);
        for (const Level* l : GameState::mSpeedLevels)
            paths.push_back(l->mPath);
        // Fixes the number of tabled layouts, so a table that lost rows cannot pass by having
        // fewer files checked. It stands before the classic boards are added, as their number may
        // vary.
        ASSERT_EQ(paths.size(), 83u);
        int classic = 0;
        str name;
        while (TFile::GetNextFile(str("levels"), &name, false)) {
            // 15 is the length of "levels/classic_", so this compares the prefix alone and
            // whatever follows it is accepted.
            if (strncmp(name.c_str(), "levels/classic_", 15) == 0) {
                paths.push_back(name);
                ++classic;
            }
        }
        // Without this, a build with no classic boards would pass unnoticed.
        EXPECT_GE(classic, 1) << "no classic board in levels/";
        std::vector<std::string> problems;
        for (const str& p : paths) {
            // Problems are gathered and reported together, so one run names every bad file.
            std::string problem = LayoutProblem(p);
            if (!problem.empty())
                problems.push_back(std::string(p.c_str()) + " " + problem);
        }
        EXPECT_TRUE(problems.empty()) << Join(problems);
    });
}

TEST_F(AdventureAssets, StringTableHoldsEveryStoryTutorialTipAndLocationName) {
    RunOverBuiltAssets([](TPlatform* platform) {
        std::vector<str> keys = {str("story_title"), str("citymap_speedauction")};
        for (const StoryPoint* s : GameState::mStoryPoints)
            keys.push_back(s->mKey);
        for (const Tutorial* t : GameState::mTutorials) {
            keys.push_back(t->mKey);
            keys.push_back(t->mTitleKey);
        }
        for (const Blurb* b : GameState::mBlurbs)
            keys.push_back(b->mKey);
        for (int location = 0; location < kNumLocations; ++location)
            keys.push_back(TCityMap::GetLocationName(location));
        // The terms follow the order of the pushes: 2 single keys, 13 story points, 44 for 22
        // tutorials with a text and a title each, 19 blurbs and 8 locations. A new table row needs
        // its term raised here.
        ASSERT_EQ(keys.size(), 2u + 13 + 44 + 19 + 8);
        std::vector<std::string> missing;
        for (const str& k : keys)
            if (!platform->GetStringTable()->Has(k))
                missing.push_back(std::string(k.c_str()) + " is missing");
        EXPECT_TRUE(missing.empty()) << Join(missing);
        EXPECT_STRNE(GameState::mBlurbs[13]->GetBody().c_str(), "#####");
    });
}

TEST_F(AdventureAssets, EveryLocationBeingPlayedHasAFriendlyNameOfOneOrTwoLines) {
    RunOverBuiltAssets([](TPlatform* platform) {
        GameState g(nullptr);
        std::vector<std::string> problems;
        for (int row = 0; row < kLocationEndAuction; ++row) {
            // Makes the given row the current location: those before it get just the wins they
            // require, the rest none. For row 2, rows 0 and 1 are complete and row 2 is being
            // played. Every entry is written again on each pass, so nothing is left from the last
            // one.
            for (int done = 0; done < kNumLocations; ++done)
                g.mLocationWins[done] = done < row ? GameState::mLocations[done]->winsRequired : 0;
            // The key is worked out here from the table, while the name below comes through the
            // game state.
            str key = TCityMap::GetLocationName(GameState::mLocations[row]->location) + "_friendly";
            std::string name = g.GetNameOfCurrentLocation().c_str();
            // A missing key is reported as missing only, whatever text the lookup gave for it.
            if (!platform->GetStringTable()->Has(key))
                problems.push_back(std::string(key.c_str()) + " is missing");
            else if (name.empty())
                problems.push_back(std::string(key.c_str()) + " is empty");
            size_t first = name.find("<br>");
            // The second search starts just past the first break. "A<br>B" passes and
            // "A<br>B<br>C" is reported.
            if (first != std::string::npos && name.find("<br>", first + 1) != std::string::npos)
                problems.push_back(std::string(key.c_str()) + " breaks more than once");
        }
        EXPECT_TRUE(problems.empty()) << Join(problems);
    });
}
