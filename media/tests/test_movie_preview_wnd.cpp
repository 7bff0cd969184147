// The preview window offscreen: where the picture sits (an exact fit ends a
// pixel smaller), the wheel (a delta of 40 scrolls a page), the open
// messages (a partial render shows 10933 and stays open), seeks that show
// the frame of their time, a step of one frame, a seek while playing that
// pauses there, and play near the end that starts over.
#include <media/tests/WindowTestHelpers.h>
#include <media/audionotes/GraphNotify.h>
#include <media/MoviePreviewWnd.h>

#include <tools/mediagen/MediaFixtures.h>

#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/MediaGuids.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/dshow/renderers/QtVideoRenderer.h>
#include <platform/dshow/testing/MediaFixtures.h>
#include <platform/testing/TestEnvironment.h>

#include <platform/win/MessageBox.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace tavex::media::testing;

// DirectShow times count units of 100 nanoseconds, ten million to the second.
constexpr LONGLONG kSecond = 10000000;
// The division drops a third of a unit, so a frame number times this value falls slightly before
// the frame's exact start: 87 gives 28,999,971 instead of 29,000,000. The seek tests still expect
// frame 87 to be shown for it.
constexpr LONGLONG kFrame = kSecond / 30;

class ExposedPreview : public CMoviePreviewWnd
{
public:
    // Runs ahead of the base class destructor, so queued work is ended while the window object is
    // still whole.
    ~ExposedPreview() override { ShutDownQueue(); }
    using CMoviePreviewWnd::ComputePictureRect;
};

// The renderer that took the video in a graph.
CComQIPtr<IQtVideoRenderer> ConnectedRenderer(IGraphBuilder* graph)
{
    CComPtr<IEnumFilters> filters;
    // Without a graph, or if its filters cannot be listed, the result is an empty pointer, which
    // callers have to test.
    if (!graph || FAILED(graph->EnumFilters(&filters)))
        return {};
    IBaseFilter* f = nullptr;
    CComQIPtr<IQtVideoRenderer> found;
    // The test of found comes first, so no further filter is fetched, and left unreleased, once
    // the renderer is known.
    while (!found && filters->Next(1, &f, nullptr) == S_OK) {
        // The query gives an empty pointer for every filter that is not this kind of renderer, and
        // such filters are passed over.
        CComQIPtr<IQtVideoRenderer> renderer(f);
        CComPtr<IEnumPins> pins;
        IPin* pin = nullptr;
        if (renderer && SUCCEEDED(f->EnumPins(&pins)))
            while (pins->Next(1, &pin, nullptr) == S_OK) {
                IPin* peer = nullptr;
                // ConnectedTo adds a reference to the peer. Only its existence matters, so it is
                // released at once; a renderer without a connected pin does not count.
                if (SUCCEEDED(pin->ConnectedTo(&peer)) && peer) {
                    peer->Release();
                    found = renderer;
                }
                pin->Release();
            }
        // Next added a reference to the filter for this turn. If the filter was the one sought,
        // found holds its own.
        f->Release();
    }
    return found;
}

// Gives each test a visible parent widget, the registered filters and a message box handler that
// records texts. A test calls Window first, since Open, Shown and WaitForState all work on
// m_window.
class MoviePreview : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavex::dshow::RegisterSystemFilters();
        InstallGraphNotifyPoster();
        // Answering IDOK at once keeps a box from blocking the test, and the texts stay for
        // checking. The handler refers to this fixture, so TearDown has to put the previous one
        // back.
        m_previous = tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            m_boxes.push_back(call.text);
            return IDOK;
        });
        m_parent = std::make_unique<QWidget>();
        m_parent->resize(320, 240);
        m_parent->show();
    }
    void TearDown() override
    {
        // The preview goes before the parent it was created in, and the handler is replaced last,
        // so that a message during closing is still caught.
        m_window.reset();
        m_parent.reset();
        tavex::SetMessageBoxHandler(m_previous);
    }
    // The reference is good until TearDown or the next call, which replaces the window.
    CMoviePreviewWnd& Window(int width = 320, int height = 240)
    {
        m_window = std::make_unique<ExposedPreview>();
        // An EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(m_window->Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, width, height}, m_parent.get(), 1001));
        return *m_window;
    }
    // Writes a clip whose pictures carry their frame number, which Shown reads back. The file name
    // holds only the size, so a clip of the same size but another length overwrites the earlier
    // one.
    QString Clip(int width, int height, int frames)
    {
        const QString path = tavex::testing::Home() + QStringLiteral("/clip%1x%2.avi").arg(width).arg(height);
        tavex::mediagen::AviSpec recipe;
        recipe.width = width;
        recipe.height = height;
        recipe.frames = frames;
        EXPECT_TRUE(tavex::mediagen::WriteFrameNumberedAvi(path, recipe));
        return path;
    }
    // Reads the frame number from the picture that the renderer last received. GetState waits up
    // to five seconds for a pending change of state, so that the picture belongs to the finished
    // seek or step.
    int Shown()
    {
        CComPtr<IGraphBuilder> graph;
        m_window->GetFilterGraph(&graph, false);
        CComPtr<IMediaControl> control;
        m_window->GetMediaControl(&control);
        OAFilterState state = 0;
        if (control)
            control->GetState(5000, &state);
        QImage picture;
        if (auto renderer = ConnectedRenderer(graph))
            renderer->GetLastPicture(&picture);
        return FrameNumber(picture);
    }
    // Waits until the window's queue has run (bounded).
    void WaitForState(int state)
    {
        QElapsedTimer timer;
        timer.start();
        // The state alone is not enough, since it may already match while requests are still
        // queued. After five seconds the wait ends without an error, and the caller's own checks
        // have to notice.
        while ((m_window->GetPlayState() != state || !m_window->IsQueueIdle()) && timer.elapsed() < 5000)
            Pump(10);
    }
    // Waits for the stopped state after opening, but returns the result of OpenFile itself.
    HRESULT Open(const QString& path)
    {
        const HRESULT hr = m_window->OpenFile(CString(path));
        WaitForState(CMoviePreviewWnd::kStopped);
        return hr;
    }

    std::unique_ptr<QWidget> m_parent;
    std::unique_ptr<ExposedPreview> m_window;
    std::vector<QString> m_boxes;
    tavex::MessageBoxHandler m_previous;
};

