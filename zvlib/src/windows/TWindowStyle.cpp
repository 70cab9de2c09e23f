// TWindowStyle: the look-up through the default style chain and the typed conversions.
#include "windows/TWindowStyle.h"

#include "core/Log.h"
#include "script/LuaCompat.h"
#include "script/TLuaFunction.h"
#include "script/TLuaTable.h"

#include <vector>

namespace {

// Restores the stack height on every exit.
class StackGuard {
public:
    explicit StackGuard(lua_State* L) : mState(L), mTop(L ? lua_gettop(L) : 0) {}
    ~StackGuard() {
        if (mState)
            lua_settop(mState, mTop);
    }
    StackGuard(const StackGuard&) = delete;
    StackGuard& operator=(const StackGuard&) = delete;

private:
    lua_State* mState;
    int mTop;
};

bool Contains(const std::vector<const void*>& seen, const void* p) {
    for (const void* q : seen) {
        if (q == p)
            return true;
    }
    return false;
}

}  // namespace

// Tries the table itself first, then walks one chain: from gCurrentDefaultStyle with useDefault,
// otherwise from the table's own "parent". Nil alone counts as absent, so a stored false ends the
// search and is reported as found.
bool TWindowStyle::_GetTag(const char* key, bool useDefault) const {
    lua_State* L = mTable ? mTable->GetState() : nullptr;
    if (!L || !lua_checkstack(L, 6))
        return false;
    int entry = lua_gettop(L);
    std::vector<const void*> seen;
    if (lua_istable(L, -1)) {
        // The starting table is noted too, so a default chain that leads back to it stops there
        // instead of reading it again.
        seen.push_back(lua_topointer(L, -1));
        lua_getfield(L, -1, key);
    } else {
        lua_getglobal(L, key);
    }
    if (!lua_isnil(L, -1))
        return true;
    lua_pop(L, 1);
    if (useDefault) {
        lua_getglobal(L, "gCurrentDefaultStyle");
    } else if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "parent");
    } else {
        return false;
    }
    // One table of the chain above entry at a time.
    while (lua_istable(L, -1)) {
        const void* table = lua_topointer(L, -1);
        if (Contains(seen, table))
            break;
        seen.push_back(table);
        lua_getfield(L, -1, key);
        if (!lua_isnil(L, -1)) {
            // Moves the value down over the table it came from. With entry 3 the table sits at 4
            // and the value at 5; afterwards the value is at 4 and the caller sees exactly one new
            // slot.
            lua_replace(L, entry + 1);
            lua_settop(L, entry + 1);
            return true;
        }
        lua_pop(L, 1);
        lua_getfield(L, -1, "parent");
        lua_remove(L, -2);
    }
    lua_settop(L, entry);
    return false;
}

template <class T, class Read>
T TWindowStyle::Lookup(const str& key, T missing, Read read) const {
    lua_State* L = mTable ? mTable->GetState() : nullptr;
    if (!L)
        return missing;
    // Must come before the Push, so that the recorded height excludes the table. The result of
    // read is built before the guard's destructor runs, so text owned by Lua can still be copied
    // there.
    StackGuard guard(L);
    mTable->Push(L);
    if (!_GetTag(key.c_str(), true))
        return missing;
    return read(L);
}

double TWindowStyle::GetNumber(str key, double defaultValue) const {
    return Lookup(key, defaultValue, [](lua_State* L) { return double(lua_tonumber(L, -1)); });
}

int TWindowStyle::GetInt(str key, int defaultValue) const {
    double d = GetNumber(key, defaultValue);
    // NaN gives 0 and large values are pinned before the cast, since converting an out-of-range
    // double to int is undefined: 2.9 gives 2, -2.9 gives -2 and 3e9 gives 2147483647.
    if (!(d == d))
        return 0;
    if (d >= 2147483647.0)
        return INT32_MAX;
    if (d <= -2147483648.0)
        return INT32_MIN;
    return int(d);
}

str TWindowStyle::GetString(str key, str defaultValue) const {
    return Lookup(key, defaultValue, [](lua_State* L) {
        if (!lua_isstring(L, -1))
            return str();
        size_t length = 0;
        // A number is converted in its stack slot, so the style table keeps its number. The
        // explicit length carries embedded zero bytes.
        const char* text = lua_tolstring(L, -1, &length);
        return str(text, length);
    });
}

TColor TWindowStyle::GetColor(str key, TColor defaultValue) const {
    return Lookup(key, defaultValue, [&defaultValue](lua_State* L) {
        if (!lua_istable(L, -1))
            return defaultValue;
        float parts[4] = {0, 0, 0, 0};
        for (int i = 0; i < 4; ++i) {
            lua_rawgeti(L, -1, i + 1);
            parts[i] = float(lua_tonumber(L, -1));
            lua_pop(L, 1);
        }
        return TColor(parts[0], parts[1], parts[2], parts[3]);
    });
}

bool TWindowStyle::GetBool(str key, bool defaultValue) const {
    return Lookup(key, defaultValue, [](lua_State* L) {
        switch (lua_type(L, -1)) {
        case LUA_TBOOLEAN:
            return lua_toboolean(L, -1) != 0;
        case LUA_TNUMBER:
            // With the comparison negated, NaN counts as true.
            return !(lua_tonumber(L, -1) == 0);
        case LUA_TSTRING:
            WriteDbg("PopBool used on lua string %s", lua_tostring(L, -1));
            return false;
        default:
            WriteDbg("PopBool used on a type that isn't a number, a boolean, or nil. (type: %d)", lua_type(L, -1));
            return false;
        }
    });
}

// A value of the wrong type is not turned into null here: whatever non-nil value the key has goes
// to the wrapper.
TLuaFunction* TWindowStyle::GetFunction(str key) const {
    return Lookup(key, static_cast<TLuaFunction*>(nullptr), [](lua_State* L) { return new TLuaFunction(L); });
}

TLuaTable* TWindowStyle::GetTable(str key) {
    return Lookup(key, static_cast<TLuaTable*>(nullptr), [](lua_State* L) { return new TLuaTable(L); });
}
