// Tests of native methods and functions bound as Lua globals: arities, conversions, results, table and message arguments, unbinding.
#include "ScriptTestSupport.h"
#include "messages/TMessage.h"
#include "script/LuaBind.h"
#include "script/TLuaTable.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

using zvtest::GlobalNumber;
using zvtest::GlobalString;
using zvtest::GlobalType;
using zvtest::LogCapture;

namespace {

// Binds methods of a C++ object and free functions as globals of a Lua state, then checks both
// directions. Scripts call them with chosen arguments, and the test reads what arrived from the
// object's fields and what came back from Lua globals. Table arguments are released by a later
// script run rather than at the end of the call, so the order of runs matters in the tests that
// keep a table. The last tests give several binding sets one state, or let a set outlive its
// state, to see which globals each removes.
enum ESide { kLeft = 0, kRight = 1 };

// One virtual and one plain method, both bound through pointers to members of this class, so a
// call shows whether dispatch still reaches the derived object.
class TBase {
public:
    virtual ~TBase() {}
    virtual str Speak() { return "base"; }
    str Plain() { return "plain"; }
};

// Keeps the arguments of the last call in its fields so that a test can compare them after the
// script has ended. It also offers a method for each result type.
class TTarget : public TBase {
public:
    str Speak() override { return "derived"; }

    // 0 to 6 arguments, all str.
    str A0() { return "none"; }
    str A1(str a) { return a; }
    str A2(str a, str b) { return a + b; }
    str A3(str a, str b, str c) { return a + b + c; }
    str A4(str a, str b, str c, str d) { return a + b + c + d; }
    str A5(str a, str b, str c, str d, str e) { return a + b + c + d + e; }
    str A6(str a, str b, str c, str d, str e, str f) { return a + b + c + d + e + f; }

    // Every parameter type once.
    void Mixed(int i, unsigned u, short s, unsigned char uc, char c, long l) {
        mInt = i; mUnsigned = u; mShort = s; mUChar = uc; mChar = c; mLong = l;
    }
    void Wide(int64_t i64, uint32_t u32, int32_t i32, ESide side, float f, double d) {
        mInt64 = i64; mUInt32 = u32; mInt32 = i32; mSide = side; mFloat = f; mDouble = d;
    }
    void Texts(bool b, str s, const str& cs, const char* p, TLuaTable* t, TMessage* m) {
        mBool = b; mStr = s; mConstStr = cs; mChars = p;
        mTableText = t ? t->GetString(1, "<none>") : str("<null>");
        mMessage = m;
        // The type is copied now and -1 stands for a null message. The tests later compare the
        // stored pointer with null but do not read through it.
        mMessageType = m ? m->GetType() : -1;
    }
    // Const, so that it can be bound through a const object. Adding mBase lets a test with two
    // objects see which one answered.
    int CountConst(int n) const { return n + mBase; }

    // Results of every type.
    void RVoid() { ++mCalls; }
    bool RBool(bool b) { return !b; }
    int RInt(int n) { return n * 2; }
    unsigned char RUChar(int n) { return (unsigned char)n; }
    float RFloat() { return 0.5f; }
    double RDouble() { return 1.25; }
    str RStr() { return "result"; }
    const char* RChars() { return "chars"; }
    TMessage* RMessage(int type, str name) { return new TMessage(type, name); }

    // A table argument that survives a Lua run made by the call itself.
    void NestedRun(TLuaTable* t) {
        // An inner run of the script while t is in use. If it released the waiting tables as an
        // outer run does, the read on the next line would find the table gone.
        mScript->DoLuaString("gNested = (gNested or 0) + 1");
        mTableText = t->GetString(1, "<gone>");
        mKept = t;
    }

    // Raises a Lua error while a table argument is held.
    void Raise(TLuaTable* t) {
        // Stored before the error, since luaL_error does not return.
        mKept = t;
        luaL_error(mScript->GetState(), "raised inside");
    }

