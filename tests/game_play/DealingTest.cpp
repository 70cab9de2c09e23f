// Dealing a board from its grid: the tutorial's fixed faces, antique places kept and dropped by the draws, a deck that runs out, the order of a layout's deal, the pyramid.
#include "HeadlessEngine.h"
#include "TilePrint.h"

#include "app/TSettings.h"
#include "board/Deck.h"
#include "board/Suit.h"
#include "board/TTile.h"
#include "board/TTileManager.h"
#include "play/Dealing.h"
#include "progress/GameState.h"
#include "progress/RandomSeed.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Cell {
    int layer, column, row;
};

// The settings in a game mode, with the tutorial level seen or not and a
// number of days won, and a board without a screen.
void WithBoard(int mode, bool tutorialSeen, int beaten, const std::function<void(TTileManager&)>& body) {
    zvtest::RunHeadlessEngine({{"strings.xml", zvtest::StringSheet({})},
                               {"settings.xml", "<settings><encryptionkey>QUJDREVGR0hJ</encryptionkey></settings>"}},
                              [&](TPlatform*) {
        GameState::CreateGameTables();
        TSettings::CreateSettings();
        TSettings* settings = TSettings::GetInstance();
        settings->SetCurrentGameMode(mode);
        settings->mGameState->mTutorialSeen = tutorialSeen;
        settings->mGameState->mNumberBeaten = beaten;
        {
            TTileManager board(nullptr);
            body(board);
        }
        TSettings::DeleteSettings();
        GameState::DeleteGameState();
    });
}

struct Grid {
    LayoutGrid cells;
    Grid() { std::memset(cells, 0, sizeof cells); }
    void Set(const std::vector<Cell>& at, signed char value) {
        for (const Cell& c : at)
            cells[c.layer][c.column][c.row] = value;
    }
};

// Places on two layers, ten to a layer, listed in the tutorial's visiting
// order (layer, column, row rising).
std::vector<Cell> TutorialPlaces(int n) {
    std::vector<Cell> cells;
    for (int i = 0; i < n; ++i)
        cells.push_back(Cell{i / 10, 2 + 4 * ((i % 10) / 2), 4 * (i % 2)});
    return cells;
}

// The draws a test hands the deal, counted; each the next of a list, then
// rising from its last value.
struct CountingRandom {
    std::vector<uint32_t> values;
    int draws = 0;
    uint32_t operator()() {
        uint32_t v = draws < int(values.size()) ? values[draws] : uint32_t(draws);
        ++draws;
        return v;
    }
};

Tile FaceAt(const TTileManager& board, const Cell& c) {
    const TTile* tile = board.GetTile(c.layer, c.column, c.row);
    return tile ? Tile(tile->mSuit, tile->mIndex) : Tile();
}

}  // namespace

TEST(Dealing, TheTutorialDealsItsFifteenFacesToTheLastFifteenPlaces) {
    const Tile inOrder[15] = {{75, 0}, {63, 0}, {63, 0}, {73, 0}, {36, 0},  {126, 0}, {126, 0}, {36, 1},
                              {73, 0}, {58, 0}, {58, 0}, {75, 0}, {36, 2}, {36, 3},   {58, 0}};
    for (int places : {15, 20}) {
        SCOPED_TRACE(places);
        WithBoard(TSettings::kModeAdventure, false, 0, [&](TTileManager& board) {
            Grid grid;
            std::vector<Cell> cells = TutorialPlaces(places);
            grid.Set(cells, 1);
            // An antique place is a place like any other here.
            grid.Set({cells[places - 1]}, 7);
            CountingRandom random;
            EXPECT_EQ(DealBoard(board, grid.cells, EDealWay::kTutorial, std::ref(random)), 15);
            EXPECT_EQ(random.draws, 0);
            EXPECT_EQ(board.mTilesLeft, 15);
            int empty = places - 15;
            for (int i = 0; i < places; ++i) {
                if (i < empty)
                    EXPECT_EQ(board.GetTile(cells[i].layer, cells[i].column, cells[i].row), nullptr) << i;
                else
                    EXPECT_EQ(FaceAt(board, cells[i]), inOrder[i - empty]) << i;
            }
        });
    }
}

