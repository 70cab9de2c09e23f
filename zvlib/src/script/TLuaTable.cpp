// TLuaTable: element look-ups and deferred deletion.
#include "script/TLuaTable.h"

#include "script/TScript.h"
#include "script/TScriptRegistry.h"

TLuaTable::~TLuaTable() {}

bool TLuaTable::PushValue(double index) {
    if (!IsAlive())
        return false;
    lua_State* L = GetState();
    Push(L);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushnumber(L, index);
    lua_gettable(L, -2);
    lua_remove(L, -2);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

str TLuaTable::GetString(double index, str defaultValue) {
    if (!PushValue(index))
        return defaultValue;
    lua_State* L = GetState();
    const char* text = lua_tostring(L, -1);
    str result = text ? str(text) : str();
    lua_pop(L, 1);
    return result;
}

double TLuaTable::GetNumber(double index, double defaultValue) {
    if (!PushValue(index))
        return defaultValue;
    lua_State* L = GetState();
    double result = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return result;
}

TLuaTable* TLuaTable::GetTable(double index) {
    if (!PushValue(index))
        return nullptr;
    lua_State* L = GetState();
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return nullptr;
    }
    return new TLuaTable(L);
}

TColor TLuaTable::GetColor(double index, TColor defaultValue) {
    if (!PushValue(index))
        return defaultValue;
    lua_State* L = GetState();
    TColor result = lua_istable(L, -1) ? ZvReadColor(L, -1, defaultValue) : defaultValue;
    lua_pop(L, 1);
    return result;
}

void TLuaTable::DeferDelete(TLuaTable* table) {
    if (!table)
        return;
    TScript* script = table->IsAlive() ? TScriptRegistry::GetNewest(table->GetState()) : nullptr;
    if (script)
        script->DeferDeleteTable(table);
    else
        delete table;
}

TColor ZvReadColor(lua_State* L, int index, TColor defaultValue) {
    if (index < 0 && index > LUA_REGISTRYINDEX)
        index = lua_gettop(L) + index + 1;
    float* parts[4] = {&defaultValue.r, &defaultValue.g, &defaultValue.b, &defaultValue.a};
    for (int i = 0; i < 4; ++i) {
        lua_rawgeti(L, index, i + 1);
        if (!lua_isnil(L, -1))
            *parts[i] = float(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    return defaultValue;
}