    int mBase = 100;
    int mCalls = 0;
    int mInt = 0;
    unsigned mUnsigned = 0;
    short mShort = 0;
    unsigned char mUChar = 0;
    char mChar = 0;
    long mLong = 0;
    int64_t mInt64 = 0;
    uint32_t mUInt32 = 0;
    int32_t mInt32 = 0;
    ESide mSide = kLeft;
    float mFloat = 0;
    double mDouble = 0;
    bool mBool = false;
    str mStr, mConstStr, mChars, mTableText;
    TMessage* mMessage = nullptr;
    int mMessageType = 0;
    // Used after the call as a registry key. The object may have been released by then, so it must
    // not be read through.
    TLuaTable* mKept = nullptr;
    // The fixture sets this. The free-standing targets of the later tests leave it null, so
    // NestedRun and Raise must not be bound on them.
    TScript* mScript = nullptr;
};

str F0() { return "f0"; }
str F1(str a) { return a; }
str F2(str a, str b) { return a + b; }
str F3(str a, str b, str c) { return a + b + c; }
str F4(str a, str b, str c, str d) { return a + b + c + d; }
str F5(str a, str b, str c, str d, str e) { return a + b + c + d + e; }
str F6(str a, str b, str c, str d, str e, str f) { return a + b + c + d + e + f; }
double FSum(int a, float b, double c) { return a + b + c; }
// Not reset between tests. The expected count of 1 holds as long as a single script line calls
// FRaw in a process.
int sRawCalls = 0;
// Takes the Lua state itself and handles the stack by hand. It pushes the number of arguments and
// a text, and returns 2 as the count of results.
int FRaw(lua_State* L) {
    ++sRawCalls;
    lua_pushnumber(L, lua_gettop(L));
    lua_pushstring(L, "two");
    return 2;
}

class TLuaBindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        mTarget.mScript = &mScript;
        // Speak and Plain are bound on the derived object through base class members, and
        // CountConst through a const pointer, so those forms of Method are covered along with the
        // plain one.
        mBindings.Bind(L(), {
            {"Speak", LPCD::Method(&mTarget, &TBase::Speak)},
            {"Plain", LPCD::Method(&mTarget, &TBase::Plain)},
            {"A0", LPCD::Method(&mTarget, &TTarget::A0)},
            {"A1", LPCD::Method(&mTarget, &TTarget::A1)},
            {"A2", LPCD::Method(&mTarget, &TTarget::A2)},
            {"A3", LPCD::Method(&mTarget, &TTarget::A3)},
            {"A4", LPCD::Method(&mTarget, &TTarget::A4)},
            {"A5", LPCD::Method(&mTarget, &TTarget::A5)},
            {"A6", LPCD::Method(&mTarget, &TTarget::A6)},
            {"Mixed", LPCD::Method(&mTarget, &TTarget::Mixed)},
            {"Wide", LPCD::Method(&mTarget, &TTarget::Wide)},
            {"Texts", LPCD::Method(&mTarget, &TTarget::Texts)},
            {"CountConst", LPCD::Method(static_cast<const TTarget*>(&mTarget), &TTarget::CountConst)},
            {"RVoid", LPCD::Method(&mTarget, &TTarget::RVoid)},
            {"RBool", LPCD::Method(&mTarget, &TTarget::RBool)},
            {"RInt", LPCD::Method(&mTarget, &TTarget::RInt)},
            {"RUChar", LPCD::Method(&mTarget, &TTarget::RUChar)},
            {"RFloat", LPCD::Method(&mTarget, &TTarget::RFloat)},
            {"RDouble", LPCD::Method(&mTarget, &TTarget::RDouble)},
            {"RStr", LPCD::Method(&mTarget, &TTarget::RStr)},
            {"RChars", LPCD::Method(&mTarget, &TTarget::RChars)},
            {"RMessage", LPCD::Method(&mTarget, &TTarget::RMessage)},
            {"NestedRun", LPCD::Method(&mTarget, &TTarget::NestedRun)},
            {"Raise", LPCD::Method(&mTarget, &TTarget::Raise)},
            {"F0", LPCD::Function(&F0)},
            {"F1", LPCD::Function(&F1)},
            {"F2", LPCD::Function(&F2)},
            {"F3", LPCD::Function(&F3)},
            {"F4", LPCD::Function(&F4)},
            {"F5", LPCD::Function(&F5)},
            {"F6", LPCD::Function(&F6)},
            {"FSum", LPCD::Function(&FSum)},
            {"FRaw", LPCD::Function(&FRaw)},
        });
    }
    lua_State* L() { return mScript.GetState(); }
    // The assertion leaves just this helper, so after a failed script the test goes on with its
    // own checks.
    void Run(const std::string& text) { ASSERT_EQ(mScript.DoLuaString(text.c_str()), 0) << text; }

    TScript mScript;
    TTarget mTarget;
    // Declared last and so destroyed first, while the Lua state and the target its functions point
    // to still exist.
    TLuaBindings mBindings;
};

} // namespace

