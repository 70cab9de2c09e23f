// TScriptCode: compiling a script file in a temporary state and caching the dump.
#include "script/TScriptCode.h"

#include "assets/TAssetManager.h"
#include "script/LuaFileLoaders.h"

namespace {
// Counts the compilations that are started, so a script that fails to compile adds one too, while
// a cache hit adds nothing.
unsigned sCompileCount = 0;
}

ZV_IMPLEMENT_CLASS(TScriptCode, TAsset)

TScriptCode::~TScriptCode() {}

// Returning 0 tells Lua to go on; a nonzero value would stop the dump.
int TScriptCode::writer(lua_State*, const void* block, size_t size, void* data) {
    static_cast<std::string*>(data)->append(static_cast<const char*>(block), size);
    return 0;
}

unsigned TScriptCode::GetCompileCount() {
    return sCompileCount;
}

boost::shared_ptr<TScriptCode> TScriptCode::Get(str name, str path, str* error) {
    if (name.length() == 0)
        return boost::shared_ptr<TScriptCode>();
    TAssetManager* manager = TAssetManager::GetInstance();
    if (manager) {
        // The lookup uses name alone: a cached script is returned whatever path is given, and
        // *error is left as it was.
        boost::shared_ptr<TScriptCode> cached = GetCast<TScriptCode>(manager->GetAsset(name));
        if (cached)
            return cached;
    }

    boost::shared_ptr<TScriptCode> result;
    lua_State* L = luaL_newstate();
    if (!L) {
        if (error)
            *error = "not enough memory";
        return result;
    }
    // The path is handed over as a value, never spliced into Lua text.
    lua_pushstring(L, path.length() ? path.c_str() : "assets/?;../?;?");
    lua_setglobal(L, "LUA_PATH");
    ++sCompileCount;
    if (ZvLoadScriptFile(L, name) != 0) {
        if (error)
            *error = ZvErrorText(L, -1);
    } else {
        std::string bytes;
        // Dumps the compiled function on top of the stack without running it.
        luaU_dump(L, &TScriptCode::writer, &bytes);
        result.reset(new TScriptCode(bytes.data(), bytes.size()));
    }
    // The result holds its own copy of the bytes, so nothing in it points into the state closed
    // here.
    lua_close(L);
    if (manager)
        manager->AddAsset(name, result);
    return result;
}
