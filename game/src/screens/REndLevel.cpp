// REndLevel: the dialog's parameters.
#include "screens/REndLevel.h"

Tile REndLevel::mEndLevelTile(-1, -1);
TGame* REndLevel::mParentGame = nullptr;
ScoreTracker* REndLevel::mScoreTracker = nullptr;
