// The video clip's thumbnail from real media: the screen frame at the clip's
// start with the camera frame drawn into the placement with its opacity.
#include "ClipTestSupport.h"
#include "RecordingDouble.h"

#include <presenter/clips/MovieClip.h>

#include <platform/testing/TestEnvironment.h>
#include <tools/mediagen/MediaFixtures.h>

#include <QDir>

using namespace clip_test;
namespace media = tavex::mediagen;

TEST(MovieClipThumbnail, TheScreenFrameWithTheCameraInset)
{
    ProjectWithRecording project(GuidOf(6));
    const QString folder = tavex::testing::Home() + QStringLiteral("/study/rec6");
    QDir().mkpath(folder + QStringLiteral("/RO_DATA"));
    media::AviSpec screen;
    screen.width = 160;
    screen.height = 120;
    screen.rate = 10;
    screen.frames = 20;
    ASSERT_TRUE(media::WriteFrameNumberedAvi(folder + QStringLiteral("/RO_DATA/s1.avi"), screen));
    media::AviSpec camera;
    camera.width = 80;
    camera.height = 60;
    camera.rate = 20;
    camera.frames = 40;
    ASSERT_TRUE(media::WriteFrameNumberedAvi(folder + QStringLiteral("/RO_DATA/c1.avi"), camera));
    project.recording->SetMedia(kSegmentLayoutVersion, {u"s1.avi"}, {u"c1.avi"}, {}, C(folder));
    project.recording->SetSegmentLengths({20000000});

    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        CMovieClip clip(&project.recording->GetGUID());
        ASSERT_EQ(clip.ReadRecordingMedia(5000000, 15000000, project.recording), 1);
        EXPECT_EQ(clip.GetFrameWidth(), 160);
        CPIPPosition pip = clip.GetPIPPosition();
        pip.SetShown(shown);
        clip.SetPIPPosition(pip);
        EXPECT_EQ(clip.ShowsPIP(), shown ? TRUE : FALSE);
        const QImage* thumbnail = clip.GetThumbnail();
        ASSERT_NE(thumbnail, nullptr);
        EXPECT_EQ(thumbnail->size(), QSize(160, 120)) << "smaller than 200 x 200: kept";
        QDir().mkpath(QStringLiteral(TAVEX_PRESENTER_SHOTS));
        thumbnail->save(QStringLiteral(TAVEX_PRESENTER_SHOTS "/video_thumbnail_%1.png")
                            .arg(shown ? QStringLiteral("inset") : QStringLiteral("plain")));
        // The inset lies at 112, 84 - 152, 114; at (130, 90) the camera's
        // upper half (blue 0x40) shows at 90 % over the screen's lower half
        // (blue 0xC0).
        const QRgb inside = thumbnail->pixel(130, 90);
        const QRgb outside = thumbnail->pixel(130, 78);
        EXPECT_GT(qBlue(outside), 0xA0);
        if (shown) {
            EXPECT_NEAR(qBlue(inside), 0.9 * 0x40 + 0.1 * 0xC0, 16);
            // Red carries the frame number: the camera's 10 at 0.5 s over the screen's 5.
            EXPECT_NEAR(qRed(inside), 0.9 * 10 + 0.1 * 5, 4);
        } else {
            EXPECT_GT(qBlue(inside), 0xA0);
        }
    }
}
