// Tests of the script coroutine: starting a body, waits and resumes from native code, calls into a waiting script, threads, errors, a soak.
#include "ScriptTestSupport.h"
#include "script/LuaBind.h"

#include <boost/smart_ptr/bad_weak_ptr.hpp>

#include <memory>

using zvtest::GlobalNumber;
using zvtest::GlobalString;
using zvtest::GlobalType;
using zvtest::LogCapture;

namespace {

// Like the window system's script: a function offered while the coroutine
// waits is handed to it as (nil, function).
class TInjectingScript : public TScript {
public:
    // Expects the offered function on top of the main state's stack. Inserting nil at -2 slides it
    // below the function, so Resume(2) passes them in the order in which kWaitLoop receives m and
    // f; without the swap the function would arrive as the message and never be called. The result
    // is true only if Resume reports 0.
    bool InjectFunction() override {
        lua_State* L = GetState();
        lua_pushnil(L);
        lua_insert(L, -2);
        ++mInjected;
        return Resume(2) == 0;
    }
    // Tests read this to tell which route a call took: it rises when a call was handed to the
    // waiting body and stays put when the call ran directly.
    int mInjected = 0;
};

// A body that waits for (message, command) pairs and runs the commands.
const char kWaitLoop[] =
    "return function()\n"
    "  gStarted = true\n"
    "  while true do\n"
    "    local m, f = coroutine.yield(gYieldResult)\n"
    "    gResumes = (gResumes or 0) + 1\n"
    "    gLast = m\n"
    "    if m == 'stop' then return end\n"
    "    if f then gYieldResult = f() end\n"
    "  end\n"
    "end";

// Reports from native code which kind of state Lua called it on. The test that binds it compares
// the answer with what a Lua chunk sees for itself.
int InCoroutineCheck(lua_State* L) {
    // coroutine.running() is nil on the main state in Lua 5.1.
    lua_getglobal(L, "coroutine");
    lua_getfield(L, -1, "running");
    // The call replaces the function with its one result, leaving the coroutine table at -2 and
    // the result at -1. That is why two values are popped below, after the result has been read.
    lua_call(L, 0, 1);
    bool inside = !lua_isnil(L, -1);
    lua_pop(L, 2);
    lua_pushboolean(L, inside);
    return 1;
}

// boost::bad_weak_ptr derives from std::exception, so a handler can take a message from what();
// ThrowInt covers the case where there is no such text.
void ThrowBadWeak() {
    throw boost::bad_weak_ptr();
}

void ThrowInt() {
    throw 5;
}

} // namespace

// The chunk in kWaitLoop only returns a function. DoLuaString runs the chunk, takes that function
// as the body and runs it up to the first yield, which is why gStarted is already set when the
// call returns.
TEST(Coroutine, FunctionResultBecomesTheBodyAndRunsToItsFirstWait) {
    TScript script;
    lua_State* L = script.GetState();
    EXPECT_TRUE(script.IsPaused());
    ASSERT_EQ(script.DoLuaString(kWaitLoop), 0);
    EXPECT_EQ(GlobalType(L, "gStarted"), "boolean");
    EXPECT_TRUE(script.CoroutineActive());
    EXPECT_FALSE(script.IsPaused()); // due on every logic pass now
    ASSERT_NE(script.GetCoroutine(), nullptr);
    EXPECT_NE(script.GetCoroutine(), L); // a thread, never the state itself
    // A yield changes the status of the thread that yielded. The main state stays at 0 and can go
    // on taking ordinary calls.
    EXPECT_EQ(lua_status(L), 0);
}

