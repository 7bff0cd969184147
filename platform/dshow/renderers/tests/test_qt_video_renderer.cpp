// The Qt video renderer: one class under three ids (only VMR-7 keeps a
// rendering preference), pictures of a running graph, the window it puts
// into its owner (position, visibility, full screen, message drain) and the
// rectangles of IBasicVideo. Screenshots go to screenshots/renderers.
#include <platform/dshow/renderers/QtVideoRenderer.h>

#include <platform/dshow/testing/TestFilters.h>
#include <platform/testing/TestEnvironment.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

using namespace tavex::dshow;
using namespace tavex::dshow::testing;

namespace {

// Draws the widget with its children into a PNG. The folder is made first, because saving an image
// does not create it.
void SaveShot(QWidget* widget, const QString& name)
{
    const QString dir = tavex::testing::BuildDir() + QStringLiteral("/screenshots/renderers");
    QDir().mkpath(dir);
    widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

TEST(QtVideoRendererIds, EachIdAnswersTheWindowInterfacesAndOnlyVmr7ItsConfiguration)
{
    // config tells whether the id is expected to answer IVMRFilterConfig; the other interfaces are
    // expected of every id.
    struct Case {
        CUnknown* (*create)(LPUNKNOWN, HRESULT*);
        CLSID clsid;
        bool config;
    };
    const Case cases[] = {
        {&CQtVideoRenderer::CreateVmr7, CLSID_VideoMixingRenderer, true},
        {&CQtVideoRenderer::CreateVmr9, CLSID_VideoMixingRenderer9, false},
        {&CQtVideoRenderer::CreateVideoRenderer, CLSID_VideoRenderer, false},
    };
    for (const Case& c : cases) {
        CComPtr<IBaseFilter> renderer = NewObject<IBaseFilter>(c.create);
        EXPECT_EQ(ClassOf(renderer), c.clsid);
        EXPECT_TRUE(CComQIPtr<IVideoWindow>(renderer.p));
        EXPECT_TRUE(CComQIPtr<IBasicVideo>(renderer.p));
        EXPECT_TRUE(CComQIPtr<IQualProp>(renderer.p));
        CComQIPtr<IVMRFilterConfig> config(renderer.p);
        EXPECT_EQ(static_cast<bool>(config), c.config);
        if (config) {
            // Starts at a value that is not the default, so reading 0 proves that the call wrote
            // its answer.
            DWORD prefs = 7;
            EXPECT_EQ(config->GetRenderingPrefs(&prefs), S_OK);
            EXPECT_EQ(prefs, 0u);
            EXPECT_EQ(config->SetRenderingPrefs(RenderPrefs_ForceOffscreen), S_OK);
            EXPECT_EQ(config->GetRenderingPrefs(&prefs), S_OK);
            EXPECT_EQ(prefs, RenderPrefs_ForceOffscreen);
        }
    }
}

// The members are built in the order they are declared, so the graph and the renderer must stay
// above the interfaces queried from them. A test that replaces either one has to query again the
// interfaces it uses.
class QtVideoRendererGraph : public ::testing::Test
{
protected:
    // A failed ASSERT in here ends only Connect, not the test that called it.
    void Connect(const SourceOptions& options)
    {
        HRESULT hr = S_OK;
        source = new CCounterSource(nullptr, &hr, options);
        CComPtr<IBaseFilter> sourceFilter(source);
        graph->AddFilter(sourceFilter, u"Source");
        graph->AddFilter(renderer, u"Plindorex Video Renderer");
        // Without a clock the renderer draws each sample as it arrives, so no test waits for real
        // time or loses a late picture.
        CComQIPtr<IMediaFilter>(graph.p)->SetSyncSource(nullptr);
        ASSERT_EQ(graph->ConnectDirect(Out(sourceFilter), In(renderer), nullptr), S_OK);
    }
    // The counter of a picture: its first DWORD is the first of the
    // bottom-up buffer, the picture's last row.
    static int Counter(const QImage& picture)
    {
        // The mask drops the alpha byte that pixel() returns along with the colour: 0xFF000002
        // becomes 2.
        return static_cast<int>(picture.pixel(0, picture.height() - 1) & 0xFFFFFF);
    }

    CComPtr<IGraphBuilder> graph = NewGraph();
    CComQIPtr<IMediaControl> control{graph};
    CComPtr<IBaseFilter> renderer = NewObject<IBaseFilter>(&CQtVideoRenderer::CreateVmr7);
    CComQIPtr<IQtVideoRenderer> frames{renderer};
    CComQIPtr<IVideoWindow> window{renderer};
    CComQIPtr<IBasicVideo> basic{renderer};
    CCounterSource* source = nullptr;
};

TEST_F(QtVideoRendererGraph, ARunShowsEveryPictureInOrderAndCountsThem)
{
    for (GUID subtype : {MEDIASUBTYPE_RGB32, MEDIASUBTYPE_RGB24}) {
        SCOPED_TRACE(subtype == MEDIASUBTYPE_RGB32 ? "RGB32" : "RGB24");
        // A new graph and renderer for each format, so the count of drawn pictures starts from
        // zero. window and basic still belong to the fixture's first renderer and must not be used
        // in this loop.
        graph = NewGraph();
        control = graph;
        renderer = NewObject<IBaseFilter>(&CQtVideoRenderer::CreateVideoRenderer);
        frames = renderer;
        SourceOptions options;
        options.frames = 3;
        options.subtype = subtype;
        Connect(options);
        std::vector<REFERENCE_TIME> starts;
        std::vector<int> counters;
        std::mutex lock;
        // Runs on the streaming thread and writes to locals of this round by reference, so the
        // graph has to be stopped before they go out of scope.
        frames->SetFrameCallback([&](REFERENCE_TIME start, REFERENCE_TIME, const QImage& picture) {
            std::lock_guard<std::mutex> guard(lock);
            starts.push_back(start);
            counters.push_back(Counter(picture));
        });
        ASSERT_TRUE(SUCCEEDED(control->Run()));
        const Event done = NextEvent(graph, 5000);
        EXPECT_EQ(done.code, EC_COMPLETE);
        control->Stop();
        std::lock_guard<std::mutex> guard(lock);
        // The source stamps its pictures one kFrame apart from 0; a picture dropped, repeated or
        // out of order would change this list.
        EXPECT_EQ(starts, (std::vector<REFERENCE_TIME>{0, kFrame, 2 * kFrame}));
        if (subtype == MEDIASUBTYPE_RGB32)
            EXPECT_EQ(counters, (std::vector<int>{0, 1, 2}));
        int drawn = 0;
        CComQIPtr<IQualProp>(renderer.p)->get_FramesDrawn(&drawn);
        EXPECT_EQ(drawn, 3);
    }
}

TEST_F(QtVideoRendererGraph, APausedGraphShowsItsFirstPicture)
{
    SourceOptions options;
    options.frames = 5;
    Connect(options);
    control->Pause();
    OAFilterState state = 0;
    // The pause completes when the first sample reaches the renderer, so S_OK here means that
    // there is a picture to fetch.
    EXPECT_EQ(control->GetState(5000, &state), S_OK);
    QImage picture;
    EXPECT_EQ(frames->GetLastPicture(&picture), S_OK);
    // Counter 0 is the first of the five pictures: a paused graph must not have moved on to a
    // later one.
    EXPECT_EQ(Counter(picture), 0);
    control->Stop();
}

// Pictures are written over once nothing holds them: one still held keeps
// its own pixels, the right way up, whichever way the rows came.
TEST_F(QtVideoRendererGraph, APictureStillHeldKeepsItsPixelsAsLaterOnesArrive)
{
    // 1920x1080: a picture whose rows are shared among threads.
    const std::pair<LONG, LONG> sizes[] = {{8, 4}, {8, -4}, {1920, 1080}, {1920, -1080}};
    // A negative height means that the rows come top-down. Both row orders at both sizes cover the
    // turned and the straight copy, on one thread and shared.
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(::testing::Message() << width << "x" << height << (height > 0 ? " bottom-up" : " top-down"));
        // As in the run test, only graph, control, renderer and frames are renewed; window and
        // basic still refer to the first renderer.
        graph = NewGraph();
        control = graph;
        renderer = NewObject<IBaseFilter>(&CQtVideoRenderer::CreateVideoRenderer);
        frames = renderer;
        SourceOptions options;
        options.frames = 6;
        options.width = width;
        options.height = height;
        Connect(options);
        std::vector<QImage> kept;
        std::mutex lock;
        // Copying a QImage shares its pixels, so a kept picture refers to the very memory it was
        // drawn from. If the renderer wrote over that memory, the kept counters would change.
        frames->SetFrameCallback([&](REFERENCE_TIME start, REFERENCE_TIME, const QImage& picture) {
            std::lock_guard<std::mutex> guard(lock);
            // Every other one is held: the ones between are free to reuse.
            if (start / kFrame % 2 == 0)
                kept.push_back(picture);
        });
        ASSERT_TRUE(SUCCEEDED(control->Run()));
        EXPECT_EQ(NextEvent(graph, 5000).code, EC_COMPLETE);
        control->Stop();
        std::lock_guard<std::mutex> guard(lock);
        // Of the six pictures, numbers 0, 2 and 4 are kept.
        ASSERT_EQ(kept.size(), 3u);
        for (std::size_t i = 0; i < kept.size(); ++i) {
            // The first DWORD of the buffer is the picture's first row in memory.
            const int row = height > 0 ? kept[i].height() - 1 : 0;
            // The kept pictures carry the counters 0, 2 and 4. The opposite edge must read 0, so
            // from the second one on a picture left upside down fails both checks.
            EXPECT_EQ(int(kept[i].pixel(0, row) & 0xFFFFFF), int(2 * i)) << i;
            EXPECT_EQ(int(kept[i].pixel(0, height > 0 ? 0 : kept[i].height() - 1) & 0xFFFFFF), 0) << i;
        }
        QImage last;
        EXPECT_EQ(frames->GetLastPicture(&last), S_OK);
        // Counter reads the last row, but a top-down picture has its counter in the first, so that
        // one is turned over before reading. 5 is the last of the six.
        EXPECT_EQ(Counter(last.mirrored(false, height < 0)), 5);
    }
}

TEST_F(QtVideoRendererGraph, BasicVideoGivesTheSizeAndKeepsValidRectangles)
{
    Connect({});
    LONG w = 0, h = 0;
    EXPECT_EQ(basic->GetVideoSize(&w, &h), S_OK);
    EXPECT_EQ(QSize(w, h), QSize(8, 4));
    // Values that are not the expected 0 show that the call fills in the position.
    LONG l = -1, t = -1;
    EXPECT_EQ(basic->GetSourcePosition(&l, &t, &w, &h), S_OK);
    EXPECT_EQ(QRect(l, t, w, h), QRect(0, 0, 8, 4));
    EXPECT_EQ(basic->IsUsingDefaultSource(), S_OK);
    struct Case {
        QRect rect;
        HRESULT expected;
    };
    // The picture is 8x4. The first rectangle ends at column 6 and row 3 and fits; the others are
    // too wide, start left of the picture, or have no width. The valid one goes first so that the
    // read afterwards shows that refused ones leave it in place.
    const Case cases[] = {{{2, 1, 4, 2}, S_OK},
                          {{0, 0, 9, 4}, E_INVALIDARG},
                          {{-1, 0, 2, 2}, E_INVALIDARG},
                          {{0, 0, 0, 2}, E_INVALIDARG}};
    for (const Case& c : cases)
        EXPECT_EQ(basic->SetSourcePosition(c.rect.x(), c.rect.y(), c.rect.width(), c.rect.height()), c.expected)
            << c.rect.x() << "," << c.rect.width();
    EXPECT_EQ(basic->GetSourcePosition(&l, &t, &w, &h), S_OK);
    EXPECT_EQ(QRect(l, t, w, h), QRect(2, 1, 4, 2));
    EXPECT_EQ(basic->IsUsingDefaultSource(), S_FALSE);
    // With no destination set, the default is the whole window, measured from the window's own
    // corner.
    window->SetWindowPosition(0, 0, 160, 80);
    EXPECT_EQ(basic->GetDestinationPosition(&l, &t, &w, &h), S_OK);
    EXPECT_EQ(QRect(l, t, w, h), QRect(0, 0, 160, 80));
    LONG size = 0;
    // Before the first sample there is no picture, and even asking for the size fails.
    EXPECT_EQ(basic->GetCurrentImage(&size, nullptr), E_UNEXPECTED);
    control->Pause();
    OAFilterState state = 0;
    control->GetState(5000, &state);
    EXPECT_EQ(basic->GetCurrentImage(&size, nullptr), S_OK);
    // A 40-byte BITMAPINFOHEADER and 8 x 4 pixels of 4 bytes, 168 in all.
    EXPECT_EQ(size, 40 + 8 * 4 * 4);
    control->Stop();
}

TEST_F(QtVideoRendererGraph, TheWindowSitsInItsOwnerGoesFullScreenAndComesBack)
{
    QWidget owner;
    owner.resize(200, 120);
    owner.show();
    SourceOptions options;
    options.frames = 2;
    Connect(options);
    // The owner handle carries a QWidget pointer here, not a native window handle.
    EXPECT_EQ(window->put_Owner(reinterpret_cast<OAHWND>(&owner)), S_OK);
    // Auto show is on by default, so it has to be turned off before the pause brings the first
    // picture.
    EXPECT_EQ(window->put_AutoShow(OAFALSE), S_OK);
    EXPECT_EQ(window->SetWindowPosition(20, 10, 160, 80), S_OK);
    QWidget* video = frames->GetVideoWidget();
    ASSERT_TRUE(video);
    EXPECT_EQ(video->parentWidget(), &owner);
    EXPECT_EQ(video->geometry(), QRect(20, 10, 160, 80));
    EXPECT_FALSE(video->isVisible());
    control->Pause();
    OAFilterState state = 0;
    control->GetState(5000, &state);
    // Window work asked for on the streaming thread is queued for this one. Without running it
    // first, the check that the widget is still hidden would prove nothing.
    QCoreApplication::processEvents();
    EXPECT_FALSE(video->isVisible()) << "auto show is off";
    window->put_Visible(OATRUE);
    QCoreApplication::processEvents();
    EXPECT_TRUE(video->isVisible());
    SaveShot(&owner, QStringLiteral("in-owner"));

    // Full screen needs a top-level window, so the widget leaves its owner; coming back has to
    // restore both the parent and the position inside it.
    window->put_FullScreenMode(OATRUE);
    QCoreApplication::processEvents();
    EXPECT_EQ(video->parentWidget(), nullptr);
    EXPECT_TRUE(video->isFullScreen());
    SaveShot(video, QStringLiteral("full-screen"));
    window->put_FullScreenMode(OAFALSE);
    QCoreApplication::processEvents();
    EXPECT_EQ(video->parentWidget(), &owner);
    EXPECT_EQ(video->geometry(), QRect(20, 10, 160, 80));
    SaveShot(&owner, QStringLiteral("back-in-owner"));
    control->Stop();
    // Taking the owner away also takes away the video widget, so a pointer fetched earlier must
    // not be used after this.
    window->put_Owner(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(frames->GetVideoWidget(), nullptr);
}

// Records the mouse presses it is sent.
class Drain : public QWidget
{
public:
    // Positions are in this widget's own coordinates, in the order the presses came.
    std::vector<QPoint> presses;

protected:
    void mousePressEvent(QMouseEvent* e) override { presses.push_back(e->position().toPoint()); }
};

TEST_F(QtVideoRendererGraph, InputOnTheWindowGoesToTheMessageDrain)
{
    Drain owner;
    owner.resize(200, 120);
    owner.show();
    Connect({});
    window->put_Owner(reinterpret_cast<OAHWND>(&owner));
    window->put_MessageDrain(reinterpret_cast<OAHWND>(&owner));
    window->SetWindowPosition(20, 10, 160, 80);
    window->put_Visible(OATRUE);
    QWidget* video = frames->GetVideoWidget();
    ASSERT_TRUE(video);
    QTest::mouseClick(video, Qt::LeftButton, {}, QPoint(5, 6));
    // Exactly one: the drain is also the parent, so a press handed to it and then passed up by Qt
    // as well would be counted twice.
    ASSERT_EQ(owner.presses.size(), 1u);
    // The point is moved from the video window to the drain: (5, 6) inside a window at (20, 10) is
    // (25, 16).
    EXPECT_EQ(owner.presses[0], QPoint(25, 16));
}

TEST_F(QtVideoRendererGraph, TheGraphsWindowInterfacesReachTheConnectedRenderer)
{
    CComQIPtr<IVideoWindow> graphWindow(graph.p);
    CComQIPtr<IBasicVideo> graphVideo(graph.p);
    ASSERT_TRUE(graphWindow);
    ASSERT_TRUE(graphVideo);
    // The graph stays the object behind them.
    EXPECT_EQ(CComQIPtr<IGraphBuilder>(graphWindow.p).p, graph.p);
    LONG visible = 0;
    // The graph answers IVideoWindow at any time, but a call needs a connected renderer to go to.
    EXPECT_EQ(graphWindow->get_Visible(&visible), E_NOINTERFACE) << "no renderer yet";

    Connect({});
    QWidget owner;
    // Set through the graph and read back below from the renderer's own interface, which shows
    // that the graph passes the calls on.
    EXPECT_EQ(graphWindow->put_Owner(reinterpret_cast<OAHWND>(&owner)), S_OK);
    EXPECT_EQ(graphWindow->SetWindowPosition(1, 2, 30, 40), S_OK);
    OAHWND seen = 0;
    EXPECT_EQ(window->get_Owner(&seen), S_OK);
    EXPECT_EQ(seen, reinterpret_cast<OAHWND>(&owner));
    LONG l = 0, t = 0, w = 0, h = 0;
    EXPECT_EQ(window->GetWindowPosition(&l, &t, &w, &h), S_OK);
    EXPECT_EQ(QRect(l, t, w, h), QRect(1, 2, 30, 40));
    EXPECT_EQ(graphVideo->GetVideoSize(&w, &h), S_OK);
    EXPECT_EQ(QSize(w, h), QSize(8, 4));
    // Asking the graph again must give the same pointer, not a new object for each query.
    EXPECT_EQ(CComQIPtr<IVideoWindow>(graph.p).p, graphWindow.p);
    // The owner is a local that dies before the fixture's renderer, so it is taken back first.
    graphWindow->put_Owner(0);
}

TEST(ImageAllocator, BuffersHoldAWholePictureOfTheType)
{
    struct Case {
        GUID subtype;
        LONG width, height;
        LONG minimum;
    };
    // The minimum counts rows padded to 4 bytes: 5 RGB24 pixels are 15 bytes, padded to 16, and 3
    // rows make 48. RGB32 needs no padding: 8 x 4 x 4 = 128.
    const Case cases[] = {{MEDIASUBTYPE_RGB32, 8, 4, 128}, {MEDIASUBTYPE_RGB24, 5, 3, 48}};
    for (const Case& c : cases) {
        HRESULT hr = S_OK;
        CComPtr<IBaseFilter> owner = NewObject<IBaseFilter>(&CQtVideoRenderer::CreateVideoRenderer);
        CImageAllocator allocator(static_cast<CBaseFilter*>(static_cast<IBaseFilter*>(owner.p)), u"Image", &hr);
        CMediaType mt = VideoType(c.subtype, c.width, c.height);
        // A zero image size is allowed for uncompressed pictures, so the allocator has to work the
        // size out from width, height and depth.
        reinterpret_cast<VIDEOINFOHEADER*>(mt.pbFormat)->bmiHeader.biSizeImage = 0;
        allocator.NotifyMediaType(&mt);
        // Asks for no buffers of 1 byte each, so the sizes checked below can only come from the
        // media type, which has to be given before SetProperties.
        ALLOCATOR_PROPERTIES request{0, 1, 1, 0}, actual{};
        EXPECT_EQ(allocator.SetProperties(&request, &actual), S_OK);
        EXPECT_GE(actual.cbBuffer, c.minimum);
        EXPECT_GE(actual.cBuffers, 1);
    }
}

} // namespace
