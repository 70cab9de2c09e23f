// The engine's built-in Lua scripts, compiled into the program from zvlib/scripts/.
#pragma once
#include <cstddef>

struct TBuiltinScript {
    const char* data;
    size_t size;
};

// Looks up a built-in script by its file name ("screeninit.lua"); size 0 and a
// null data pointer when there is none.
TBuiltinScript ZvFindBuiltinScript(const char* name);
