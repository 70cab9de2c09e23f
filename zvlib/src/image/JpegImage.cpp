// JPEG decoding over engine files through libjpeg, with an error handler that returns instead of exiting.
#include "image/JpegImage.h"

#include "files/ZvFile.h"
#include "image/ImageBlock.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <csetjmp>
#include <new>

#include <jerror.h>
#include <jpeglib.h>

namespace {

// Decodes a JPEG from an engine file or from memory into a square, zero-padded block of BGRA
// pixels. Both loaders go through sLoad, which owns the heap record of the decode, to sDecode,
// which drives libjpeg. The library pulls its input through the callbacks set by sInstallSource,
// and its errors jump back into sDecode, which frees everything and returns false. Input that ends
// early does not stop the library by itself: it sets a flag that sDecode tests, so a half-filled
// image is not handed out.
const long kJpegMemoryLimit = 16777216;
const size_t kJpegBufferSize = 4096;

// The source manager over an engine file or a memory block.
struct TJpegSource {
    // Must stay the first member: libjpeg holds only a pointer to this part, and the callbacks
    // cast it back to the whole TJpegSource.
    jpeg_source_mgr pub;
    // When null, the input is the memory block described by data, size and pos.
    TFile* file;
    const unsigned char* data;
    unsigned long size;
    unsigned long pos;
    // Belongs to libjpeg's permanent pool, like this record, and goes when the decompressor is
    // destroyed.
    JOCTET* buffer;
    bool startOfFile;
    bool truncated;  // the data ended before the image did
};

// The error manager: errors jump back to the decoder, never exit.
struct TJpegError {
    // First member for the same reason: sErrorExit casts cinfo->err back to TJpegError to find the
    // jump buffer.
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// Static storage, because the library reads these bytes after the fill callback has returned.
const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void sInitSource(j_decompress_ptr cinfo) {
    reinterpret_cast<TJpegSource*>(cinfo->src)->startOfFile = true;
}

// Returns fewer bytes than asked at the end and 0 after it. A 10000-byte block read in steps of
// 4096 gives 4096, 4096, 1808, then 0.
unsigned long sReadBytes(TJpegSource* src, JOCTET* out, unsigned long n) {
    if (src->file)
        return zv_read(src->file, out, n);
    unsigned long left = src->size - src->pos;
    unsigned long got = n < left ? n : left;
    memcpy(out, src->data + src->pos, got);
    src->pos += got;
    return got;
}

boolean sFillInputBuffer(j_decompress_ptr cinfo) {
    TJpegSource* src = reinterpret_cast<TJpegSource*>(cinfo->src);
    unsigned long got = sReadBytes(src, src->buffer, kJpegBufferSize);
    if (got == 0) {
        // Input with no bytes at all is an error at once; only input that ends after some data
        // gets the made-up end marker.
        if (src->startOfFile)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // An end marker lets the library stop; the load still fails.
        src->truncated = true;
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->pub.next_input_byte = kEndOfImage;
        src->pub.bytes_in_buffer = 2;
        return TRUE;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = got;
    src->startOfFile = false;
    return TRUE;
}

// Skips across refills. To skip 5000 bytes with 1000 buffered, the loop leaves 4000, a refill
// brings 4096, and the pointer moves on 4000, leaving 96.
void sSkipInputData(j_decompress_ptr cinfo, long count) {
    TJpegSource* src = reinterpret_cast<TJpegSource*>(cinfo->src);
    if (count <= 0)
        return;
    while (count > long(src->pub.bytes_in_buffer)) {
        count -= long(src->pub.bytes_in_buffer);
        sFillInputBuffer(cinfo);
    }
    src->pub.next_input_byte += size_t(count);
    src->pub.bytes_in_buffer -= size_t(count);
}

// Nothing to do here: the file is closed by EzJpegLoadImage, which opened it.
void sTermSource(j_decompress_ptr) {}

// libjpeg relies on error_exit not returning. The jump is valid only while sDecode, which called
// setjmp, is still running.
[[noreturn]] void sErrorExit(j_common_ptr cinfo) {
    longjmp(reinterpret_cast<TJpegError*>(cinfo->err)->jump, 1);
}

// Warnings are not printed: a premature end is recorded by the source
// manager and fails the load.
void sEmitMessage(j_common_ptr, int) {}
void sOutputMessage(j_common_ptr) {}

// The record and its buffer are allocated once per decompressor and reused after that. A source
// already present is taken to be a TJpegSource, so do not mix this with another source manager on
// one decompressor.
void sInstallSource(j_decompress_ptr cinfo, TFile* file, const unsigned char* data, unsigned long size) {
    if (!cinfo->src) {
        cinfo->src = static_cast<jpeg_source_mgr*>(
            (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(TJpegSource)));
        TJpegSource* src = reinterpret_cast<TJpegSource*>(cinfo->src);
        src->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo),
                                                                       JPOOL_PERMANENT, kJpegBufferSize));
    }
    TJpegSource* src = reinterpret_cast<TJpegSource*>(cinfo->src);
    src->pub.init_source = sInitSource;
    src->pub.fill_input_buffer = sFillInputBuffer;
    src->pub.skip_input_data = sSkipInputData;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = sTermSource;
    // An empty buffer makes the library call sFillInputBuffer for its first byte.
    src->pub.bytes_in_buffer = 0;
    src->pub.next_input_byte = nullptr;
    src->file = file;
    src->data = data;
    src->size = size;
    src->pos = 0;
    src->truncated = false;
    src->startOfFile = true;
}

