// MessageLua: message boxes, their metatable and the checked read-back.
#include "messages/MessageLua.h"

#include "messages/TMessage.h"

#include <cstring>

// Wraps TMessage pointers in Lua userdata and unwraps them after comparing metatables. Push makes
// the box and gives it the shared metatable, creating that on demand. Both handlers unwrap through
// ToMessage, so a foreign value ends the call quietly instead of being dereferenced.
const char* const kMessageMetatableName = "zvMessageMetatable";

void ZvCreateMessageMetatable(lua_State* L) {
    if (luaL_newmetatable(L, kMessageMetatableName)) {
        lua_pushliteral(L, "__index");
        lua_pushcfunction(L, IndexMessage);
        lua_rawset(L, -3);
        lua_pushliteral(L, "__gc");
        lua_pushcfunction(L, DeleteMessage);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

namespace LPCD {

void Push(lua_State* L, TMessage* message) {
    TMessage** box = static_cast<TMessage**>(lua_newuserdata(L, sizeof(TMessage*)));
    *box = message;
    lua_getfield(L, LUA_REGISTRYINDEX, kMessageMetatableName);
    // The pop removes the failed look-up, so the box again lies right below the table when
    // lua_setmetatable runs.
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        ZvCreateMessageMetatable(L);
        lua_getfield(L, LUA_REGISTRYINDEX, kMessageMetatableName);
    }
    lua_setmetatable(L, -2);
}

TMessage* ToMessage(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) != sizeof(TMessage*))
        return nullptr;
    if (!lua_getmetatable(L, index))
        return nullptr;
    lua_getfield(L, LUA_REGISTRYINDEX, kMessageMetatableName);
    bool isMessage = lua_rawequal(L, -1, -2) != 0;
    // Both tables go before index is used again; a relative index such as -1 would otherwise name
    // a metatable.
    lua_pop(L, 2);
    if (!isMessage)
        return nullptr;
    return *static_cast<TMessage**>(lua_touserdata(L, index));
}

} // namespace LPCD

int IndexMessage(lua_State* L) {
    TMessage* message = LPCD::ToMessage(L, 1);
    if (!message)
        return 0;
    const char* key = lua_tostring(L, 2);
    if (key && std::strcmp(key, "type") == 0)
        lua_pushnumber(L, message->GetType());
    else if (key && std::strcmp(key, "name") == 0)
        lua_pushstring(L, message->GetName().c_str());
    else
        lua_pushnil(L);
    return 1;
}

int DeleteMessage(lua_State* L) {
    TMessage* message = LPCD::ToMessage(L, 1);
    // The box is emptied before the delete, so a repeated call finds null and frees nothing twice.
    if (message) {
        *static_cast<TMessage**>(lua_touserdata(L, 1)) = nullptr;
        delete message;
    }
    return 0;
}
