// Benchmark: one call from Lua into a bound member function beside a plain lua_CFunction doing the same work.
#include "core/str.h"
#include "script/LuaBind.h"
#include "script/TLuaBindings.h"

#include <benchmark/benchmark.h>

namespace {

// Measures what a call from Lua costs through an LPCD::Method binding and through a hand-written
// lua_CFunction, both ending in the same TCounter member. Each benchmark opens its own Lua state,
// and RunLoop compiles the given loop once and runs it in every timed pass. LuaLoopOnly shows the
// share of the loop itself.
class TCounter {
public:
    int Add(int a, int b) {
        mTotal += a + b;
        return mTotal;
    }
    int Measure(str a, str b) {
        mTotal += a.length() + b.length();
        return mTotal;
    }
    int mTotal = 0;
};

// A lua_CFunction receives only the Lua state, so the plain benchmarks must set this to their
// counter before the loop runs.
TCounter* sPlainTarget = nullptr;

// What a hand-written binding does: read the arguments, call, push.
int PlainAdd(lua_State* L) {
    int a = int(lua_tonumber(L, 1));
    int b = int(lua_tonumber(L, 2));
    lua_pushnumber(L, sPlainTarget->Add(a, b));
    return 1;
}

int PlainMeasure(lua_State* L) {
    // Builds two str objects because Measure takes them by value, keeping the text work like that
    // of the bound call.
    str a = lua_tostring(L, 1);
    str b = lua_tostring(L, 2);
    lua_pushnumber(L, sPlainTarget->Measure(a, b));
    return 1;
}

// Each iteration runs a Lua loop of kCalls calls to the global f, so the
// figures include the loop's own cost (see LuaLoopOnly).
constexpr int kCalls = 10000;

void RunLoop(benchmark::State& state, lua_State* L, const char* loop) {
    luaL_loadstring(L, loop);
    // Takes the compiled chunk off the stack into the registry. lua_call consumes the function it
    // runs, so each pass pushes the chunk again from there.
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_call(L, 0, 0);
    }
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
    // One pass counts as kCalls calls, so the 10000 written in the loop texts must match it.
    state.counters["calls/s"] =
        benchmark::Counter(double(state.iterations()) * kCalls, benchmark::Counter::kIsRate);
}

// The local f saves a global lookup on every call.
const char kNumberLoop[] = "local f = f for i = 1, 10000 do f(i, 2) end";
const char kTextLoop[] = "local f, a, b = f, 'first', 'second' for i = 1, 10000 do f(a, b) end";

void LuaLoopOnly(benchmark::State& state) {
    lua_State* L = luaL_newstate();
    luaL_loadstring(L, "function f() end");
    lua_call(L, 0, 0);
    RunLoop(state, L, "local f = f for i = 1, 10000 do end");
    lua_close(L);
}

void PlainCFunctionNumbers(benchmark::State& state) {
    lua_State* L = luaL_newstate();
    TCounter counter;
    sPlainTarget = &counter;
    lua_register(L, "f", PlainAdd);
    RunLoop(state, L, kNumberLoop);
    lua_close(L);
}

void BoundMemberNumbers(benchmark::State& state) {
    lua_State* L = luaL_newstate();
    TCounter counter;
    {
        // The inner scope ends the bindings while the Lua state is still open and the counter
        // still exists.
        TLuaBindings bindings;
        bindings.Bind(L, {{"f", LPCD::Method(&counter, &TCounter::Add)}});
        RunLoop(state, L, kNumberLoop);
    }
    lua_close(L);
}

void PlainCFunctionTexts(benchmark::State& state) {
    lua_State* L = luaL_newstate();
    TCounter counter;
    sPlainTarget = &counter;
    lua_register(L, "f", PlainMeasure);
    RunLoop(state, L, kTextLoop);
    lua_close(L);
}

void BoundMemberTexts(benchmark::State& state) {
    lua_State* L = luaL_newstate();
    TCounter counter;
    {
        TLuaBindings bindings;
        bindings.Bind(L, {{"f", LPCD::Method(&counter, &TCounter::Measure)}});
        RunLoop(state, L, kTextLoop);
    }
    lua_close(L);
}

} // namespace

BENCHMARK(LuaLoopOnly);
BENCHMARK(PlainCFunctionNumbers);
BENCHMARK(BoundMemberNumbers);
BENCHMARK(PlainCFunctionTexts);
BENCHMARK(BoundMemberTexts);