// What the decoder hands back; filled in place so nothing is read from a
// local changed after setjmp.
struct TJpegDecode {
    jpeg_decompress_struct cinfo;
    TJpegError error;
    // Owned by the record until sLoad passes it to the caller; null until allocated and again
    // after a failure.
    unsigned char* block;
    int width;
    int height;
    int side;
};

// Gives null instead of throwing, since an exception would leave sDecode without destroying the
// decompressor.
unsigned char* sNewBlock(size_t bytes) {
    return new (std::nothrow) unsigned char[bytes];
}

// The decoder proper: only plain C data in this frame, since longjmp leaves
// it without running destructors.
bool sDecode(TJpegDecode* d, TFile* file, const unsigned char* data, unsigned long size) {
    // The error manager has to be in place before jpeg_create_decompress, which can already report
    // errors.
    d->cinfo.err = jpeg_std_error(&d->error.pub);
    d->error.pub.error_exit = sErrorExit;
    d->error.pub.emit_message = sEmitMessage;
    d->error.pub.output_message = sOutputMessage;
    // Every ERREXIT below lands here. The record was zeroed by sLoad, so this works however early
    // the error comes: an unset block is null and delete[] ignores it.
    if (setjmp(d->error.jump)) {
        jpeg_destroy_decompress(&d->cinfo);
        delete[] d->block;
        d->block = nullptr;
        return false;
    }
    jpeg_create_decompress(&d->cinfo);
    d->cinfo.mem->max_memory_to_use = kJpegMemoryLimit;
    sInstallSource(&d->cinfo, file, data, size);
    jpeg_read_header(&d->cinfo, TRUE);
    TJpegSource* src = reinterpret_cast<TJpegSource*>(d->cinfo.src);
    // The error code given here and below is not passed on; ERREXIT serves as the way to the
    // clean-up above.
    if (d->cinfo.jpeg_color_space == JCS_CMYK || d->cinfo.jpeg_color_space == JCS_YCCK || src->truncated)
        ERREXIT(&d->cinfo, JERR_CONVERSION_NOTIMPL);
    d->cinfo.out_color_space = JCS_RGB;
    // Tested before the sizes are used, so the block is at most 4096 by 4096 pixels and the int
    // conversions cannot overflow.
    if (d->cinfo.image_width == 0 || d->cinfo.image_height == 0 || d->cinfo.image_width > unsigned(kZvMaxImageSide) ||
        d->cinfo.image_height > unsigned(kZvMaxImageSide))
        ERREXIT(&d->cinfo, JERR_IMAGE_TOO_BIG);
    d->width = int(d->cinfo.image_width);
    d->height = int(d->cinfo.image_height);
    // An image of 300 by 200 gets side 512, a pitch of 2048 bytes and a block of 1048576 bytes.
    d->side = ZvBlockSide(d->width > d->height ? d->width : d->height);
    size_t pitch = size_t(d->side) * 4;
    d->block = sNewBlock(pitch * size_t(d->side));
    if (!d->block)
        ERREXIT1(&d->cinfo, JERR_OUT_OF_MEMORY, 0);
    memset(d->block, 0, pitch * size_t(d->side));

    jpeg_start_decompress(&d->cinfo);
    if (d->cinfo.output_components != 3 || d->cinfo.output_width != d->cinfo.image_width)
        ERREXIT(&d->cinfo, JERR_CONVERSION_NOTIMPL);
    // Each RGB row is decoded into the end of its block row and widened in
    // place, front to back, into blue, green, red, 255.
    while (d->cinfo.output_scanline < d->cinfo.output_height) {
        unsigned char* row = d->block + size_t(d->cinfo.output_scanline) * pitch;
        // At width 300 the RGB data fills bytes 300 to 1199 of the row. Pixel x is written up to
        // byte 4x+3 and the next one is read from 303+3x, so writing never overtakes reading; at x
        // = 299 both end at byte 1199.
        JSAMPROW rgb = row + size_t(d->width);
        if (jpeg_read_scanlines(&d->cinfo, &rgb, 1) != 1)
            ERREXIT(&d->cinfo, JERR_BAD_STATE);
        for (int x = 0; x < d->width; ++x) {
            unsigned char r = rgb[3 * x], g = rgb[3 * x + 1], b = rgb[3 * x + 2];
            row[4 * x] = b;
            row[4 * x + 1] = g;
            row[4 * x + 2] = r;
            row[4 * x + 3] = 255;
        }
        if (src->truncated)
            ERREXIT(&d->cinfo, JERR_INPUT_EOF);
    }
    jpeg_finish_decompress(&d->cinfo);
    // Copied first, because src lives in the pool that the next call frees. Finishing reads on to
    // the end marker, so the flag can still be set after the last row.
    bool truncated = src->truncated;
    jpeg_destroy_decompress(&d->cinfo);
    if (truncated) {
        delete[] d->block;
        d->block = nullptr;
        return false;
    }
    return true;
}

