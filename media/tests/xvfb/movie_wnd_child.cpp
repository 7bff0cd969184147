// A real movie window on the X display it is started on: the timeline, a
// file, full screen, scroll bars and the close back to the timeline at 0.
// Each state's screen goes to <folder>/movie-xvfb-<state>.png and one line
// "<state> <expected frame> <seen frame>" to the standard output; the exit
// code counts the states whose frame was not the expected one.
#include <media/tests/WindowTestHelpers.h>
#include <media/audionotes/GraphNotify.h>
#include <media/MovieWnd.h>
#include <media/QVXDShow.h>

#include <timeline/QVXDSTimeline.h>
#include <timeline/tests/GraphDoubles.h>
#include <tools/mediagen/MediaFixtures.h>

#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/dshow/renderers/QtVideoRenderer.h>
#include <platform/win/MessageBox.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <cstdio>

namespace {

using namespace tavex::media::testing;

constexpr LONGLONG kSecond = 10000000;
// Integer division drops a third of a unit, so multiples fall slightly short: 45 frames give
// 14,999,985 instead of 15,000,000. A seek to such a time must still show frame 45.
constexpr LONGLONG kFrame = kSecond / 30;

// Gives the first filter in the graph that is a Qt video renderer and already has a widget. A null
// graph, a failed enumeration or no such filter gives null, which callers turn into a null
// picture.
CComQIPtr<IQtVideoRenderer> FileRenderer(IGraphBuilder* graph)
{
    CComPtr<IEnumFilters> filters;
    CComQIPtr<IQtVideoRenderer> found;
    if (!graph || FAILED(graph->EnumFilters(&filters)))
        return found;
    IBaseFilter* f = nullptr;
    while (filters->Next(1, &f, nullptr) == S_OK) {
        CComQIPtr<IQtVideoRenderer> r(f);
        if (r && r->GetVideoWidget() && !found)
            found = r;
        // Next hands over a reference with each filter, so each one is released here, matching or
        // not; found holds a reference of its own.
        f->Release();
    }
    return found;
}

// The engine's queue has run: a file just opened has its seek to 0 there.
void Settle(QVXDShow& engine)
{
    // Waits up to 500 times 10 ms, about 5 s, and then goes on without an error even if actions
    // are still queued. Without this wait the queued seek to 0 could run after a test's own seek
    // and undo it.
    for (int i = 0; i < 500 && engine.QueuedActionCount() != 0; ++i)
        Pump(10);
    Pump(100);
}

class Run
{
public:
    explicit Run(QString folder) : m_folder(std::move(folder)) {}

    // The frame the screen shows at a point of a widget (global for none).
    int State(const QString& name, int expected, QWidget* picture, QPoint at = QPoint(-1, -1))
    {
        Pump(400);
        QScreen* screen = QGuiApplication::primaryScreen();
        // Takes the whole screen instead of the widget's own content, so a picture that is covered
        // or not yet drawn does not pass.
        const QImage shot = screen->grabWindow(0).toImage();
        shot.save(m_folder + QStringLiteral("/movie-xvfb-") + name + QStringLiteral(".png"));
        QPoint p = at;
        // Without a point it samples the middle of the width and a quarter of the height: (200,
        // 75) in a picture of 400 x 300.
        if (picture && at.x() < 0)
            p = picture->mapToGlobal(QPoint(picture->width() / 2, picture->height() / 4));
        else if (picture)
            p = picture->mapToGlobal(at);
        // Stays -1 when the point is off the screen. With neither a picture nor a point the
        // position is (-1, -1), so a missing renderer counts as a failed state and does not crash.
        int seen = -1;
        if (shot.rect().contains(p)) {
            const QRgb c = shot.pixel(p);
            seen = tavex::mediagen::FrameNumberOf(qBlue(c), qGreen(c), qRed(c));
        }
        std::printf("%s %d %d\n", name.toUtf8().constData(), expected, seen);
        // Flushed at once so that the lines of finished states still arrive if a later step
        // crashes.
        std::fflush(stdout);
        if (seen != expected)
            ++m_failures;
        return seen;
    }
    // Prints a yes-or-no check in the same form as a frame state: 1 is expected, and 1 or 0 is
    // seen.
    void Check(const char* what, bool ok)
    {
        std::printf("%s %d %d\n", what, 1, ok ? 1 : 0);
        std::fflush(stdout);
        if (!ok)
            ++m_failures;
    }
    int Failures() const { return m_failures; }

private:
    QString m_folder;
    int m_failures = 0;
};

// Sets no rate, so the recipe's default applies. The callers count on 30 frames a second: 90
// frames fill the 3-s timeline.
QString Clip(const QString& home, const QString& name, int width, int height, int frames)
{
    tavex::mediagen::AviSpec recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.frames = frames;
    const QString path = home + QStringLiteral("/") + name;
    tavex::mediagen::WriteFrameNumberedAvi(path, recipe);
    return path;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: movie_wnd_child <screenshot folder> <work folder>\n");
        // Cannot be mistaken for a count of failures, since a run has only ten states and checks.
        return 100;
    }
    const QString shots = QString::fromLocal8Bit(argv[1]);
    const QString home = QString::fromLocal8Bit(argv[2]);
    tavex::dshow::RegisterSystemFilters();
    tavex::timeline::testing::RegisterLibraryFilters();
    InstallGraphNotifyPoster();
    // Answers each box with OK at once, since nobody is there to press a button. The text goes to
    // the error stream, so the standard output holds only state lines.
    tavex::SetMessageBoxHandler([](const tavex::MessageBoxCall& call) {
        std::fprintf(stderr, "box: %s\n", call.text.toUtf8().constData());
        return IDOK;
    });
    Run run(shots);
    // Declared outside the block because the engine and the windows must be gone before the
    // QApplication, while the result is still needed after them.
    int code = 0;
    {
        QVXDShow engine(nullptr, TRUE);
        QVXDSTimeline* t = engine.GetTimeline();
        const QString timelineClip = Clip(home, QStringLiteral("timeline.avi"), 160, 120, 90);
        t->SetVideoGroupFormat(160, 120, 30);
        CComPtr<IAMTimelineComp> video;
        t->GetVideoComp(&video, t->GetVideoCompNum());
        CComPtr<IAMTimelineTrack> track;
        t->AddTrackToComp(video, &track, -1);
        CComBSTR name{CString(timelineClip)};
        t->AddSourceToTrack(track, name, 0, 3 * kSecond, 0, 3 * kSecond, FALSE, 0);
        engine.InitializeRenderEngine();

        QWidget top;
        top.setWindowTitle(QStringLiteral("Movie window"));
        top.setGeometry(50, 50, 400, 300);
        top.show();
        CMovieWnd window;
        window.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{0, 0, 400, 300}, &top, 1004);
        window.SetPlayerEngine(&engine);
        engine.SetPreviewWindow(&window, window.GetSafeHwnd());
        window.UpdateVideoWindow(true, false);
        // Picks the renderer the timeline uses: 1 is the VMR7, 0 the VMR9 and any other value the
        // plain video renderer. Its widget is kept for the last state, after the files are closed.
        IBaseFilter* r = t->m_nRendererInUse == 1   ? t->m_pVMR7.p
                         : t->m_nRendererInUse == 0 ? t->m_pVMR9.p
                                                    : t->m_pVideoRenderer.p;
        CComQIPtr<IQtVideoRenderer> timelineRenderer(r);
        QWidget* timelinePicture = timelineRenderer ? timelineRenderer->GetVideoWidget() : nullptr;

