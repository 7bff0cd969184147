#include <platform/win/Object.h>

#include <gtest/gtest.h>

namespace {

// A chain where the run-time class skips the C++ base, as some classes
// declare it.
class CBaseThing : public CObject
{
    DECLARE_DYNAMIC(CBaseThing)
};
class CMiddleThing : public CBaseThing
{
    DECLARE_DYNAMIC(CMiddleThing)
};
class CLeafThing : public CMiddleThing
{
    DECLARE_DYNAMIC(CLeafThing)
};

IMPLEMENT_DYNAMIC(CBaseThing, CObject)
IMPLEMENT_DYNAMIC(CMiddleThing, CBaseThing)
IMPLEMENT_DYNAMIC(CLeafThing, CBaseThing)

TEST(ObjectTest, KindTestsFollowTheDeclaredChain)
{
    CLeafThing leaf;
    CMiddleThing middle;
    const CObject& asObject = leaf;
    EXPECT_EQ(asObject.GetRuntimeClass(), RUNTIME_CLASS(CLeafThing));
    EXPECT_STREQ(asObject.GetRuntimeClass()->m_lpszClassName, "CLeafThing");
    EXPECT_EQ(asObject.GetRuntimeClass()->m_wSchema, 0xFFFFu);
    EXPECT_TRUE(leaf.IsKindOf(RUNTIME_CLASS(CLeafThing)));
    EXPECT_TRUE(leaf.IsKindOf(RUNTIME_CLASS(CBaseThing)));
    EXPECT_TRUE(leaf.IsKindOf(RUNTIME_CLASS(CObject)));
    // Declared with CBaseThing as its base, so not a CMiddleThing at run time.
    EXPECT_FALSE(leaf.IsKindOf(RUNTIME_CLASS(CMiddleThing)));
    EXPECT_TRUE(middle.IsKindOf(RUNTIME_CLASS(CMiddleThing)));
    EXPECT_FALSE(middle.IsKindOf(RUNTIME_CLASS(CLeafThing)));
    EXPECT_FALSE(middle.IsKindOf(nullptr));
}

} // namespace
