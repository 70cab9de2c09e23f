// Tests of script files: RunScript, dofile and loadfile over loose files and pack members, precompiled files, the compiled-code cache.
#include "../files/FileFixture.h"
#include "ScriptTestSupport.h"
#include "assets/TAssetManager.h"
#include "script/TScriptCode.h"

#include <memory>

using zvtest::GlobalNumber;
using zvtest::GlobalString;
using zvtest::GlobalType;
using zvtest::LogCapture;
using zvtest::MakePack;
using zvtest::WriteFile;

namespace {

// Runs script files found by logical name, either loose under assets or inside a pack, and checks
// results through Lua globals, the log and the compile counter. A test first writes its files and
// packs and only then calls TFile::ScanForResources, after which names are given without the
// assets prefix. TScript loads and runs a file in its own Lua state, while TScriptCode holds the
// compiled bytes that several states can share through the asset manager.
class ScriptFileTest : public zvtest::FileSystemTest {
protected:
    // The ASSERT macros return from this helper only, so a failed write or pack is reported but
    // the calling test still goes on.
    void Pack(const std::string& pack, const std::vector<std::pair<std::string, std::string>>& files) {
        zvtest::TempDir src;
        for (const auto& f : files)
            ASSERT_TRUE(WriteFile(src / f.first, f.second));
        ASSERT_TRUE(MakePack(src.Path(), mRoot / ("assets/" + pack)));
    }
    // The bytes of a precompiled chunk, made by Lua itself.
    static std::string Precompiled() {
        lua_State* L = luaL_newstate();
        // Loading leaves the compiled function on top of the stack, where lua_dump takes it from.
        // It is never called here, so gFromBinary can appear only if someone later runs these
        // bytes.
        luaL_loadstring(L, "gFromBinary = true");
        std::string bytes;
        lua_dump(L, &TScriptCode::writer, &bytes);
        lua_close(L);
        return bytes;
    }

    // gtest builds a new fixture for each test, so every test gets its own manager. Code obtained
    // through TScriptCode::Get is looked up here by its logical name.
    TAssetManager mAssets;
};

} // namespace

