// Start-up and shut-down in this process: the placement from the saved
// layout, the recorded affinity, the requirement checks with lowered
// versions, missing readers, the zip library, the command-line project.
#include <shell/ManagerApp.h>
#include <shell/frame/CMainFrame.h>
#include <shell/tests/ShellFixture.h>

#include <media/QVXDSFileWriter.h>
#include <interfaces/HostServices.h>
#include <tools/mediagen/MediaFixtures.h>

#include <platform/com/ComRuntime.h>
#include <platform/dshow/DShow.h>
#include <platform/dshow/MediaGuids.h>
#include <platform/dshow/RuntimeVersion.h>
#include <platform/win/Process.h>
#include <platform/win/ui/Wnd.h>
#include <platform/wmf/RuntimeVersion.h>
#include <platform/zip/ZipStartup.h>

#include <QApplication>
#include <QDialog>
#include <QFileInfo>

#include <sched.h>

using namespace tavex::shell_test;

namespace {

// Starts and stops the manager application inside the test process and checks what start-up shows,
// stores and refuses. A test prepares the surroundings first (plug-ins, registry values, lowered
// versions), then calls SetArguments() and InitInstance(), inspects the frame and the collected
// boxes and tips, and ends with ExitInstance(). Opening a project is replaced by a recorder that
// notes the path. Much of what the tests alter belongs to the whole process, so the fixture resets
// it both before and after each test.
class ManagerApp : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        tavex::ResetProcessStateForTesting();
        // The recorder captures this fixture, so TearDown() has to remove it before the fixture
        // goes away.
        CManagerApp::SetProjectOpen([this](const CString& path) {
            opened << path.toQString();
            return openSucceeds;
        });
    }
    void TearDown() override
    {
        // These overrides outlive a single test unless they are undone, and a lowered version or a
        // failing zip library would then stop the start-up of the next one.
        CManagerApp::SetProjectOpen(nullptr);
        tavex::dshow::SetDirectXVersionForTesting(0);
        tavex::wmf::ResetRuntimeFileVersionForTesting();
        tavex::zip::SetZipStartupFailureForTesting(false);
        tavex::ResetProcessStateForTesting();
        ShellTest::TearDown();
    }
    HKEY ProgramKey()
    {
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. The
        // handle still belongs to m_key and is good only until m_key is closed or opened again.
        EXPECT_EQ(m_key.Create(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager"), ERROR_SUCCESS);
        return m_key;
    }

    QStringList opened;
    bool openSucceeds = true;
    CRegKey m_key;
};

RECT Rect(CWnd* wnd)
{
    RECT r{};
    wnd->GetWindowRect(&r);
    return r;
}

std::vector<LONG> Fields(const RECT& r)
{
    // RECT has no comparison of its own; as a vector the four edges can be compared in one step,
    // and a failure prints all of them.
    return {r.left, r.top, r.right, r.bottom};
}

TEST_F(ManagerApp, AFirstStartShowsTheDefaultWindowRecordsTheAffinityAndSavesAtExit)
{
    InstallPlugins();
    // The affinity the operating system really holds, taken before the start, to be compared with
    // the one after it.
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof(before), &before), 0);
    CManagerApp app;
    app.SetArguments({});
    ASSERT_TRUE(app.InitInstance());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_TRUE(frame && frame->GetWidget());
    EXPECT_TRUE(frame->GetWidget()->isVisible());
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    ASSERT_TRUE(frame->GetWindowPlacement(&placement));
    // Left, top, right, bottom: a window 950 wide and 700 high at (10, 10).
    EXPECT_EQ(Fields(placement.rcNormalPosition), (std::vector<LONG>{10, 10, 960, 710}));
    EXPECT_EQ(frame->GetCurrentMode(), 0);
    Shot(frame->GetWidget(), QStringLiteral("startup-first"));

    // The lowest processor of the system mask is recorded; nothing is pinned.
    DWORD_PTR processMask = 0, systemMask = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask));
    // A mask ANDed with its two's complement keeps only the lowest set bit: for 1100, ~1100 + 1
    // ends in 0100, and the AND gives 0100.
    EXPECT_EQ(processMask, systemMask & (~systemMask + 1));
    cpu_set_t after;
    ASSERT_EQ(sched_getaffinity(0, sizeof(after), &after), 0);
    EXPECT_TRUE(CPU_EQUAL(&before, &after));

    // The program path is written at every start; the settings at exit.
    EXPECT_EQ(app.GetProfileString(u"1.0\\Tavex Manager", u"Manager Path").toQString(),
              QCoreApplication::applicationFilePath());
    EXPECT_TRUE(app.GetProgramFolder().toQString().endsWith(u'/'));
    // The graph of the media runtime works once start-up registered its filters.
    CComPtr<IGraphBuilder> graph;
    EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IGraphBuilder),
                               reinterpret_cast<void**>(&graph)),
              S_OK);
    app.ExitInstance();
    EXPECT_FALSE(ReadRegistryString(ProgramKey(), u"TempDir", u"").IsEmpty());
}

