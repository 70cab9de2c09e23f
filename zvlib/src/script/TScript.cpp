// TScript: state set-up, coroutines, protected calls, script files and Lua text.
#include "script/TScript.h"

#include "core/Log.h"
#include "files/TFile.h"
#include "script/TLuaTable.h"
#include "script/TLuaThread.h"
#include "script/TScriptCode.h"
#include "script/TScriptRegistry.h"

#include <algorithm>

namespace {

const char kDumpTableText[] =
    "function _Internal_DumpEntry( k, v, indent )\n"
    "  local pad = string.rep( ' ', indent )\n"
    "  if type( v ) ~= 'table' then\n"
    "    return pad .. tostring( k ) .. ' -> ' .. tostring( v ) .. '\\n'\n"
    "  end\n"
    "  if indent + 2 > 10 then\n"
    "    return pad .. '...\\n'\n"
    "  end\n"
    "  return pad .. tostring( k ) .. ' -> \\n' .. pad .. '{\\n'\n"
    "    .. _Internal_DumpTable( v, indent + 2 ) .. pad .. '}\\n'\n"
    "end\n"
    "function _Internal_DumpTable( t, indent )\n"
    "  local out = ''\n"
    "  for k, v in pairs( t ) do\n"
    "    out = out .. _Internal_DumpEntry( k, v, indent )\n"
    "  end\n"
    "  return out\n"
    "end\n"
    "function DumpTable( t )\n"
    "  DebugOut( 'Dump Table: ' .. '\\n' .. _Internal_DumpTable( t, 2 ) )\n"
    "end\n";

// Carries at most six arguments: the closure runs later inside the coroutine.
// It hands back f's results, so a caller asking for one gets it.
const char kGetClosureText[] =
    "function GetClosure( f, ... ) return function() return f( arg[1], arg[2], arg[3], arg[4], "
    "arg[5], arg[6] ); end; end";

int LuaPanic(lua_State* L) {
    WriteDbg("Lua panic: %s", ZvErrorText(L, -1));
    return 0;
}

// True while the thread has active calls: running, or resuming another.
bool HasFrames(lua_State* co) {
    lua_Debug ar;
    return lua_getstack(co, 0, &ar) != 0;
}

} // namespace

// A native exception escaping into the call leaves no error value that
// _ALERT saw, so it is logged here.
int TScript::CallWithAlert(lua_State* L, int nargs, int nresults) {
    int base = lua_gettop(L) - nargs;
    lua_getglobal(L, "_ALERT");
    bool handler = lua_isfunction(L, -1);
    if (!handler)
        lua_pop(L, 1);
    else
        lua_insert(L, base);
    int status = lua_pcall(L, nargs, nresults, handler ? base : 0);
    if (handler)
        lua_remove(L, base);
    if (status == kLuaNativeException) {
        WriteDbg("Lua error: %s", "native exception in a protected call");
        lua_pop(L, 1);
        lua_pushliteral(L, "native exception in a protected call");
    } else if (status != 0 && !handler) {
        WriteDbg("Lua error: %s", ZvErrorText(L, -1));
    }
    return status;
}

str& TScript::LuaPath() {
    static str sPath = "assets/?;?;../?;../../?";
    return sPath;
}

TScript* TScript::FromState(lua_State* L) {
    return TScriptRegistry::GetNewest(L);
}

TScript::TScript(lua_State* state)
    : TAnimTask(nullptr), mState(state), mThreadOwner(nullptr), mBody(nullptr), mOwnsState(false)
{
    Pause();
    if (!mState) {
        mState = luaL_newstate();
        mOwnsState = true;
        lua_atpanic(mState, LuaPanic);
    }
    LuaInit();
}

TScript::TScript(lua_State* thread, TLuaThread* owner)
    : TAnimTask(nullptr), mState(thread), mThreadOwner(owner), mBody(nullptr), mOwnsState(false)
{
    Pause();
    LuaInit();
}

TScript::~TScript() {
    DeleteDeferredTables();
    mBindings.Unbind();
    bool alive = !mUniverse || !mUniverse->mClosed;
    // Their anchors leave a closed state alone.
    delete mBody;
    delete mThreadOwner;
    TScriptRegistry::Detach(this, mUniverse, mOwnsState);
    if (mOwnsState && alive)
        lua_close(mState);
}

void TScript::LuaInit() {
    lua_State* L = mState;
    if (!mThreadOwner) {
        ZvOpenLibraries(L, false);
        lua_register(L, "_ALERT", LuaError);
        mBindings.Bind(L, {{"DebugOut", LPCD::Function(&LuaDebugOut)}});
        if (luaL_loadbuffer(L, kDumpTableText, sizeof kDumpTableText - 1, "DumpTable") != 0 ||
            lua_pcall(L, 0, 0, 0) != 0) {
            WriteDbg("Lua error: %s", ZvErrorText(L, -1));
            lua_pop(L, 1);
        }
    }
    mUniverse = TScriptRegistry::Attach(this, L);
}

