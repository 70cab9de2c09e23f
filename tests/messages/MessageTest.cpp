// Tests of messages: identity, the Lua view with "type" and "name", ownership by Lua, wrong values, posted-message wrappers.
#include "messages/MessageLua.h"
#include "messages/TLuaMessageWrapper.h"
#include "messages/TMessage.h"
#include "script/LuaBind.h"
#include "script/TScript.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts its deletions, to see who owns it.
class TCountedMessage : public TMessage {
public:
    // The counter is borrowed, not owned, and must outlive the message. Where Lua owns the
    // message, that means outliving the Lua state too.
    TCountedMessage(int32_t type, str name, int* deletions) : TMessage(type, name), mDeletions(deletions) {}
    ~TCountedMessage() override { ++*mDeletions; }
    int* mDeletions;
};

std::string GlobalText(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    const char* s = lua_tostring(L, -1);
    // A value that is no string or number shows as its type in angle brackets, such as <nil>.
    // Numbers are converted, so 9 reads as "9". The text is copied before the pop, after which Lua
    // may collect the string.
    std::string out = s ? s : "<" + std::string(lua_typename(L, lua_type(L, -1))) + ">";
    lua_pop(L, 1);
    return out;
}

TMessage* sReceived = nullptr;
// Kept apart from the pointer because null is a valid argument: it tells a call with null from no
// call at all.
bool sCalled = false;
void Receive(TMessage* message) {
    sCalled = true;
    sReceived = message;
}

} // namespace

TEST(Message, TypeNumbersAndIdentity) {
    // The numbers are written out so that inserting or reordering a constant makes the test fail.
    EXPECT_EQ(TMessage::kCloseWindow, 1);
    EXPECT_EQ(TMessage::kModalClosed, 6);
    EXPECT_EQ(TMessage::kLuaAction, 8);
    EXPECT_EQ(TMessage::kSliderClickAfter, 12);
    TMessage message(TMessage::kButtonPress, "ok");
    EXPECT_EQ(message.GetType(), 3);
    EXPECT_EQ(message.GetName(), str("ok"));
    EXPECT_EQ(message.GetTarget(), nullptr);
    EXPECT_STREQ(message.GetTypeName(), "TMessage");
    EXPECT_TRUE(message.IsKindOf(TMessage::ClassId()));
    EXPECT_FALSE(message.IsKindOf(TLuaMessageWrapper::ClassId()));
    EXPECT_NE(TMessage::ClassId(), TLuaMessageWrapper::ClassId());
}

TEST(MessageLua, PushedMessageShowsTypeAndNameAndNothingElse) {
    TScript script;
    lua_State* L = script.GetState();
    // No delete follows, because the pushed value owns the message and Lua's collector frees it.
    LPCD::Push(L, new TMessage(TMessage::kSliderChanged, "volume"));
    lua_setglobal(L, "gMsg");
    ASSERT_EQ(script.DoLuaString("gType = gMsg.type; gName = gMsg.name; gOther = gMsg.target"), 0);
    EXPECT_EQ(GlobalText(L, "gType"), "9");
    EXPECT_EQ(GlobalText(L, "gName"), "volume");
    EXPECT_EQ(GlobalText(L, "gOther"), "<nil>");
    // The metatable is the registry's "zvMessageMetatable".
    lua_getglobal(L, "gMsg");
    // Without a metatable this call pushes nothing, and the index -2 below would name the wrong
    // value, so the test stops here.
    ASSERT_TRUE(lua_getmetatable(L, -1));
    lua_getfield(L, LUA_REGISTRYINDEX, "zvMessageMetatable");
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    // Three values go: the message, its metatable and the registry's table.
    lua_pop(L, 3);
    // Scripts cannot write to a message.
    EXPECT_NE(script.DoLuaString("gMsg.type = 3"), 0);
}

TEST(MessageLua, LuaOwnsAPushedMessageAndItsCollectorDeletesIt) {
    int deletions = 0;
    {
        // The state lives in an inner scope so that its closing can be observed. The counter is
        // declared outside, since the last deletion happens while the state closes.
        TScript script;
        lua_State* L = script.GetState();
        LPCD::Push(L, new TCountedMessage(1, "a", &deletions));
        // The first message loses its only reference here, while the second stays reachable
        // through a global, so the full collection may delete just one.
        lua_pop(L, 1);
        LPCD::Push(L, new TCountedMessage(2, "b", &deletions));
        lua_setglobal(L, "gKept");
        lua_gc(L, LUA_GCCOLLECT, 0);
        EXPECT_EQ(deletions, 1);
    }
    EXPECT_EQ(deletions, 2); // closing the state collects the rest
}

TEST(MessageLua, BoxHoldingNullGivesNoValue) {
    TScript script;
    lua_State* L = script.GetState();
    LPCD::Push(L, nullptr);
    lua_setglobal(L, "gEmpty");
    // The handler is called directly so its results can be counted: no value at all gives 0,
    // whereas a single nil would give 1.
    ASSERT_EQ(script.DoLuaString("gCount = select('#', getmetatable(gEmpty).__index(gEmpty, 'type'))"), 0);
    EXPECT_EQ(GlobalText(L, "gCount"), "0");
    // Collecting the box must also cope with the null inside it.
    ASSERT_EQ(script.DoLuaString("gEmpty = nil; collectgarbage('collect')"), 0);
}