TEST_F(ManagerApp, ASavedMinimisedStateStartsNormalAndTheSavedModesRectangleServesAllFrames)
{
    InstallPlugins();
    HKEY key = ProgramKey();
    // 2 is SW_SHOWMINIMIZED. The start is expected to turn it into a normal window, yet still use
    // the saved rectangle and tab.
    WriteRegistryDword(key, u"WindowState", 2);
    WriteRegistryDword(key, u"InitialTab", 1);
    WriteRegistryRect(key, u"ScreenRect", RECT{40, 50, 840, 650});
    // The key is closed before the registry is reset, so no handle opened earlier is carried into
    // the start.
    m_key.Close();
    tavex::ResetRegistryForTesting();

    CManagerApp app;
    app.SetArguments({});
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.GetMainFrame();
    EXPECT_FALSE(frame->GetWidget()->isMinimized());
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    ASSERT_TRUE(frame->GetWindowPlacement(&placement));
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    EXPECT_EQ(Fields(placement.rcNormalPosition), (std::vector<LONG>{40, 50, 840, 650}));
    // Mode 1 is the one shown, but the frames of the two other modes must have the same rectangle,
    // so that switching modes does not move anything.
    const RECT reporter = Rect(frame->GetReporterFrame());
    EXPECT_EQ(Fields(Rect(frame->GetAnalyzerFrame())), Fields(reporter));
    EXPECT_EQ(Fields(Rect(frame->GetPresenterFrame())), Fields(reporter));
    EXPECT_EQ(frame->GetCurrentMode(), 1);
    Shot(frame->GetWidget(), QStringLiteral("startup-graph-mode"));
    app.ExitInstance();
}

// Every top-level show and hide of start-up that reaches the screen, in order.
class WindowShows : public QObject
{
public:
    // Installed on the application object, the filter sees the events of every widget in the main
    // thread, including windows that do not exist yet. It therefore has to be created before the
    // start that is to be watched.
    WindowShows() { qApp->installEventFilter(this); }
    ~WindowShows() override { qApp->removeEventFilter(this); }
    QStringList Of(QWidget* window) const
    {
        QStringList out;
        // The stored pointers are only compared, never followed, so a widget in the list may
        // already be destroyed.
        for (const auto& [widget, kind] : m_events)
            if (widget == window)
                out << kind;
        return out;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // Child widgets are passed over, and so are windows marked WA_DontShowOnScreen, which get
        // show events without appearing.
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            if (auto* widget = qobject_cast<QWidget*>(object);
                widget && widget->isWindow() && !widget->testAttribute(Qt::WA_DontShowOnScreen))
                m_events.emplace_back(widget,
                                      event->type() == QEvent::Show ? QStringLiteral("show") : QStringLiteral("hide"));
        // False lets the event travel on; the filter only watches.
        return false;
    }

private:
    std::vector<std::pair<QWidget*, QString>> m_events;
};

