// TModel: an asset kind with identity and no further behaviour.
#include "assets/TModel.h"

ZV_IMPLEMENT_CLASS(TModel, TAsset)
