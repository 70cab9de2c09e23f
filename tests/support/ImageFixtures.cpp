// Image fixtures made in the test with libpng and libjpeg.
#include "ImageFixtures.h"

#include "files/TFile.h"

#include <png.h>
#include <cstdio>
#include <jpeglib.h>

#include <map>
#include <memory>

namespace imgfix {

namespace {

// Encodes small PNG and JPEG images in memory from a function that gives the value of each pixel,
// and registers finished bytes with the engine under a name. The PNG side builds every row first
// and hands them to libpng in one go, whose output is appended to a string; the JPEG side produces
// and compresses one row at a time. Encoding and registering are independent steps, so a test can
// also change or cut the bytes between them.
void sAppend(png_structp png, png_bytep data, png_size_t n) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}

// Does nothing, since a string has nothing to flush, but must be passed: given a null flush
// function, libpng may fall back to its own, which treats the io pointer as a FILE.
void sFlush(png_structp) {}

// Samples stored per pixel. A palette image counts as one, because its pixels hold only an index.
int sChannels(int colorType) {
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    default:
        return 4;
    }
}

}  // namespace

std::string EncodePng(const TPngSpec& spec) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return std::string();
    }
    png_set_write_fn(png, &out, sAppend, sFlush);
    png_set_IHDR(png, info, png_uint_32(spec.width), png_uint_32(spec.height), spec.bitDepth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // Takes whole triples only: 7 bytes give two entries, and the last byte is dropped.
    for (size_t i = 0; i + 2 < spec.palette.size(); i += 3)
        palette.push_back(png_color{spec.palette[i], spec.palette[i + 1], spec.palette[i + 2]});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    // Zeroed, so the transparent grey level is 0. Palette alphas take precedence when both are
    // given.
    png_color_16 greyKey = {};
    if (!spec.trns.empty())
        png_set_tRNS(png, info, spec.trns.data(), int(spec.trns.size()), nullptr);
    else if (spec.trnsGrey)
        png_set_tRNS(png, info, nullptr, 0, &greyKey);
    if (spec.gamma > 0)
        png_set_gAMA(png, info, spec.gamma);
    png_write_info(png, info);
    // Rows below hold one byte per sample even at depths 1, 2 and 4; packing makes libpng squeeze
    // them into bits.
    if (spec.bitDepth < 8)
        png_set_packing(png);
    if (spec.bitDepth == 16)
        png_set_swap(png);  // rows below are little-endian 16-bit words
    int channels = sChannels(spec.colorType);
    int bytesPer = spec.bitDepth == 16 ? 2 : 1;
    std::vector<std::vector<uint8_t>> rows(size_t(spec.height),
                                           std::vector<uint8_t>(size_t(spec.width) * channels * bytesPer));
    for (int y = 0; y < spec.height; ++y) {
        for (int x = 0; x < spec.width; ++x) {
            uint16_t c[4] = {0, 0, 0, 0};
            spec.pixel(x, y, c);
            for (int k = 0; k < channels; ++k) {
                // For 16-bit RGB, x = 2 and k = 1 give (2 * 3 + 1) * 2 = 14, so the low byte goes
                // to 14 and the high byte to 15.
                size_t at = (size_t(x) * channels + k) * bytesPer;
                if (bytesPer == 2) {
                    rows[y][at] = uint8_t(c[k]);
                    rows[y][at + 1] = uint8_t(c[k] >> 8);
                } else {
                    rows[y][at] = uint8_t(c[k]);
                }
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());
    // Runs all Adam7 passes itself when the image is interlaced, which is why the complete set of
    // rows has to exist by now.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Follows libjpeg's required order: the input colour space is set before jpeg_set_defaults, which
// reads it, and quality and progressive mode come after, since the defaults would overwrite them.
// The standard error manager ends the process on a fatal error, so there is no failure result.
std::string EncodeJpeg(int width, int height, bool progressive, bool cmyk,
                       const std::function<void(int x, int y, uint8_t* rgb)>& pixel, int quality) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows the buffer. Pointer and size are final only after
    // jpeg_finish_compress, and the caller then has to free the memory.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = cmyk ? 4 : 3;
    cinfo.in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(size_t(width) * (cmyk ? 4 : 3));
    while (cinfo.next_scanline < cinfo.image_height) {
        // jpeg_write_scanlines advances next_scanline, which is what moves this loop forward.
        int y = int(cinfo.next_scanline);
        for (int x = 0; x < width; ++x) {
            uint8_t rgb[3];
            pixel(x, y, rgb);
            if (cmyk) {
                row[4 * x] = rgb[0];
                row[4 * x + 1] = rgb[1];
                row[4 * x + 2] = rgb[2];
                row[4 * x + 3] = 0;
            } else {
                row[3 * x] = rgb[0];
                row[3 * x + 1] = rgb[1];
                row[3 * x + 2] = rgb[2];
            }
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&cinfo);
    free(buffer);
    return out;
}

void AddMemoryImage(const std::string& name, const std::string& bytes) {
    // Memory files are not copied: each registration keeps its own bytes.
    static std::vector<std::unique_ptr<std::string>> sKeep;
    // Each string has its own heap object, so growing the vector never moves its characters.
    // Strings held directly in the vector could move, short ones together with their inline bytes,
    // leaving the engine with a stale pointer.
    sKeep.emplace_back(new std::string(bytes));
    std::string* kept = sKeep.back().get();
    TFile::AddMemoryFile(str(name.c_str()), kept->empty() ? const_cast<char*>("") : &(*kept)[0],
                         unsigned(kept->size()));
}

}  // namespace imgfix
