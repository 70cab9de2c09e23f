// Tile: the identity of one tile face, a suit and an index within it.
#pragma once
#include <cstdint>

// A plain value, copied freely; (-1, -1) is no tile. Two tiles are the same
// face when both fields are equal; there is no ordering.
struct Tile {
    int32_t suit = -1;
    int32_t index = -1;

    Tile() = default;
    constexpr Tile(int32_t s, int32_t i) : suit(s), index(i) {}

    constexpr bool operator==(const Tile& o) const { return suit == o.suit && index == o.index; }
    constexpr bool operator!=(const Tile& o) const { return !(*this == o); }
};
