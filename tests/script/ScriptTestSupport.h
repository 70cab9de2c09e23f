// Helpers for the script tests: log capture and reading Lua globals.
#pragma once
#include "script/TScript.h"

#include <gtest/gtest.h>

#include <string>

namespace zvtest {

// Captures what WriteDbg writes to standard error while it lives.
class LogCapture {
public:
    LogCapture() { testing::internal::CaptureStderr(); }
    ~LogCapture() {
        if (!mTaken)
            testing::internal::GetCapturedStderr();
    }
    std::string Take() {
        mTaken = true;
        return testing::internal::GetCapturedStderr();
    }

private:
    bool mTaken = false;
};

inline std::string GlobalString(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    const char* s = lua_tostring(L, -1);
    std::string out = s ? s : "<nil>";
    lua_pop(L, 1);
    return out;
}

inline double GlobalNumber(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    double d = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return d;
}

inline std::string GlobalType(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    std::string out = lua_typename(L, lua_type(L, -1));
    lua_pop(L, 1);
    return out;
}

} // namespace zvtest
