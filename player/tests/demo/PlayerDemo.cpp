// The Analyze player and the camera pane in a window of their own, on a
// two-segment recording with camera and sound made at start (frame-numbered
// AVIs at 10 fps and tones). It prints "ready", then where the strip's time
// strip lies ("strip x y w h" in window coordinates) and the Play button's
// centre ("play x y"), and answers commands
// on its input: "play", "pause", "zoom", "frame" (the position and
// the number of the frame the movie window shows: "frame T N"), "quit".
#include <player/tests/FilePlayer.h>
#include <player/CameraView.h>
#include <player/SessionTimeline.h>
#include <player/timeline/PlayerPanelView.h>

#include <media/CDShowControl.h>
#include <media/MovieWnd.h>
#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <tools/mediagen/MediaFixtures.h>

#include <interfaces/PlayerView.h>

#include <platform/com/ComRuntime.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>

#include <resources/manager/player_ids.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace {

// A short recording is generated in a temporary folder and loaded into a player view and a camera
// pane that share one window, after which the Qt event loop runs under commands from standard
// input. One host object serves both views: the player reports its state to it, and the camera
// pane can query that state there. A one-shot timer prints the geometry, and later commands act on
// the player directly. The filters must be registered and the media written before the recording
// is loaded.
constexpr LONGLONG kSecond = 10000000;

class DemoPlayer : public CFilePlayer
{
public:
    bool HasCameraFiles() const { return !media.cameras.empty(); }
};

class DemoHost : public IPlayerView, public ICameraView
{
public:
    DemoPlayer* player = nullptr;
    CCameraView* camera = nullptr;
    // Two separate flags: a plain start sets playing, a range start sets ranges, and a pause
    // clears both.
    bool playing = false, ranges = false;
    void OnPlayerPositionChanged(LONGLONG) override {}
    void OnPlayerPaused() override { playing = ranges = false; }
    void OnPlayerStarted() override { playing = true; }
    void OnPlayerRangeStarted() override { ranges = true; }
    CCameraView* GetCameraView() override { return camera; }
    void* GetSelectedTreeNode() override { return nullptr; }
    int GetTimelineLeftInset() override { return 0; }
    int GetTimelineMaxHeight() override { return 0; }
    void OnTimelineMarkerActivated(ITavexEventMarker*) override {}
    void OnTaskCreated(ITavexEventTask*) override {}
    void SelectVideoClip(const std::shared_ptr<IProjectMovieClip>&) override {}
    void OnMarkerCreated(ITavexEventMarker*) override {}
    void SelectTask(ITavexEventTask*) override {}
    void OnVideoClipCreated(const std::shared_ptr<IProjectMovieClip>&) override {}
    void SelectTitleClip(const std::shared_ptr<IProjectClip>&) override {}
    void OnPlayerModeChanged() override {}
    void OnPlayerContentChanged() override {}
    bool IsPlayerPlaying() override { return playing; }
    bool IsPlayerPlayingRanges() override { return ranges; }
    void SaveCameraFrame() override { player->SaveCameraFrame(); }
    // Needs player to be set, which main does before it hands this host to either view. Without a
    // current preview the answer is false.
    bool IsMediaLoaded() override { return player->GetCurrentPreview() && player->GetCurrentPreview()->IsLoaded(); }
    void PlaceCameraPane() override {}
    void FitLeftPanes() override {}
};

// Writes two segments and lists their files. The three lists run in parallel, so index i names the
// screen, camera and sound file of the same segment. With 50 frames at 10 fps a segment lasts 5 s,
// and both together 10 s.
SessionMediaFiles MakeMedia(const QString& folder)
{
    SessionMediaFiles media;
    for (int i = 0; i < 2; ++i) {
        const QString base = folder + QStringLiteral("/segment%1").arg(i);
        tavex::mediagen::AviSpec screen;
        screen.width = 320;
        screen.height = 240;
        screen.rate = 10;
        screen.frames = 50;
        // Copied after the rate and frame count are set, so camera and screen stay in step and
        // only the picture size differs.
        tavex::mediagen::AviSpec camera = screen;
        camera.width = 160;
        camera.height = 120;
        tavex::mediagen::WriteFrameNumberedAvi(base + QStringLiteral("s.avi"), screen);
        tavex::mediagen::WriteFrameNumberedAvi(base + QStringLiteral("c.avi"), camera);
        // The tone rises from 440 to 880 between the segments, so they can be told apart by ear.
        tavex::mediagen::WriteToneWav(base + QStringLiteral("a.wav"), 22050, 1, 5.0, 440.0 * (i + 1), 8000);
        media.screens.push_back(CString(base + QStringLiteral("s.avi")));
        media.cameras.push_back(CString(base + QStringLiteral("c.avi")));
        media.audios.push_back(CString(base + QStringLiteral("a.wav")));
    }
    return media;
}

