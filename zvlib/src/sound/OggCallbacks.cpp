// The input callbacks that let libvorbisfile read through the engine's file layer.
#include "sound/OggCallbacks.h"

#include "files/ZvFile.h"

#include <climits>

size_t zv_read_func(void* buffer, size_t size, size_t count, void* file) {
    if (size == 0 || !file)
        return 0;
    TFile* f = static_cast<TFile*>(file);
    unsigned long bytes = zv_read(f, buffer, (unsigned long)(size * count));
    size_t items = bytes / size;
    size_t partial = bytes % size;
    // The partial item is read again by the next call.
    if (partial)
        f->Seek(-long(partial), kSeekCurrent);
    return items;
}

int zv_seek_func(void* file, int64_t offset, int whence) {
    if (!file)
        return -1;
    TFile* f = static_cast<TFile*>(file);
    eFileSeek origin = whence == 0 ? kSeekStart : whence == 1 ? kSeekCurrent : kSeekEnd;
    if (offset > LONG_MAX || offset < LONG_MIN)
        return -1;
    long before = f->Tell();
    f->Seek(long(offset), origin);
    // A seek that did not land where asked is reported, so that the decoder
    // never takes a failed seek for a good one.
    long after = f->Tell();
    if (after < 0)
        return -1;
    if (origin == kSeekStart && after != long(offset))
        return -1;
    if (origin == kSeekCurrent && after != before + long(offset))
        return -1;
    return 0;
}

int zv_close_func(void* file) {
    zv_close(static_cast<TFile*>(file));
    return 0;
}

long zv_tell_func(void* file) {
    if (!file)
        return -1;
    return static_cast<TFile*>(file)->Tell();
}
