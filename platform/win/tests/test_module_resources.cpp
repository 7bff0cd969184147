// Custom resources by type and number.
#include <platform/win/ModuleResources.h>

#include <gtest/gtest.h>

TEST(ModuleResources, FoundByTypeWithoutRegardToCaseAndNumber)
{
    // The type matches in any case, but the number must match exactly: 8 finds nothing.
    tavex::win::RegisterModuleResource(CString(u"TEXT_FILE"), 7, QByteArray("abc"));
    QByteArray bytes;
    EXPECT_TRUE(LoadModuleResource(u"text_file", 7, bytes));
    EXPECT_EQ(bytes, QByteArray("abc"));
    EXPECT_FALSE(LoadModuleResource(u"TEXT_FILE", 8, bytes));
    EXPECT_FALSE(LoadModuleResource(u"PNG", 7, bytes));
    // Removing the entry keeps it from other tests, and the last check shows it is gone.
    tavex::win::UnregisterModuleResource(CString(u"TEXT_FILE"), 7);
    EXPECT_FALSE(LoadModuleResource(u"TEXT_FILE", 7, bytes));
}