TEST_F(TLuaBindingTest, MembersAndFunctionsTakeZeroToSixArguments) {
    Run("gA = A0() .. A1('a') .. A2('a','b') .. A3('a','b','c') .. A4('a','b','c','d') .. "
        "A5('a','b','c','d','e') .. A6('a','b','c','d','e','f')");
    // The pieces for 0 to 6 arguments follow one another, so a lost or swapped argument changes
    // the text.
    EXPECT_EQ(GlobalString(L(), "gA"), "noneaababcabcdabcdeabcdef");
    Run("gF = F0() .. F1('a') .. F2('a','b') .. F3('a','b','c') .. F4('a','b','c','d') .. "
        "F5('a','b','c','d','e') .. F6('a','b','c','d','e','f')");
    EXPECT_EQ(GlobalString(L(), "gF"), "f0aababcabcdabcdeabcdef");
    // Missing arguments arrive empty, extra ones are ignored.
    Run("gShort = A3('x') .. '|' .. A1('y', 'z')");
    EXPECT_EQ(GlobalString(L(), "gShort"), "x|y");
}

TEST_F(TLuaBindingTest, VirtualMethodIsCalledThroughTheObject) {
    Run("gSpeak = Speak(); gPlain = Plain()");
    // Bound as the base class's method, yet the derived override answers.
    EXPECT_EQ(GlobalString(L(), "gSpeak"), "derived");
    EXPECT_EQ(GlobalString(L(), "gPlain"), "plain");
}

TEST_F(TLuaBindingTest, IntegerArgumentsTruncateSaturateAndKeepTheirWidth) {
    // Values are cut toward zero, then reduced to the low bits of a narrower type: 65537 is 65536
    // + 1 and gives 1, 258 is 256 + 2 and gives 2, and -7.9 gives -7.
    Run("Mixed(3.9, 4294967295, 65537, 258, -1, -7.9)");
    EXPECT_EQ(mTarget.mInt, 3);
    EXPECT_EQ(mTarget.mUnsigned, 4294967295u);
    EXPECT_EQ(mTarget.mShort, 1);
    EXPECT_EQ(mTarget.mUChar, 2);
    EXPECT_EQ(mTarget.mChar, -1);
    EXPECT_EQ(mTarget.mLong, -7);
    // The values pass through a 64-bit integer first. 1e300 saturates to INT64_MAX, whose low 32
    // bits are all ones, so it arrives as 0xFFFFFFFF or -1. INT64_MIN has low bits of zero and
    // arrives as 0, and 2^32 + 5 keeps just the 5.
    struct {
        const char* args;
        int64_t i64;
        uint32_t u32;
        int32_t i32;
    } cases[] = {
        {"0/0, 0/0, 0/0", 0, 0, 0},                       // NaN gives 0
        {"1e300, 1e300, 1e300", INT64_MAX, 0xFFFFFFFFu, -1}, // saturated, then low bits
        {"-1e300, -1, -1e300", INT64_MIN, 0xFFFFFFFFu, 0},
        {"1/0, 2^32 + 5, 2^31", INT64_MAX, 5u, INT32_MIN},
        {"-2.5, 7.99, -0.5", -2, 7u, 0},
        {"nil, 'x', '12'", 0, 0, 12},                     // no type checks
    };
    for (const auto& c : cases) {
        Run(std::string("Wide(") + c.args + ", 1, 0.25, 2.5)");
        EXPECT_EQ(mTarget.mInt64, c.i64) << c.args;
        EXPECT_EQ(mTarget.mUInt32, c.u32) << c.args;
        EXPECT_EQ(mTarget.mInt32, c.i32) << c.args;
        EXPECT_EQ(mTarget.mSide, kRight);
        EXPECT_FLOAT_EQ(mTarget.mFloat, 0.25f);
        EXPECT_DOUBLE_EQ(mTarget.mDouble, 2.5);
    }
    EXPECT_EQ(LPCD::ToInt64(std::nan("")), 0);
    EXPECT_EQ(LPCD::ToInt64(-0.99), 0);
    // As a double this literal rounds up to 2^63, one more than the largest int64_t, so it tests
    // the exact border where saturation must begin.
    EXPECT_EQ(LPCD::ToInt64(9223372036854775807.0), INT64_MAX);
}

