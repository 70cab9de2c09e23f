// TZvHiscoreRow: one row of a score table, local or downloaded.
#pragma once
#include "core/str.h"

#include <cstdint>

struct TZvHiscoreRow {
    int32_t mRank = 0;
    int32_t mScore = 0;
    str mName;
    // A game-defined text that travels with the score.
    str mData;
    // An XML fragment passed to the server inside a submission.
    str mServerData;
    str mVersion;
    bool mAnonymous = false;
    bool mSubmitted = false;
    // 32 hexadecimal digits, unique to the row.
    str mGuid;
};
