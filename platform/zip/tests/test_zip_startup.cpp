// The zip library's start and end, and the seam that makes the start fail.
#include <platform/zip/ZipStartup.h>

#include <gtest/gtest.h>

namespace {

TEST(ZipStartup, StartsAnswerOneAndEndsBalanceThem)
{
    using namespace tavex::zip;
    EXPECT_EQ(InitializeZipLibrary(), 1);
    EXPECT_TRUE(IsZipLibraryInitialized());
    ShutdownZipLibrary();
    EXPECT_FALSE(IsZipLibraryInitialized());
    ShutdownZipLibrary(); // an extra end does no harm
    SetZipStartupFailureForTesting(true);
    EXPECT_EQ(InitializeZipLibrary(), 0);
    EXPECT_FALSE(IsZipLibraryInitialized());
    SetZipStartupFailureForTesting(false);
}

} // namespace
