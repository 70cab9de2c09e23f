// StoryPoint: a story of the adventure, due when a location opens or a day is reached.
#pragma once
#include "core/str.h"

enum EStoryPointType : int { kStoryLocationUnlock = 4, kStoryDay = 5 };

class StoryPoint {
public:
    // Takes the next id of the class counter, so ids follow the order of
    // construction; the table builder resets the counter first.
    StoryPoint(EStoryPointType type, int day, str key, int location);

    // Ids handed out so far.
    static int mNumberOfStoryPoints;

    int mId;
    EStoryPointType mType;
    int mDay;       // for a day story: levels beaten + 1 when due; 0 otherwise
    str mKey;       // string-table key of the story's body
    int mLocation;  // for an unlock story: the location whose opening brings it; -1 otherwise
};
