// Lookup of the built-in scripts in the table the build generates.
#include "core/BuiltinScripts.h"

#include <cstring>

extern "C" {
struct ZvBuiltinScript {
    const char* name;
    const unsigned char* data;
    const unsigned* size;
};
extern const ZvBuiltinScript zv_builtin_scripts[];
}

TBuiltinScript ZvFindBuiltinScript(const char* name) {
    for (const ZvBuiltinScript* s = zv_builtin_scripts; s->name; ++s) {
        if (std::strcmp(s->name, name) == 0)
            return TBuiltinScript{reinterpret_cast<const char*>(s->data), *s->size};
    }
    return TBuiltinScript{nullptr, 0};
}