TEST(Coroutine, AnimateResumesUntilTheBodyEndsThenPauses) {
    TScript script;
    lua_State* L = script.GetState();
    ASSERT_EQ(script.DoLuaString("return function() for i = 1, 3 do gStep = i; coroutine.yield() end end"), 0);
    EXPECT_EQ(GlobalNumber(L, "gStep"), 1);
    // Starting the body already ran step 1, so two firings bring gStep to 2 and 3. The body is
    // then still parked in its third yield, and it takes one more firing to let the loop run out.
    for (int expected = 2; expected <= 3; ++expected) {
        EXPECT_TRUE(script.Animate());
        EXPECT_EQ(GlobalNumber(L, "gStep"), expected);
        EXPECT_TRUE(script.CoroutineActive());
        EXPECT_FALSE(script.IsPaused());
    }
    EXPECT_TRUE(script.Animate()); // the body returns
    EXPECT_FALSE(script.CoroutineActive());
    EXPECT_TRUE(script.IsPaused());
    // A later firing of an ended script does nothing and logs nothing.
    LogCapture log;
    EXPECT_TRUE(script.Animate());
    EXPECT_EQ(log.Take(), "");
}

TEST(Coroutine, NativeResumeHandsValuesToTheWaitingBody) {
    TScript script;
    lua_State* L = script.GetState();
    ASSERT_EQ(script.DoLuaString(kWaitLoop), 0);
    // Taken once the body waits, so the later comparisons show that Resume removes the pushed
    // value from the main stack whether it succeeds or fails.
    int top = lua_gettop(L);
    lua_pushstring(L, "hello");
    // The one value becomes m inside the body while f stays nil, so the body counts the resume,
    // records the message and calls nothing. gResumes goes from nil to 1.
    EXPECT_EQ(script.Resume(1), 0);
    EXPECT_EQ(GlobalString(L, "gLast"), "hello");
    EXPECT_EQ(GlobalNumber(L, "gResumes"), 1);
    EXPECT_EQ(lua_gettop(L), top);
    lua_pushstring(L, "stop");
    EXPECT_EQ(script.Resume(1), 0); // ending is success too
    EXPECT_FALSE(script.CoroutineActive());
    LogCapture log;
    lua_pushstring(L, "late");
    // Unlike Animate, which stays silent on an ended script, an explicit Resume reports the dead
    // coroutine through both its status and the log.
    EXPECT_NE(script.Resume(1), 0);
    EXPECT_NE(log.Take().find("lua_resume ERROR: cannot resume dead coroutine"), std::string::npos);
    EXPECT_EQ(lua_gettop(L), top);
}

TEST(Coroutine, RunFunctionOnWaitingScriptGoesThroughInjectFunction) {
    TInjectingScript script;
    lua_State* L = script.GetState();
    ASSERT_EQ(script.DoLuaString(kWaitLoop), 0);
    // The compiled text is itself a function, so it too is offered to InjectFunction and runs as
    // f() within the body. Record exists once this call returns because the resume runs it before
    // the next yield.
    ASSERT_EQ(script.DoLuaString("function Record(a, b, c, d, e, f, g) gArgs = a .. b .. c; "
                                 "gSixth = f; gSeventh = g; gInside = coroutine.running() ~= nil end"),
              0);
    // The second DoLuaString itself went through the waiting coroutine.
    EXPECT_EQ(script.mInjected, 1);
    int top = lua_gettop(L);
    lua_getglobal(L, "Record");
    lua_pushstring(L, "a");
    lua_pushstring(L, "b");
    lua_pushstring(L, "c");
    // The function and its three arguments reach the body as a single callable value, since the
    // body calls f() with no arguments. "abc" shows that their order survives, and gInside that
    // Record ran on the coroutine.
    EXPECT_EQ(script.RunFunction(3, 0), 0);
    EXPECT_EQ(script.mInjected, 2);
    EXPECT_EQ(GlobalString(L, "gArgs"), "abc");
    lua_getglobal(L, "gInside");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_pop(L, 1);
    EXPECT_EQ(lua_gettop(L), top);

    // Seven arguments: the closure carries six, the seventh is lost.
    lua_getglobal(L, "Record");
    for (const char* s : {"1", "2", "3", "4", "5", "6", "7"})
        lua_pushstring(L, s);
    // The call still returns 0, so a caller gets no sign that an argument was dropped: f receives
    // "6" and g is nil.
    EXPECT_EQ(script.RunFunction(7, 0), 0);
    EXPECT_EQ(GlobalString(L, "gSixth"), "6");
    EXPECT_EQ(GlobalType(L, "gSeventh"), "nil");
    EXPECT_TRUE(script.CoroutineActive());
    EXPECT_EQ(lua_gettop(L), top);
}

