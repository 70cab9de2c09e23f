// AnmWriter: builds binary ".anm" animation files for the tests, field by field, little-endian.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace spritetest {

struct TAnmAnchor {
    int32_t x = 0;
    int32_t y = 0;
    std::string name;
};

struct TAnmFrame {
    int32_t regX = 0;
    int32_t regY = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
    float xform[6] = {1, 0, 0, 1, 0, 0};
    std::string name;
    std::vector<TAnmAnchor> anchors;
};

struct TAnmFile {
    std::string name = "seq";
    std::string source = "src";
    int32_t regX = 0, regY = 0, w = 0, h = 0;
    float xform[4] = {-10000000.0f, 0, 0, 0};
    std::string image;
    std::string mask;
    std::vector<TAnmFrame> frames;
    // Written as the frame count when not -1 (to lie about the count).
    int32_t countOverride = -1;
    // "SCRP" and the script when set; else trailer's bytes as they are.
    bool hasScript = false;
    std::string script;
    std::string trailer;
};

// Little-endian field appenders, for hand-made damaged files too.
void PutInt(std::string* out, int32_t v);
void PutFloat(std::string* out, float v);
void PutString(std::string* out, const std::string& s);

std::string WriteAnm(const TAnmFile& file);

}  // namespace spritetest
