// The input callbacks that let libvorbisfile read through the engine's file layer.
#pragma once
#include <cstddef>
#include <cstdint>

// file is a TFile* opened with zv_open.
size_t zv_read_func(void* buffer, size_t size, size_t count, void* file);
int zv_seek_func(void* file, int64_t offset, int whence);
int zv_close_func(void* file);
long zv_tell_func(void* file);
