// LuaFileLoaders: dofile and loadfile over the engine's logical file names (loose files and pack members).
#pragma once
#include "core/str.h"
#include "script/LuaCompat.h"

#include <string>

// Longest script file read; a longer one is refused rather than read whole.
constexpr size_t kMaxScriptFileBytes = 16u << 20;

// Reads the whole file of a logical name. False when it does not open, a read
// fails, or it is longer than kMaxScriptFileBytes.
bool ZvReadScriptFile(const str& name, std::string* bytes);

// Compiles the source file of a logical name under the chunk name "@name" and
// pushes the function; on failure pushes the message. Precompiled files are
// refused. Returns the Lua status (LUA_ERRFILE when it cannot be read).
int ZvLoadScriptFile(lua_State* L, const str& name);

// The Lua globals dofile(name) and loadfile(name).
int ZvLuaDoFile(lua_State* L);
int ZvLuaLoadFile(lua_State* L);
