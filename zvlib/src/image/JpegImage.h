// JPEG decoding into square blocks of BGRA pixels, read through the engine's files.
#pragma once

class TFile;
struct jpeg_decompress_struct;

// The block's side is the smallest power of two holding the image, the image
// at its top-left with alpha 255, the rest zero. False, with *pixels null, for
// a missing file and for every corrupt, empty, truncated, CMYK or oversized
// image: a bad JPEG never ends the process.
bool EzJpegLoadImage(char const* name, unsigned char** pixels, int* width, int* height, int* side);
// Frees a block from EzJpegLoadImage; null is ignored.
void EzJpegFreeImage(unsigned char* pixels);

// The same decoder over bytes in memory (the fuzz target and tests use it).
bool EzJpegLoadImageMemory(const unsigned char* data, unsigned long size, unsigned char** pixels, int* width,
                           int* height, int* side);

// Installs the source manager that reads the decompressor's input from an
// engine file.
void jpeg_stdio_src_tfile(jpeg_decompress_struct* cinfo, TFile* file);
