// REndLevel: the end-of-level dialog; so far only the parameters the board hands it before queueing it.
#pragma once
#include "board/Tile.h"

class ScoreTracker;
class TGame;

class REndLevel {
public:
    // Written by the board just before the dialog is queued, read once when
    // it is set up. The level's end tile: the antique that ended it, (-1, -1)
    // for a cleared board; it keeps its value until the next level ends.
    static Tile mEndLevelTile;
    // The level's in-game screen and ledger; not owned.
    static TGame* mParentGame;
    static ScoreTracker* mScoreTracker;
};
