// BoardScreen: what the board's scenarios share: the test screen's game window, dealing a layout onto its board with a test deck, and printing tiles.
#pragma once
#include <string>

class TGame;
class TTile;
class TTileManager;

namespace boardscreen {

// The game window of the test screen ("game_window"), or null while it is
// not shown.
TGame* ShownGame();
// A new board on the game (its owner) dealt from the layout file: every
// tile or antique place in grid order gets the next face of a test deck of
// pairs (suit 4, the books, first); the board's sounds are printed as
// "sound play <name>" lines. Null when the layout cannot be read.
TTileManager* DealBoard(TGame* game, const char* layoutPath);
// Prints "tile <label> <layer> <column> <row> <x> <y> <face path>".
void PrintTile(const std::string& label, const TTile* tile);

}  // namespace boardscreen
