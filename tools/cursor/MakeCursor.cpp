// Draws the built-in cursor: an ASCII map to a 32 by 32 palette PNG.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Turns a text map into one palette index per pixel, then hands that buffer to libpng row by row.
// The reader fills a full square whatever the size of the map, with index 0 where the map is
// short, and the writer relies on that when it steps through the rows.
const int kSize = 32;

// Index 0 is the magenta that texture surfaces make transparent.
const png_color kPalette[] = {{255, 0, 255}, {255, 255, 255}, {16, 16, 16}};

bool ReadMap(const char* path, std::vector<png_byte>* pixels) {
    std::ifstream in(path);
    if (!in)
        return false;
    pixels->assign(kSize * kSize, 0);
    std::string line;
    int row = 0;
    while (std::getline(in, line) && row < kSize) {
        // A comment takes up no row. A pixel row that starts with one dark pixel and then a gap
        // must use another character than a blank for the gap, such as '.', which also maps to 0.
        if (!line.empty() && line[0] == '#' && line.size() > 1 && line[1] == ' ')
            continue;  // a comment line
        for (int x = 0; x < kSize && x < int(line.size()); ++x)
            (*pixels)[row * kSize + x] = line[x] == 'o' ? 1 : line[x] == '#' ? 2 : 0;
        ++row;
    }
    return true;
}

bool WritePng(const char* path, const std::vector<png_byte>& pixels) {
    FILE* out = fopen(path, "wb");
    if (!out)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back here with a nonzero value, so ok becomes false and
    // the cleanup below still runs.
    bool ok = png && info && !setjmp(png_jmpbuf(png));
    if (ok) {
        png_init_io(png, out);
        png_set_IHDR(png, info, kSize, kSize, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, kPalette, int(sizeof(kPalette) / sizeof(kPalette[0])));
        png_write_info(png, info);
        for (int y = 0; y < kSize; ++y)
            png_write_row(png, const_cast<png_bytep>(&pixels[y * kSize]));
        png_write_end(png, info);
    }
    png_destroy_write_struct(&png, &info);
    // fclose stands first so that the file is closed after a failure too.
    return fclose(out) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s map.txt cursor.png\n", argv[0]);
        return 2;
    }
    std::vector<png_byte> pixels;
    if (!ReadMap(argv[1], &pixels)) {
        fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    if (!WritePng(argv[2], pixels)) {
        fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
