// libFuzzer target: the PNG and JPEG decoders over arbitrary bytes; every input must fail or decode cleanly.
#include "image/JpegImage.h"
#include "image/PngImage.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    unsigned char* pixels = nullptr;
    int w = 0, h = 0, side = 0, alpha = 0;
    if (EzPngLoadImageMemory(data, size, &pixels, &w, &h, &side, &alpha)) {
        // The block is side by side pixels: touch its last byte.
        volatile unsigned char last = pixels[size_t(side) * size_t(side) * 4 - 1];
        (void)last;
        if (w <= 0 || h <= 0 || w > side || h > side)
            __builtin_trap();
    }
    EzPngFreeImage(pixels);
    pixels = nullptr;
    if (EzJpegLoadImageMemory(data, size, &pixels, &w, &h, &side)) {
        volatile unsigned char last = pixels[size_t(side) * size_t(side) * 4 - 1];
        (void)last;
        if (w <= 0 || h <= 0 || w > side || h > side)
            __builtin_trap();
    }
    EzJpegFreeImage(pixels);
    return 0;
}
