// TWindowClearFlags: the spider that masks flags on windows, optionally down their subtrees.
#pragma once
#include "windows/TWindowSpider.h"

#include <cstdint>

class TWindowClearFlags : public TWindowSpider {
public:
    TWindowClearFlags(uint32_t mask, bool recursive) : mMask(mask), mRecursive(recursive) {}
    // Masks the window's flags (through SetFlags), then its children's.
    bool Process(TWindow* window) override;

private:
    uint32_t mMask;
    bool mRecursive;
};
