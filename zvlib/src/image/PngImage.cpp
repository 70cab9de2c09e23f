// PNG decoding over engine files through libpng, with errors that return instead of ending the process.
#include "image/PngImage.h"

#include "files/ZvFile.h"
#include "image/ImageBlock.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Where the bytes come from: an engine file or a block of memory.
struct TPngSource {
    // When null, the bytes come from data, size and pos instead.
    TFile* file;
    const unsigned char* data;
    unsigned long size;
    // Never passes size, as each read is cut or refused first; the subtraction size - pos
    // therefore cannot wrap.
    unsigned long pos;
};

// Everything the error path must release. Kept in one record that outlives
// the jump, so no local changed after setjmp is read after longjmp.
struct TPngDecode {
    TPngSource source;
    png_structp png;
    png_infop info;
    // One pointer per image row into block; the table is freed after the decode, the pixels are
    // not.
    png_bytep* rows;
    // Passes to the caller on success and is freed on the error path.
    unsigned char* block;
    const char* message;
};

}  // namespace

// libpng's read callback: exactly the count asked for, or the "Read Error".
void png_read_data(png_structp png, png_bytep data, png_size_t length) {
    TPngSource* source = static_cast<TPngSource*>(png_get_io_ptr(png));
    unsigned long got = 0;
    if (source->file) {
        got = zv_read(source->file, data, length);
    } else {
        unsigned long left = source->size - source->pos;
        got = length < left ? length : left;
        memcpy(data, source->data + source->pos, got);
        source->pos += got;
    }
    // libpng has no notion of a short read, so a truncated file has to become an error here;
    // png_error does not return.
    if (got != length)
        png_error(png, "Read Error");
}

// libpng's error callback: records the message and jumps back to the decoder.
[[noreturn]] void png_cexcept_error(png_structp png, png_const_charp message) {
    TPngDecode* decode = static_cast<TPngDecode*>(png_get_error_ptr(png));
    // The writer registers no error pointer, so this is null when sWritePng fails.
    if (decode)
        decode->message = message;
    png_longjmp(png, 1);
}

namespace {

void sPngWarning(png_structp, png_const_charp) {}

// Used for the signature, before there is a png_struct whose png_error could report a short read.
bool sReadSource(TPngSource* source, unsigned char* out, unsigned long n) {
    if (source->file)
        return zv_read(source->file, out, n) == n;
    if (source->size - source->pos < n)
        return false;
    memcpy(out, source->data + source->pos, n);
    source->pos += n;
    return true;
}

// Leaves block alone, since a successful decode still needs it. Clearing the pointers makes a
// second call harmless.
void sReleaseDecode(TPngDecode* d) {
    if (d->png)
        png_destroy_read_struct(&d->png, d->info ? &d->info : nullptr, nullptr);
    d->png = nullptr;
    d->info = nullptr;
    free(d->rows);
    d->rows = nullptr;
}

// The decoder proper. Only plain C data lives in this frame, as longjmp leaves
// it without running destructors.
bool PngLoadImage(TPngDecode* d, int* width, int* height, int* side, int* hasAlpha) {
    unsigned char signature[8];
    // Anything that is not a PNG is turned away before libpng allocates memory.
    if (!sReadSource(&d->source, signature, 8) || png_sig_cmp(signature, 0, 8) != 0)
        return false;
    d->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, d, png_cexcept_error, sPngWarning);
    if (!d->png)
        return false;
    d->info = png_create_info_struct(d->png);
    if (!d->info) {
        sReleaseDecode(d);
        return false;
    }
    // Errors from here on return to this point with true. The block is freed here because
    // sReleaseDecode does not do it; free ignores a null one.
    if (setjmp(png_jmpbuf(d->png))) {
        sReleaseDecode(d);
        free(d->block);
        d->block = nullptr;
        return false;
    }
    // Makes libpng reject larger images while it reads the header, before the block is allocated.
    png_set_user_limits(d->png, kZvMaxImageSide, kZvMaxImageSide);
    png_set_read_fn(d->png, &d->source, png_read_data);
    // Tells libpng that the 8 signature bytes are already consumed; otherwise it would look for
    // them again in what follows.
    png_set_sig_bytes(d->png, 8);
    png_read_info(d->png, d->info);