struct RectCase {
    bool shrink;
    int clientW, clientH, videoW, videoH;
    RECT expected; // left, top, right = left + stored width, bottom
};

TEST_F(MoviePreview, ThePictureRectangleFitsCentresOrScrollsAndEndsAPixelSmaller)
{
    // The stored size is the scaled size, but at most the video's size less one. 640x240 in
    // 320x240 is halved to 320x120 and starts at (240 - 120) / 2 = 60. 160x120 is not enlarged: it
    // starts at 80, 60 and, being 159 by 119, ends at 239, 179. A video of no size gives an empty
    // rectangle at the centre.
    const RectCase cases[] = {
        // An exact fit still scales and ends one pixel smaller.
        {true, 320, 240, 320, 240, {0, 0, 319, 239}},
        // Twice as wide: half the size, centred; clamped to the video less one.
        {true, 320, 240, 640, 240, {0, 60, 320, 180}},
        {true, 320, 240, 640, 480, {0, 0, 320, 240}},
        // Smaller than the client: centred at its own size, less one.
        {true, 320, 240, 160, 120, {80, 60, 239, 179}},
        {false, 320, 240, 160, 120, {80, 60, 239, 179}},
        // Larger without shrinking: at the corner, the bars take the client.
        {false, 320, 240, 640, 480, {0, 0, 639, 479}},
        {true, 320, 240, 0, 0, {160, 120, 160, 120}},
    };
    for (const RectCase& c : cases) {
        // A new window for each case keeps the scroll position and the shrink setting of one case
        // out of the next.
        ExposedPreview window;
        ASSERT_TRUE(window.Create(WS_CHILD, RECT{0, 0, c.clientW, c.clientH}, m_parent.get(), 1002));
        window.SetShrinkToFit(c.shrink);
        window.ComputePictureRect(c.videoW, c.videoH);
        const RECT r = window.GetPictureRect();
        EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<LONG>{c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}))
            << c.shrink << " " << c.videoW << "x" << c.videoH;
        // Only the 640x480 video shown without shrinking is wider than its client area, so the
        // horizontal bar is enabled in that case alone.
        EXPECT_EQ(window.IsScrollBarEnabled(SB_HORZ), !c.shrink && c.videoW > c.clientW);
    }
}

