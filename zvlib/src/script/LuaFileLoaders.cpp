// LuaFileLoaders: script files read through TFile, compiled as source only.
#include "script/LuaFileLoaders.h"

#include "files/TFile.h"

bool ZvReadScriptFile(const str& name, std::string* bytes) {
    bytes->clear();
    TFile file;
    if (name.length() == 0 || !file.Open(name, kFileRead))
        return false;
    char block[16384];
    for (;;) {
        unsigned long n = file.Read(block, sizeof block);
        if (n == 0)
            break;
        if (bytes->size() + n > kMaxScriptFileBytes) {
            bytes->clear();
            return false;
        }
        bytes->append(block, n);
    }
    return true;
}

int ZvLoadScriptFile(lua_State* L, const str& name) {
    std::string bytes;
    if (!ZvReadScriptFile(name, &bytes)) {
        lua_pushfstring(L, "cannot read %s", name.c_str());
        return LUA_ERRFILE;
    }
    str chunk = "@" + name;
    return ZvLoadSource(L, bytes.data(), bytes.size(), chunk.c_str());
}

int ZvLuaDoFile(lua_State* L) {
    str name = luaL_checkstring(L, 1);
    int base = lua_gettop(L);
    if (ZvLoadScriptFile(L, name) != 0)
        return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - base;
}

int ZvLuaLoadFile(lua_State* L) {
    str name = luaL_checkstring(L, 1);
    if (ZvLoadScriptFile(L, name) == 0)
        return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}
