// Dealing: the three ways a round's board is filled, over one grid walk each.
#include "play/Dealing.h"

#include "board/Deck.h"
#include "board/TTileManager.h"

#include <cstring>
#include <vector>

// Turns a layout grid into tiles on a board. DealBoard is the entry: it fills the grid first when
// the pyramid is asked for, counts the places, has the board prepare its deck for that number,
// then lets one of two walks take tiles from the deck and add them. The walks accept the same
// cells as the count, and the tutorial walk needs that to line its faces up with the end of the
// grid.
const DealtFace kTutorialDeal[15] = {
    {75, 0}, {63, 0}, {63, 0}, {73, 0}, {36, 0},  {126, 0}, {126, 0}, {36, 1},
    {73, 0}, {58, 0}, {58, 0}, {75, 0}, {36, 2}, {36, 3},   {58, 0},
};

namespace {

const signed char kTileCell = 1;
const signed char kAntiqueCell = 7;

// The pyramid's bottom layer: its start column and lower bound, and the row
// its rows stay below.
const int kPyramidStart = 33;
const int kPyramidBound = 9;
const int kPyramidRowEnd = 13;

bool IsPlace(signed char cell) {
    return cell == kTileCell || cell == kAntiqueCell;
}

int CountPlaces(const LayoutGrid grid) {
    int n = 0;
    for (int l = 0; l < kGridLayers; ++l)
        for (int c = 0; c < kGridColumns; ++c)
            for (int r = 0; r < kGridRows; ++r)
                n += IsPlace(grid[l][c][r]) ? 1 : 0;
    return n;
}

int Place(TTileManager& board, int layer, int column, int row, const Tile& tile) {
    return board.AddTile(short(layer), short(column), short(row), tile.suit, tile.index) ? 1 : 0;
}

int DealTutorial(TTileManager& board, const LayoutGrid grid, int places) {
    const int fixed = int(sizeof kTutorialDeal / sizeof kTutorialDeal[0]);
    int counter = places;
    int dealt = 0;
    for (int l = 0; l < kGridLayers; ++l)
        for (int c = 0; c < kGridColumns; ++c)
            for (int r = 0; r < kGridRows; ++r) {
                if (!IsPlace(grid[l][c][r]))
                    continue;
                // The counter is the number of places left, this one included. With 20 places the
                // first five are passed over and the sixth, at counter 15, gets face 0; with 10
                // places the first gets face 5. The last place gets face 14 either way.
                if (counter <= fixed) {
                    const DealtFace& face = kTutorialDeal[fixed - counter];
                    dealt += Place(board, l, c, r, board.mDeck.GetTileFromDeck(face.suit, face.index));
                }
                --counter;
            }
    return dealt;
}

struct Cell {
    int layer, column, row;
};

int DealLayout(TTileManager& board, const LayoutGrid grid, const DealRandom& random) {
    std::vector<Cell> places;
    for (int l = 0; l < kGridLayers; ++l)
        for (int c = 0; c < kGridColumns; ++c)
            for (int r = 0; r < kGridRows; ++r)
                if (grid[l][c][r] == kAntiqueCell)
                    places.push_back(Cell{l, c, r});
    // Places are dropped at random until the deck's antiques cover the rest.
    std::vector<bool> dropped(places.size(), false);
    const uint32_t count = uint32_t(places.size());
    // One place is dropped per missing antique: 6 places and 4 antiques give two rounds.
    for (int antiques = board.mDeck.GetNumberOfAntiques(); antiques < int(count); ++antiques) {
        uint32_t i = random() % count;
        // A place already dropped is drawn again, so each round drops a new one. This ends because
        // fewer than count places are dropped when a round starts.
        while (dropped[i])
            i = random() % count;
        dropped[i] = true;
    }
    bool kept[kGridLayers][kGridColumns][kGridRows];
    std::memset(kept, 0, sizeof kept);
    for (size_t i = 0; i < places.size(); ++i)
        if (!dropped[i])
            kept[places[i].layer][places[i].column][places[i].row] = true;

    int dealt = 0;
    for (int l = 0; l < kGridLayers; ++l)
        for (int c = kGridColumns - 1; c >= 0; --c)
            for (int r = 0; r < kGridRows; ++r) {
                signed char cell = grid[l][c][r];
                if (!IsPlace(cell))
                    continue;
                Tile tile;
                if (cell == kAntiqueCell && kept[l][c][r]) {
                    kept[l][c][r] = false;
                    tile = board.mDeck.GetAntiqueTileFromDeck();
                } else {
                    // A dropped antique place is not left out of the deal; it takes an ordinary
                    // tile.
                    tile = board.mDeck.GetTileFromDeck();
                }
                dealt += Place(board, l, c, r, tile);
            }
    return dealt;
}

}  // namespace

void FillPyramid(LayoutGrid grid) {
    // An array parameter is really a pointer, so the size has to come from the type; sizeof grid
    // would clear only a few bytes.
    std::memset(grid, 0, sizeof(LayoutGrid));
    int start = kPyramidStart;
    int bound = kPyramidBound;
    for (int l = 0; l < kGridLayers; ++l) {
        if (l > 0) {
            --start;
            ++bound;
        }
        if (l == 2 || l == 4 || l == 6) {
            --start;
            ++bound;
        }
        // Layer 0 gets rows 0 to 12 and columns 33 down to 9, 91 places; layer 2 gets rows 2 to 10
        // and columns 30 down to 12, 50 places. From layer 7 on the row range is empty.
        for (int r = l; r < kPyramidRowEnd - l; r += 2)
            for (int c = start; c >= bound; c -= 2)
                grid[l][c][r] = kTileCell;
    }
}

int DealBoard(TTileManager& board, LayoutGrid grid, EDealWay way, const DealRandom& random) {
    if (way == EDealWay::kPyramid)
        FillPyramid(grid);
    int places = CountPlaces(grid);
    if (places == 0 || !board.PrepareDeck(places))
        return 0;
    int dealt = way == EDealWay::kTutorial ? DealTutorial(board, grid, places) : DealLayout(board, grid, random);
    board.RecalcNumTilesLeft(true);
    return dealt;
}
