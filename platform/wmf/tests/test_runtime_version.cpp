// The runtime library's file version and the seam that lowers it.
#include <platform/wmf/RuntimeVersion.h>

#include <gtest/gtest.h>

namespace {

TEST(WmfRuntimeVersion, AnswersTwelveUntilATestLowersItOrTakesTheBlockAway)
{
    DWORD version = 0;
    ASSERT_TRUE(tavex::wmf::GetRuntimeFileVersion(&version));
    // The major version sits in the high word: 0x000C0000 is 12, and the 0x00080000 set next is 8.
    EXPECT_EQ(version, 0x000C0000u);
    tavex::wmf::SetRuntimeFileVersionForTesting(0x00080000);
    ASSERT_TRUE(tavex::wmf::GetRuntimeFileVersion(&version));
    EXPECT_EQ(version, 0x00080000u);
    tavex::wmf::SetRuntimeFileVersionForTesting(std::nullopt);
    EXPECT_FALSE(tavex::wmf::GetRuntimeFileVersion(&version));
    // An override outlasts the call that set it, so the default is put back for the tests that
    // follow.
    tavex::wmf::ResetRuntimeFileVersionForTesting();
    EXPECT_TRUE(tavex::wmf::GetRuntimeFileVersion(&version));
}

} // namespace
