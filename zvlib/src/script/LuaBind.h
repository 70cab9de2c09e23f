// LuaBind: native member and free functions as Lua C closures (argument and result conversions, dispatchers).
#pragma once
#include "core/str.h"
#include "messages/MessageLua.h"
#include "script/LuaCompat.h"
#include "script/TLuaTable.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

class TMessage;

namespace LPCD {

// A Lua number as a 64-bit integer: truncated toward zero, held within the
// 64-bit range, NaN giving 0. Narrower parameters then keep their low bits,
// as integer conversion does (an unsigned char keeps the low 8 bits).
inline int64_t ToInt64(double d) {
    if (!(d == d))
        return 0;
    if (d >= 9223372036854775807.0)
        return INT64_MAX;
    if (d <= -9223372036854775808.0)
        return INT64_MIN;
    return int64_t(d);
}

// One argument read from stack position index. No type checks: a wrong value
// arrives as 0, false or an empty text.
template <typename T, typename Enable = void>
struct Arg;

template <typename T>
struct Arg<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    T mValue;
    Arg(lua_State* L, int index) : mValue(T(ToInt64(lua_tonumber(L, index)))) {}
    T Get() const { return mValue; }
};

template <typename T>
struct Arg<T, std::enable_if_t<std::is_enum_v<T>>> {
    T mValue;
    Arg(lua_State* L, int index) : mValue(T(ToInt64(lua_tonumber(L, index)))) {}
    T Get() const { return mValue; }
};

template <typename T>
struct Arg<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    T mValue;
    Arg(lua_State* L, int index) : mValue(T(lua_tonumber(L, index))) {}
    T Get() const { return mValue; }
};

template <>
struct Arg<bool> {
    bool mValue;
    Arg(lua_State* L, int index) : mValue(lua_toboolean(L, index) != 0) {}
    bool Get() const { return mValue; }
};

template <>
struct Arg<str> {
    str mValue;
    Arg(lua_State* L, int index) : mValue(lua_tostring(L, index)) {}
    const str& Get() const { return mValue; }
};

// Nil (or any value without a text form) gives "", never a null pointer. The
// text stays valid during the call: it is the argument's own string.
template <>
struct Arg<const char*> {
    const char* mValue;
    Arg(lua_State* L, int index) : mValue(lua_tostring(L, index)) {
        if (!mValue)
            mValue = "";
    }
    const char* Get() const { return mValue; }
};

// A new table over a copy of the argument. It is handed to the newest live
// script for deletion when the call has returned (or unwound), never before,
// so a Lua run started by the call itself cannot delete it under the callee.
template <>
struct Arg<TLuaTable*> {
    TLuaTable* mValue;
    Arg(lua_State* L, int index) : mValue(nullptr) {
        lua_pushvalue(L, index);
        mValue = new TLuaTable(L);
    }
    Arg(const Arg&) = delete;
    Arg& operator=(const Arg&) = delete;
    Arg(Arg&& o) noexcept : mValue(o.mValue) { o.mValue = nullptr; }
    ~Arg() { TLuaTable::DeferDelete(mValue); }
    TLuaTable* Get() const { return mValue; }
};

template <>
struct Arg<TMessage*> {
    TMessage* mValue;
    Arg(lua_State* L, int index) : mValue(ToMessage(L, index)) {}
    TMessage* Get() const { return mValue; }
};

template <typename T>
using ArgOf = Arg<std::remove_cv_t<std::remove_reference_t<T>>>;

// Results: at most one value.
inline void PushResult(lua_State* L, bool v) { lua_pushboolean(L, v); }
inline void PushResult(lua_State* L, const str& v) { lua_pushlstring(L, v.c_str(), size_t(v.length())); }
inline void PushResult(lua_State* L, const char* v) { lua_pushstring(L, v); }
inline void PushResult(lua_State* L, TMessage* v) { Push(L, v); }
template <typename T>
inline std::enable_if_t<std::is_arithmetic_v<T> || std::is_enum_v<T>> PushResult(lua_State* L, T v) {
    lua_pushnumber(L, lua_Number(v));
}

// Copies what() into a buffer that outlives the handler, so the Lua error is
// raised after the C++ exception has been destroyed.
struct NativeError {
    char mText[200];
    void Take(const std::exception& e) {
        std::strncpy(mText, e.what(), sizeof mText - 1);
        mText[sizeof mText - 1] = 0;
    }
};

[[noreturn]] inline void RaiseNativeError(lua_State* L, const NativeError& error) {
    luaL_error(L, "native exception: %s", error.mText);
    std::abort(); // luaL_error does not return
}

// Converts arguments 1..n, calls f, pushes its result.
template <typename R, typename... A, typename F, size_t... I>
inline int Invoke(lua_State* L, const F& f, std::index_sequence<I...>) {
    NativeError error;
    try {
        // Braces evaluate the conversions left to right.
        std::tuple<ArgOf<A>...> args{ArgOf<A>(L, int(I) + 1)...};
        if constexpr (std::is_void_v<R>) {
            f(std::get<I>(args).Get()...);
            return 0;
        } else {
            PushResult(L, f(std::get<I>(args).Get()...));
            return 1;
        }
    } catch (const std::exception& e) {
        error.Take(e);
    }
    RaiseNativeError(L, error);
}

