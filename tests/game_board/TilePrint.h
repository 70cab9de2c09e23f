// Prints a Tile as (suit, index) in test failure messages.
#pragma once
#include "board/Tile.h"

#include <ostream>

inline void PrintTo(const Tile& tile, std::ostream* os) {
    *os << "(" << tile.suit << ", " << tile.index << ")";
}
