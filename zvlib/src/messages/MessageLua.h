// MessageLua: how a TMessage is seen from Lua (a box with the "zvMessageMetatable" metatable).
#pragma once
#include "script/LuaCompat.h"

class TMessage;

// Registry name of the message metatable.
extern const char* const kMessageMetatableName;

// Makes the message metatable when the state has none yet: `__index` reads
// "type" and "name", `__gc` deletes the message. Leaves the stack as it was.
void ZvCreateMessageMetatable(lua_State* L);

namespace LPCD {

// Pushes a box holding the message; Lua owns the message from then on (its
// collector deletes it). A null message is pushed as a box holding null.
void Push(lua_State* L, TMessage* message);

// The message boxed at index, or null: only a userdata carrying the
// "zvMessageMetatable" metatable counts as a message, so a wrong value (a
// number, a table, another userdata) gives null, which callers must accept.
TMessage* ToMessage(lua_State* L, int index);

} // namespace LPCD

// The metatable's handlers.
int IndexMessage(lua_State* L);
int DeleteMessage(lua_State* L);
