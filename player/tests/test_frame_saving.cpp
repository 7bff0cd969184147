// Saving a frame: the proposed name, the chosen type and extension, the
// remembered folder and extension, the question about a ".bmp" written in
// place of another extension, a failed grab asking again, and the files the
// real engine's grab of a frame-numbered clip leaves, read back by ffprobe
// and compared with the frame ffmpeg decodes.
#include "PlayerTestSupport.h"

#include <tools/mediagen/MediaFixtures.h>

#include <player/tests/FilePlayer.h>
#include <media/CDShowControl.h>
#include <player/SessionTimeline.h>
#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>

#include <platform/com/ComRuntime.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/dshow/testing/MediaFixtures.h>

#include <platform/testing/TestEnvironment.h>
#include <platform/win/AppProfile.h>
#include <platform/win/MessageBox.h>

#include <utility/FileDialogs.h>

#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTest>

namespace {

using namespace player_test;

// No real engine takes part here: player.grabs lists the grabs the player asked for, and a test
// plays the engine by calling OnFrameGrabbed itself, with an image or with null for a failed grab.
class FrameSavingTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        profile.SetRegistryKey(u"Plindorex", u"Tavex");
        AfxSetAppProfile(&profile);
        folder = tavex::testing::Home() + QStringLiteral("/frames");
        // The folder must start empty, since a file left by an earlier test would change the
        // proposed name or bring up the overwrite question.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        profile.WriteProfileString(kSection, u"DefaultDir", CString(folder + QLatin1Char('/')));
        EnterRecordingMode();
    }
    void TearDown() override
    {
        // The chooser captures this and the profile is a member, so all three global hooks are
        // cleared before the fixture goes.
        tavex::SetFileDialogChooser(nullptr);
        tavex::SetMessageBoxHandler(nullptr);
        AfxSetAppProfile(nullptr);
        PlayerTest::TearDown();
    }
    // The dialog's answers in turn; what it was asked is kept.
    void Choose(std::vector<QString> names)
    {
        // Answers are used up from the front, and once none is left the dialog counts as
        // cancelled, which also ends any asking again. The requests list is not cleared here, so
        // it counts the dialogs of the whole test.
        answers = std::move(names);
        tavex::SetFileDialogChooser([this](const tavex::FileDialogRequest& request) -> std::optional<QStringList> {
            requests.push_back(request);
            if (answers.empty())
                return std::nullopt;
            const QString name = answers.front();
            answers.erase(answers.begin());
            return QStringList{folder + QLatin1Char('/') + name};
        });
    }
    std::vector<QString> answers;
    static constexpr const WCHAR* kSection = u"1.0\\Tavex Manager\\Settings\\Screenshots";
    CWinAppProfile profile;
    QString folder;
    std::vector<tavex::FileDialogRequest> requests;
};

TEST_F(FrameSavingTest, AnotherExtensionIsSavedAsBmpWithTheBmpEncoder)
{
    // The name x.jpeg comes back as x.bmp, and the remembered extension is the one written, not
    // the one typed.
    Choose({QStringLiteral("x.jpeg")});
    player.SaveScreenFrame();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].fileName, CString(u"Screen Frame"));
    EXPECT_EQ(player.GetFrameFile().qt(), folder + QStringLiteral("/x.bmp"));
    EXPECT_EQ(player.GetFrameImageType(), CString(u"image/bmp"));
    EXPECT_EQ(profile.GetProfileString(kSection, u"DefaultExt"), CString(u".bmp"));
    ASSERT_EQ(player.grabs.size(), 1u);
    EXPECT_TRUE(player.grabs[0].first);

    // The grab's result arrives separately from the request, so the file is written only in this
    // second step. The image is handed over by pointer and not deleted here.
    auto* frame = new QImage(64, 48, QImage::Format_RGB32);
    frame->fill(QColor(10, 200, 30));
    player.OnFrameGrabbed(frame);
    QImageReader reader(folder + QStringLiteral("/x.bmp"));
    EXPECT_EQ(reader.format(), QByteArray("bmp"));
    EXPECT_EQ(reader.size(), QSize(64, 48));

    // A .jpg stays JPEG and is remembered as the extension.
    Choose({QStringLiteral("y.JPG")});
    player.SaveScreenFrame();
    EXPECT_EQ(player.GetFrameImageType(), CString(u"image/jpeg"));
    // The extension is remembered as typed, in capitals, although the type was recognised without
    // regard to case.
    EXPECT_EQ(profile.GetProfileString(kSection, u"DefaultExt"), CString(u".JPG"));
}

