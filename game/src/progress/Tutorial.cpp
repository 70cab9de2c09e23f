// Tutorial: a hint dialog's record and its id.
#include "progress/Tutorial.h"

int Tutorial::mNumberOfTutorials = 0;

Tutorial::Tutorial(ETutorialType type, str key, str titleKey, TPoint position, int dueAt,
                   ETutorialContext context, bool optional)
    : mId(mNumberOfTutorials++), mType(type), mContext(context), mKey(key), mTitleKey(titleKey), mDueAt(dueAt),
      mPosition(position), mOptional(optional) {}
