// Level: one built-in level of the adventure tables: its layout file, kind and speed-round timings.
#pragma once
#include "core/str.h"

enum ELevelType : int { kLevelStory = 0, kLevelClassic = 1, kLevelSpeed = 2 };

// Story levels (the tutorial level included) carry the neutral timings 0,
// 800, 0, 0, 0; the in-game screen copies a speed round's into its state.
class Level {
public:
    Level(str path, ELevelType type, int zoneLeft, int zoneRight, int spawnInterval, int conveyorStep,
          int timeLimit);

    // The game mode to play the level in: 0 classic for a classic layout,
    // 2 speed for a speed round, 1 adventure for every other type.
    int GetGameModeRequired() const;

    str mPath;             // layout file, relative to the assets
    ELevelType mType;
    int mSpeedZoneLeft;    // screen x range in which a conveyor tile can be matched
    int mSpeedZoneRight;
    int mSpawnInterval;    // ms between two new conveyor tiles
    int mConveyorStep;     // px a conveyor tile moves left per update
    int mTimeLimit;        // ms on a speed round's clock
};