// TScript without an InjectFunction override is the counterpart of the previous test: calls run on
// the main state and the waiting body is not resumed by them.
TEST(Coroutine, BaseScriptRunsCallsIntoAWaitingStateAtOnce) {
    TScript script;
    lua_State* L = script.GetState();
    ASSERT_EQ(script.DoLuaString(kWaitLoop), 0);
    ASSERT_TRUE(script.CoroutineActive());
    int top = lua_gettop(L);
    // Lua text, a function with a result, and a bound native call, all while
    // the body waits.
    EXPECT_EQ(script.DoLuaString("gDirect = coroutine.running() == nil"), 0);
    lua_getglobal(L, "gDirect");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_pop(L, 1);
    ASSERT_EQ(script.DoLuaString("function Twice(x) return x * 2 end"), 0);
    lua_getglobal(L, "Twice");
    lua_pushnumber(L, 21);
    // Because the call runs directly, its result can be left on the main stack: 21 * 2 gives 42,
    // and the caller has to pop it.
    EXPECT_EQ(script.RunFunction(1, 1), 0);
    EXPECT_EQ(lua_tonumber(L, -1), 42);
    lua_pop(L, 1);
    TLuaBindings bindings;
    bindings.Bind(L, {{"InCoroutine", LPCD::Function(&InCoroutineCheck)}});
    EXPECT_EQ(script.DoLuaString("gNativeInside = InCoroutine()"), 0);
    lua_getglobal(L, "gNativeInside");
    // The type is checked first because lua_toboolean also gives false for nil, so the next check
    // alone would pass even if the global had never been set.
    EXPECT_TRUE(lua_isboolean(L, -1));
    EXPECT_FALSE(lua_toboolean(L, -1));
    lua_pop(L, 1);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_TRUE(script.CoroutineActive());
    // The body still takes resumes afterwards.
    lua_pushstring(L, "after");
    EXPECT_EQ(script.Resume(1), 0);
    EXPECT_EQ(GlobalString(L, "gLast"), "after");
}

namespace {
// Waits the way the window system's message wait does: a bound method that
// yields one value from inside the coroutine.
class TWaiter {
public:
    // In Lua 5.1 lua_yield has to be the return expression of the native function. The pushed
    // string goes out to whoever resumed the coroutine, and the values of the next resume become
    // the results of Wait() in the script.
    int Wait(lua_State* L) {
        ++mWaits;
        lua_pushstring(L, "yielded");
        return lua_yield(L, 1);
    }
    int mWaits = 0;
};
} // namespace

TEST(Coroutine, BoundMethodCanYieldTheCoroutine) {
    TScript script;
    lua_State* L = script.GetState();
    TWaiter waiter;
    TLuaBindings bindings;
    bindings.Bind(L, {{"Wait", LPCD::Method(&waiter, &TWaiter::Wait)}});
    ASSERT_EQ(script.DoLuaString("return function() while true do local m, f = Wait(); gGot = m; "
                                 "if f then f() end end end"),
              0);
    // The body reaches Wait once while DoLuaString starts it, before any explicit resume.
    EXPECT_EQ(waiter.mWaits, 1);
    EXPECT_TRUE(script.CoroutineActive());
    lua_State* co = script.GetCoroutine();
    EXPECT_STREQ(lua_tostring(co, -1), "yielded");
    // Each resume lets Wait return i, stores it in gGot and runs round the loop into the next
    // Wait. That makes 1 + 1000 = 1001 waits, with 999 as the last value received.
    for (int i = 0; i < 1000; ++i) {
        lua_pushnumber(L, i);
        ASSERT_EQ(script.Resume(1), 0);
    }
    EXPECT_EQ(waiter.mWaits, 1001);
    EXPECT_EQ(GlobalNumber(L, "gGot"), 999);
    // Yielded and resumed values must not pile up on the coroutine's stack; one leftover per round
    // would leave about a thousand here.
    EXPECT_LE(lua_gettop(co), 2);
    // Outside a coroutine the same call cannot yield: an ordinary error.
    LogCapture log;
    // This chunk runs on the main state under a protected call, so there is no coroutine to
    // suspend and Lua raises an error instead. The waiting body is not involved.
    EXPECT_NE(script.DoLuaString("return (function() Wait() end)()"), 0);
    EXPECT_NE(log.Take().find("attempt to yield across metamethod/C-call boundary"), std::string::npos);
}