TEST_F(ScriptFileTest, RunScriptRunsLooseFilesAndPackMembers) {
    Put("assets/scripts/loose.lua", "gLoose = 'loose'\n");
    // The pack member ends its line with CR LF and the loose file with LF, so both line endings go
    // through the loader.
    Pack("scripts.zvp", {{"scripts/packed.lua", "gPacked = 'packed'\r\n"}});
    TFile::ScanForResources();
    TScript script;
    lua_State* L = script.GetState();
    // RunScript must leave the Lua stack at the height it found, on success here and on failure in
    // CompileAndRunFailuresAreLogged.
    int top = lua_gettop(L);
    EXPECT_TRUE(script.RunScript("scripts/loose.lua"));
    EXPECT_TRUE(script.RunScript("scripts/packed.lua"));
    EXPECT_EQ(GlobalString(L, "gLoose"), "loose");
    EXPECT_EQ(GlobalString(L, "gPacked"), "packed");
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(ScriptFileTest, MissingScriptFailsWithoutAMessage) {
    TFile::ScanForResources();
    TScript script;
    LogCapture log;
    // A file that can't be found is reported by the return value alone, unlike one that is found
    // and then fails to compile or run.
    EXPECT_FALSE(script.RunScript("scripts/none.lua"));
    EXPECT_FALSE(script.RunScript(""));
    EXPECT_EQ(log.Take(), "");
}

TEST_F(ScriptFileTest, CompileAndRunFailuresAreLogged) {
    Put("assets/scripts/bad.lua", "x = = 1\n");
    Put("assets/scripts/fails.lua", "local t = nil\nt.x = 1\n");
    TFile::ScanForResources();
    TScript script;
    int top = lua_gettop(script.GetState());
    {
        // gtest allows one stderr capture at a time. Take closes this one before the next block
        // opens its own.
        LogCapture log;
        EXPECT_FALSE(script.RunScript("scripts/bad.lua"));
        std::string out = log.Take();
        EXPECT_NE(out.find("Lua error: scripts/bad.lua:1: "), std::string::npos) << out;
    }
    {
        LogCapture log;
        EXPECT_FALSE(script.RunScript("scripts/fails.lua"));
        std::string out = log.Take();
        EXPECT_NE(out.find("Lua error: scripts/fails.lua:2: attempt to index local 't'"), std::string::npos)
            << out;
        // A run failure logs a second line with the script name and the Lua status, where 2 is
        // LUA_ERRRUN.
        EXPECT_NE(out.find("Failed to run script scripts/fails.lua: 2"), std::string::npos) << out;
    }
    EXPECT_EQ(lua_gettop(script.GetState()), top);
}

TEST_F(ScriptFileTest, ScriptReturningAFunctionStartsItAsTheCoroutine) {
    Put("assets/scripts/mainloop.lua",
        "return function()\n"
        "  gPhase = 1; coroutine.yield()\n"
        "  gPhase = 2; coroutine.yield()\n"
        "  gPhase = 3\n"
        "end\n");
    TFile::ScanForResources();
    TScript script;
    lua_State* L = script.GetState();
    // The file itself only returns a function. RunScript then starts that function as a coroutine,
    // so gPhase is already set when it returns.
    EXPECT_TRUE(script.RunScript("scripts/mainloop.lua"));
    EXPECT_EQ(GlobalNumber(L, "gPhase"), 1); // ran to its first wait inside RunScript
    EXPECT_TRUE(script.CoroutineActive());
    EXPECT_FALSE(script.IsPaused());
    // Each Animate resumes the coroutine once, up to its next yield: gPhase goes from 1 to 2 here
    // and to 3 on the next call.
    script.Animate();
    EXPECT_EQ(GlobalNumber(L, "gPhase"), 2);
    script.Animate();
    EXPECT_EQ(GlobalNumber(L, "gPhase"), 3);
    // The body returned instead of yielding, and a script whose coroutine has finished counts as
    // paused.
    EXPECT_TRUE(script.IsPaused());
}

TEST_F(ScriptFileTest, DofileAndLoadfileUseLogicalNames) {
    Put("assets/scripts/lib.lua", "gLib = (gLib or 0) + 1\nreturn 'a', 'b'\n");
    Pack("more.zvp", {{"scripts/packlib.lua", "function PackLib() return 'from pack' end\n"}});
    TFile::ScanForResources();
    TScript script;
    lua_State* L = script.GetState();
    // dofile runs lib.lua once and passes on both of its return values. loadfile only compiles it,
    // and the explicit f() is the second run, so gLib ends at 2; it would be 3 if loadfile ran the
    // file too.
    ASSERT_EQ(script.DoLuaString("gX, gY = dofile('scripts/lib.lua'); "
                                 "local f = loadfile('scripts/lib.lua'); f(); "
                                 "dofile('scripts/packlib.lua'); gP = PackLib()"),
              0);
    EXPECT_EQ(GlobalString(L, "gX"), "a");
    EXPECT_EQ(GlobalString(L, "gY"), "b");
    EXPECT_EQ(GlobalNumber(L, "gLib"), 2);
    EXPECT_EQ(GlobalString(L, "gP"), "from pack");
    // loadfile returns nil and a message, whereas dofile raises an error, so pcall is needed to
    // keep the chunk going and collect the text.
    ASSERT_EQ(script.DoLuaString("gF, gE = loadfile('scripts/none.lua'); "
                                 "gOk, gDoErr = pcall(dofile, 'scripts/none.lua')"),
              0);
    EXPECT_EQ(GlobalType(L, "gF"), "nil");
    EXPECT_NE(GlobalString(L, "gE").find("cannot read scripts/none.lua"), std::string::npos);
    EXPECT_NE(GlobalString(L, "gDoErr").find("cannot read scripts/none.lua"), std::string::npos);
}

TEST_F(ScriptFileTest, NamesOutsideTheResourcesAreRefused) {
    // The file does exist, beside the assets directory, so a nil result comes from refusing the
    // name and not from a missing file.
    Put("outside.lua", "gOutside = true\n");
    TFile::ScanForResources();
    TScript script;
    lua_State* L = script.GetState();
    std::string absolute = mRoot / "outside.lua";
    // Handing the path over as a global avoids having to escape it inside Lua source text.
    script.SetGlobalString("gAbsolute", absolute.c_str());
    ASSERT_EQ(script.DoLuaString("gA = loadfile(gAbsolute); gB = loadfile('assets/../outside.lua')"), 0);
    EXPECT_EQ(GlobalType(L, "gA"), "nil");
    EXPECT_EQ(GlobalType(L, "gB"), "nil");
}

TEST_F(ScriptFileTest, PrecompiledFilesAreRefusedEverywhere) {
    Put("assets/scripts/binary.lua", Precompiled());
    Pack("bin.zvp", {{"scripts/packedbinary.lua", Precompiled()}});
    TFile::ScanForResources();
    TScript script;
    lua_State* L = script.GetState();
    // The loose copy goes through loadfile and the packed one through dofile, so both sources and
    // both ways of reporting are covered.
    ASSERT_EQ(script.DoLuaString("gF, gE = loadfile('scripts/binary.lua'); "
                                 "gOk, gDoErr = pcall(dofile, 'scripts/packedbinary.lua')"),
              0);
    EXPECT_EQ(GlobalType(L, "gF"), "nil");
    EXPECT_NE(GlobalString(L, "gE").find("precompiled chunk refused"), std::string::npos);
    EXPECT_NE(GlobalString(L, "gDoErr").find("precompiled chunk refused"), std::string::npos);
    LogCapture log;
    EXPECT_FALSE(script.RunScript("scripts/binary.lua"));
    EXPECT_NE(log.Take().find("Lua error: @scripts/binary.lua: precompiled chunk refused"),
              std::string::npos);
    // The only line in the chunk sets this global, so nil shows that none of the attempts ran it.
    EXPECT_EQ(GlobalType(L, "gFromBinary"), "nil");
}

TEST_F(ScriptFileTest, CompiledCodeIsSharedWhileHeldAndRebuiltAfter) {
    Put("assets/scripts/count.lua", "gRuns = (gRuns or 0) + 1\n");
    TFile::ScanForResources();
    // The counter is static and other tests in the same process may have raised it, so only
    // differences from this value mean anything.
    unsigned before = TScriptCode::GetCompileCount();
    str error;
    boost::shared_ptr<TScriptCode> held = TScriptCode::Get("scripts/count.lua", TScript::LuaPath(), &error);
    ASSERT_TRUE(held);
    EXPECT_STREQ(held->GetTypeName(), "TScriptCode");
    EXPECT_TRUE(held->IsKindOf(TAsset::ClassId()));
    EXPECT_GT(held->GetLength(), 0u);
    // Lua bytecode starts with an escape character: the cache holds compiled code, even though
    // precompiled files are refused as input.
    EXPECT_EQ(held->GetBytes()[0], '\033');
    EXPECT_EQ(TScriptCode::GetCompileCount(), before + 1);
    // The same object comes back although the path argument differs and no error string is given.
    EXPECT_EQ(TScriptCode::Get("scripts/count.lua", "", nullptr), held);
    // Reloading the screen while the code is held compiles nothing, in any state.
    for (int i = 0; i < 3; ++i) {
        // Each pass has a new Lua state, so gRuns is 1 every time: the code is shared, the globals
        // are not.
        TScript script;
        EXPECT_TRUE(script.RunScript("scripts/count.lua"));
        EXPECT_EQ(GlobalNumber(script.GetState(), "gRuns"), 1);
    }
    EXPECT_EQ(TScriptCode::GetCompileCount(), before + 1);
    EXPECT_EQ(mAssets.GetAsset("scripts/count.lua"), held);
    // This drops the last strong reference. The scripts that ran the code are already destroyed
    // and must not have kept it alive.
    held.reset();
    // The cache kept only a weak reference.
    EXPECT_FALSE(mAssets.GetAsset("scripts/count.lua"));
    TScript script;
    EXPECT_TRUE(script.RunScript("scripts/count.lua"));
    // One compile for the held copy and one after its release make two; the three runs in between
    // added none.
    EXPECT_EQ(TScriptCode::GetCompileCount(), before + 2);
}

TEST_F(ScriptFileTest, CompileErrorIsHandedBackAndNothingIsCached) {
    Put("assets/scripts/broken.lua", "function (\n");
    TFile::ScanForResources();
    str error;
    EXPECT_FALSE(TScriptCode::Get("scripts/broken.lua", "", &error));
    // The position must stand at the very start of the message, with no prefix such as the one
    // added in the log.
    EXPECT_EQ(error.find("scripts/broken.lua:1:"), 0);
    EXPECT_FALSE(mAssets.GetAsset("scripts/broken.lua"));
    // An empty name yields a null pointer as well.
    EXPECT_FALSE(TScriptCode::Get("", "", &error));
}

TEST_F(ScriptFileTest, ThreadScriptRunsAFileOnItsThread) {
    Put("assets/scripts/anim.lua", "return function() gAnim = 1; coroutine.yield(); gAnim = 2 end\n");
    TFile::ScanForResources();
    TScript owner;
    // Declared after owner, so it is destroyed first, while the Lua state it belongs to still
    // exists.
    std::unique_ptr<TScript> thread(owner.NewThread());
    EXPECT_TRUE(thread->RunScript("scripts/anim.lua"));
    EXPECT_TRUE(thread->CoroutineActive());
    // Coroutine state belongs to each TScript: starting one on the thread leaves the owner without
    // one.
    EXPECT_FALSE(owner.CoroutineActive());
    thread->Animate();
    // The thread shares its globals with the owner, so a value it sets is read through the owner's
    // state.
    EXPECT_EQ(GlobalNumber(owner.GetState(), "gAnim"), 2);
    EXPECT_TRUE(thread->IsPaused());
}
