// Window styles: typed look-ups, the default style and its parent chain, a looping chain, conversions.
#include "script/TLuaFunction.h"
#include "script/TLuaTable.h"
#include "script/TScript.h"
#include "windows/TWindowStyle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A script state with the window's table in the global "w".
class StyleFixture : public testing::Test {
protected:
    void Load(const std::string& lua) {
        ASSERT_EQ(mScript.DoLuaString(str(lua.c_str())), 0) << lua;
        lua_State* L = mScript.GetState();
        lua_getglobal(L, "w");
        mTable.reset(new TLuaTable(L));
        mStyle.reset(new TWindowStyle(mTable.get()));
        mTop = lua_gettop(L);
    }
    void TearDown() override { EXPECT_EQ(lua_gettop(mScript.GetState()), mTop) << "stack height changed"; }

    TScript mScript;
    std::unique_ptr<TLuaTable> mTable;
    std::unique_ptr<TWindowStyle> mStyle;
    int mTop = 0;
};

const char kChain[] =
    "grand = { font = 'serif', size = 7, on = true }\n"
    "mid = { parent = grand, size = 9 }\n"
    "gCurrentDefaultStyle = { parent = mid, colour = 'red' }\n";

TEST_F(StyleFixture, KeysComeFromTheWindowThenTheDefaultChain) {
    Load(std::string(kChain) + "w = { size = 3, own = false, parent = { only = 'x' } }");
    EXPECT_EQ(mStyle->GetNumber(str("size"), -1), 3);
    EXPECT_EQ(mStyle->GetString(str("colour"), str("none")), str("red"));
    EXPECT_EQ(mStyle->GetString(str("font"), str("none")), str("serif"));
    EXPECT_TRUE(mStyle->GetBool(str("on"), false));
    // false is a value: the default style's true does not show through.
    mScript.DoLuaString(str("gCurrentDefaultStyle.own = true"));
    EXPECT_FALSE(mStyle->GetBool(str("own"), true));
    // The window table's own parent is not followed.
    EXPECT_EQ(mStyle->GetString(str("only"), str("absent")), str("absent"));
    EXPECT_EQ(mStyle->GetNumber(str("missing"), 42), 42);
}

TEST_F(StyleFixture, MidChainValueHidesTheOneFurtherUp) {
    Load(std::string(kChain) + "w = {}");
    EXPECT_EQ(mStyle->GetInt(str("size"), -1), 9);
}

TEST_F(StyleFixture, LoopingParentChainCountsAsAbsent) {
    Load("s = { a = 1 }\ns.parent = s\nt = { parent = s }\ns2 = { parent = t }\ns.parent = s2\n"
         "gCurrentDefaultStyle = s\nw = {}");
    EXPECT_EQ(mStyle->GetNumber(str("a"), 0), 1);
    EXPECT_EQ(mStyle->GetNumber(str("nowhere"), 5), 5);
    EXPECT_EQ(mStyle->GetString(str("nowhere"), str("d")), str("d"));
    EXPECT_EQ(mStyle->GetFunction(str("nowhere")), nullptr);
}

TEST_F(StyleFixture, NoDefaultStyleGivesTheDefaults) {
    Load("gCurrentDefaultStyle = nil\nw = { x = 1 }");
    EXPECT_EQ(mStyle->GetNumber(str("x"), 0), 1);
    EXPECT_EQ(mStyle->GetNumber(str("y"), 8), 8);
}

TEST_F(StyleFixture, ConversionsFollowLua) {
    Load("gCurrentDefaultStyle = {}\n"
         "w = { n = '12', t = {}, three = 3, up = 2.9, down = -2.9, red = {255, 0, 0}, full = {0.1, 0.2, 0.3, 0.4},"
         " word = 'yes', zero = 0, nan = 0/0, f = function() return 1 end }");
    EXPECT_EQ(mStyle->GetNumber(str("n"), -1), 12);
    EXPECT_EQ(mStyle->GetNumber(str("t"), -1), 0);
    EXPECT_EQ(mStyle->GetString(str("three"), str()), str("3"));
    EXPECT_EQ(mStyle->GetString(str("t"), str("d")), str(""));
    EXPECT_EQ(mStyle->GetInt(str("up"), 0), 2);
    EXPECT_EQ(mStyle->GetInt(str("down"), 0), -2);
    TColor red = mStyle->GetColor(str("red"), TColor(9, 9, 9, 9));
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
    EXPECT_EQ(red.b, 0);
    EXPECT_EQ(red.a, 0);
    TColor full = mStyle->GetColor(str("full"), TColor());
    EXPECT_FLOAT_EQ(full.a, 0.4f);
    TColor notTable = mStyle->GetColor(str("word"), TColor(1, 2, 3, 4));
    EXPECT_EQ(notTable.b, 3);
    EXPECT_FALSE(mStyle->GetBool(str("zero"), true));
    EXPECT_TRUE(mStyle->GetBool(str("three"), false));
    EXPECT_TRUE(mStyle->GetBool(str("nan"), false));

    testing::internal::CaptureStderr();
    EXPECT_FALSE(mStyle->GetBool(str("word"), true));
    EXPECT_FALSE(mStyle->GetBool(str("t"), true));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("PopBool used on lua string yes"), std::string::npos) << err;
    EXPECT_NE(err.find("(type: 5)"), std::string::npos) << err;

    std::unique_ptr<TLuaFunction> f(mStyle->GetFunction(str("f")));
    ASSERT_NE(f, nullptr);
    f->Push();
    EXPECT_TRUE(lua_isfunction(mScript.GetState(), -1));
    lua_pop(mScript.GetState(), 1);
    std::unique_ptr<TLuaTable> t(mStyle->GetTable(str("red")));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetNumber(1, 0), 255);
    EXPECT_EQ(mStyle->GetTable(str("none")), nullptr);
}

TEST_F(StyleFixture, TextWithFormatCharactersIsLoggedAsText) {
    Load("w = { word = '%s%n%d' }");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(mStyle->GetBool(str("word"), true));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("PopBool used on lua string %s%n%d"), std::string::npos) << err;
}

}  // namespace