TEST(Coroutine, BodyThatFailsBeforeItsFirstWaitIsLoggedAndPaused) {
    TScript script;
    LogCapture log;
    // The status is 0 although the body fails: it covers the chunk, which did return a function.
    // The body's own error shows only in the log and in CoroutineActive. Level 0 keeps position
    // text out of the message.
    EXPECT_EQ(script.DoLuaString("return function() error('early', 0) end"), 0);
    EXPECT_NE(log.Take().find("lua_resume error: early"), std::string::npos);
    EXPECT_FALSE(script.CoroutineActive());
    EXPECT_TRUE(script.Animate());
    EXPECT_TRUE(script.IsPaused());
}

TEST(Coroutine, BodyThatFailsOnResumeIsLoggedAndPaused) {
    TScript script;
    lua_State* L = script.GetState();
    ASSERT_EQ(script.DoLuaString("return function() coroutine.yield(); error('later', 0) end"), 0);
    int top = lua_gettop(L);
    LogCapture log;
    EXPECT_TRUE(script.Animate());
    // The spelling tells the two paths apart: "lua_resume error" is logged when a body is started,
    // "lua_resume ERROR" when a waiting one is resumed.
    EXPECT_NE(log.Take().find("lua_resume ERROR: later"), std::string::npos);
    EXPECT_TRUE(script.IsPaused());
    EXPECT_FALSE(script.CoroutineActive());
    EXPECT_EQ(lua_gettop(L), top);
    // Nothing else is torn down: a new body can start.
    EXPECT_EQ(script.DoLuaString("return function() gAgain = true; coroutine.yield() end"), 0);
    EXPECT_TRUE(script.CoroutineActive());
}

TEST(Coroutine, StartingABodyFromInsideTheRunningBodyIsRefused) {
    TScript script;
    TLuaBindings bindings;
    // Binding the script's own DoLuaString lets the body re-enter the script that is running it. A
    // pointer to member carries no default arguments, so the Lua call has to pass the length as
    // well as the text.
    bindings.Bind(script.GetState(),
                  {{"Nest", LPCD::Method(&script, &TScript::DoLuaString)}});
    LogCapture log;
    EXPECT_EQ(script.DoLuaString("return function() Nest('return function() end', -1); "
                                 "gSurvived = true; coroutine.yield() end"),
              0);
    // The inner text compiles and returns a function, but the thread it would start on is the one
    // now running. Only that start fails; Nest returns to the outer body, which sets gSurvived and
    // reaches its yield.
    EXPECT_NE(log.Take().find("lua_resume error: cannot resume non-suspended coroutine"),
              std::string::npos);
    EXPECT_EQ(GlobalType(script.GetState(), "gSurvived"), "boolean");
    EXPECT_TRUE(script.CoroutineActive());
}

