// LuaCompat: library opening, the source-only loaders and the 5.0-style buffer runners.
#include "script/LuaCompat.h"

#include "script/LuaFileLoaders.h"

#include <cstring>
#include <string>

namespace {

void OpenOne(lua_State* L, lua_CFunction opener, const char* name) {
    lua_pushcfunction(L, opener);
    lua_pushstring(L, name);
    lua_call(L, 1, 0);
}

// Leaves nil and the message on the stack after a failed load, as the base
// library's loaders do.
int LoadResult(lua_State* L, int status) {
    if (status == 0)
        return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

int SourceLoadString(lua_State* L) {
    size_t size = 0;
    const char* text = luaL_checklstring(L, 1, &size);
    const char* name = luaL_optstring(L, 2, text);
    return LoadResult(L, ZvLoadSource(L, text, size, name));
}

// load(reader [, name]): the pieces are gathered first so that the first byte
// can be checked before anything is compiled.
int SourceLoad(lua_State* L) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    const char* name = luaL_optstring(L, 2, "=(load)");
    std::string text;
    for (;;) {
        lua_pushvalue(L, 1);
        lua_call(L, 0, 1);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            break;
        }
        if (!lua_isstring(L, -1))
            return luaL_error(L, "reader function must return a string");
        size_t size = 0;
        const char* piece = lua_tolstring(L, -1, &size);
        if (size == 0) {
            lua_pop(L, 1);
            break;
        }
        text.append(piece, size);
        lua_pop(L, 1);
    }
    return LoadResult(L, ZvLoadSource(L, text.data(), text.size(), name));
}

} // namespace

void ZvOpenLibraries(lua_State* L, bool withMath) {
    OpenOne(L, luaopen_base, "");
    OpenOne(L, luaopen_string, LUA_STRLIBNAME);
    OpenOne(L, luaopen_table, LUA_TABLIBNAME);
    if (withMath)
        OpenOne(L, luaopen_math, LUA_MATHLIBNAME);
    lua_register(L, "loadstring", SourceLoadString);
    lua_register(L, "load", SourceLoad);
    lua_register(L, "dofile", ZvLuaDoFile);
    lua_register(L, "loadfile", ZvLuaLoadFile);
}

void ZvOpenMathLibrary(lua_State* L) {
    OpenOne(L, luaopen_math, LUA_MATHLIBNAME);
}

int ZvLoadSource(lua_State* L, const char* bytes, size_t size, const char* chunkName) {
    if (ZvIsPrecompiled(bytes, size)) {
        lua_pushfstring(L, "%s: precompiled chunk refused", chunkName ? chunkName : "?");
        return LUA_ERRSYNTAX;
    }
    return luaL_loadbuffer(L, bytes, size, chunkName);
}

const char* ZvErrorText(lua_State* L, int index) {
    // lua_tostring would turn a number in place; a number error is rare and
    // reads the same either way, so only strings and numbers count as text.
    if (lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER) {
        const char* text = lua_tostring(L, index);
        if (text)
            return text;
    }
    return "(non-string error)";
}

int lua_dobuffer(lua_State* L, const char* buffer, size_t size, const char* name) {
    int status = ZvLoadSource(L, buffer, size, name);
    if (status == 0)
        status = lua_pcall(L, 0, LUA_MULTRET, 0);
    if (status != 0) {
        // The 5.0 runners handed the message to _ALERT and dropped it.
        lua_getglobal(L, "_ALERT");
        if (lua_isfunction(L, -1)) {
            lua_pushvalue(L, -2);
            if (lua_pcall(L, 1, 0, 0) != 0)
                lua_pop(L, 1);
        } else {
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    return status;
}

int lua_dostring(lua_State* L, const char* text) {
    return lua_dobuffer(L, text, std::strlen(text), text);
}