TEST_F(FrameSavingTest, TheProposedNameIsTheNextFreeOne)
{
    // An empty file is enough, since only the name has to be taken. The temporary QFile closes at
    // the end of the statement.
    QFile(folder + QStringLiteral("/Screen Frame.bmp")).open(QIODevice::WriteOnly);
    Choose({});
    player.SaveScreenFrame();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].fileName, CString(u"Screen Frame (2)"));
    EXPECT_EQ(requests[0].initialFolder.qt(), folder + QLatin1Char('/'));
    EXPECT_TRUE(player.grabs.empty()); // Cancel grabs nothing
}

TEST_F(FrameSavingTest, ABmpWrittenInPlaceOfTheChosenNameIsAskedAboutAndNoAsksAgain)
{
    QFile(folder + QStringLiteral("/x.bmp")).open(QIODevice::WriteOnly);
    std::vector<QString> asked;
    tavex::SetMessageBoxHandler([&](const tavex::MessageBoxCall& call) {
        asked.push_back(call.text);
        return asked.size() == 1 ? IDNO : IDYES;
    });
    // Both names turn into x.bmp, which exists. The first is answered with No, so the dialog opens
    // again; the second is answered with Yes. That makes two dialogs and two questions but a
    // single grab, because the refused name never reaches the grab.
    Choose({QStringLiteral("x.png"), QStringLiteral("x.tif")});
    player.SaveScreenFrame();
    EXPECT_EQ(requests.size(), 2u);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("x.bmp already exists.")));
    EXPECT_EQ(player.GetFrameFile().qt(), folder + QStringLiteral("/x.bmp"));
    EXPECT_EQ(player.grabs.size(), 1u);
}

TEST_F(FrameSavingTest, AFailedGrabShowsTheMessageAndAsksAgain)
{
    Choose({QStringLiteral("a.bmp"), QStringLiteral("b.bmp")});
    player.SaveScreenFrame();
    std::vector<QString> asked;
    tavex::SetMessageBoxHandler([&](const tavex::MessageBoxCall& call) {
        asked.push_back(call.text);
        return IDOK;
    });
    // The null image reports a.bmp as failed and opens the dialog again. That takes b.bmp and asks
    // for a second grab, hence two requests and two grabs in all.
    player.OnFrameGrabbed(nullptr);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(
        asked[0].startsWith(QStringLiteral("Could not save video frame to ") + folder + QStringLiteral("/a.bmp.")));
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_EQ(player.grabs.size(), 2u);
    EXPECT_EQ(player.GetFrameFile().qt(), folder + QStringLiteral("/b.bmp"));
}

// The clip, ffmpeg's decoded frame and the expected sizes all use this one size, so they stay in
// step.
constexpr int kClipWidth = 160, kClipHeight = 120;

// ffprobe's "codec,width,height" of the file's first stream; empty on failure.
QString ProbedPicture(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=codec_name,width,height"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                 path});
    // A program that cannot be started also makes waitForFinished return false, so a missing
    // ffprobe gives the empty string and fails the caller's comparison.
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return {};
    return QString::fromUtf8(probe.readAllStandardOutput().trimmed());
}

struct Difference {
    // The -1 keeps a failed comparison from looking like a perfect one, whose largest difference
    // is 0. The mean is 0 in both cases, so a test that judges by the mean must check this field
    // first.
    int largest = -1; // -1 when the sizes differ or nothing decoded
    double mean = 0;  // over all channels of all pixels
};