TEST(Dealing, AntiquePlacesAreDroppedByDrawsUntilTheDecksAntiquesCoverTheRest) {
    // Six antique places in their listing order (layer, column, row rising),
    // and ordinary places around them.
    const std::vector<Cell> places = {{0, 4, 0}, {0, 4, 4}, {0, 12, 2}, {0, 20, 6}, {1, 5, 1}, {1, 13, 3}};
    const std::vector<Cell> plain = {{0, 30, 0}, {0, 30, 4}, {0, 30, 8}, {0, 26, 8}};
    const struct {
        const char* what;
        int antiquePlaces;
        std::vector<uint32_t> draws;
        int drawn;
        std::vector<int> ordinary;  // the places that get ordinary tiles
        int dealt;
    } cases[] = {
        {"two dropped by the first two draws", 6, {}, 2, {0, 1}, 10},
        {"a draw on a dropped place is drawn again", 6, {6, 12, 0, 9}, 4, {0, 3}, 10},
        {"draws are taken modulo the places, unsigned", 6, {0xFFFFFFFFu, 5}, 2, {3, 5}, 10},
        {"as many antiques as places: no draw", 4, {}, 0, {}, 8},
        // The deck's spare antiques stand in for ordinary tiles it lacks: the
        // last two plain places find none and stay empty.
        {"fewer places than antiques: no draw", 2, {}, 0, {}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Fourteen days won deal four copies of the location's antique and
        // the uncle's two gift tiles.
        WithBoard(TSettings::kModeAdventure, true, 14, [&](TTileManager& board) {
            Grid grid;
            grid.Set(plain, 1);
            std::vector<Cell> used(places.begin(), places.begin() + c.antiquePlaces);
            grid.Set(used, 7);
            CountingRandom random{c.draws};
            int n = DealBoard(board, grid.cells, EDealWay::kLayout, std::ref(random));
            EXPECT_EQ(n, c.dealt);
            EXPECT_EQ(board.mTilesLeft, c.dealt);
            EXPECT_EQ(random.draws, c.drawn);
            std::vector<int> ordinary;
            int antiques = 0;
            for (int i = 0; i < c.antiquePlaces; ++i) {
                bool antique = Suit::IsAntiqueTile(FaceAt(board, used[i]).suit);
                antiques += antique ? 1 : 0;
                if (!antique)
                    ordinary.push_back(i);
            }
            EXPECT_EQ(ordinary, c.ordinary);
            EXPECT_EQ(antiques, std::min(4, c.antiquePlaces));
            for (const Cell& cell : plain)
                EXPECT_FALSE(Suit::IsAntiqueTile(FaceAt(board, cell).suit)) << "a plain place never gets an antique";
        });
    }
}

TEST(Dealing, ALayoutIsDealtLayerByLayerFromColumn37DownAndRow0Up) {
    // Out of grid order on purpose: the deal visits (1, 37, 0) after every
    // cell of layer 0, and (0, 37, 14) before (0, 0, 0).
    const std::vector<Cell> dealOrder = {{0, 37, 0}, {0, 37, 14}, {0, 20, 2}, {0, 20, 6}, {0, 0, 0},
                                         {1, 37, 0}, {1, 3, 5},   {6, 36, 15}};
    WithBoard(TSettings::kModeClassic, false, 0, [&](TTileManager& board) {
        RandomSeed::Scope fixed(1234);
        Deck expected;
        ASSERT_TRUE(expected.CreateDeck(int(dealOrder.size())));
        expected.CreateRandomList();
        Grid grid;
        grid.Set(dealOrder, 1);
        CountingRandom random;
        EXPECT_EQ(DealBoard(board, grid.cells, EDealWay::kLayout, std::ref(random)), int(dealOrder.size()));
        EXPECT_EQ(random.draws, 0) << "no antique places, no draw";
        for (size_t i = 0; i < dealOrder.size(); ++i)
            EXPECT_EQ(FaceAt(board, dealOrder[i]), expected.GetTile(int(i))) << i;
        EXPECT_EQ(board.mTilesLeft, int(dealOrder.size()));
    });
}

TEST(Dealing, NoPlacesOrARefusedSizeDealsNothing) {
    const struct {
        const char* what;
        int places;
    } cases[] = {
        {"an empty grid", 0},
        {"more places than a classic deck's families fill", 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WithBoard(TSettings::kModeClassic, false, 0, [&](TTileManager& board) {
            Grid grid;
            for (int i = 0; i < c.places; ++i)
                grid.cells[i / (kGridColumns * kGridRows)][(i / kGridRows) % kGridColumns][i % kGridRows] = 7;
            CountingRandom random;
            EXPECT_EQ(DealBoard(board, grid.cells, EDealWay::kLayout, std::ref(random)), 0);
            EXPECT_EQ(random.draws, 0);
            EXPECT_TRUE(board.GetTiles().empty());
        });
    }
}

TEST(Dealing, ThePyramidLiesInsideTheBoardAreaAndIsDealtWhole) {
    WithBoard(TSettings::kModeClassic, false, 0, [](TTileManager& board) {
        Grid grid;
        grid.Set({{3, 0, 0}}, 1);  // overwritten: the pyramid starts from nothing
        CountingRandom random;
        int dealt = DealBoard(board, grid.cells, EDealWay::kPyramid, std::ref(random));
        const int perLayer[kGridLayers] = {91, 72, 50, 36, 21, 12, 4};
        int total = 0;
        for (int l = 0; l < kGridLayers; ++l) {
            int n = 0;
            for (int c = 0; c < kGridColumns; ++c)
                for (int r = 0; r < kGridRows; ++r) {
                    if (!grid.cells[l][c][r])
                        continue;
                    ++n;
                    EXPECT_TRUE(c >= 9 && c <= 33 && r <= 12) << l << " " << c << " " << r;
                    // Every upper tile rests on the layer below, on both
                    // sides of its middle.
                    if (l > 0) {
                        bool above = grid.cells[l - 1][c][r - 1] || grid.cells[l - 1][c - 1][r - 1];
                        bool below = grid.cells[l - 1][c][r + 1] || grid.cells[l - 1][c + 1][r + 1];
                        EXPECT_TRUE(above && below) << l << " " << c << " " << r;
                    }
                }
            EXPECT_EQ(n, perLayer[l]) << "layer " << l;
            total += n;
        }
        EXPECT_EQ(dealt, total);
        EXPECT_EQ(board.mTilesLeft, total);
        EXPECT_EQ(random.draws, 0);
        int free = 0;
        for (const TTile* tile : board.GetTiles())
            free += tile->AmIClear() ? 1 : 0;
        EXPECT_GE(free, 2) << "the first move exists";
    });
}