TEST(MessageLua, MetatableMadeByTheWindowSystemIsUsedAsItIs) {
    TScript script;
    lua_State* L = script.GetState();
    ZvCreateMessageMetatable(L);
    lua_getfield(L, LUA_REGISTRYINDEX, "zvMessageMetatable");
    // The address serves as the table's identity. It stays valid after the pop because the
    // registry still refers to the table.
    const void* made = lua_topointer(L, -1);
    lua_pop(L, 1);
    ZvCreateMessageMetatable(L); // a second call keeps the first table
    LPCD::Push(L, new TMessage(4, "raw:a"));
    ASSERT_TRUE(lua_getmetatable(L, -1));
    EXPECT_EQ(lua_topointer(L, -1), made);
    lua_pop(L, 2);
}

TEST(MessageLua, WrongValuesAreNotMessages) {
    TScript script;
    lua_State* L = script.GetState();
    int top = lua_gettop(L);
    lua_pushnil(L);
    lua_pushnumber(L, 7);
    lua_pushstring(L, "message");
    lua_newtable(L);
    // A light userdata also carries a pointer that is not null, so checking for that alone would
    // wrongly accept it.
    lua_pushlightuserdata(L, &script);
    // A userdata of a message box's size with another metatable.
    *static_cast<void**>(lua_newuserdata(L, sizeof(void*))) = &script;
    luaL_newmetatable(L, "otherMetatable");
    lua_setmetatable(L, -2);
    // The same size without a metatable.
    *static_cast<void**>(lua_newuserdata(L, sizeof(void*))) = &script;
    // The right metatable on a box of another size.
    lua_newuserdata(L, 2 * sizeof(void*));
    luaL_getmetatable(L, "zvMessageMetatable");
    // No message has been pushed in this state, so the metatable may not exist yet; it is then
    // made before use.
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        ZvCreateMessageMetatable(L);
        luaL_getmetatable(L, "zvMessageMetatable");
    }
    lua_setmetatable(L, -2);
    // Walks the eight values pushed above the old top. The top is read again in each round, so
    // both calls must leave the stack as they found it.
    for (int i = top + 1; i <= lua_gettop(L); ++i) {
        EXPECT_EQ(LPCD::ToMessage(L, i), nullptr) << i - top;
        EXPECT_EQ(TLuaMessageWrapper::Create(L, i), nullptr) << i - top;
    }
    lua_settop(L, top);
}

TEST(MessageLua, BoundCallGetsNullForAWrongValueAndTheMessageForARightOne) {
    TScript script;
    lua_State* L = script.GetState();
    TLuaBindings bindings;
    bindings.Bind(L, {{"Receive", LPCD::Function(&Receive)}});
    // The table imitates a message's fields and print is a function; looking like a message is not
    // enough.
    for (const char* wrong : {"nil", "1", "'x'", "{type = 3, name = 'fake'}", "print"}) {
        sCalled = false;
        // A marker that is not null makes the later null check prove that the call really passed
        // null.
        sReceived = reinterpret_cast<TMessage*>(1);
        ASSERT_EQ(script.DoLuaString((std::string("Receive(") + wrong + ")").c_str()), 0) << wrong;
        EXPECT_TRUE(sCalled);
        EXPECT_EQ(sReceived, nullptr) << wrong;
    }
    auto* real = new TMessage(5, "quit");
    LPCD::Push(L, real);
    lua_setglobal(L, "gReal");
    // The global keeps the message alive during the call, and the bound function must get the
    // original pointer, not a copy.
    ASSERT_EQ(script.DoLuaString("Receive(gReal)"), 0);
    EXPECT_EQ(sReceived, real);
}

TEST(LuaMessageWrapper, CopiesTheInnerMessageAndKeepsTheLuaValueAlive) {
    int deletions = 0;
    TScript script;
    lua_State* L = script.GetState();
    // The leading spaces in the name must survive the copy unchanged.
    TCountedMessage* inner = new TCountedMessage(TMessage::kCloseWindow, "  1f2e3d", &deletions);
    LPCD::Push(L, inner);
    int top = lua_gettop(L);
    TLuaMessageWrapper* wrapper = TLuaMessageWrapper::Create(L, -1);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(lua_gettop(L), top);
    // This removes the stack's reference, leaving the one the wrapper took in Create.
    lua_pop(L, 1);
    EXPECT_EQ(wrapper->GetType(), TMessage::kCloseWindow);
    EXPECT_EQ(wrapper->GetName(), str("  1f2e3d"));
    EXPECT_STREQ(wrapper->GetTypeName(), "TLuaMessageWrapper");
    EXPECT_TRUE(wrapper->IsKindOf(TMessage::ClassId()));
    EXPECT_TRUE(wrapper->IsKindOf(TLuaMessageWrapper::ClassId()));
    // Only the wrapper refers to the Lua value now; it survives a collection.
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(wrapper->GetInnerMessage(), inner);
    // The posted value comes back as the very same Lua object.
    wrapper->PushValue(L);
    lua_setglobal(L, "gBack");
    // Clearing the global at the end matters: otherwise it would keep the message alive past the
    // wrapper.
    ASSERT_EQ(script.DoLuaString("gType = gBack.type; gName = gBack.name; gBack = nil"), 0);
    EXPECT_EQ(GlobalText(L, "gType"), "1");
    EXPECT_EQ(GlobalText(L, "gName"), "  1f2e3d");
    // Deleting the wrapper gives up the last reference but does not delete the message; that
    // happens in the collection that follows, exactly once.
    delete wrapper;
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(deletions, 1);
}