bool sLoad(TFile* file, const unsigned char* data, unsigned long size, unsigned char** pixels, int* width,
           int* height, int* side) {
    TJpegDecode* d = new (std::nothrow) TJpegDecode;
    if (!d)
        return false;
    // The error path in sDecode depends on these zeros.
    memset(d, 0, sizeof(*d));
    bool ok = sDecode(d, file, data, size);
    *pixels = ok ? d->block : nullptr;
    if (width)
        *width = ok ? d->width : 0;
    if (height)
        *height = ok ? d->height : 0;
    if (side)
        *side = ok ? d->side : 0;
    delete d;
    return ok;
}

}  // namespace

void jpeg_stdio_src_tfile(jpeg_decompress_struct* cinfo, TFile* file) {
    sInstallSource(cinfo, file, nullptr, 0);
}

// A null name or a file that does not open leaves width, height and side untouched; a failed
// decode sets them to 0.
bool EzJpegLoadImage(char const* name, unsigned char** pixels, int* width, int* height, int* side) {
    if (!pixels)
        return false;
    *pixels = nullptr;
    if (!name)
        return false;
    TFile* file = zv_open(name, kFileRead);
    if (!file)
        return false;
    bool ok = sLoad(file, nullptr, 0, pixels, width, height, side);
    // Reached after a failed decode too, as libjpeg's errors end inside sDecode.
    zv_close(file);
    return ok;
}

bool EzJpegLoadImageMemory(const unsigned char* data, unsigned long size, unsigned char** pixels, int* width,
                           int* height, int* side) {
    if (!pixels)
        return false;
    *pixels = nullptr;
    if (!data)
        return false;
    return sLoad(nullptr, data, size, pixels, width, height, side);
}

// Pairs with the new[] in sNewBlock, so a block from the PNG loader, which uses calloc, must not
// come here.
void EzJpegFreeImage(unsigned char* pixels) {
    delete[] pixels;
}
