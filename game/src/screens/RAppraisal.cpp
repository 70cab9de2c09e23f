// RAppraisal: the dialog's parameters.
#include "screens/RAppraisal.h"

TTile* RAppraisal::mAppraisalTile = nullptr;
bool RAppraisal::mShouldShowValue = false;
int32_t RAppraisal::mAppraisalType = 0;