// How far the saved picture's colour channels are from the frame ffmpeg
// decodes at t.
Difference DifferenceFromDecoded(const QImage& saved, const QString& clip, double t)
{
    const QByteArray bgr = tavex::dshow::testing::DecodeFrameBgr(clip, t, kClipWidth, kClipHeight);
    // The sizes are checked before any indexing: the loops below read exactly 160 * 120 * 3 =
    // 57600 bytes.
    if (saved.size() != QSize(kClipWidth, kClipHeight) || bgr.size() != kClipWidth * kClipHeight * 3)
        return {};
    Difference d{0, 0};
    qint64 sum = 0;
    // Saved rows run top down and decoded rows bottom up, so they are paired in reverse. Row 0 is
    // compared with the bytes from 119 * 480 = 57120, and row 119 with those from 0.
    for (int y = 0; y < kClipHeight; ++y) {
        // ffmpeg's rows come bottom up, as a BMP keeps them.
        const auto* row =
            reinterpret_cast<const uchar*>(bgr.constData()) + size_t(kClipHeight - 1 - y) * kClipWidth * 3;
        for (int x = 0; x < kClipWidth; ++x) {
            const QRgb p = saved.pixel(x, y);
            // The decoded bytes are in the order blue, green, red, three to a pixel with no
            // padding between rows.
            for (const int channel : {std::abs(qBlue(p) - row[x * 3]), std::abs(qGreen(p) - row[x * 3 + 1]),
                                      std::abs(qRed(p) - row[x * 3 + 2])}) {
                d.largest = std::max(d.largest, channel);
                sum += channel;
            }
        }
    }
    d.mean = double(sum) / (kClipWidth * kClipHeight * 3);
    return d;
}

class EngineFrameSavingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GoogleTest still calls TearDown after a skip, so TearDown has to cope with a player that
        // was never created.
        if (!tavex::dshow::testing::HaveFFmpeg())
            GTEST_SKIP() << "no ffmpeg";
        // The system filters and the project's own filter library are registered before the player
        // is created, so that its engine can find them when it loads the clip.
        tavex::dshow::RegisterSystemFilters();
        HRESULT hr = S_OK;
        const tavex::com::InprocServer* server =
            tavex::com::LoadInprocServer(QStringLiteral(TAVEX_FILTERS_LIBRARY), &hr);
        ASSERT_NE(server, nullptr);
        ASSERT_EQ(server->DllRegisterServer(), S_OK);
        profile.SetRegistryKey(u"Plindorex", u"Tavex");
        AfxSetAppProfile(&profile);
        folder = tavex::testing::Home() + QStringLiteral("/engine-frames");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        profile.WriteProfileString(u"1.0\\Tavex Manager\\Settings\\Screenshots", u"DefaultDir",
                                   CString(folder + QLatin1Char('/')));

        clip = folder + QStringLiteral("/numbered.avi");
        tavex::mediagen::AviSpec recipe;
        recipe.width = kClipWidth;
        recipe.height = kClipHeight;
        // The times passed to SaveFrameAt must stay below these 5 seconds.
        recipe.frames = 150; // 5 s at 30 frames a second
        ASSERT_TRUE(tavex::mediagen::WriteFrameNumberedAvi(clip, recipe));
        // The clip reaches the player through this list; the recording made below carries only a
        // name.
        player.media.screens = {CString(clip)};

        window.resize(640, 480);
        parent.Attach(&window);
        player.SetHost(&host);
        ASSERT_TRUE(player.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 480), &parent, 59648));
        player.OnInitialUpdate();
        window.show();
        recording = std::make_shared<QVXSorvaSession>(CManagerProject::GetInstance());
        recording->SetName(u"Numbered");
        player.SetShownBefore();
        player.InitPlayer();
        ASSERT_EQ(player.LoadRecording(recording), 0);
        player.SetCurrentRecording(recording);
        player.SetPlayerMode(CPlayerViewBase::kRecording);
        ASSERT_NE(player.GetCurrentPreview(), nullptr);
        // Loading finishes in the background. QTest::qWait runs the event loop between the checks,
        // and the assertion after the loop tells a loaded preview from one that used up its 10
        // seconds.
        for (int waited = 0; waited < 10000 && !player.GetCurrentPreview()->IsLoaded(); waited += 50)
            QTest::qWait(50);
        ASSERT_TRUE(player.GetCurrentPreview()->IsLoaded());
        // No message is expected in these tests. Cancel keeps an unexpected one from holding up
        // the run, and TearDown then fails the test with its text.
        tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            boxes << call.text;
            return IDCANCEL;
        });
    }
    void TearDown() override
    {
        tavex::SetFileDialogChooser(nullptr);
        tavex::SetMessageBoxHandler(nullptr);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
        if (player.GetWidget())
            player.DestroyWindow();
        parent.Detach();
        // The recording was made with the project manager's instance, so it is let go before that
        // instance is destroyed.
        recording.reset();
        CManagerProject::DestroyInstance();
        AfxSetAppProfile(nullptr);
    }
    // The frame at t saved under the name; the written file's path, once
    // the engine's grab has arrived.
    QString SaveFrameAt(double t, const QString& name)
    {
        const QString path = folder + QLatin1Char('/') + name;
        // The path is captured by value because the chooser stays installed after this method
        // returns.
        tavex::SetFileDialogChooser(
            [path](const tavex::FileDialogRequest&) -> std::optional<QStringList> { return QStringList{path}; });
        player.Seek(static_cast<LONGLONG>(t * kSecond), true);
        QTest::qWait(300);
        player.SaveScreenFrame();
        // A file that does not exist also has size 0, so the loop waits for both the file and its
        // first bytes. The name must be new, or an older file would end the wait at once. After 20
        // seconds the path is returned all the same, and the caller notices when it reads the
        // file.
        for (int waited = 0; waited < 20000 && !QFileInfo(path).size(); waited += 50)
            QTest::qWait(50);
        QTest::qWait(50);
        return path;
    }

    CWinAppProfile profile;
    QString folder, clip;
    QStringList boxes;
    LoggingHost host;
    QWidget window;
    CWnd parent;
    CFilePlayer player;
    std::shared_ptr<QVXSorvaSession> recording;
};

