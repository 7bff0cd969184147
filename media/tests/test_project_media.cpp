// The recording model's media questions go to the media facts once the
// engine's answers are plugged in; a service plugged in before stays.
#include <media/facts/ProjectMedia.h>
#include <media/QVXDShow.h>

#include <tools/mediagen/MediaFixtures.h>

#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/testing/TestEnvironment.h>

#include <gtest/gtest.h>

namespace {

class OtherMedia : public IProjectMedia
{
public:
    LONGLONG GetStreamLength(LPCWSTR) override { return 42; }
};

TEST(ProjectMedia, StreamLengthsComeFromTheMediaFactsAndAnEarlierServiceStays)
{
    tavex::dshow::RegisterSystemFilters();
    const QString wav = tavex::testing::Home() + QStringLiteral("/tone.wav");
    ASSERT_TRUE(tavex::mediagen::WriteToneWav(wav, 8000, 1, 1.5, 440.0, 8000));
    const LPCWSTR name = reinterpret_cast<LPCWSTR>(wav.utf16());

    ProjectHostServices& host = GetProjectHost();
    OtherMedia other;
    host.media = &other;
    PlugProjectMedia();
    EXPECT_EQ(host.media, &other);

    host.media = nullptr;
    PlugProjectMedia();
    ASSERT_NE(host.media, nullptr);
    EXPECT_EQ(host.media->GetStreamLength(name), 15000000);
    EXPECT_EQ(host.media->GetStreamLength(name), QVXDShow::GetStreamLength(name));
    EXPECT_EQ(host.media->GetStreamLength(nullptr), 0);
    host.media = nullptr;
}

} // namespace