TEST(Coroutine, ResumeYieldSoakKeepsStacksBounded) {
    TInjectingScript script;
    lua_State* L = script.GetState();
    // Count has to be defined before the wait loop starts. Afterwards this text would go through
    // the waiting body and add one to gResumes, upsetting the exact total below.
    ASSERT_EQ(script.DoLuaString("function Count() gCount = (gCount or 0) + 1; return gCount end"), 0);
    ASSERT_EQ(script.DoLuaString(kWaitLoop), 0);
    lua_State* co = script.GetCoroutine();
    int top = lua_gettop(L);
    int coTop = lua_gettop(co);
    int maxCoTop = coTop;
    for (int i = 0; i < 10000; ++i) {
        switch (i % 3) {
        case 0: // a timed firing: no values
            // With no values both m and f are nil in the body, so only gResumes changes.
            EXPECT_TRUE(script.Animate());
            break;
        case 1: // a message
            lua_pushnumber(L, i);
            ASSERT_EQ(script.Resume(1), 0);
            break;
        case 2: // a native call offered to the waiting body
            lua_getglobal(L, "Count");
            // RunFunction reaches the body through InjectFunction, so this case also costs exactly
            // one resume.
            ASSERT_EQ(script.RunFunction(0, 0), 0);
            break;
        }
        ASSERT_TRUE(script.CoroutineActive()) << i;
        ASSERT_EQ(lua_gettop(L), top) << i;
        maxCoTop = std::max(maxCoTop, lua_gettop(co));
    }
    // The limit does not depend on the number of rounds: two slots of slack are enough for values
    // in passing, while a leak of one slot per resume would exceed it almost at once.
    EXPECT_LE(maxCoTop, coTop + 2);
    // Every round resumes the body once, giving 10000. Count runs only for i = 2, 5, ..., 9998,
    // which is (9998 - 2) / 3 + 1 = 3333 rounds.
    EXPECT_EQ(GlobalNumber(L, "gResumes"), 10000);
    EXPECT_EQ(GlobalNumber(L, "gCount"), 3333);
    EXPECT_EQ(script.GetCoroutine(), co);
}

TEST(Coroutine, ThreadScriptRunsItsOwnBody) {
    TScript owner;
    lua_State* L = owner.GetState();
    ASSERT_EQ(owner.DoLuaString("function Anim(n) for i = 1, n do gFrame = i; coroutine.yield() end end"), 0);
    // The caller owns the script that NewThread returns. Being declared after owner, it is
    // destroyed first, while the Lua state still exists.
    std::unique_ptr<TScript> thread(owner.NewThread());
    lua_State* T = thread->GetState();
    EXPECT_NE(T, L);
    // A thread script's state is its coroutine, whereas an ordinary script has a separate thread
    // for its body.
    EXPECT_EQ(thread->GetCoroutine(), T);
    EXPECT_TRUE(thread->IsPaused());
    // The function and its argument go on the thread's own stack, from which StartCoroutine takes
    // them. The global is found there because T and L share one table of globals.
    lua_getglobal(T, "Anim");
    lua_pushnumber(T, 2);
    EXPECT_EQ(thread->StartCoroutine(1), 0);
    EXPECT_EQ(GlobalNumber(L, "gFrame"), 1);
    EXPECT_TRUE(thread->CoroutineActive());
    EXPECT_FALSE(owner.CoroutineActive());
    // Native calls on the thread script while it waits run on the main state.
    EXPECT_EQ(thread->DoLuaString("gWhile = gFrame"), 0);
    EXPECT_EQ(GlobalNumber(L, "gWhile"), 1);
    thread->SetDelay(0, true, true, false);
    EXPECT_TRUE(thread->Animate());
    EXPECT_EQ(GlobalNumber(L, "gFrame"), 2);
    // With n = 2 the start showed frame 1 and the first firing frame 2. This one resumes after the
    // last yield, so the loop ends and the body returns.
    EXPECT_TRUE(thread->Animate());
    EXPECT_FALSE(thread->CoroutineActive());
    EXPECT_TRUE(thread->IsPaused());
    // A finished thread takes a new body.
    lua_getglobal(T, "Anim");
    lua_pushnumber(T, 1);
    EXPECT_EQ(thread->StartCoroutine(1), 0);
    EXPECT_TRUE(thread->CoroutineActive());
}

