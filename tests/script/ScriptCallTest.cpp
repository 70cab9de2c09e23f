// Tests of the script state's set-up, RunFunction, DoLuaString, the global setters and their error logs.
#include "ScriptTestSupport.h"
#include "script/TLuaTable.h"
#include "script/TScriptRegistry.h"

#include <memory>

using zvtest::GlobalNumber;
using zvtest::GlobalString;
using zvtest::GlobalType;
using zvtest::LogCapture;

TEST(ScriptState, OpensOnlyBaseStringAndTable) {
    TScript script;
    lua_State* L = script.GetState();
    // The nil rows matter as much as the others: they pin down which libraries scripts cannot
    // reach. The coroutine table is expected because Lua 5.1 sets it up together with the base
    // library.
    struct {
        const char* name;
        const char* type;
    } cases[] = {
        {"string", "table"}, {"table", "table"},   {"coroutine", "table"}, {"pairs", "function"},
        {"io", "nil"},       {"os", "nil"},         {"math", "nil"},        {"package", "nil"},
        {"debug", "nil"},    {"require", "nil"},    {"_ALERT", "function"}, {"DebugOut", "function"},
        {"DumpTable", "function"}, {"_Internal_DumpTable", "function"},
        {"_Internal_DumpEntry", "function"}, {"_SCRIPT", "userdata"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GlobalType(L, c.name), c.type) << c.name;
    lua_getglobal(L, "_SCRIPT");
    // The userdata's value is the address of the script object itself, which is how native code
    // can get from a Lua state back to its script.
    EXPECT_EQ(lua_touserdata(L, -1), &script);
    lua_pop(L, 1);
}

TEST(ScriptState, TaskStartsPausedWithoutClock) {
    TScript script;
    EXPECT_TRUE(script.IsPaused());
    EXPECT_EQ(script.GetClock(), nullptr);
    // There is no coroutine until a body has been started; callers of GetCoroutine on a fresh
    // script have to expect null.
    EXPECT_EQ(script.GetCoroutine(), nullptr);
}

TEST(ScriptState, ScriptGlobalNamesNewestLiveScript) {
    TScript script;
    lua_State* L = script.GetState();
    // The new script shares the owner's globals, so its creation replaces the _SCRIPT value that
    // is visible through L as well.
    std::unique_ptr<TScript> thread(script.NewThread());
    lua_getglobal(L, "_SCRIPT");
    EXPECT_EQ(lua_touserdata(L, -1), thread.get());
    lua_pop(L, 1);
    // FromState has to agree with the global both before and after the newest script goes, or
    // native code would be led to a deleted object.
    EXPECT_EQ(TScript::FromState(L), thread.get());
    thread.reset();
    // The newest script is gone: `_SCRIPT` falls back to one that lives.
    lua_getglobal(L, "_SCRIPT");
    EXPECT_EQ(lua_touserdata(L, -1), &script);
    lua_pop(L, 1);
    EXPECT_EQ(TScript::FromState(L), &script);
}

TEST(ScriptState, DumpTableRunsOverNestedTables) {
    TScript script;
    // Six tables lie inside one another here. Only the status is checked, so the test shows that
    // the dump gets through the nesting without an error, not what it prints.
    EXPECT_EQ(script.DoLuaString("local t = {a = 1, b = {c = {d = {e = {f = {g = 1}}}}}}; DumpTable(t)"), 0);
}

TEST(ScriptState, AlertLogsAndReturnsItsArgument) {
    TScript script;
    LogCapture log;
    // The return value matters because the same function serves as the error handler of protected
    // calls, where whatever it returns becomes the error value.
    EXPECT_EQ(script.DoLuaString("gBack = _ALERT('boom')"), 0);
    EXPECT_EQ(script.DoLuaString("_ALERT({})"), 0);
    std::string out = log.Take();
    EXPECT_NE(out.find("Lua error: boom\n"), std::string::npos);
    EXPECT_NE(out.find("Lua error: (non-string error)\n"), std::string::npos);
    EXPECT_EQ(GlobalString(script.GetState(), "gBack"), "boom");
}

TEST(ScriptState, TextLoadersRefusePrecompiledChunks) {
    TScript script;
    lua_State* L = script.GetState();
    // A real dump of a function, handed to loadstring and load.
    ASSERT_EQ(script.DoLuaString("gDump = string.dump(function() return 42 end)"), 0);
    // The status is 0 because loadstring reports a refusal by returning nil and a message, not by
    // raising an error. The chunk itself runs normally.
    EXPECT_EQ(script.DoLuaString("gF, gErr = loadstring(gDump)"), 0);
    EXPECT_EQ(GlobalType(L, "gF"), "nil");
    EXPECT_NE(GlobalString(L, "gErr").find("precompiled chunk refused"), std::string::npos);
    // load takes a reader that it calls until it gets nil. This one gives the whole dump on the
    // first call and nil on the second, so the refusal must also work on text that arrives in
    // pieces.
    EXPECT_EQ(script.DoLuaString("local done; gF, gErr = load(function() if done then return nil end "
                                 "done = true; return gDump end)"),
              0);
    EXPECT_EQ(GlobalType(L, "gF"), "nil");
    EXPECT_NE(GlobalString(L, "gErr").find("precompiled chunk refused"), std::string::npos);
    // Source still loads through both.
    EXPECT_EQ(script.DoLuaString("gA = loadstring('return 7')(); local s = 'return 8'; "
                                 "gB = load(function() local r = s; s = nil; return r end)()"),
              0);
    EXPECT_EQ(GlobalNumber(L, "gA"), 7);
    EXPECT_EQ(GlobalNumber(L, "gB"), 8);
    LogCapture log;
    // The octal escape is the ESC character, with which the signature of a precompiled Lua chunk
    // begins. Here the text goes straight to DoLuaString, so the refusal comes back as a failing
    // status and a log entry.
    EXPECT_NE(script.DoLuaString("\033Lua"), 0);
    EXPECT_NE(log.Take().find("precompiled chunk refused"), std::string::npos);
}

TEST(RunFunction, LeavesResultsOnTheStack) {
    TScript script;
    lua_State* L = script.GetState();
    ASSERT_EQ(script.DoLuaString("function Add(a, b) return a + b, a * b end"), 0);
    int top = lua_gettop(L);
    lua_getglobal(L, "Add");
    lua_pushnumber(L, 3);
    lua_pushnumber(L, 4);
    EXPECT_EQ(script.RunFunction(2, 2), 0);
    // The function and its two arguments are gone and only the results remain. The last result is
    // on top: 3 * 4 = 12 at -1 and 3 + 4 = 7 at -2.
    ASSERT_EQ(lua_gettop(L), top + 2);
    EXPECT_EQ(lua_tonumber(L, -2), 7);
    EXPECT_EQ(lua_tonumber(L, -1), 12);
    lua_settop(L, top);
}

TEST(RunFunction, ErrorGoesToAlertAndStatusComesBack) {
    TScript script;
    lua_State* L = script.GetState();
    ASSERT_EQ(script.DoLuaString("function Fail() error('bad thing', 0) end"), 0);
    LogCapture log;
    lua_getglobal(L, "Fail");
    // Three results are requested although Fail returns none, so that the number can be recognised
    // in the log line, next to status 2, which is LUA_ERRRUN.
    int status = script.RunFunction(0, 3);
    EXPECT_EQ(status, LUA_ERRRUN);
    // The handler returns its argument, so the message is the error value.
    EXPECT_STREQ(lua_tostring(L, -1), "bad thing");
    // A failed call leaves one error value whatever number of results was requested, and the
    // caller has to remove it.
    lua_pop(L, 1);
    std::string out = log.Take();
    EXPECT_NE(out.find("Lua error: bad thing\n"), std::string::npos);
    EXPECT_NE(out.find("TScript::RunFunction failure. Too many return results? (3, FAILURE CODE 2)"),
              std::string::npos);
}

TEST(RunFunction, NonStringErrorIsLoggedAsSuch) {
    TScript script;
    LogCapture log;
    // The table has no text form, so the same placeholder is expected from both places that log:
    // the alert handler during the call and DoLuaString after it.
    EXPECT_NE(script.DoLuaString("error({})"), 0);
    std::string out = log.Take();
    EXPECT_NE(out.find("Lua error: (non-string error)"), std::string::npos);
    EXPECT_NE(out.find("DoLuaString Lua Error: (non-string error)\n\twhen running error({})"),
              std::string::npos);
}

TEST(DoLuaString, ErrorsNameTheirPhase) {
    struct {
        const char* text;
        const char* phase;
        bool alerted; // run errors pass through _ALERT, compile errors do not
    } cases[] = {
        {"x = = 1", "parsing", false},
        {"local t = nil; t.x = 1", "running", true},
    };
    for (const auto& c : cases) {
        // A fresh script for each case keeps globals and log text of one from affecting the other.
        TScript script;
        LogCapture log;
        EXPECT_NE(script.DoLuaString(c.text), 0) << c.text;
        std::string out = log.Take();
        size_t at = out.find("DoLuaString Lua Error: ");
        ASSERT_NE(at, std::string::npos) << out;
        std::string expectedEnd = std::string("\n\twhen ") + c.phase + " " + c.text + "\n";
        // Searching from the position of the DoLuaString entry ties the phase and the source text
        // to that entry and not to an alert logged before it.
        EXPECT_NE(out.find(expectedEnd, at), std::string::npos) << out;
        // The search is case-sensitive: the handler writes "Lua error: " and DoLuaString writes
        // "Lua Error: ", so the second cannot be mistaken for an alert.
        EXPECT_EQ(out.find("Lua error: ") != std::string::npos, c.alerted) << out;
    }
}

TEST(DoLuaString, HookIsCalledOnlyWhenDefined) {
    TScript script;
    lua_State* L = script.GetState();
    {
        LogCapture log;
        // With no LuaErrorMessage global the failure is still reported by the status, and the
        // missing hook must not cause trouble of its own.
        EXPECT_NE(script.DoLuaString("x = = 1"), 0);
    }
    EXPECT_EQ(GlobalType(L, "gHookText"), "nil");
    ASSERT_EQ(script.DoLuaString("function LuaErrorMessage(m) gHookText = m end"), 0);
    {
        LogCapture log;
        EXPECT_NE(script.DoLuaString("y = = 2"), 0);
    }
    std::string hook = GlobalString(L, "gHookText");
    // rfind with position 0 can match only at the very start, so this is a prefix test. The hook's
    // text begins with "Lua Error: ", without the "DoLuaString" that stands before it in the log.
    EXPECT_EQ(hook.rfind("Lua Error: ", 0), 0u) << hook;
    EXPECT_NE(hook.find("\n\twhen parsing"), std::string::npos) << hook;
}

TEST(DoLuaString, LengthCutsTheTextAndStackIsRestored) {
    TScript script;
    lua_State* L = script.GetState();
    int top = lua_gettop(L);
    // The first 8 characters are exactly "gCut = 1". Had the length been ignored, the second
    // assignment would have run and left 2.
    EXPECT_EQ(script.DoLuaString("gCut = 1 gCut = 2", 8), 0);
    EXPECT_EQ(GlobalNumber(L, "gCut"), 1);
    // Values returned by a chunk are dropped, so callers cannot read them from the stack; results
    // have to travel through globals or RunFunction.
    EXPECT_EQ(script.DoLuaString("return 1, 2, 3"), 0);
    EXPECT_EQ(lua_gettop(L), top);
}

TEST(DoLuaString, CalledGlobalOfDestroyedObjectIsAnOrdinaryError) {
    TScript script;
    {
        TLuaBindings bindings;
        // The binding lasts as long as the TLuaBindings object. Its destruction at the end of this
        // block takes the global away, so that later calls find nil and not a function with
        // nothing behind it.
        bindings.Bind(script.GetState(), {{"SomeCall", LPCD::Function(&LuaDebugOut)}});
        EXPECT_EQ(script.DoLuaString("SomeCall('x')"), 0);
    }
    LogCapture log;
    EXPECT_NE(script.DoLuaString("SomeCall('x')"), 0);
    std::string out = log.Take();
    EXPECT_NE(out.find("Lua error: "), std::string::npos);
    EXPECT_NE(out.find("attempt to call global 'SomeCall' (a nil value)"), std::string::npos);
}

TEST(GlobalSetters, SetStringNumberAndBoolLeaveTheStack) {
    TScript script;
    lua_State* L = script.GetState();
    int top = lua_gettop(L);
    script.SetGlobalString("gS", "text");
    script.SetGlobalNumber("gN", 2.5);
    script.SetGlobalBool("gB", true);
    script.SetGlobalBool("gF", false);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(GlobalString(L, "gS"), "text");
    EXPECT_EQ(GlobalNumber(L, "gN"), 2.5);
    EXPECT_EQ(GlobalType(L, "gB"), "boolean");
    // Comparing with == inside Lua is strict: nil == false and 0 == false are both false there, so
    // this proves that real booleans were stored.
    ASSERT_EQ(script.DoLuaString("gCheck = (gB == true) and (gF == false)"), 0);
    EXPECT_EQ(GlobalType(L, "gCheck"), "boolean");
    lua_getglobal(L, "gCheck");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_pop(L, 1);
}

TEST(GlobalSetters, CallGlobalPassesTextArguments) {
    TScript script;
    lua_State* L = script.GetState();
    ASSERT_EQ(script.DoLuaString("function Join(a, b, c) gJoined = a .. '|' .. b .. '|' .. type(c) end"), 0);
    int top = lua_gettop(L);
    // Join has a third parameter that receives nothing. It must be nil and not some leftover stack
    // value, hence "nil" as the last part of gJoined.
    EXPECT_EQ(script.CallGlobal("Join", {"one", "two"}), 0);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(GlobalString(L, "gJoined"), "one|two|nil");
    LogCapture log;
    // Calling a global that does not exist ends as a logged Lua error with a failing status. The
    // stack check below shows that the argument and the error value are removed in this case too.
    EXPECT_NE(script.CallGlobal("Missing", {"x"}), 0);
    EXPECT_NE(log.Take().find("Lua error: "), std::string::npos);
    EXPECT_EQ(lua_gettop(L), top);
}

TEST(PopValues, PopStringAndPopColor) {
    TScript script;
    lua_State* L = script.GetState();
    int top = lua_gettop(L);
    lua_pushnil(L);
    // Nil reads as an empty string and a number is converted to its text. Each pop also takes the
    // value off the stack, which the last check of the test relies on.
    EXPECT_EQ(script.PopString(), str());
    lua_pushnumber(L, 12);
    EXPECT_EQ(script.PopString(), str("12"));
    ASSERT_EQ(script.DoLuaString("gC = {0.25, 0.5}"), 0);
    lua_getglobal(L, "gC");
    // The table has only two elements, and the missing ones read as 0, alpha included.
    // TLuaTable::GetColor differs: it fills gaps from a default given by the caller.
    TColor c = script.PopColor();
    EXPECT_FLOAT_EQ(c.r, 0.25f);
    EXPECT_FLOAT_EQ(c.g, 0.5f);
    EXPECT_FLOAT_EQ(c.b, 0);
    EXPECT_FLOAT_EQ(c.a, 0);
    EXPECT_EQ(lua_gettop(L), top);
}

TEST(LuaTable, ReadsElementsWithDefaults) {
    TScript script;
    lua_State* L = script.GetState();
    // The layout covers the cases below: a string at 1, a number at 2, a short colour at 3, a hole
    // at 5 and a value after the hole at 6.
    ASSERT_EQ(script.DoLuaString("gT = {'first', 2.5, {1, 0.5}, {}, nil, 'x'}"), 0);
    int top = lua_gettop(L);
    lua_getglobal(L, "gT");
    // The constructor takes the table off the stack; from here on the wrapper is the way to reach
    // it.
    TLuaTable table(L);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(table.GetString(1, "d"), str("first"));
    EXPECT_EQ(table.GetString(5, "d"), str("d"));
    EXPECT_EQ(table.GetNumber(2, -1), 2.5);
    EXPECT_EQ(table.GetNumber(9, -1), -1);
    // Components are filled in one by one: red 1 and green 0.5 come from the table, blue 0 and
    // alpha 1 from the default.
    TColor c = table.GetColor(3, TColor(0, 0, 0, 1));
    EXPECT_FLOAT_EQ(c.r, 1);
    EXPECT_FLOAT_EQ(c.g, 0.5f);
    EXPECT_FLOAT_EQ(c.b, 0);
    EXPECT_FLOAT_EQ(c.a, 1);
    // Element 1 is a string and not a table, so the default colour is returned whole.
    TColor d = table.GetColor(1, TColor(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_FLOAT_EQ(d.b, 0.3f);
    // GetTable hands out a new wrapper that the caller has to delete, or null when the element is
    // not a table, as for index 1 below.
    std::unique_ptr<TLuaTable> inner(table.GetTable(3));
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->GetNumber(2, 0), 0.5);
    EXPECT_EQ(table.GetTable(1), nullptr);
    // False means that nothing was pushed, so only the successful call after it needs a pop.
    // Popping after a false result would remove someone else's value.
    EXPECT_FALSE(table.PushValue(5));
    EXPECT_TRUE(table.PushValue(6));
    lua_pop(L, 1);
    EXPECT_EQ(lua_gettop(L), top);
}

TEST(LuaTable, ValueThatIsNotATableReadsAsEmpty) {
    TScript script;
    lua_State* L = script.GetState();
    lua_pushnumber(L, 5);
    // The wrapper accepts a value of the wrong type without an error. Readers then get their
    // defaults, so scripts may pass something unexpected without each caller checking the type
    // first.
    TLuaTable table(L);
    EXPECT_EQ(table.GetString(1, "dflt"), str("dflt"));
    EXPECT_EQ(table.GetNumber(1, 3), 3);
    EXPECT_EQ(table.GetTable(1), nullptr);
    EXPECT_FALSE(table.PushValue(1));
}

TEST(LuaTable, KeepsItsValueAliveUntilDeleted) {
    TScript script;
    lua_State* L = script.GetState();
    ASSERT_EQ(script.DoLuaString("gT = {'kept'}"), 0);
    lua_getglobal(L, "gT");
    auto* table = new TLuaTable(L);
    // With the global cleared and a full collection forced, only the wrapper's own reference can
    // keep the table from being freed.
    ASSERT_EQ(script.DoLuaString("gT = nil; collectgarbage('collect')"), 0);
    EXPECT_EQ(table->GetString(1, ""), str("kept"));
    // The registry entry is keyed by the wrapper's address and cleared with it.
    lua_pushlightuserdata(L, table);
    delete table;
    lua_rawget(L, LUA_REGISTRYINDEX);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}

TEST(LuaTable, DeferredDeleteWaitsForTheNextRun) {
    TScript script;
    lua_State* L = script.GetState();
    lua_newtable(L);
    auto* table = new TLuaTable(L);
    // From here on the deletion belongs to TLuaTable, so the test does not delete the wrapper
    // itself. The registry entry serves as the sign of whether it still exists.
    TLuaTable::DeferDelete(table);
    lua_pushlightuserdata(L, table);
    lua_rawget(L, LUA_REGISTRYINDEX);
    EXPECT_TRUE(lua_istable(L, -1)); // still alive
    lua_pop(L, 1);
    // What the chunk does is irrelevant; any run will do. Code that has deferred a delete must not
    // use the wrapper after the next script call.
    ASSERT_EQ(script.DoLuaString("local x = 1"), 0); // RunFunction deletes it
    lua_pushlightuserdata(L, table);
    lua_rawget(L, LUA_REGISTRYINDEX);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}

TEST(LuaTable, WrapperOutlivingItsStateDoesNotTouchIt) {
    TLuaTable* table = nullptr;
    {
        TScript script;
        lua_newtable(script.GetState());
        // The wrapper is created in the inner scope but kept outside it, so the script and its
        // state are destroyed first.
        table = new TLuaTable(script.GetState());
        EXPECT_TRUE(table->IsAlive());
    }
    EXPECT_FALSE(table->IsAlive());
    // Once the state is gone a read gives the default, as it does for a missing element. The
    // delete that follows must likewise skip the registry clean-up.
    EXPECT_EQ(table->GetString(1, "gone"), str("gone"));
    delete table;
}

TEST(ScriptState, MathOpensOnlyWhenAsked) {
    TScript script;
    lua_State* L = script.GetState();
    EXPECT_EQ(GlobalType(L, "math"), "nil");
    // The library is added to a state that is already in use, and text run afterwards sees it;
    // math.floor(2.7) gives 2.
    ZvOpenMathLibrary(L);
    ASSERT_EQ(script.DoLuaString("gFloor = math.floor(2.7)"), 0);
    EXPECT_EQ(GlobalNumber(L, "gFloor"), 2);
}

TEST(CompatRunners, DoStringAndDoBufferAlertOnFailureAndRefuseBinary) {
    TScript script;
    lua_State* L = script.GetState();
    int top = lua_gettop(L);
    EXPECT_EQ(lua_dostring(L, "gDone = 'yes'"), 0);
    EXPECT_EQ(GlobalString(L, "gDone"), "yes");
    LogCapture log;
    // Unlike DoLuaString, which adds its own log entry, the text expected from this runner is the
    // alert line alone. The status is passed back unchanged.
    EXPECT_EQ(lua_dostring(L, "error('from dostring', 0)"), LUA_ERRRUN);
    const char binary[] = "\033Lua\x51";
    // sizeof counts the terminating zero, so one is subtracted to hand over just the five bytes of
    // the literal.
    EXPECT_EQ(lua_dobuffer(L, binary, sizeof binary - 1, "bin"), LUA_ERRSYNTAX);
    std::string out = log.Take();
    EXPECT_NE(out.find("Lua error: from dostring\n"), std::string::npos) << out;
    // The chunk name given by the caller stands in front of the message. A load failure is alerted
    // here, whereas compile errors in DoLuaString do not pass through the alert handler.
    EXPECT_NE(out.find("Lua error: bin: precompiled chunk refused\n"), std::string::npos) << out;
    // Both failures produced an error value, and neither may remain on the stack.
    EXPECT_EQ(lua_gettop(L), top);
}

TEST(CallWithAlert, LogsThroughAlertAndLeavesTheErrorValue) {
    TScript script;
    lua_State* L = script.GetState();
    int top = lua_gettop(L);
    ASSERT_EQ(script.DoLuaString("function Boom(x) error(x, 0) end"), 0);
    LogCapture log;
    lua_getglobal(L, "Boom");
    lua_pushstring(L, "via handler");
    // The function and its argument must already be on the stack, as for lua_pcall. On failure
    // they are replaced by the error value, which stays for the caller to read and remove.
    EXPECT_EQ(TScript::CallWithAlert(L, 1, 0), LUA_ERRRUN);
    EXPECT_STREQ(lua_tostring(L, -1), "via handler");
    // Restoring the saved top drops the error value without having to count what the call left
    // behind.
    lua_settop(L, top);
    EXPECT_NE(log.Take().find("Lua error: via handler\n"), std::string::npos);
}
