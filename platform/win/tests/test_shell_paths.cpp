// The path decoration that the unique-name proposals add and remove, and the
// caseless collation that list sorts use.
#include <platform/win/ShellPaths.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PathUndecorate, RemovesOnlyABracketedNumberThatEndsTheName)
{
    const struct {
        std::u16string in, out;
    } cases[] = {
        {u"C:\\data\\Project Data[1].csv", u"C:\\data\\Project Data.csv"},
        {u"/tmp/a[12]", u"/tmp/a"},
        {u"/tmp/a[12].x.csv", u"/tmp/a[12].x.csv"},
        {u"/tmp/a[].csv", u"/tmp/a[].csv"},
        {u"/tmp/a[1x].csv", u"/tmp/a[1x].csv"},
        {u"/tmp/[3].csv", u"/tmp/.csv"},
        {u"/tmp[2]/a.csv", u"/tmp[2]/a.csv"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        // PathUndecorate edits in place, so each case gets a writable copy.
        std::u16string buffer = c.in;
        PathUndecorate(buffer.data());
        // The buffer keeps its old size after the edit, so c_str() is used to compare up to the
        // new terminator: "/tmp/a[12]" has 10 units and leaves 6.
        EXPECT_EQ(std::u16string(buffer.c_str()), c.out) << std::string(c.in.begin(), c.in.end());
    }
}

TEST(Wcsicoll, IgnoresCaseAndOrdersByTheLocale)
{
    EXPECT_EQ(_wcsicoll(u"Word.exe", u"WORD.EXE"), 0);
    // By plain code units "B" (0x42) would sort before "a" (0x61), so this fails if case counts.
    EXPECT_LT(_wcsicoll(u"apple", u"Banana"), 0);
    EXPECT_GT(_wcsicoll(u"banana", u"Apple"), 0);
    EXPECT_LT(_wcsicoll(u"", u"a"), 0);
}

} // namespace
