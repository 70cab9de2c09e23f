// RAppraisal: the appraisal dialog; so far only the parameters its openers hand it.
#pragma once
#include <cstdint>

class TTile;

class RAppraisal {
public:
    // Written by the opener just before the dialog's script runs, read when
    // it is set up. The tile whose suit and index are appraised (not owned;
    // it must stay alive while the dialog is built); whether the value line
    // is filled; which texts show (EAppraisalType: 0 the "b" texts, any
    // other value the "c" texts).
    static TTile* mAppraisalTile;
    static bool mShouldShowValue;
    static int32_t mAppraisalType;
};
