// StoryPoint: a story of the adventure and its id.
#include "progress/StoryPoint.h"

int StoryPoint::mNumberOfStoryPoints = 0;

StoryPoint::StoryPoint(EStoryPointType type, int day, str key, int location)
    : mId(mNumberOfStoryPoints++), mType(type), mDay(day), mKey(key), mLocation(location) {}