TEST_F(TLuaBindingTest, TextBoolTableAndMessageArguments) {
    Run("Texts(0, 'plain', 42, nil, {'in table'}, nil)");
    EXPECT_TRUE(mTarget.mBool); // 0 is true in Lua
    EXPECT_EQ(mTarget.mStr, str("plain"));
    EXPECT_EQ(mTarget.mConstStr, str("42"));
    EXPECT_EQ(mTarget.mChars, str("")); // nil gives an empty text, never null
    EXPECT_EQ(mTarget.mTableText, str("in table"));
    EXPECT_EQ(mTarget.mMessage, nullptr);
    // A table passed for a text arrives as an empty string, and false is false, unlike the 0
    // above.
    Run("Texts(false, nil, {}, 'p', 5, RMessage(3, 'ok'))");
    EXPECT_FALSE(mTarget.mBool);
    EXPECT_EQ(mTarget.mStr, str(""));
    EXPECT_EQ(mTarget.mConstStr, str(""));
    EXPECT_EQ(mTarget.mChars, str("p"));
    EXPECT_EQ(mTarget.mTableText, str("<none>")); // a number wrapped as a table reads as empty
    EXPECT_EQ(mTarget.mMessageType, 3);
    // A wrong value passed as a message gives null.
    for (const char* wrong : {"12", "'text'", "{}", "Texts", "coroutine.create(function() end)",
                              "newproxy(true)"}) {
        // Texts never stores 99 in these calls, so finding -1 afterwards shows that the method
        // really ran and saw a null message.
        mTarget.mMessageType = 99;
        Run(std::string("Texts(true, '', '', '', {}, ") + wrong + ")");
        EXPECT_EQ(mTarget.mMessage, nullptr) << wrong;
        EXPECT_EQ(mTarget.mMessageType, -1) << wrong;
    }
}

TEST_F(TLuaBindingTest, ResultsOfEveryType) {
    // select('#') counts results, so 0 means that no value came back, not even nil. RVoid runs
    // twice in this line.
    Run("RVoid(); gVoid = select('#', RVoid())");
    EXPECT_EQ(mTarget.mCalls, 2);
    EXPECT_EQ(GlobalNumber(L(), "gVoid"), 0);
    Run("gBool = RBool(false); gInt = RInt(21); gUChar = RUChar(300); gFloat = RFloat(); "
        "gDouble = RDouble(); gStr = RStr(); gChars = RChars(); gConst = CountConst(5); "
        "gSum = FSum(1.9, 0.5, 0.25)");
    EXPECT_EQ(GlobalType(L(), "gBool"), "boolean");
    lua_getglobal(L(), "gBool");
    EXPECT_TRUE(lua_toboolean(L(), -1));
    lua_pop(L(), 1);
    EXPECT_EQ(GlobalNumber(L(), "gInt"), 42);
    // 300 does not fit an unsigned char: 300 - 256 = 44.
    EXPECT_EQ(GlobalNumber(L(), "gUChar"), 44);
    EXPECT_EQ(GlobalNumber(L(), "gFloat"), 0.5);
    EXPECT_EQ(GlobalNumber(L(), "gDouble"), 1.25);
    EXPECT_EQ(GlobalString(L(), "gStr"), "result");
    EXPECT_EQ(GlobalString(L(), "gChars"), "chars");
    EXPECT_EQ(GlobalNumber(L(), "gConst"), 105);
    // The first parameter is an int, so 1.9 becomes 1 and the sum is 1 + 0.5 + 0.25.
    EXPECT_EQ(GlobalNumber(L(), "gSum"), 1.75);
    Run("local m = RMessage(9, 'slider'); gType = m.type; gName = m.name");
    EXPECT_EQ(GlobalNumber(L(), "gType"), 9);
    EXPECT_EQ(GlobalString(L(), "gName"), "slider");
    Run("gRawA, gRawB = FRaw(1, 2, 3)");
    EXPECT_EQ(sRawCalls, 1);
    // lua_gettop counted exactly the three arguments, so the binding adds nothing of its own to
    // the stack of a raw function.
    EXPECT_EQ(GlobalNumber(L(), "gRawA"), 3);
    EXPECT_EQ(GlobalString(L(), "gRawB"), "two");
}

TEST_F(TLuaBindingTest, TableArgumentLivesUntilTheScriptRunsAgain) {
    Run("NestedRun({'kept'})");
    // The call's own Lua run did not delete the table under it.
    EXPECT_EQ(mTarget.mTableText, str("kept"));
    EXPECT_EQ(GlobalNumber(L(), "gNested"), 1);
    TLuaTable* kept = mTarget.mKept;
    // A wrapped table is kept in the registry under the address of its TLuaTable. lua_rawget
    // replaces the pushed key with the value, so one pop restores the stack.
    lua_pushlightuserdata(L(), kept);
    lua_rawget(L(), LUA_REGISTRYINDEX);
    EXPECT_TRUE(lua_istable(L(), -1));
    lua_pop(L(), 1);
    // The script's content does not matter: starting another run from outside is what releases the
    // table held since the last one.
    Run("local x = 1");
    lua_pushlightuserdata(L(), kept);
    lua_rawget(L(), LUA_REGISTRYINDEX);
    EXPECT_TRUE(lua_isnil(L(), -1));
    lua_pop(L(), 1);
}

