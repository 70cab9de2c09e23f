// The C-style file functions zv_open ... zv_error over TFile handles.
#pragma once
#include "files/TFile.h"

// A new open handle, or null when the name does not open.
TFile* zv_open(char const* name, int mode);
// Closes and frees; null is allowed.
void zv_close(TFile* file);
unsigned long zv_read(TFile* file, void* buffer, unsigned long n);
unsigned long zv_write(TFile* file, void const* buffer, unsigned long n);
void zv_seek(TFile* file, long offset, eFileSeek origin);
long zv_tell(TFile* file);
// The next byte as 0..255; -1 at the end or on a closed handle.
int zv_getc(TFile* file);
// Pushes back the last byte read.
void zv_ungetc(TFile* file);
// Like fgets: up to size - 1 bytes, ending after a LF or CR byte (kept), then
// a NUL. Returns buffer when at least one byte was stored or size is 1; null at
// the end of the file or on a closed handle.
char* zv_gets(TFile* file, char* buffer, int size);
bool zv_eof(TFile* file);
bool zv_error(TFile* file);
