// Level: a built-in level and the game mode it is played in.
#include "progress/Level.h"

#include "app/TSettings.h"

Level::Level(str path, ELevelType type, int zoneLeft, int zoneRight, int spawnInterval, int conveyorStep,
             int timeLimit)
    : mPath(path), mType(type), mSpeedZoneLeft(zoneLeft), mSpeedZoneRight(zoneRight),
      mSpawnInterval(spawnInterval), mConveyorStep(conveyorStep), mTimeLimit(timeLimit) {}

int Level::GetGameModeRequired() const {
    switch (mType) {
    case kLevelClassic:
        return TSettings::kModeClassic;
    case kLevelSpeed:
        return TSettings::kModeSpeed;
    default:
        return TSettings::kModeAdventure;
    }
}
