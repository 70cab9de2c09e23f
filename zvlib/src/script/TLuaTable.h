// TLuaTable: a kept Lua table read by numeric index.
#pragma once
#include "core/Color.h"
#include "core/str.h"
#include "script/TLuaObjectWrapper.h"

// Indexes are Lua numbers, normally the positions 1, 2, ... A wrapped value
// that is not a table reads as an empty table, so a wrong argument handed to
// native code gives the defaults instead of a Lua error outside a protected
// call.
class TLuaTable : public TLuaObjectWrapper {
public:
    // Takes the value on top of L's stack (popping it).
    explicit TLuaTable(lua_State* L) : TLuaObjectWrapper(L) {}
    ~TLuaTable() override;

    // Pushes the element at index on the table's state; when it is nil, pops
    // it again and returns false.
    bool PushValue(double index);
    str GetString(double index, str defaultValue);
    double GetNumber(double index, double defaultValue);
    // A new table owned by the caller when the element is a table, else null.
    TLuaTable* GetTable(double index);
    // The element as a table of up to four numbers r, g, b, a, each missing
    // one taken from defaultValue; defaultValue when it is not a table.
    TColor GetColor(double index, TColor defaultValue);

    // Hands the table to the newest live script of its state, which deletes it
    // at its next resume or function run; deletes it at once when no script
    // of that state lives.
    static void DeferDelete(TLuaTable* table);
};

// Reads up to four numbers of the table at index of L's stack into a colour,
// a missing element taking defaultValue's component.
TColor ZvReadColor(lua_State* L, int index, TColor defaultValue);
