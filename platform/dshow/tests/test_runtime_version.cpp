// The media runtime's detected version and the seam that lowers it.
#include <platform/dshow/RuntimeVersion.h>

#include <gtest/gtest.h>

#include <QString>

namespace {

// Forces several versions in turn and checks the packed number and the text GetDXVersion gives for
// each, with 0 meaning no override.
TEST(RuntimeVersion, AnswersAPassingVersionUntilATestLowersIt)
{
    // In 0x00080001 the parts are 8, 0 and 1, giving "8.0a"; a last part of 0 adds no letter.
    const std::pair<DWORD, const char*> cases[] = {{0, "9.0c"}, {0x00080001, "8.0a"}, {0x00070100, "7.1"}};
    for (const auto& [forced, text] : cases) {
        tavex::dshow::SetDirectXVersionForTesting(forced);
        DWORD packed = 0;
        WCHAR buffer[260];
        ASSERT_EQ(GetDXVersion(&packed, buffer, 260), S_OK);
        EXPECT_EQ(packed, forced ? forced : 0x00090003u);
        EXPECT_EQ(QString::fromUtf16(buffer), QString::fromLatin1(text));
    }
    tavex::dshow::SetDirectXVersionForTesting(0);
    // Room for two characters and the terminator, so "9.0c" is cut to "9.".
    WCHAR small[3];
    ASSERT_EQ(GetDXVersion(nullptr, small, 3), S_OK);
    EXPECT_EQ(QString::fromUtf16(small), QStringLiteral("9."));
}

} // namespace