// A main window shown, hidden and shown again at once was now and then left
// unmapped by the X window manager: start-up shows it once, maximised when
// it was saved so.
TEST_F(ManagerApp, StartUpShowsTheMainWindowOnceInItsSavedState)
{
    InstallPlugins();
    // Both states run in one process, so the second round also starts the application again after
    // a complete exit.
    for (const DWORD state : {DWORD(SW_SHOWNORMAL), DWORD(SW_SHOWMAXIMIZED)}) {
        HKEY key = ProgramKey();
        WriteRegistryDword(key, u"WindowState", state);
        WriteRegistryRect(key, u"ScreenRect", RECT{40, 50, 840, 650});
        m_key.Close();
        tavex::ResetRegistryForTesting();

        // Declared before the application, it is in place for the start and is destroyed after the
        // application.
        WindowShows shows;
        CManagerApp app;
        app.SetArguments({});
        ASSERT_TRUE(app.InitInstance()) << state;
        CMainFrame* frame = app.GetMainFrame();
        ASSERT_TRUE(frame && frame->GetWidget());
        // Exactly one entry is allowed: a window shown, hidden and shown again would give show,
        // hide, show.
        EXPECT_EQ(shows.Of(frame->GetWidget()), QStringList{QStringLiteral("show")}) << state;
        EXPECT_TRUE(frame->GetWidget()->isVisible()) << state;
        EXPECT_EQ(frame->GetWidget()->isMaximized(), state == SW_SHOWMAXIMIZED) << state;
        WINDOWPLACEMENT placement{};
        placement.length = sizeof(placement);
        ASSERT_TRUE(frame->GetWindowPlacement(&placement));
        EXPECT_EQ(placement.showCmd, static_cast<UINT>(state));
        // The rectangle is compared only for the normal state; for a maximised start the state
        // alone is checked.
        if (state == SW_SHOWNORMAL)
            EXPECT_EQ(Fields(placement.rcNormalPosition), (std::vector<LONG>{40, 50, 840, 650}));
        app.ExitInstance();
    }
}

TEST_F(ManagerApp, LoweredRuntimeVersionsShowTheirNoticeAndStop)
{
    struct Case {
        const char* what;
        DWORD directX;
        // nullopt is a media runtime file that carries no version at all, as opposed to one with a
        // low version.
        std::optional<DWORD> media;
        QString tip;
    };
    // Each row lowers one requirement only, so that a single notice is due. The first pairs an old
    // DirectX with a sufficient media version; the others pass 0 for DirectX, the value TearDown()
    // uses to lift the override. The major version sits in the high word: 0x00080000 is reported
    // as 8.0, and 0x00080001 as 8.0a.
    const Case cases[] = {
        {"DirectX 8.0a", 0x00080001, 0x000C0000, QStringLiteral("10023 <html>")},
        {"media runtime 8.0", 0, 0x00080000, QStringLiteral("10079 <html>")},
        {"media runtime without version block", 0, std::nullopt, QStringLiteral("10079 <html>")},
    };
    // Runs parallel to cases, with i as the shared index; a new case needs its line here too.
    const QString details[] = {QStringLiteral("version: 8.0a<br>"), QStringLiteral("version: 8.0<br>"),
                               QStringLiteral("version: none<br>")};
    int i = 0;
    for (const Case& c : cases) {
        // The list gathers over the whole test, so it is emptied to let each case count its own
        // notice.
        tips.clear();
        tavex::dshow::SetDirectXVersionForTesting(c.directX);
        tavex::wmf::SetRuntimeFileVersionForTesting(c.media);
        {
            // The inner block destroys this application before the next case builds another.
            // ExitInstance() is called although InitInstance() failed, so it has to cope with a
            // start that never made a main frame.
            CManagerApp app;
            app.SetArguments({});
            EXPECT_FALSE(app.InitInstance()) << c.what;
            EXPECT_EQ(app.GetMainFrame(), nullptr) << c.what;
            app.ExitInstance();
        }
        ASSERT_EQ(tips.size(), 1) << c.what;
        EXPECT_TRUE(tips[0].startsWith(c.tip)) << tips[0].toStdString();
        EXPECT_TRUE(tips[0].contains(details[i])) << tips[0].toStdString();
        tavex::wmf::ResetRuntimeFileVersionForTesting();
        ++i;
    }
}

TEST_F(ManagerApp, WithoutReadersMessage813ShowsAndStartUpGoesOn)
{
    CManagerApp app; // no plug-ins registered in this home
    app.SetArguments({});
    ASSERT_TRUE(app.InitInstance());
    // Unlike the version notices, which arrive as tips and end the start, this one is a plain box
    // and the main frame is still made.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(u"The Tavex component required to display QDR event information"));
    EXPECT_NE(app.GetMainFrame(), nullptr);
    app.ExitInstance();
}

TEST_F(ManagerApp, AZipLibraryThatFailsToStartStopsWith556)
{
    // With the plug-ins installed the box about missing readers stays away, so the single box
    // counted below is the zip failure.
    InstallPlugins();
    tavex::zip::SetZipStartupFailureForTesting(true);
    CManagerApp app;
    app.SetArguments({});
    EXPECT_FALSE(app.InitInstance());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(u"Manager was unable to start."));
    EXPECT_EQ(app.GetMainFrame(), nullptr);
    app.ExitInstance();
}