TEST_F(EngineFrameSavingTest, TheSavedBmpIsTheClipsFrameAtThePlayhead)
{
    // Both times fall exactly on a frame: 1.5 * 30 = 45 and 4.0 * 30 = 120. Each gets its own file
    // name, frame-1.5.bmp and frame-4.bmp.
    for (double t : {1.5, 4.0}) {
        const QString saved = SaveFrameAt(t, QStringLiteral("frame-%1.bmp").arg(t));
        EXPECT_EQ(ProbedPicture(saved), QStringLiteral("bmp,%1,%2").arg(kClipWidth).arg(kClipHeight)) << t;
        const QImage picture(saved);
        ASSERT_FALSE(picture.isNull()) << t;
        // The sample at (80, 30) is the middle of the upper half, away from the seam to the lower
        // half.
        const QRgb upper = picture.pixel(kClipWidth / 2, kClipHeight / 4);
        EXPECT_EQ(tavex::mediagen::FrameNumberOf(qBlue(upper), qGreen(upper), qRed(upper)), int(t * 30)) << t;
        // Uncompressed on both sides: every pixel equal.
        EXPECT_EQ(DifferenceFromDecoded(picture, clip, t).largest, 0) << t;
    }
}

TEST_F(EngineFrameSavingTest, TheSavedJpegIsTheClipsFrameWithinTheCodecsLoss)
{
    const QString saved = SaveFrameAt(2.0, QStringLiteral("frame.jpg"));
    // ffprobe names the codec of a JPEG file mjpeg.
    EXPECT_EQ(ProbedPicture(saved), QStringLiteral("mjpeg,%1,%2").arg(kClipWidth).arg(kClipHeight));
    const QImage picture(saved);
    ASSERT_FALSE(picture.isNull());
    const Difference d = DifferenceFromDecoded(picture, clip, 2.0);
    // Without this check a picture of the wrong size would pass the limit below with its default
    // mean of 0.
    ASSERT_GE(d.largest, 0);
    // Two flat halves: the codec blurs the seam between them and little else.
    EXPECT_LE(d.mean, 3.0);
    const QRgb upper = picture.pixel(kClipWidth / 2, kClipHeight / 4);
    // The lossy codec may shift a flat colour slightly, so each channel gets a margin of 4. That
    // still tells frame 60 from one five or more frames away.
    EXPECT_NEAR(qBlue(upper), 0x40, 4);
    EXPECT_NEAR(qRed(upper), 60, 4); // frame 60 in red
    EXPECT_NEAR(qGreen(upper), 0, 4);
}

} // namespace
