// Ranking: one of the twenty titles a player earns by the value of the collection.
#pragma once
#include "core/str.h"

// Ids count up from 0 in the order rankings are made (the table builder
// makes the twenty rows in order, so row i has id i).
class Ranking {
public:
    // An unbuilt row: id -1, no keys, minimum 0.
    Ranking() = default;
    Ranking(str nameKey, str bodyKey, int minimumValue);

    // The texts of the two keys from the string table; empty without one.
    str GetName() const;
    str GetBody() const;

    int mId = -1;
    str mNameKey;
    str mBodyKey;
    int mMinimumValue = 0;

    // The next id; a negative count starts again at 0.
    static int mNumberOfRankings;
};