        window.SeekTo(45 * kFrame, 1);
        run.State(QStringLiteral("timeline"), 45, timelinePicture);

        // A seek while playing pauses there.
        window.Play();
        Pump(300);
        window.Seek(30 * kFrame, -1, false);
        // The seek returns before the pause has taken effect, so this waits for it, at most 200
        // times 10 ms or 2 s.
        for (int i = 0; i < 200 && window.GetPlayState() != CMoviePreviewWnd::kPaused; ++i)
            Pump(10);
        run.Check("seek-while-playing-pauses", window.GetPlayState() == CMoviePreviewWnd::kPaused);
        run.State(QStringLiteral("seek-while-playing"), 30, timelinePicture);

        // Near the end play restarts at 0.
        window.SeekTo(89 * kFrame, 1);
        Pump(100);
        window.Play();
        // Read right after Play: below 10 frames, a third of a second, is possible only if play
        // went back to the start instead of on from frame 89.
        run.Check("near-the-end-restarts-at-0", window.GetPosition(true) < 10 * kFrame);
        window.Pause();

        // A file over the timeline.
        window.OpenFile(CString(Clip(home, QStringLiteral("file.avi"), 120, 90, 30)));
        // Has to come before the seek to frame 7, which the queued seek to 0 would otherwise undo.
        Settle(engine);
        CComPtr<IGraphBuilder> graph;
        window.GetFilterGraph(&graph, false);
        CComQIPtr<IQtVideoRenderer> fileRenderer = FileRenderer(graph);
        window.SeekTo(7 * kFrame, 1);
        QWidget* filePicture = fileRenderer ? fileRenderer->GetVideoWidget() : nullptr;
        run.State(QStringLiteral("file"), 7, filePicture);

        window.SetFullScreen(true);
        Pump(500);
        QScreen* screen = QGuiApplication::primaryScreen();
        // No picture is passed, so the point is taken as a screen position: the middle of the
        // width and a quarter of the height of the whole screen.
        run.State(QStringLiteral("full-screen"), 7, nullptr,
                  QPoint(screen->geometry().width() / 2, screen->geometry().height() / 4));
        window.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        Pump(300);
        run.Check("escape-leaves-full-screen", !window.IsFullScreen());

        // A large file without shrinking: scroll bars, the wheel pages.
        window.OpenFile(CString(Clip(home, QStringLiteral("large.avi"), 640, 480, 10)));
        Settle(engine);
        window.SetShrinkToFit(false);
        window.SeekTo(4 * kFrame, 1);
        // Moves down to 150 first so that the wheel has room to go back up. The wheel step of 40,
        // in the high word of the message, then scrolls up a page of 100 and leaves 50.
        window.ScrollBy(0, 150, true);
        window.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(40)), 0);
        run.Check("wheel-40-scrolls-a-page", window.GetScrollPos(SB_VERT) == 50);
        // The second file has its own graph and renderer, so both are looked up again; the earlier
        // picture belonged to the first file.
        graph = nullptr;
        window.GetFilterGraph(&graph, false);
        fileRenderer = FileRenderer(graph);
        filePicture = fileRenderer ? fileRenderer->GetVideoWidget() : nullptr;
        run.State(QStringLiteral("scroll-bars"), 4, filePicture, QPoint(100, 60));
        window.SetShrinkToFit(true);
        // The file's renderer (and its picture) goes with its graph.
        fileRenderer = nullptr;
        graph = nullptr;

        window.Close();
        // Closing the file must bring back the timeline's own picture at frame 0, not at the frame
        // last shown before the files were opened.
        run.State(QStringLiteral("closed-back-at-0"), 0, timelinePicture);
        // The action thread is stopped while the window and the engine still exist; the locals are
        // destroyed only at the end of the block, in reverse order.
        engine.KillActionThread(TRUE);
        code = run.Failures();
        window.DestroyWindow();
    }
    return code;
}