int LuaError(lua_State* L) {
    WriteDbg("Lua error: %s", ZvErrorText(L, 1));
    lua_settop(L, 1);
    return 1;
}

void LuaDebugOut(str) {}

TScript* TScript::NewThread() {
    TLuaThread* thread = new TLuaThread(CallState());
    return new TScript(thread->GetState(), thread);
}

lua_State* TScript::GetCoroutine() const {
    if (mThreadOwner)
        return mState;
    return mBody ? mBody->GetState() : nullptr;
}

lua_State* TScript::CallState() const {
    if (lua_status(mState) == 0)
        return mState;
    return TScriptRegistry::GetMainState(mState);
}

bool TScript::CoroutineActive(int) const {
    lua_State* co = GetCoroutine();
    return co && lua_status(co) == LUA_YIELD;
}

void TScript::DeferDeleteTable(TLuaTable* table) {
    if (table)
        mDeferredTables.push_back(table);
}

void TScript::DeleteDeferredTables() {
    // A table's destructor may run Lua code only through the registry, never
    // back into this list, but take the list first all the same.
    std::vector<TLuaTable*> tables;
    tables.swap(mDeferredTables);
    for (TLuaTable* table : tables)
        delete table;
}

// Resumes co with argCount values already on its stack.
int TScript::ResumeThread(lua_State* co, int argCount, const char* failureFormat) {
    int status = lua_resume(co, argCount);
    if (status == 0 || status == LUA_YIELD)
        return 0;
    const char* text = status == kLuaNativeException ? "native exception" : ZvErrorText(co, -1);
    WriteDbg(failureFormat, text);
    lua_pop(co, 1);
    return status;
}

int TScript::Resume(int argCount) {
    DeleteDeferredTables();
    lua_State* co = GetCoroutine();
    if (!co || lua_status(co) != LUA_YIELD) {
        // What Lua says of a coroutine that is not waiting.
        const char* why = co && lua_status(co) == 0 && HasFrames(co)
                              ? "cannot resume non-suspended coroutine"
                              : "cannot resume dead coroutine";
        lua_pop(mState, argCount);
        WriteDbg("lua_resume ERROR: %s", why);
        return LUA_ERRRUN;
    }
    if (co != mState)
        lua_xmove(mState, co, argCount);
    return ResumeThread(co, argCount, "lua_resume ERROR: %s");
}

int TScript::StartCoroutine(int argCount) {
    lua_State* co = GetCoroutine();
    if (co && lua_status(co) == 0 && HasFrames(co)) {
        // The coroutine is running: this call comes from inside it.
        lua_pop(mState, argCount + 1);
        WriteDbg("lua_resume error: %s", "cannot resume non-suspended coroutine");
        return LUA_ERRRUN;
    }
    if (mThreadOwner) {
        // A thread script keeps its thread: it can start a new body once the
        // old one has returned, not while it waits or after it failed.
        if (lua_status(co) != 0) {
            lua_pop(mState, argCount + 1);
            WriteDbg("lua_resume error: %s", lua_status(co) == LUA_YIELD
                                                 ? "cannot start a body while the coroutine waits"
                                                 : "cannot resume dead coroutine");
            return LUA_ERRRUN;
        }
        return ResumeThread(co, argCount, "lua_resume error: %s");
    }
    delete mBody;
    mBody = new TLuaThread(mState);
    co = mBody->GetState();
    lua_xmove(mState, co, 1 + argCount);
    return ResumeThread(co, argCount, "lua_resume error: %s");
}

bool TScript::Animate() {
    if (!CoroutineActive()) {
        Pause();
        return true;
    }
    if (Resume(0) != 0)
        Pause();
    if (!CoroutineActive())
        Pause();
    return true;
}

bool TScript::InjectFunction() {
    lua_pop(mState, 1);
    return false;
}

