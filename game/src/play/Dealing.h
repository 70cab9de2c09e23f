// Dealing: filling a round's board from its layout grid and its deck: the tutorial's fixed tiles, a layout with antique places, or the built-in pyramid.
#pragma once
#include "board/Layout.h"

#include <cstdint>
#include <functional>

class TTileManager;

enum class EDealWay {
    // The last fifteen places of the grid, in grid order, get the tutorial
    // round's fixed faces; earlier places stay empty.
    kTutorial,
    // Every place gets the deck's next ordinary tile, except that antique
    // places kept by the draw get the deck's antiques.
    kLayout,
    // The grid is filled with the built-in pyramid first, then dealt as a
    // layout.
    kPyramid,
};

// The draws that choose which antique places are dropped: the next 32-bit
// number each call. The game's is a generator seeded through RandomSeed.
typedef std::function<uint32_t()> DealRandom;

// Deals the grid onto the board: prepares the board's deck for the number
// of places (cells of 1 or 7), places the tiles and recounts the board.
// Places are visited layer by layer from 0; the tutorial goes column by
// column from 0 and row by row from 0, a layout from column 37 down to 0,
// rows from 0. A deck that runs out leaves its cells empty. Draws happen
// only while the deck holds fewer antiques than there are antique places.
// Returns the tiles placed: 0, placing nothing, for a grid without places
// or a board size the deck refuses.
int DealBoard(TTileManager& board, LayoutGrid grid, EDealWay way, const DealRandom& random);

// The built-in pyramid, kept inside the grid and in the board's area of the
// screen (columns 9 to 34, rows 0 to 13): layer L has rows L, L + 2, ...
// and columns falling by two from a start column to a lower bound, both
// moving inward by one each layer, and by one more before layers 2, 4 and 6.
void FillPyramid(LayoutGrid grid);

// The tutorial round's faces by counter value, counter 15 first.
struct DealtFace {
    int suit, index;
};
extern const DealtFace kTutorialDeal[15];
