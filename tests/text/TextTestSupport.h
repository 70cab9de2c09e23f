// Helpers for the text tests: fonts from the converter, FreeType outlines and coverage.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class TMvecFont;

namespace zvtext {

// The built-in default font's bytes.
std::vector<unsigned char> BuiltinFontBytes();
// A font over a copy of bytes.
TMvecFont* FontFromBytes(const std::vector<unsigned char>& bytes);

// One outline command in 1/128 units: op 4 move, 5 line, 6 quadratic.
struct Command {
    int op;
    int x[2];
    int y[2];
};
std::vector<Command> DecodeProgram(const unsigned char* program);

// A glyph's commands as FreeType walks its contours, scaled like the converter
// (em output units per em, y down), for a TrueType file.
std::vector<Command> FreeTypeCommands(const char* ttf, unsigned long code, double em);

// FreeType's own anti-aliased coverage (0..255) of a program's outline, drawn
// at scale (quarter pixels per font unit), with its origin at pixel
// (ox, oy) of a w x h bitmap.
std::vector<uint8_t> FreeTypeCoverage(const unsigned char* program, float scale, float ox, float oy, int w, int h);

// FreeType's coverage of a character of a font file (TrueType or OpenType),
// unhinted, one em = size pixels, its origin at pixel (ox, oy) of a w x h map.
std::vector<uint8_t> FontFileCoverage(const char* path, unsigned long code, int size, float ox, float oy, int w, int h);

} // namespace zvtext
