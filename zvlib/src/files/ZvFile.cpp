// The C-style file functions zv_open ... zv_error over TFile handles.
#include "files/ZvFile.h"

// Wraps a heap-allocated TFile in free functions, so a caller holds one pointer from zv_open until
// zv_close frees it. Null handles are accepted throughout: reads and writes give 0, zv_tell gives
// -1, and zv_eof and zv_error report true. zv_gets collects its line through zv_getc, one byte at
// a time.
TFile* zv_open(char const* name, int mode) {
    if (!name || mode < kFileRead || mode > kFileAppendText)
        return nullptr;
    TFile* file = new TFile;
    if (!file->Open(str(name), static_cast<eFileMode>(mode))) {
        delete file;
        return nullptr;
    }
    return file;
}

void zv_close(TFile* file) {
    delete file;
}

unsigned long zv_read(TFile* file, void* buffer, unsigned long n) {
    return file ? file->Read(buffer, n) : 0;
}

unsigned long zv_write(TFile* file, void const* buffer, unsigned long n) {
    return file ? file->Write(buffer, n) : 0;
}

void zv_seek(TFile* file, long offset, eFileSeek origin) {
    if (file)
        file->Seek(offset, origin);
}

long zv_tell(TFile* file) {
    return file ? file->Tell() : -1;
}

int zv_getc(TFile* file) {
    if (!file || !file->IsValid() || file->AtEOF())
        return -1;
    unsigned char c = 0;
    if (file->Read(&c, 1) != 1)
        return -1;
    return c;
}

void zv_ungetc(TFile* file) {
    if (file)
        file->Unget();
}

char* zv_gets(TFile* file, char* buffer, int size) {
    if (!file || !file->IsValid() || !buffer || size <= 0)
        return nullptr;
    int stored = 0;
    // One place stays free for the NUL: size 4 stores at most three bytes.
    while (stored < size - 1) {
        int c = zv_getc(file);
        if (c < 0)
            break;
        buffer[stored++] = static_cast<char>(c);
        // A CR LF pair is split: the LF comes back alone from the next call.
        if (c == '\n' || c == '\r')
            break;
    }
    buffer[stored] = 0;
    if (stored == 0 && size > 1)
        return nullptr;
    return buffer;
}

bool zv_eof(TFile* file) {
    return !file || file->AtEOF();
}

bool zv_error(TFile* file) {
    return !file || !file->IsValid();
}
