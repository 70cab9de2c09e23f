// AnmWriter: the binary animation file form written from a readable description.
#include "AnmWriter.h"

#include <cstring>

namespace spritetest {

// Turns a TAnmFile into the bytes of a binary animation file, appending each field in file order
// to one string. Strings and lists are preceded by their count, and nothing is checked, so tests
// can describe files that contradict themselves.
void PutInt(std::string* out, int32_t v) {
    uint32_t u = uint32_t(v);
    // Lowest byte first on any host: 500 is 0x1F4 and becomes F4 01 00 00.
    for (int i = 0; i < 4; ++i)
        out->push_back(char((u >> (8 * i)) & 255));
}

void PutFloat(std::string* out, float v) {
    int32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    PutInt(out, bits);
}

void PutString(std::string* out, const std::string& s) {
    PutInt(out, int32_t(s.size()));
    out->append(s);
}

std::string WriteAnm(const TAnmFile& f) {
    std::string out = "ANIM";
    PutInt(&out, 1);
    PutInt(&out, 0);
    PutString(&out, f.name);
    PutString(&out, f.source);
    out += "IMGN";
    PutInt(&out, f.regX);
    PutInt(&out, f.regY);
    PutInt(&out, f.w);
    PutInt(&out, f.h);
    for (float v : f.xform)
        PutFloat(&out, v);
    PutString(&out, f.image);
    PutString(&out, f.mask);
    out += "FRMS";
    // The override changes only the number written; the loop still writes the frames that exist.
    PutInt(&out, f.countOverride != -1 ? f.countOverride : int32_t(f.frames.size()));
    for (const TAnmFrame& fr : f.frames) {
        PutInt(&out, fr.regX);
        PutInt(&out, fr.regY);
        PutInt(&out, fr.x);
        PutInt(&out, fr.y);
        PutInt(&out, fr.w);
        PutInt(&out, fr.h);
        for (float v : fr.xform)
            PutFloat(&out, v);
        PutString(&out, fr.name);
        PutInt(&out, int32_t(fr.anchors.size()));
        for (const TAnmAnchor& a : fr.anchors) {
            PutInt(&out, a.x);
            PutInt(&out, a.y);
            PutString(&out, a.name);
        }
    }
    if (f.hasScript) {
        out += "SCRP";
        PutString(&out, f.script);
    } else {
        // The trailer is raw, with no marker or length added.
        out += f.trailer;
    }
    return out;
}

}  // namespace spritetest