TEST(Coroutine, ThreadScriptDeletedWhileWaitingReleasesItsThread) {
    TScript owner;
    lua_State* L = owner.GetState();
    // Each round deletes a thread script whose body is still waiting, at the closing brace. The
    // first batch also brings the state to its settled size, so that the second can be measured
    // against it.
    for (int i = 0; i < 200; ++i) {
        std::unique_ptr<TScript> thread(owner.NewThread());
        ASSERT_EQ(thread->DoLuaString("return function() coroutine.yield() end"), 0);
        EXPECT_TRUE(thread->CoroutineActive());
    }
    lua_gc(L, LUA_GCCOLLECT, 0);
    int kb = lua_gc(L, LUA_GCCOUNT, 0);
    for (int i = 0; i < 200; ++i) {
        std::unique_ptr<TScript> thread(owner.NewThread());
        ASSERT_EQ(thread->DoLuaString("return function() coroutine.yield() end"), 0);
    }
    lua_gc(L, LUA_GCCOLLECT, 0);
    // Both readings are in kilobytes and follow a full collection. 200 threads still referenced,
    // each with a stack of its own, would take far more than the 8 allowed.
    EXPECT_LE(lua_gc(L, LUA_GCCOUNT, 0), kb + 8);
    EXPECT_EQ(TScript::FromState(L), &owner);
}

TEST(Coroutine, ThreadScriptOutlivingItsOwnerTouchesNothing) {
    auto* owner = new TScript;
    TScript* thread = owner->NewThread();
    ASSERT_EQ(thread->DoLuaString("return function() coroutine.yield() end"), 0);
    // Deleting the owner first means that the thread script's destructor runs when the state is
    // gone. There is nothing to compare afterwards: the test passes if both deletes complete.
    delete owner;
    delete thread;
}

TEST(NativeExceptions, BadWeakPointerInABoundCallIsALoggedLuaError) {
    TScript script;
    TLuaBindings bindings;
    bindings.Bind(script.GetState(), {{"Throws", LPCD::Function(&ThrowBadWeak)},
                                      {"ThrowsInt", LPCD::Function(&ThrowInt)}});
    {
        LogCapture log;
        // pcall in the script receives the converted exception as an ordinary string, so nothing
        // reaches the alert log and DoLuaString succeeds.
        EXPECT_EQ(script.DoLuaString("gOk, gErr = pcall(Throws)"), 0);
        EXPECT_EQ(log.Take(), "");
        std::string err = GlobalString(script.GetState(), "gErr");
        EXPECT_NE(err.find("native exception: tr1::bad_weak_ptr"), std::string::npos) << err;
    }
    {
        LogCapture log;
        // Without pcall the error leaves the chunk and is logged with the chunk name and line in
        // front, as for an error raised by Lua code.
        EXPECT_NE(script.DoLuaString("Throws()"), 0);
        std::string out = log.Take();
        EXPECT_NE(out.find("Lua error: [string \"Throws()\"]:1: native exception: tr1::bad_weak_ptr"),
                  std::string::npos)
            << out;
    }
    {
        // Not a standard exception: the protected call ends without an error
        // value, and the script logs it itself.
        LogCapture log;
        EXPECT_NE(script.DoLuaString("ThrowsInt()"), 0);
        std::string out = log.Take();
        EXPECT_NE(out.find("Lua error: native exception in a protected call"), std::string::npos) << out;
    }
    {
        LogCapture log;
        // As with other failures at the start of a body, the status stays 0 and the exception text
        // appears only in the log.
        EXPECT_EQ(script.DoLuaString("return function() Throws() end"), 0);
        EXPECT_NE(log.Take().find("lua_resume error: [string \"return function() Throws() end\"]:1: "
                                  "native exception: tr1::bad_weak_ptr"),
                  std::string::npos);
    }
    // After four exceptions thrown through Lua calls the same state must still run text.
    EXPECT_EQ(script.DoLuaString("gStillFine = 1"), 0);
}
