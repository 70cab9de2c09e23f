// Prints the game's Tile as (suit, index) in test failure messages (for the game's test folders).
#pragma once
#include "board/Tile.h"

#include <ostream>

inline void PrintTo(const Tile& tile, std::ostream* os) {
    *os << "(" << tile.suit << ", " << tile.index << ")";
}