TEST_F(ManagerApp, ASecondStartRestoresTheWindowAndBringsAModalDialogToTheFront)
{
    InstallPlugins();
    CManagerApp app;
    app.SetArguments({});
    ASSERT_TRUE(app.InitInstance());
    QWidget* main = app.GetMainFrame()->GetWidget();
    main->showMinimized();
    // True tells the caller that the second start may hand its work over; with a modal dialog open
    // the answer below is false.
    EXPECT_TRUE(app.ActivateForSecondStart());
    EXPECT_FALSE(main->isMinimized());

    {
        QDialog modal(main); // gone before the main window
        modal.setWindowTitle(QStringLiteral("Modal"));
        modal.setModal(true);
        modal.show();
        QApplication::processEvents();
        // The main window is made active on purpose, so that the dialog can only come to the front
        // through the call under test.
        main->activateWindow();
        EXPECT_FALSE(app.ActivateForSecondStart()); // nothing may be handed over
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), &modal);
        Shot(&modal, QStringLiteral("second-start-modal"));
    }
    app.ExitInstance();
}

TEST_F(ManagerApp, TheCommandLineProjectOpensAtStartUp)
{
    InstallPlugins();
    CManagerApp app;
    // Nothing has to exist at this path, because the recorder only notes it and reports success.
    app.SetArguments({QStringLiteral("/projects/Study.tpr")});
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(opened, QStringList{QStringLiteral("/projects/Study.tpr")});
    app.ExitInstance();
}

// Receives graph notices as the preview and progress windows do.
class GraphNoticeWindow : public CWnd
{
public:
    GraphNoticeWindow() { Attach(&m_widget); }
    // The body runs before the members are destroyed, so the window lets go of m_widget while it
    // still exists.
    ~GraphNoticeWindow() override { Detach(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_GRAPHNOTIFY) {
            // The notice is counted and goes no further; other messages take the usual way through
            // CWnd.
            ++m_notices;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    QWidget m_widget;
    int m_notices = 0;
};

TEST_F(ManagerApp, StartUpPlugsInTheMediaLayersLengthsAndItsGraphNotices)
{
    InstallPlugins();
    ProjectHostServices& host = GetProjectHost();
    IProjectMedia* before = host.media;
    // Cleared so that a pointer found after InitInstance() must have been set by this start.
    host.media = nullptr;
    CManagerApp app;
    app.SetArguments({});
    ASSERT_TRUE(app.InitInstance());

    // The recording model asks the media facts for a file's length.
    ASSERT_NE(host.media, nullptr);
    const QString wav = tavex::testing::Home() + QStringLiteral("/note.wav");
    ASSERT_TRUE(tavex::mediagen::WriteToneWav(wav, 8000, 1, 1.5, 440.0, 8000));
    // Lengths are in units of 100 nanoseconds: 1.5 seconds × 10,000,000 = 15,000,000. The cast
    // works because LPCWSTR holds 16-bit characters here, and the pointer lasts only as long as
    // wav is unchanged.
    EXPECT_EQ(host.media->GetStreamLength(reinterpret_cast<LPCWSTR>(wav.utf16())), 15000000);

    // A graph told to notify a window posts the message to it.
    GraphNoticeWindow window;
    CComPtr<IGraphBuilder> graph;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IGraphBuilder),
                               reinterpret_cast<void**>(&graph)),
              S_OK);
    CComQIPtr<IMediaEventEx> events(graph.p);
    ASSERT_TRUE(events);
    ASSERT_EQ(events->SetNotifyWindow(reinterpret_cast<OAHWND>(window.GetSafeHwnd()), WM_GRAPHNOTIFY, 0), S_OK);
    // The event is put into the graph through its own sink, so nothing has to be played.
    CComQIPtr<IMediaEventSink>(graph.p)->Notify(EC_USERABORT, 0, 0);
    // The notice is posted, not sent, and arrives only when the event loop runs. The loop stops at
    // the first one and gives up after 100 rounds.
    for (int i = 0; i < 100 && window.m_notices == 0; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(window.m_notices, 1);
    LONG code = 0;
    LONG_PTR a = 0, b = 0;
    // The window message only announces the event, which still waits in the graph's queue. The
    // timeout of 0 means it must be there already.
    ASSERT_EQ(events->GetEvent(&code, &a, &b, 0), S_OK);
    // Each event fetched with GetEvent() has to be released this way; code is passed by value and
    // can still be compared afterwards.
    events->FreeEventParams(code, a, b);
    EXPECT_EQ(code, EC_USERABORT);

    app.ExitInstance();
    if (before)
        host.media = before;
}

} // namespace
