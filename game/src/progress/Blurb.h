// Blurb: a tip or an antique fact for the end-of-level dialog.
#pragma once
#include "core/str.h"

class Blurb {
public:
    enum EBlurbType : int { kTip = 0, kFact = 1 };

    // Takes the next id of the class counter (see StoryPoint).
    Blurb(EBlurbType type, str key);

    // The text from the string table.
    str GetBody() const;

    static int mNumberOfBlurbs;

    int mId;
    EBlurbType mType;
    str mKey;
};
