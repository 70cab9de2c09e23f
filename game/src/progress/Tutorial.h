// Tutorial: a hint dialog of the tutorial level, a discovery or a level, and its id.
#pragma once
#include "core/Math.h"
#include "core/str.h"

enum ETutorialType : int { kTutorialLevel = 0, kTutorialDiscovery = 1, kTutorialStep = 2 };
enum ETutorialContext : int { kTutorialContextPlain = 0, kTutorialContextAction = 1 };

class Tutorial {
public:
    // Takes the next id of the class counter (see StoryPoint).
    Tutorial(ETutorialType type, str key, str titleKey, TPoint position, int dueAt, ETutorialContext context,
             bool optional);

    static int mNumberOfTutorials;

    int mId;
    ETutorialType mType;
    ETutorialContext mContext;  // stored, read by nothing
    str mKey;                   // body key, also the tutorial's name in look-ups
    str mTitleKey;
    int mDueAt;                 // levels beaten at which a level tutorial is due; -1 none
    TPoint mPosition;
    // Left out while the player has tutorials off; its dialog then offers
    // the switch.
    bool mOptional;
};
