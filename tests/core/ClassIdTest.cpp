// The shared type-identity scheme: ids, kinds, casts and factories.
#include "core/ClassId.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a three-class hierarchy, a root with two sibling children, to check that kinds follow the
// base chain upwards but not sideways, and that casts give null on a mismatch. TMade also has a
// factory, whose address serves as its class id.
struct TBase {
    virtual ~TBase() = default;
    ZV_DECLARE_CLASS()
};
struct TMade : TBase {
    ZV_DECLARE_CLASS()
};
struct TOther : TBase {
    ZV_DECLARE_CLASS()
};
ZV_DECLARE_FACTORY(TMade, TBase)

ZV_IMPLEMENT_ROOT_CLASS(TBase)
ZV_IMPLEMENT_DYNAMIC(TMade, TBase, TBase)
ZV_IMPLEMENT_CLASS(TOther, TBase)

TEST(ClassId, KindsFollowTheBaseChain) {
    TMade made;
    TOther other;
    EXPECT_TRUE(made.IsKindOf(TMade::ClassId()));
    EXPECT_TRUE(made.IsKindOf(TBase::ClassId()));
    EXPECT_FALSE(made.IsKindOf(TOther::ClassId()));
    EXPECT_FALSE(other.IsKindOf(TMade::ClassId()));
    EXPECT_STREQ(made.GetTypeName(), "TMade");
    EXPECT_STREQ(other.GetTypeName(), "TOther");
    EXPECT_NE(TBase::ClassId(), TMade::ClassId());
}

TEST(ClassId, FactoryAddressIsTheIdAndMakesTheClass) {
    EXPECT_EQ(TMade::ClassId(), ZvFunctionId(&TMadeDynamicCreate));
    // Works only because the id is the factory's own address: cast back to the same function type,
    // it can be called. The caller owns the result.
    auto make = reinterpret_cast<TBase* (*)()>(TMade::ClassId());
    std::unique_ptr<TBase> made(make());
    EXPECT_TRUE(made->IsKindOf(TMade::ClassId()));
}

TEST(ClassId, CastGivesNullOnMismatchOrNull) {
    TMade made;
    TBase* base = &made;
    EXPECT_EQ(ZvCast<TMade>(base), &made);
    EXPECT_EQ(ZvCast<TOther>(base), nullptr);
    EXPECT_EQ(ZvCast<TMade>(static_cast<TBase*>(nullptr)), nullptr);
}

} // namespace
