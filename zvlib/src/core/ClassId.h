// Run-time type identity shared by windows, assets, sprites, messages and
// particle operations: a class id is the address of a function of the class.
//
// A class that scripts create by name has a factory, `<Class>DynamicCreate`,
// and its id is the factory's address, so one value is both type id and maker.
// Other classes use the address of their own static ClassId(). Ids are
// pointer-sized; they are unique within a run, not stable between runs.
#pragma once
#include <cstdint>

typedef intptr_t TClassId;

template <typename F>
inline TClassId ZvFunctionId(F* function) {
    return reinterpret_cast<TClassId>(function);
}

// Declares ClassId(), GetTypeName() and IsKindOf() in a class body. Use inside
// the class, in the public section.
#define ZV_DECLARE_CLASS()                                  \
    static TClassId ClassId();                              \
    virtual const char* GetTypeName() const;                \
    virtual bool IsKindOf(TClassId id) const;

// Root of a hierarchy (no base with identity).
#define ZV_IMPLEMENT_ROOT_CLASS(Class)                                         \
    TClassId Class::ClassId() { return ZvFunctionId(&Class::ClassId); }      \
    const char* Class::GetTypeName() const { return #Class; }                \
    bool Class::IsKindOf(TClassId id) const { return id == Class::ClassId(); }

// A class whose id is its own ClassId function, derived from Base.
#define ZV_IMPLEMENT_CLASS(Class, Base)                                        \
    TClassId Class::ClassId() { return ZvFunctionId(&Class::ClassId); }      \
    const char* Class::GetTypeName() const { return #Class; }                \
    bool Class::IsKindOf(TClassId id) const {                                \
        return id == Class::ClassId() || Base::IsKindOf(id);                 \
    }

// A class that scripts create by name: defines `Root* Class##DynamicCreate()`
// and makes its address the class id. Declare the factory in the header with
// ZV_DECLARE_FACTORY(Class, Root). Arguments after Root, when given, are the
// constructor's arguments in the factory (`new Class(...)`).
#define ZV_DECLARE_FACTORY(Class, Root) Root* Class##DynamicCreate();

#define ZV_IMPLEMENT_DYNAMIC_ROOT(Class, Root, ...)                            \
    Root* Class##DynamicCreate() { return new Class(__VA_ARGS__); }           \
    TClassId Class::ClassId() { return ZvFunctionId(&Class##DynamicCreate); } \
    const char* Class::GetTypeName() const { return #Class; }                \
    bool Class::IsKindOf(TClassId id) const { return id == Class::ClassId(); }

#define ZV_IMPLEMENT_DYNAMIC(Class, Base, Root, ...)                           \
    Root* Class##DynamicCreate() { return new Class(__VA_ARGS__); }           \
    TClassId Class::ClassId() { return ZvFunctionId(&Class##DynamicCreate); } \
    const char* Class::GetTypeName() const { return #Class; }                \
    bool Class::IsKindOf(TClassId id) const {                                \
        return id == Class::ClassId() || Base::IsKindOf(id);                 \
    }

// The raw-pointer cast: null unless p is non-null and of kind T.
template <typename T, typename P>
inline T* ZvCast(P* p) {
    return (p && p->IsKindOf(T::ClassId())) ? static_cast<T*>(p) : nullptr;
}