// What a closure's upvalue holds for each kind of binding.
template <typename T, typename M>
struct MethodSlot {
    T* mTarget;
    M mMethod;
};
template <typename F>
struct FunctionSlot {
    F* mFunction;
};

template <typename T, typename M>
inline const MethodSlot<T, M>* SlotOf(lua_State* L) {
    return static_cast<const MethodSlot<T, M>*>(lua_touserdata(L, lua_upvalueindex(1)));
}

template <typename T, typename R, typename... A>
int CallMethod(lua_State* L) {
    typedef R (T::*M)(A...);
    const MethodSlot<T, M>* s = SlotOf<T, M>(L);
    T* target = s->mTarget;
    M method = s->mMethod;
    return Invoke<R, A...>(L, [target, method](auto&&... a) -> R { return (target->*method)(a...); },
                           std::index_sequence_for<A...>());
}

template <typename T, typename R, typename... A>
int CallConstMethod(lua_State* L) {
    typedef R (T::*M)(A...) const;
    const MethodSlot<const T, M>* s = SlotOf<const T, M>(L);
    const T* target = s->mTarget;
    M method = s->mMethod;
    return Invoke<R, A...>(L, [target, method](auto&&... a) -> R { return (target->*method)(a...); },
                           std::index_sequence_for<A...>());
}

template <typename R, typename... A>
int CallFunction(lua_State* L) {
    typedef R F(A...);
    F* function = static_cast<const FunctionSlot<F>*>(lua_touserdata(L, lua_upvalueindex(1)))->mFunction;
    return Invoke<R, A...>(L, [function](auto&&... a) -> R { return function(a...); },
                           std::index_sequence_for<A...>());
}

// A method that works on the Lua stack itself (it may yield): its result is
// the count of values it returns, as for any lua_CFunction.
template <typename T>
int CallRawMethod(lua_State* L) {
    typedef int (T::*M)(lua_State*);
    const MethodSlot<T, M>* s = SlotOf<T, M>(L);
    NativeError error;
    try {
        return (s->mTarget->*s->mMethod)(L);
    } catch (const std::exception& e) {
        error.Take(e);
    }
    RaiseNativeError(L, error);
}

inline int CallRawFunction(lua_State* L) {
    lua_CFunction f = static_cast<const FunctionSlot<int(lua_State*)>*>(
                          lua_touserdata(L, lua_upvalueindex(1)))->mFunction;
    NativeError error;
    try {
        return f(L);
    } catch (const std::exception& e) {
        error.Take(e);
    }
    RaiseNativeError(L, error);
}

// A type-erased binding: the dispatcher and the bytes of its upvalue.
struct TCall {
    static constexpr size_t kSlotBytes = 32;
    lua_CFunction mDispatch = nullptr;
    size_t mSize = 0;
    alignas(std::max_align_t) unsigned char mSlot[kSlotBytes];

    template <typename S>
    static TCall Make(lua_CFunction dispatch, const S& slot) {
        static_assert(sizeof(S) <= kSlotBytes, "binding slot too large");
        static_assert(std::is_trivially_copyable_v<S>, "binding slots are plain bytes");
        TCall call;
        call.mDispatch = dispatch;
        call.mSize = sizeof(S);
        std::memcpy(call.mSlot, &slot, sizeof(S));
        return call;
    }

    // Pushes the closure: a new userdata upvalue holding the slot.
    void PushClosure(lua_State* L) const {
        void* slot = lua_newuserdata(L, mSize);
        std::memcpy(slot, mSlot, mSize);
        lua_pushcclosure(L, mDispatch, 1);
    }
};

// The binding makers. Parameters: integers, enums, float, double, bool, str
// (by value or const reference), const char*, TLuaTable*, TMessage*. Results:
// void, bool, integers, float, double, str, const char*, TMessage*.
template <typename T, typename U, typename R, typename... A>
TCall Method(U* target, R (T::*method)(A...)) {
    typedef R (T::*M)(A...);
    return TCall::Make(&CallMethod<T, R, A...>, MethodSlot<T, M>{static_cast<T*>(target), method});
}

template <typename T, typename U, typename R, typename... A>
TCall Method(const U* target, R (T::*method)(A...) const) {
    typedef R (T::*M)(A...) const;
    return TCall::Make(&CallConstMethod<T, R, A...>,
                       MethodSlot<const T, M>{static_cast<const T*>(target), method});
}

// A method taking the Lua state, returning its count of results.
template <typename T, typename U>
TCall Method(U* target, int (T::*method)(lua_State*)) {
    typedef int (T::*M)(lua_State*);
    return TCall::Make(&CallRawMethod<T>, MethodSlot<T, M>{static_cast<T*>(target), method});
}

template <typename R, typename... A>
TCall Function(R (*function)(A...)) {
    return TCall::Make(&CallFunction<R, A...>, FunctionSlot<R(A...)>{function});
}

inline TCall Function(int (*function)(lua_State*)) {
    return TCall::Make(&CallRawFunction, FunctionSlot<int(lua_State*)>{function});
}

} // namespace LPCD
