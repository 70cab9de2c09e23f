// LuaCompat: the Lua 5.1 headers with the 5.0 names the engine uses, the library openers and the source loader.
#pragma once
#include <lua.hpp>

#include <cstddef>

// The library is the C++ build of Lua 5.1: a Lua error is a C++ exception, so
// it unwinds native frames with their destructors. A C++ exception that is not
// a Lua error and escapes into a protected call ends that call with status
// kLuaNativeException and no error value; the binding dispatchers turn the
// standard exceptions into Lua errors first, so this is rare.
constexpr int kLuaNativeException = -1;

// lua_open (a macro of lua.h) makes a new state with the standard allocator.

// Loads and runs a buffer of Lua source; on failure the error goes to _ALERT
// and is popped. Refuses precompiled chunks. Returns the Lua status.
int lua_dobuffer(lua_State* L, const char* buffer, size_t size, const char* name);
int lua_dostring(lua_State* L, const char* text);

// Dumps the function on top of the stack as a precompiled chunk.
inline int luaU_dump(lua_State* L, lua_Writer writer, void* data) {
    return lua_dump(L, writer, data);
}

// luaL_openlib is kept by Lua 5.1 for compatibility (a table of functions
// under a global name); nothing needs mapping.

// Opens the base library (with the coroutine functions, which 5.1 keeps in
// it), string and table through their openers; math too when asked. Never all
// of the standard libraries: no io, os, package or debug. The base library's
// dofile and loadfile are replaced by the engine's loaders, and its loaders of
// text (loadstring, load) refuse precompiled chunks.
void ZvOpenLibraries(lua_State* L, bool withMath);
// The math library alone, for a state that has the others (particle systems).
void ZvOpenMathLibrary(lua_State* L);

// True when the bytes begin like a precompiled chunk.
inline bool ZvIsPrecompiled(const char* bytes, size_t size) {
    return size > 0 && bytes[0] == LUA_SIGNATURE[0];
}

// luaL_loadbuffer for source text only: a precompiled chunk is refused with a
// syntax error ("precompiled chunk refused"), since only the engine's own
// compiled code is ever loaded as binary.
int ZvLoadSource(lua_State* L, const char* bytes, size_t size, const char* chunkName);

// The error value on top of the stack as text for the log: its string, or
// "(non-string error)".
const char* ZvErrorText(lua_State* L, int index);
