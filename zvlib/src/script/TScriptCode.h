// TScriptCode: a script file compiled to Lua bytecode, shared through the asset cache.
#pragma once
#include "assets/TAsset.h"
#include "core/str.h"
#include "script/LuaCompat.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

// The bytes of a precompiled chunk contain NUL bytes, so they are kept in a
// byte string, not a str (which ends at its first NUL).
class TScriptCode : public TAsset {
public:
    TScriptCode(const char* bytes, size_t length) : mCode(bytes, length) {}
    ~TScriptCode() override;

    ZV_DECLARE_CLASS()

    // The compiled form of the script file name, shared while anyone holds
    // it: a live cached one is returned without compiling. Empty on failure,
    // with the compiler's message in *error when error is given.
    static boost::shared_ptr<TScriptCode> Get(str name, str path, str* error);

    const char* GetBytes() const { return mCode.data(); }
    uint32_t GetLength() const { return uint32_t(mCode.size()); }

    // Lua's dump callback: appends a block to the std::string at data.
    static int writer(lua_State* L, const void* block, size_t size, void* data);

    // Compilations done by Get in this run (for tests of the cache).
    static unsigned GetCompileCount();

private:
    std::string mCode;
};
