// TParamSet: a typed view of a run of floats as entries of 1 to 255 floats each, with their starting offsets.
#pragma once
#include <cstdint>
#include <cstring>

// offset[i] is where entry i starts, in floats; offset[0] is 0 and each next
// offset is the running sum of the widths. The compiler lays out the
// evaluation stack with one of these and a particle's record is one too.
struct TParamSet {
    static constexpr int kMaxEntries = 255;

    float* mValues = nullptr;
    unsigned char* mWidths = nullptr;
    uint32_t mOffsets[256] = {};
    uint32_t mCount = 0;
    uint32_t mCapacity = 0;

    // Count becomes index + n; widths (n of them) go to index onward unless
    // they are there already, and the offsets after index are recomputed.
    // False, changing nothing, when that would pass the capacity.
    bool ResetPartial(uint32_t index, const unsigned char* widths, uint32_t n)
    {
        if (index > mCapacity || n > mCapacity - index || !mWidths)
            return false;
        if (n && widths && widths != mWidths + index)
            std::memmove(mWidths + index, widths, n);
        mCount = index + n;
        for (uint32_t i = index; i < index + n && i + 1 < 256; ++i)
            mOffsets[i + 1] = mOffsets[i] + mWidths[i];
        return true;
    }
    // Floats covered by the first n entries.
    uint32_t End(uint32_t n) const { return n < 256 ? mOffsets[n] : mOffsets[255]; }
};