    png_uint_32 w = 0, h = 0;
    int depth = 0, colorType = 0;
    png_get_IHDR(d->png, d->info, &w, &h, &depth, &colorType, nullptr, nullptr, nullptr);
    bool hadTrns = png_get_valid(d->png, d->info, PNG_INFO_tRNS) != 0;

    // The transformations from here on bring every kind of PNG to one layout of 8-bit blue, green,
    // red, alpha. They have to be requested before png_read_update_info, which works out the
    // resulting row format.
    if (depth == 16)
        png_set_strip_16(d->png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(d->png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(d->png);
    if (hadTrns)
        png_set_tRNS_to_alpha(d->png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(d->png);
    // Adds 255 as the fourth byte only where a pixel has no alpha; existing alpha is kept.
    png_set_filler(d->png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(d->png);
    double fileGamma = 0;
    // Corrects for a display gamma of 2.2. A file gamma of 0.45455 times 2.2 is about 1, so such
    // an image stays as it is.
    if (png_get_gAMA(d->png, d->info, &fileGamma) && fileGamma > 0)
        png_set_gamma(d->png, 2.2, fileGamma);
    png_set_interlace_handling(d->png);

    bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
    png_read_update_info(d->png, d->info);
    // A palette type has no alpha bit of its own. After the expansion the colour type shows
    // whether the palette had transparent entries.
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        alpha = (png_get_color_type(d->png, d->info) & PNG_COLOR_MASK_ALPHA) != 0;
    w = png_get_image_width(d->png, d->info);
    h = png_get_image_height(d->png, d->info);
    // The rows below are spaced for 4 bytes a pixel; this stops any other layout before libpng
    // writes into the block.
    if (png_get_rowbytes(d->png, d->info) != size_t(w) * 4)
        png_error(d->png, "unexpected row layout");

    // An image of 640 by 480 gets side 1024 and a pitch of 4096 bytes. The calloc leaves the area
    // right of and below the image zero.
    int blockSide = ZvBlockSide(int(w > h ? w : h));
    size_t pitch = size_t(blockSide) * 4;
    d->block = static_cast<unsigned char*>(calloc(size_t(blockSide), pitch));
    d->rows = static_cast<png_bytep*>(malloc(sizeof(png_bytep) * h));
    // If just one of the two allocations worked, the error path frees it.
    if (!d->block || !d->rows)
        png_error(d->png, "Visual PNG: out of memory");
    for (png_uint_32 i = 0; i < h; ++i)
        d->rows[i] = d->block + size_t(i) * pitch;
    png_read_image(d->png, d->rows);
    // Reads the chunks after the pixels, so a file cut off there fails as well.
    png_read_end(d->png, nullptr);
    sReleaseDecode(d);

    *width = int(w);
    *height = int(h);
    *side = blockSide;
    *hasAlpha = alpha ? 1 : 0;
    return true;
}

bool sLoad(TPngSource source, unsigned char** pixels, int* width, int* height, int* side, int* hasAlpha) {
    // Lives in this frame, not in PngLoadImage's, so its fields can still be relied on after a
    // longjmp.
    TPngDecode decode = {source, nullptr, nullptr, nullptr, nullptr, nullptr};
    int w = 0, h = 0, s = 0, a = 0;
    bool ok = PngLoadImage(&decode, &w, &h, &s, &a);
    *pixels = ok ? decode.block : nullptr;
    if (width)
        *width = ok ? w : 0;
    if (height)
        *height = ok ? h : 0;
    if (side)
        *side = ok ? s : 0;
    if (hasAlpha)
        *hasAlpha = ok ? a : 0;
    return ok;
}

}  // namespace

bool EzPngLoadImage(char const* name, unsigned char** pixels, int* width, int* height, int* side,
                    unsigned long* background, int* hasAlpha) {
    if (!pixels)
        return false;
    *pixels = nullptr;
    if (background)
        *background = 0;
    if (!name)
        return false;
    TFile* file = zv_open(name, kFileRead);
    if (!file)
        return false;
    TPngSource source = {file, nullptr, 0, 0};
    bool ok = sLoad(source, pixels, width, height, side, hasAlpha);
    // Runs after a failed decode too, as libpng's errors end inside PngLoadImage.
    zv_close(file);
    return ok;
}

bool EzPngLoadImageMemory(const unsigned char* data, unsigned long size, unsigned char** pixels, int* width,
                          int* height, int* side, int* hasAlpha) {
    if (!pixels)
        return false;
    *pixels = nullptr;
    if (!data)
        return false;
    TPngSource source = {nullptr, data, size, 0};
    return sLoad(source, pixels, width, height, side, hasAlpha);
}

// Pairs with the calloc in PngLoadImage; blocks from the JPEG loader need their own free function.
void EzPngFreeImage(unsigned char* pixels) {
    free(pixels);
}

namespace {

struct TPngWrite {
    FILE* file;
    png_structp png;
    png_infop info;
    png_bytep* rows;
    // Holds a single converted row and is used again for each one.
    unsigned char* rgba;
};

// Frees nothing itself: on every failure it just returns false, and ZvWritePngFile releases what
// the record holds.
bool sWritePng(TPngWrite* d, const unsigned int* pixels, int width, int height, int pitch) {
    d->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_cexcept_error, sPngWarning);
    if (!d->png)
        return false;
    d->info = png_create_info_struct(d->png);
    if (!d->info)
        return false;
    if (setjmp(png_jmpbuf(d->png)))
        return false;
    png_init_io(d->png, d->file);
    png_set_IHDR(d->png, d->info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(d->png, d->info);
    for (int y = 0; y < height; ++y) {
        // The pitch counts pixels, not bytes, because the pointer is to whole 32-bit values.
        const unsigned int* row = pixels + size_t(y) * size_t(pitch);
        unsigned char* out = d->rgba;
        for (int x = 0; x < width; ++x) {
            // Alpha is in the top byte, then red, green and blue: 0x80FF4020 is written as FF 40
            // 20 80.
            unsigned int p = row[x];
            *out++ = (unsigned char)(p >> 16);
            *out++ = (unsigned char)(p >> 8);
            *out++ = (unsigned char)p;
            *out++ = (unsigned char)(p >> 24);
        }
        png_write_row(d->png, d->rgba);
    }
    png_write_end(d->png, nullptr);
    return true;
}

}  // namespace

// Writes an 8-bit RGBA file, or returns false. Bad arguments are refused before the file is
// opened, so an existing file at that path is not emptied by them.
bool ZvWritePngFile(const char* path, const unsigned int* pixels, int width, int height, int pitch) {
    if (!path || !pixels || width <= 0 || height <= 0 || pitch < width)
        return false;
    TPngWrite d = {fopen(path, "wb"), nullptr, nullptr, nullptr, nullptr};
    if (!d.file)
        return false;
    d.rgba = static_cast<unsigned char*>(malloc(size_t(width) * 4));
    bool ok = d.rgba && sWritePng(&d, pixels, width, height, pitch);
    if (d.png)
        png_destroy_write_struct(&d.png, d.info ? &d.info : nullptr);
    free(d.rgba);
    // The close comes first in the expression so that it happens even after a failure. Its result
    // counts, because buffered data may only reach the disk now.
    ok = fclose(d.file) == 0 && ok;
    // A half-written picture is not left behind.
    if (!ok)
        remove(path);
    return ok;
}