TEST_F(MoviePreview, TheWheelScrollsLinesAndADeltaOf40ScrollsAWholePage)
{
    CMoviePreviewWnd& window = Window();
    // Any success code will do here, since the test is about scrolling and not about how
    // completely the file was rendered.
    ASSERT_GE(window.OpenFile(CString(Clip(640, 480, 4))), 0);
    window.SetShrinkToFit(false);
    ASSERT_TRUE(window.IsScrollBarVisible(SB_HORZ));
    ASSERT_TRUE(window.IsScrollBarVisible(SB_VERT));
    Pump(100);
    m_parent->grab().save(ShotPath(QStringLiteral("preview-scroll-bars")));

    struct WheelCase {
        int startY;
        short delta;
        WORD keys;
        int bar;
        int expected;
    };
    // A line is 10 pixels and a page 100. From 150 a delta of 40 goes up a page to 50, while -40
    // goes down one line to 160, and a full notch of 120 moves three lines, or 30.
    const WheelCase cases[] = {
        {150, 40, 0, SB_VERT, 50},     // a third of a notch: one page up
        {150, -40, 0, SB_VERT, 160},   // the other way: one line
        {0, -120, 0, SB_VERT, 30},     // a notch: three lines
        {0, 120, 0, SB_VERT, 0},       // nothing above the top
        {0, -120, 0x0008, SB_HORZ, 30} // Ctrl: sideways
    };
    for (const WheelCase& c : cases) {
        // ScrollBy moves relative to the present position, so the first call goes far past the top
        // left corner and is held at 0, 0. The second then lands exactly on startY.
        window.ScrollBy(-10000, -10000, true);
        window.ScrollBy(0, c.startY, true);
        // The high word carries the delta as a signed 16-bit number. The cast keeps the bits of a
        // negative delta, and the window has to read them as signed again.
        window.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(c.keys, static_cast<WORD>(c.delta)), 0);
        EXPECT_EQ(window.GetScrollPos(c.bar), c.expected) << c.delta;
        LONG l = 0, t = 0, w = 0, h = 0;
        ASSERT_EQ(window.GetSourcePosition(&l, &t, &w, &h), S_OK);
        // The picture is not scaled here, so the scroll position equals the offset into the video.
        EXPECT_EQ(c.bar == SB_VERT ? t : l, c.expected) << "the renderer shows the scrolled part";
    }
    window.SetShrinkToFit(true);
    EXPECT_FALSE(window.IsScrollBarVisible(SB_VERT));
}

TEST_F(MoviePreview, OpenFailuresShowTheirMessageAndAPartialRenderStaysOpen)
{
    // A file whose sound no renderer takes renders only in part.
    tavex::dshow::testing::MediaFiles files;
    const QString withSound = files.Mpeg4Avi();
    ASSERT_FALSE(withSound.isEmpty());
    const QString garbage = tavex::testing::Home() + QStringLiteral("/garbage.avi");
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // No parser can recognise a file type in a run of equal bytes, so this file must fail as a
        // whole.
        f.write(QByteArray(4096, 'x'));
    }
    tavex::dshow::BuiltInClass sound{};
    ASSERT_TRUE(tavex::dshow::FindBuiltInClass(CLSID_DSoundRender, &sound));
    // With no sound renderer registered, the graph finds no end for the audio stream while the
    // video still connects. The description was fetched beforehand so that the same class can be
    // registered again.
    tavex::dshow::UnregisterBuiltInClass(CLSID_DSoundRender);
    CMoviePreviewWnd& window = Window();
    const HRESULT partial = window.OpenFile(CString(withSound));
    // Registered again before anything is checked, so that a failing assertion cannot leave later
    // tests without sound.
    tavex::dshow::RegisterBuiltInClass(sound);
    // This is a success code, so a test with FAILED alone would not notice the missing stream.
    EXPECT_EQ(partial, VFW_S_PARTIAL_RENDER);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0],
              QStringLiteral("Error: Some of the streams in the file %1 are in an unsupported format.").arg(withSound));
    EXPECT_TRUE(window.IsLoaded());

    // With the sound renderer the same file opens without a word.
    m_boxes.clear();
    EXPECT_EQ(window.OpenFile(CString(withSound)), S_OK);
    EXPECT_TRUE(m_boxes.empty());

    EXPECT_TRUE(FAILED(window.OpenFile(CString(garbage))));
    ASSERT_EQ(m_boxes.size(), 1u);
    // Either text is accepted, because which one appears depends on the error that the graph
    // reports for the file.
    EXPECT_TRUE(m_boxes[0] == QStringLiteral("Error opening the file for preview. (%1)").arg(garbage) ||
                m_boxes[0] == QStringLiteral("Error: No codec available to render this file. (%1)").arg(garbage))
        << m_boxes[0].toStdString();
    // The window still held the file opened before, so a failed open also has to drop the old file
    // and clear its position.
    EXPECT_FALSE(window.IsLoaded());
    EXPECT_TRUE(window.IsStopped());
    EXPECT_EQ(window.GetPosition(false), 0);
}

