// Help requests reach the installed handler unchanged.
#include <platform/web/HtmlHelp.h>

#include <gtest/gtest.h>

#include <optional>

TEST(HtmlHelp, RequestsReachTheHandlerUnchangedAndWithoutOneAreNotTaken)
{
    std::optional<tavex::HtmlHelpRequest> seen;
    auto old = tavex::SetHtmlHelpHandler([&](const tavex::HtmlHelpRequest& request) {
        seen = request;
        return true;
    });
    EXPECT_TRUE(HtmlHelpW(CString(u"/opt/t/TavexManager.chm"), HH_HELP_CONTEXT, 1012));
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->file, CString(u"/opt/t/TavexManager.chm"));
    EXPECT_EQ(seen->command, HH_HELP_CONTEXT);
    EXPECT_EQ(seen->data, 1012u);
    // The handler captures the local seen by reference, so it must be taken out before the
    // function returns. The last check then holds only if no handler was installed when the test
    // began.
    tavex::SetHtmlHelpHandler(old);
    EXPECT_FALSE(HtmlHelpW(CString(u"x.chm"), HH_DISPLAY_TOC, 0));
}
