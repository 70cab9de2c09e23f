// PNG decoding into square blocks of BGRA pixels, read through the engine's files.
#pragma once

// The block's side is the smallest power of two holding the image, the image
// at its top-left, the rest zero; rows are side * 4 bytes apart. False, with
// *pixels null, for every failure (missing file, bad signature, corrupt or
// truncated data, an image larger than kZvMaxImageSide on a side).
bool EzPngLoadImage(char const* name, unsigned char** pixels, int* width, int* height, int* side,
                    unsigned long* background, int* hasAlpha);
// Frees a block from EzPngLoadImage; null is ignored.
void EzPngFreeImage(unsigned char* pixels);

// The same decoder over bytes in memory (the fuzz target and tests use it).
bool EzPngLoadImageMemory(const unsigned char* data, unsigned long size, unsigned char** pixels, int* width,
                          int* height, int* side, int* hasAlpha);

// Writes w by h pixels (BGRA words, rows pitch pixels apart, top row first) as
// an RGBA PNG file at a native path. False when the file cannot be written.
bool ZvWritePngFile(const char* path, const unsigned int* pixels, int width, int height, int pitch);
