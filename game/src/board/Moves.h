// Moves: the results of the board's move search, a pair and a run.
#pragma once

class TTile;

// A pair of tiles that can be taken, the first to go first.
struct RMatch {
    TTile* first = nullptr;
    TTile* second = nullptr;
};

// Tiles that can be taken one after the other into the set drawer; the
// first null pointer ends the run.
struct Run {
    TTile* tiles[4] = {nullptr, nullptr, nullptr, nullptr};
};