int TScript::RunFunction(int argCount, int resultCount) {
    DeleteDeferredTables();
    lua_State* L = mState;

    if (CoroutineActive() && resultCount <= 1) {
        // The function cannot run inside the waiting coroutine directly: wrap
        // it with its arguments and offer it to the coroutine.
        lua_State* M = TScriptRegistry::GetMainState(L);
        if (M != L)
            lua_xmove(L, M, argCount + 1);
        lua_getglobal(M, "GetClosure");
        bool defined = lua_isfunction(M, -1);
        lua_pop(M, 1);
        if (!defined && (luaL_loadbuffer(M, kGetClosureText, sizeof kGetClosureText - 1,
                                         "GetClosure") != 0 ||
                         CallWithAlert(M, 0, 0) != 0)) {
            lua_pop(M, 2 + argCount);
            lua_pushliteral(L, "GetClosure could not be defined");
            return LUA_ERRRUN;
        }
        lua_getglobal(M, "GetClosure");
        lua_insert(M, -(argCount + 2));
        int status = CallWithAlert(M, argCount + 1, 1);
        if (status != 0) {
            if (M != L)
                lua_xmove(M, L, 1);
            return status;
        }
        lua_pushvalue(M, -1);
        int ref = luaL_ref(M, LUA_REGISTRYINDEX);
        if (M != L)
            lua_xmove(M, L, 1);
        if (InjectFunction()) {
            luaL_unref(M, LUA_REGISTRYINDEX, ref);
            return 0;
        }
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        luaL_unref(M, LUA_REGISTRYINDEX, ref);
        argCount = 0;
    }

    // A suspended thread cannot take a call; its main state runs it instead.
    lua_State* C = CallState();
    if (C != L)
        lua_xmove(L, C, argCount + 1);
    int before = lua_gettop(C) - argCount - 1;
    int status = CallWithAlert(C, argCount, resultCount);
    if (C != L)
        lua_xmove(C, L, lua_gettop(C) - before);

    if (status == 0) {
        if (CoroutineActive())
            return 0;
        if (resultCount == 1 && lua_isfunction(L, -1)) {
            if (IsPaused())
                SetDelay(0, true, true, false);
            lua_pushvalue(L, -1);
            StartCoroutine(0);
        }
        return 0;
    }
    if (resultCount >= 2)
        WriteDbg("TScript::RunFunction failure. Too many return results? (%d, FAILURE CODE %d)",
                 resultCount, status);
    return status;
}

bool TScript::RunScript(str name) {
    lua_State* L = mState;
    int top = lua_gettop(L);
    if (name.length() == 0 || !TFile::Exists(name))
        return false;
    str error;
    boost::shared_ptr<TScriptCode> code = TScriptCode::Get(name, LuaPath(), &error);
    bool ok = false;
    bool alert = true;
    if (code) {
        if (luaL_loadbuffer(L, code->GetBytes(), code->GetLength(), name.c_str()) == 0) {
            alert = false;
            int status = RunFunction(0, 1);
            if (status == 0)
                ok = true;
            else
                WriteDbg("Failed to run script %s: %d", name.c_str(), status);
        } else {
            error = ZvErrorText(L, -1);
        }
    }
    if (alert) {
        lua_settop(L, top);
        lua_getglobal(L, "_ALERT");
        if (lua_isfunction(L, -1)) {
            lua_pushstring(L, error.c_str());
            if (lua_pcall(L, 1, 0, 0) != 0)
                lua_pop(L, 1);
        }
    }
    lua_settop(L, top);
    return ok;
}

int TScript::DoLuaString(str text, int length) {
    lua_State* L = mState;
    int top = lua_gettop(L);
    size_t size = size_t(text.length());
    if (length >= 0 && size_t(length) < size)
        size = size_t(length);
    const char* phase = "parsing";
    int status = ZvLoadSource(L, text.c_str(), size, text.c_str());
    if (status == 0) {
        status = RunFunction(0, 1);
        if (status == 0) {
            lua_settop(L, top);
            return 0;
        }
        phase = "running";
    }
    str message = str("Lua Error: ") + ZvErrorText(L, -1) + "\n\twhen " + phase;
    WriteDbg("DoLuaString %s %s", message.c_str(), text.c_str());
    lua_settop(L, top);
    // The hook runs at once, never queued into a waiting coroutine.
    lua_State* C = CallState();
    int callTop = lua_gettop(C);
    lua_getglobal(C, "LuaErrorMessage");
    if (!lua_isnil(C, -1)) {
        lua_pushstring(C, message.c_str());
        CallWithAlert(C, 1, 0);
    }
    lua_settop(C, callTop);
    return status;
}

void TScript::SetGlobalString(str name, str value) {
    lua_pushstring(mState, name.c_str());
    lua_pushstring(mState, value.c_str());
    lua_rawset(mState, LUA_GLOBALSINDEX);
}

void TScript::SetGlobalNumber(str name, double value) {
    lua_pushstring(mState, name.c_str());
    lua_pushnumber(mState, value);
    lua_rawset(mState, LUA_GLOBALSINDEX);
}

void TScript::SetGlobalBool(str name, bool value) {
    lua_pushstring(mState, name.c_str());
    lua_pushboolean(mState, value);
    lua_rawset(mState, LUA_GLOBALSINDEX);
}

int TScript::CallGlobal(str name, std::initializer_list<str> args) {
    lua_State* L = mState;
    int top = lua_gettop(L);
    lua_getglobal(L, name.c_str());
    for (const str& arg : args)
        lua_pushstring(L, arg.c_str());
    int status = RunFunction(int(args.size()), 0);
    lua_settop(L, top);
    return status;
}

str TScript::PopString() {
    const char* text = lua_tostring(mState, -1);
    str result = text ? str(text) : str();
    lua_pop(mState, 1);
    return result;
}

TColor TScript::PopColor() {
    TColor color;
    if (lua_istable(mState, -1))
        color = ZvReadColor(mState, -1, TColor(0, 0, 0, 0));
    lua_pop(mState, 1);
    return color;
}
