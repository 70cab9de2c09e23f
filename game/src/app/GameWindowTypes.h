// GameWindowTypes: the game's window types by script type name, in the order Main registers them.
#pragma once
#include "core/ClassId.h"

#include <cstddef>

class TWindowManager;

// A screen script creates a window of a class by its type name. A row whose
// class is not part of the game yet has no ClassId function: it registers
// with class id 0, so a script naming it creates nothing and says so, while
// a name never registered has no Lua constructor at all.
struct TGameWindowType {
    const char* mName;
    TClassId (*mClassId)();
};

// The 31 rows, first to last.
const TGameWindowType* GameWindowTypes(size_t* count);
// Registers every row with the window manager, in order.
void RegisterGameWindowTypes(TWindowManager* manager);