// The frame number the movie window shows, from the middle of its upper half.
int ShownFrame(CMovieWnd* movie)
{
    if (!movie || !movie->GetWidget())
        return -1;
    const QImage image = movie->GetWidget()->grab().toImage();
    // Walks down the middle column from an eighth to half of the height and takes the first pixel
    // that decodes to a number. For a window 240 pixels high these are rows 30, 32 and so on up to
    // 118. Pixels that give a negative number, such as a border may, are passed over.
    for (int y = image.height() / 8; y < image.height() / 2; y += 2) {
        const QRgb pixel = image.pixel(image.width() / 2, y);
        // The channels are handed over in blue, green, red order; swapping them would give another
        // number or none.
        const int number = tavex::mediagen::FrameNumberOf(qBlue(pixel), qGreen(pixel), qRed(pixel));
        if (number >= 0)
            return number;
    }
    // Also what the "frame" reply carries when no numbered picture is showing.
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Declared before the views, so it is destroyed after them and the files exist for as long as
    // the player may have them open.
    QTemporaryDir media;
    tavex::dshow::RegisterSystemFilters();
    HRESULT hr = S_OK;
    const tavex::com::InprocServer* filters = tavex::com::LoadInprocServer(QStringLiteral(TAVEX_FILTERS_LIBRARY), &hr);
    // The demo ends with code 1 before any window is made if the filter library cannot be loaded
    // or registered.
    if (!filters || filters->DllRegisterServer() != S_OK)
        return 1;

    QWidget window;
    window.setWindowTitle(QStringLiteral("Player Demo"));
    window.resize(960, 600);
    CWnd parent;
    parent.Attach(&window);
    DemoHost host;
    CCameraView camera;
    DemoPlayer player;
    // Must be filled before LoadRecording, because the loader lays out these files and not ones
    // listed by the recording.
    player.media = MakeMedia(media.path());
    // Both pointers are set before the views get the host, since its answers go through them.
    host.player = &player;
    host.camera = &camera;
    camera.SetHost(&host);
    camera.Create(nullptr, u"Camera", WS_CHILD | WS_VISIBLE, CRect(0, 0, 240, 240), &parent, 59649);
    camera.OnInitialUpdate();
    player.SetHost(&host);
    player.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 700, 600), &parent, 59648);
    player.OnInitialUpdate();
    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    // The empty stretch and the camera pane have equal weight, so the pane takes about the lower
    // half of the left column.
    leftLayout->addStretch(1);
    leftLayout->addWidget(camera.GetWidget(), 1);
    left->setFixedWidth(250);
    layout->addWidget(left);
    layout->addWidget(player.GetWidget(), 1);
    window.show();

    CManagerProject* project = CManagerProject::GetInstance();
    auto recording = std::make_shared<QVXSorvaSession>(project);
    recording->SetName(u"Two segments");
    player.SetShownBefore();
    player.InitPlayer();
    const int answer = player.LoadRecording(recording);
    // Zero means the recording was laid out. On another answer the window still opens and takes
    // commands, but without switching to recording mode.
    if (answer == 0) {
        player.SetCurrentRecording(recording);
        player.SetPlayerMode(CPlayerViewBase::kRecording);
        // The recording object here lists no camera kind of its own: the
        // pane is bound as the player binds it for a recording with camera.
        CDShowControl* engine = player.GetEngine();
        // The engine gets the window to draw in before it is told to show the camera picture.
        engine->SetCameraVideoOwner(camera.GetPictureWindow());
        engine->ShowCameraVideo();
        camera.SetPlayerEngine(engine);
        camera.ShowCameraPicture();
        camera.RecalcCameraLayout();
    }
    // Not flushed here, so a reader on a pipe may get this line only with the flush that follows
    // "ready".
    std::printf("loaded %d\n", answer);

    // Runs once the event loop has been going for 1.5 s, when the layout has given the widgets
    // their places; mapped earlier, the coordinates could be wrong.
    QTimer::singleShot(1500, [&] {
        QWidget* scale = player.GetStrip()->GetWidget();
        const QPoint at = scale->mapTo(&window, QPoint(0, 0));
        std::printf("strip %d %d %d %d\n", at.x(), at.y(), scale->width(), scale->height());
        // Without the button the "play" line is simply left out.
        if (QWidget* button = player.GetDlgItemWidget(IDC_PLAYER_PLAY)) {
            const QPoint centre = button->mapTo(&window, button->rect().center());
            std::printf("play %d %d\n", centre.x(), centre.y());
        }
        // Printed last, so a reader that waits for this line already has the coordinates.
        std::printf("ready\n");
        std::fflush(stdout);
    });
    // Every line that has come in: one read may bring several.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    // Keeps an unfinished line between reads: "pl" followed by "ay\nframe\n" runs "play" and then
    // "frame".
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // End of input or a read error closes the demo just as "quit" does, so it does not outlive
        // the program that drives it.
        if (got <= 0) {
            app.quit();
            return;
        }
        pending.append(buffer, static_cast<int>(got));
        for (int end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            // Trimming also drops a carriage return before the newline. A line that matches no
            // command is ignored.
            const QString command = QString::fromLatin1(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            if (command == QStringLiteral("play"))
                player.Play();
            else if (command == QStringLiteral("pause"))
                player.Pause();
            else if (command == QStringLiteral("zoom"))
                player.PlayerZoomIn();
            else if (command == QStringLiteral("frame"))
                std::printf("frame %lld %d\n", static_cast<long long>(player.GetCurrentPosition()),
                            ShownFrame(player.GetMovieWindow()));
            else if (command == QStringLiteral("quit"))
                app.quit();
            // Standard output to a pipe is buffered, so without this the driving program could
            // wait for a reply that is still held here.
            std::fflush(stdout);
        }
    });
    const int code = app.exec();
    // Both views are destroyed while the host and their parent window still exist. The wrapper is
    // then unbound from the window, which is a local object with its own lifetime.
    player.DestroyWindow();
    camera.DestroyWindow();
    parent.Detach();
    return code;
}
