// The square pixel block both image decoders hand back, and its size limit.
#pragma once
#include <cstddef>

// The largest image side a decoder accepts: a block of 4096 by 4096 is 64 MiB,
// and no texture of this engine comes near it.
const int kZvMaxImageSide = 4096;

// The smallest power of two not below n (1 for n up to 1).
inline int ZvBlockSide(int n) {
    int side = 1;
    while (side < n)
        side <<= 1;
    return side;
}