TEST_F(TLuaBindingTest, TableArgumentOfACallThatRaisesIsStillReleased) {
    // The Lua error unwinds through the dispatcher; the argument is released
    // through the deferred list all the same (the sanitizer build checks).
    LogCapture log;
    // Called directly and not through Run, which demands success. The chunk is named after its own
    // text, hence the script inside the expected message.
    EXPECT_NE(mScript.DoLuaString("Raise({'t'})"), 0);
    EXPECT_NE(log.Take().find("Lua error: [string \"Raise({'t'})\"]:1: raised inside"), std::string::npos);
    TLuaTable* kept = mTarget.mKept;
    Run("local x = 1");
    lua_pushlightuserdata(L(), kept);
    lua_rawget(L(), LUA_REGISTRYINDEX);
    EXPECT_TRUE(lua_isnil(L(), -1));
    lua_pop(L(), 1);
}

TEST(LuaBindings, NewerObjectsBindingSurvivesTheOlderOnesDestruction) {
    TScript script;
    lua_State* L = script.GetState();
    TTarget first, second;
    first.mBase = 1;
    second.mBase = 2;
    // Held by pointers so that the test can choose the order in which the two sets are destroyed.
    auto older = std::make_unique<TLuaBindings>();
    auto newer = std::make_unique<TLuaBindings>();
    older->Bind(L, {{"Which", LPCD::Method(static_cast<const TTarget*>(&first), &TTarget::CountConst)},
                    {"OnlyOld", LPCD::Method(&first, &TTarget::A0)}});
    newer->Bind(L, {{"Which", LPCD::Method(static_cast<const TTarget*>(&second), &TTarget::CountConst)}});
    // The later binding replaces the earlier one under the same name: Which(0) gives the mBase of
    // the second object, 2.
    ASSERT_EQ(script.DoLuaString("gWhich = Which(0)"), 0);
    EXPECT_EQ(GlobalNumber(L, "gWhich"), 2);
    // Removes the globals that still hold this set's functions. OnlyOld goes, while Which now
    // belongs to the newer set and stays.
    older.reset();
    EXPECT_EQ(GlobalType(L, "OnlyOld"), "nil");
    ASSERT_EQ(script.DoLuaString("gWhich = Which(0)"), 0);
    EXPECT_EQ(GlobalNumber(L, "gWhich"), 2);
    newer.reset();
    EXPECT_EQ(GlobalType(L, "Which"), "nil");
}

TEST(LuaBindings, DestroyingTheNewerFirstLeavesTheNameNil) {
    TScript script;
    lua_State* L = script.GetState();
    TTarget first, second;
    auto older = std::make_unique<TLuaBindings>();
    auto newer = std::make_unique<TLuaBindings>();
    older->Bind(L, {{"Which", LPCD::Method(&first, &TTarget::A0)}});
    newer->Bind(L, {{"Which", LPCD::Method(&second, &TTarget::A0)}});
    newer.reset();
    // The older function is not put back when the newer one goes; the name is simply empty.
    EXPECT_EQ(GlobalType(L, "Which"), "nil");
    older.reset();
    EXPECT_EQ(GlobalType(L, "Which"), "nil");
}

TEST(LuaBindings, NameReassignedByAScriptIsLeftAlone) {
    TScript script;
    lua_State* L = script.GetState();
    TTarget target;
    {
        TLuaBindings bindings;
        bindings.Bind(L, {{"Hook", LPCD::Method(&target, &TTarget::A0)}});
        // The global now holds a script function, so when the bindings are destroyed at the end of
        // this block they must not set it to nil.
        ASSERT_EQ(script.DoLuaString("Hook = function() return 'script' end"), 0);
    }
    ASSERT_EQ(script.DoLuaString("gHook = Hook()"), 0);
    EXPECT_EQ(GlobalString(L, "gHook"), "script");
}

TEST(LuaBindings, BindingsOutlivingTheirStateTouchNothing) {
    TTarget target;
    // Declared outside the block so that it outlives the script and its Lua state.
    TLuaBindings bindings;
    {
        TScript script;
        bindings.Bind(script.GetState(), {{"A0", LPCD::Method(&target, &TTarget::A0)}});
    }
    // The state is already closed, so Unbind must not reach into it. The destructor at the end of
    // the test meets the same situation again.
    bindings.Unbind();
    EXPECT_EQ(bindings.GetState(), nullptr);
}
