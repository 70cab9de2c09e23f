// Selection: one selected tile and the grid cell it is anchored at.
#pragma once

class TTile;

// A tile that is off the board (the speed round's conveyor) carries cell
// (0, 0, 0). An unused entry holds a null tile and zeros.
struct Selection {
    TTile* tile = nullptr;
    short layer = 0;
    short column = 0;
    short row = 0;
};
