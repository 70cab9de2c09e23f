// TWindowStyle: typed look-ups in a window's Lua description table, falling back to the default style chain.
#pragma once
#include "core/Color.h"
#include "core/str.h"

class TLuaTable;
class TLuaFunction;

// A short-lived, read-only view over a table it does not own. A key missing in
// the table is looked up in the global gCurrentDefaultStyle and along that
// style's "parent" chain (never the window table's own "parent"). A chain that
// comes back to a table already visited ends the look-up: the key is absent.
// Every getter leaves the Lua stack as it found it.
class TWindowStyle {
public:
    explicit TWindowStyle(TLuaTable* table) : mTable(table) {}
    virtual ~TWindowStyle() {}
    TWindowStyle(const TWindowStyle&) = delete;
    TWindowStyle& operator=(const TWindowStyle&) = delete;

    // Lua's number conversion: a numeric string converts, other values give 0.
    double GetNumber(str key, double defaultValue) const;
    // GetNumber truncated toward zero (held within the int range).
    int GetInt(str key, int defaultValue) const;
    // Lua's string conversion: numbers become text, other values "".
    str GetString(str key, str defaultValue) const;
    // Entries 1 to 4 read raw, a missing one 0; a value that is not a table
    // gives the default.
    TColor GetColor(str key, TColor defaultValue) const;
    // Booleans, and numbers other than 0; strings and other types are false
    // (and logged).
    bool GetBool(str key, bool defaultValue) const;
    // New wrappers that the caller deletes; null when the key is absent.
    TLuaFunction* GetFunction(str key) const;
    TLuaTable* GetTable(str key);

    TLuaTable* GetLuaTable() const { return mTable; }

    // With the table on top of the stack: true with the value pushed above it,
    // or false with the stack unchanged.
    bool _GetTag(const char* key, bool useDefault) const;

private:
    // read(L) with the key's value on top of the stack, the stack restored
    // after; missing without a Lua state or a value.
    template <class T, class Read>
    T Lookup(const str& key, T missing, Read read) const;

    TLuaTable* mTable;
};
