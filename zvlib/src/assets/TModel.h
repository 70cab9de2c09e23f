// TModel: an asset kind with identity and no further behaviour.
#pragma once
#include "assets/TAsset.h"

class TModel : public TAsset {
public:
    ZV_DECLARE_CLASS()
};
