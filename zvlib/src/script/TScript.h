// TScript: a Lua state, or a coroutine thread of one, that is also an animation task.
#pragma once
#include "core/Color.h"
#include "core/str.h"
#include "script/LuaCompat.h"
#include "script/TLuaBindings.h"
#include "tasks/TAnimTask.h"

#include <initializer_list>
#include <memory>
#include <vector>

class TLuaTable;
class TLuaThread;
struct TLuaUniverse;

// A script that owns its state (made with a null state) runs its coroutine
// body on a Lua thread of that state, so the state itself is never suspended
// and native code can always call into it; a script made by NewThread runs
// its body on its own thread. Either way "the coroutine" below is that thread.
//
// Statuses are Lua's: 0 for success. A coroutine that yields has succeeded
// and waits; CoroutineActive tells the two apart.
class TScript : public TAnimTask {
public:
    // A paused task without a clock over the given state, or a new state when
    // null (owned and closed by this script).
    explicit TScript(lua_State* state = nullptr);
    ~TScript() override;

    // The task's work: resumes a waiting coroutine once; pauses the task when
    // it has ended or failed. A script task always stays in its list.
    bool Animate() override;
    // Offered a function on top of the stack while the coroutine waits (see
    // RunFunction). The base pops it and returns false.
    virtual bool InjectFunction();

    // A new script on a new coroutine thread of this state; the caller owns it.
    TScript* NewThread();

    // Resumes the waiting coroutine with argCount values from the top of
    // GetState()'s stack. Deletes the deferred tables first. A failure writes
    // "lua_resume ERROR: %s" and pops the error. Returns 0 when the coroutine
    // yielded or ended.
    int Resume(int argCount);
    // Makes the function below argCount values on GetState()'s stack the body
    // of the coroutine and runs it up to its first wait. A failure writes
    // "lua_resume error: %s". Returns the status.
    int StartCoroutine(int argCount);
    // Whether the coroutine is suspended in a yield. The argument is unused.
    bool CoroutineActive(int unused = 0) const;

    // Calls the function below argCount arguments in protected mode with
    // _ALERT as the handler; results, or the error value, are left on the
    // stack. While the coroutine waits (and at most one result is wanted) the
    // function is first wrapped with up to six of its arguments and offered
    // to InjectFunction; when that declines, it runs at once on a state that
    // is not suspended. A function result, when one was asked for and the
    // coroutine is not waiting, becomes the coroutine's body (StartCoroutine)
    // and the task is made due on every pass.
    int RunFunction(int argCount, int resultCount);
    // Runs a script file (a logical name, compiled once through the asset
    // cache). False when it is missing or fails.
    bool RunScript(str name);
    // Compiles and runs Lua text (length -1: all of it). 0 after success; a
    // failure is logged with the message and the text.
    int DoLuaString(str text, int length = -1);

    // Globals set from native code; the stack is left as it was.
    void SetGlobalString(str name, str value);
    void SetGlobalNumber(str name, double value);
    void SetGlobalBool(str name, bool value);
    // Calls the global function name with text arguments and no results, as
    // RunFunction does. A missing function is an ordinary Lua error.
    int CallGlobal(str name, std::initializer_list<str> args);

    // The value on top as text (empty for nil), popped.
    str PopString();
    // Elements 1 to 4 of the table on top as r, g, b, a (missing: 0), popped.
    TColor PopColor();

    // Deleted at this script's next Resume or RunFunction, or with it.
    void DeferDeleteTable(TLuaTable* table);

    // The state native code pushes on and calls: the owned or given state, or
    // for a thread script its thread.
    lua_State* GetState() const { return mState; }
    // The coroutine's thread; null before an owning script has a body.
    lua_State* GetCoroutine() const;

    // The search path set when the program starts ("assets/?;?;../?;../../?").
    static str& LuaPath();
    // The newest live script of L's state (what `_SCRIPT` names), or null.
    static TScript* FromState(lua_State* L);
    // Calls the function below nargs values on L in protected mode with
    // _ALERT as the error handler (which logs the error); the error value is
    // left on the stack on failure. Returns the status.
    static int CallWithAlert(lua_State* L, int nargs, int nresults);

protected:
    // Opens the libraries and sets the engine globals, unless this is a
    // thread of a state that has them already; records this script as the
    // newest of its state.
    void LuaInit();

private:
    TScript(lua_State* thread, TLuaThread* owner);

    void DeleteDeferredTables();
    // A state of this universe that is not suspended, for calls.
    lua_State* CallState() const;
    int ResumeThread(lua_State* co, int argCount, const char* failureFormat);

    lua_State* mState;
    TLuaThread* mThreadOwner;   // set for a thread script
    TLuaThread* mBody;          // an owning script's coroutine thread
    bool mOwnsState;
    std::vector<TLuaTable*> mDeferredTables;
    std::shared_ptr<TLuaUniverse> mUniverse;
    TLuaBindings mBindings;
};

// The globals every script state has.
int LuaError(lua_State* L);     // _ALERT: logs "Lua error: %s", returns its argument
void LuaDebugOut(str text);     // DebugOut: does nothing on this platform