TEST_F(MoviePreview, SeeksShowTheFrameOfTheirTimeAndAStepMovesOneFrame)
{
    CMoviePreviewWnd& window = Window();
    ASSERT_EQ(Open(Clip(64, 48, 90)), S_OK);
    // The clip has 90 frames at 30 per second, which makes exactly three seconds.
    EXPECT_EQ(window.GetDuration(), 3 * kSecond);
    // The targets jump forwards and backwards, so a picture left over from the previous seek
    // cannot pass for the right one.
    for (int frame : {45, 10, 80, 0, 87}) {
        window.SeekTo(frame * kFrame, 1);
        EXPECT_EQ(Shown(), frame) << frame;
    }
    // Past the end: two frames before it at most.
    window.SeekTo(10 * kSecond, 1);
    // The clip's last frame is 89. Two frames before the end is 30,000,000 - 666,666 = 29,333,334,
    // which lies just inside frame 88.
    EXPECT_EQ(Shown(), 88);

    struct StepCase {
        int from;
        int to;
    };
    for (StepCase c : {StepCase{0, 1}, StepCase{10, 11}, StepCase{44, 45}}) {
        window.SeekTo(c.from * kFrame, 1);
        window.StepForward();
        EXPECT_EQ(Shown(), c.to) << "step from " << c.from;
        // The step back starts from the frame just reached, so both directions have to agree on
        // the length of one frame.
        window.StepBackward();
        EXPECT_EQ(Shown(), c.from) << "back from " << c.to;
    }
    m_parent->grab().save(ShotPath(QStringLiteral("preview-file")));
}

TEST_F(MoviePreview, ASeekWhilePlayingPausesThereAndPlayResumesFromIt)
{
    CMoviePreviewWnd& window = Window();
    ASSERT_EQ(Open(Clip(64, 48, 90)), S_OK);
    window.Play();
    EXPECT_TRUE(window.IsPlaying());
    Pump(100);
    // Two queued seeks: only the later runs.
    window.Seek(20 * kFrame, -1, false);
    // This request replaces the waiting one for frame 20. No events are pumped between the two
    // calls.
    window.Seek(60 * kFrame, -1, false);
    // The state changes as soon as the seek is requested, and becomes paused only when the queue
    // has carried it out.
    EXPECT_EQ(window.GetPlayState(), CMoviePreviewWnd::kSeekWhilePlaying);
    EXPECT_EQ(window.GetPosition(false), 60 * kFrame) << "the cached position is the newest target";
    WaitForState(CMoviePreviewWnd::kPaused);
    EXPECT_TRUE(window.IsPaused());
    EXPECT_EQ(Shown(), 60);
    LONG state = -1;
    // Asks the graph itself, since the window's own state could say paused while the graph still
    // ran.
    window.GetGraphState(&state);
    EXPECT_EQ(state, State_Paused);
    window.Play();
    // Time may pass between Play and this call, so the position can only be bounded from below.
    EXPECT_GE(window.GetPosition(true), 60 * kFrame);
    window.Pause();
}

// Stands in for the owner of the window and counts how often the end of playback is reported.
struct CompletionCount : IDShowMoviePreviewWnd {
    void OnPlaybackComplete() override { ++count; }
    int count = 0;
};

TEST_F(MoviePreview, PlayAtTheEndStartsOver)
{
    CMoviePreviewWnd& window = Window();
    CompletionCount done;
    window.SetPlaybackCallback(&done);
    ASSERT_EQ(Open(Clip(64, 48, 90)), S_OK);
    // Ten frames remain from here, so the end comes after about a third of a second of playing.
    window.SeekTo(80 * kFrame, 1);
    window.Play();
    QElapsedTimer timer;
    timer.start();
    // The end is reported through events, so they have to be pumped while waiting. The limit of
    // ten seconds keeps a missing report from hanging the test.
    while (done.count == 0 && timer.elapsed() < 10000)
        Pump(10);
    ASSERT_EQ(done.count, 1) << "the end is told to the owner";
    EXPECT_GE(window.GetPosition(true), 88 * kFrame);
    window.Play();
    // The clip has only just restarted, so ten frames, a third of a second, are allowed for the
    // time between the two calls.
    EXPECT_LT(window.GetPosition(true), 10 * kFrame) << "play at the end starts over";
    window.Pause();
    // Away from the end play goes on from where it is.
    window.SeekTo(30 * kFrame, 1);
    window.Play();
    EXPECT_GE(window.GetPosition(true), 30 * kFrame);
    window.Pause();
}

TEST_F(MoviePreview, EscapeLeavesFullScreenAndCloseEmptiesTheWindow)
{
    CMoviePreviewWnd& window = Window();
    ASSERT_EQ(window.OpenFile(CString(Clip(64, 48, 30))), S_OK);
    EXPECT_EQ(window.SetFullScreen(true), 1);
    EXPECT_TRUE(window.IsFullScreen());
    window.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(window.IsFullScreen());
    // A second Escape must do nothing: the key leaves full screen but does not switch it back on.
    window.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(window.IsFullScreen());
    window.Close();
    EXPECT_FALSE(window.IsLoaded());
    // An empty window refuses full screen and returns 0, where the loaded one returned 1.
    EXPECT_EQ(window.SetFullScreen(true), 0);
    EXPECT_EQ(window.GetDuration(), 0);
}

} // namespace
