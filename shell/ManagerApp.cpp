/*
 * Starts the program, wires its parts together and takes them down again. The constructor claims
 * the instance mutex; InitInstance then either hands the command line to the running instance and
 * ends, or plugs in the media, clip, search and dialog services, loads the settings, builds the
 * main frame and listens for later starts. A file on the command line is opened directly,
 * otherwise the start-up dialog appears. ExitInstance saves and releases in a fixed order, and the
 * destructor repeats the releases that matter if it did not run. Several services hold callbacks
 * into this object or its frame, so they are unhooked before what they use is destroyed.
 */
#include <shell/ManagerApp.h>

#include <resources/manager/shell_dialogs_ids.h>

#include <shell/FrameCommands.h>
#include <shell/frame/CMainFrame.h>
#include <shell/web/TavexUpgrader.h>

#include <controls/ProgressScope.h>
#include <analysis/dialogs/AnalysisOptionDialogs.h>
#include <controls/QVXGDI.h>
#include <controls/ThemeLibrary.h>
#include <interfaces/TavexEventReaderLib.h>
#include <media/audionotes/GraphNotify.h>
#include <media/facts/ProjectMedia.h>
#include <player/PlayerViewBase.h>
#include <presenter/PIPPositionDlg.h>
#include <presenter/TitleDlg.h>
#include <presenter/clips/ClipFactory.h>
#include <reporter/ReportClip.h>
#include <project/ManagerProject.h>
#include <project/SearchRecordings.h>
#include <resources/manager/frame_ids.h>
#include <resources/manager/shell_ids.h>
#include <search/SearchListManager.h>
#include <search/ui/SearchDialogs.h>
#include <utility/ImageLoader.h>
#include <utility/SystemInfo.h>

#include <platform/win/ui/GdiObjects.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/win/CommandLine.h>
#include <platform/win/FileSystem.h>
#include <platform/win/MessageBox.h>
#include <platform/win/Process.h>
#include <platform/win/VersionBlock.h>
#include <platform/zip/ZipStartup.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace {

// Set by the constructor and cleared by the destructor, but only if it still points to the object
// being destroyed.
CManagerApp* g_managerApp = nullptr;
CManagerApp::ProjectOpen g_projectOpen;

bool OpenProject(const CString& path)
{
    // A replacement opener, when set, decides alone and the project singleton is not touched.
    if (g_projectOpen)
        return g_projectOpen(path);
    CManagerProject* project = CManagerProject::GetInstance();
    return project->Open(path) && project->IsOpen();
}

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

CManagerApp* GetManagerApp()
{
    return g_managerApp;
}

CManagerApp::ProjectOpen CManagerApp::SetProjectOpen(ProjectOpen open)
{
    // The previous opener is returned so that a caller can put it back; an empty function restores
    // the project's own way of opening.
    return std::exchange(g_projectOpen, std::move(open));
}

CManagerApp::CManagerApp() : CWinApp(nullptr)
{
    g_managerApp = this;
    // The same key names the mutex here and the local server later, so it must be known before
    // either is made.
    m_instanceKey = ManagerInstanceKey();
    m_instanceMutex = std::make_unique<CNamedMutex>(m_instanceKey);
    m_urlInfo = std::make_unique<QVXUrlInfo>(CString(u"tavexmanager"), LoadText(IDS_LANGUAGE_CODE),
                                             CString(kManagerVersionText), CString(u"1"), CString());
    OnCommandId(ID_RESET_BALLOON_TIPS, [this] { OnResetBalloonTips(); });
    OnCommandId(ID_PREFERENCES, [this] { OnPreferences(); });
    OnCommandId(ID_APP_ABOUT, [this] { OnAppAbout(); });
    // The loop relies on the recent-file ids being consecutive. Each handler captures its own copy
    // of id, because the loop variable is gone when a command arrives.
    for (UINT id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_FILE4; ++id) {
        OnCommandId(id, [this, id] { OnFileMruFile(id); });
        OnUpdateCommandId(id, [this, id](CCmdUI* ui) { OnUpdateFileMruFile(id, ui); });
    }
}

CManagerApp::~CManagerApp()
{
    // The server's handlers use this object and its frame, so it goes first. After ExitInstance
    // these members are already null and resetting them again does nothing.
    m_server.reset();
    if (m_frame)
        SetAppBalloonHelp(nullptr, nullptr);
    // The commands keep a plain pointer to the frame, which must outlive them.
    m_commands.reset();
    m_frame.reset();
    // The search host is shared by the process, so its hooks are cleared only by the application
    // object that is still the current one.
    if (g_managerApp == this) {
        GetSearchHost().readers = nullptr;
        GetSearchHost().recordings = nullptr;
    }
    m_readers.Release();
    // Released after the frame is gone, so a start during the teardown still sees another instance
    // and ends instead of running beside it.
    m_instanceMutex.reset();
    if (AfxGetAppProfile() == this)
        AfxSetAppProfile(nullptr);
    if (g_managerApp == this)
        g_managerApp = nullptr;
}

QStringList CManagerApp::Arguments() const
{
    // An argument list set beforehand is returned as it stands; only the process's own list has
    // the program name removed.
    if (m_argumentsSet)
        return m_arguments;
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    return arguments;
}

bool CManagerApp::HasOtherInstance() const
{
    return m_instanceMutex && m_instanceMutex->AlreadyExists();
}

CMainFrame* CManagerApp::GetMainFrame() const
{
    return m_frame.get();
}

bool CManagerApp::ActivatePreviousInstance()
{
    // True means this process is the first and carries on; false means it must end, whatever the
    // hand-over achieved.
    if (!HasOtherInstance())
        return true;
    CCommandLineInfo info;
    ParseCommandLine(info, Arguments());
    // Nobody answering (the first instance is starting or ending) ends this
    // process silently, as finding no window does.
    HandOverToRunningInstance(m_instanceKey, info.m_strFileName);
    return false;
}

BOOL CManagerApp::InitInstance()
{
    // 1.
    if (!ActivatePreviousInstance())
        return FALSE;
    // 2. Recorded, not applied (our layer pins nothing).
    DWORD_PTR processMask = 0, systemMask = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask)) {
        // Picks the lowest processor the system offers: a mask of binary 1100 stops at bit 2 and
        // passes 4.
        for (int bit = 0; bit < 32; ++bit) {
            if (systemMask & (DWORD_PTR{1} << bit)) {
                SetProcessAffinityMask(GetCurrentProcess(), DWORD_PTR{1} << bit);
                break;
            }
        }
    }
    // 3.
    WCHAR modulePath[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, modulePath, MAX_PATH);
    const CString programPath(modulePath);
    int cut = -1;
    // Either kind of slash counts as a separator. For "/opt/x/app" the last one is at index 6, and
    // the folder becomes "/opt/x/" with its slash kept.
    for (int i = programPath.GetLength() - 1; i >= 0; --i) {
        if (programPath[i] == u'/' || programPath[i] == u'\\') {
            cut = i;
            break;
        }
    }
    m_programFolder = cut > 0 ? programPath.Left(cut + 1) : programPath;
    // The fallback above is the whole path, so this is empty only when the module path itself came
    // back empty.
    if (m_programFolder.IsEmpty()) {
        AfxMessageBox(IDS_UNABLE_TO_START, MB_ICONERROR);
        return FALSE;
    }
    // 5.
    OSVERSIONINFOW version{};
    // GetVersionExW needs the structure's size filled in before the call.
    version.dwOSVersionInfoSize = sizeof(version);
    // Versions not listed here, such as 10.0, leave g_WindowsVersion unchanged.
    if (GetVersionExW(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        if (version.dwMajorVersion == 5 && version.dwMinorVersion == 0)
            g_WindowsVersion = 0x1000;
        else if (version.dwMajorVersion == 5 && version.dwMinorVersion == 1)
            g_WindowsVersion = 0x2000;
        else if (version.dwMajorVersion == 6)
            g_WindowsVersion = 0x3000;
    }
    // 6.
    ThemeLibrary::Load();
    // 7.
    // Our component runtime needs no per-thread start.
    tavex::dshow::RegisterSystemFilters();
    // The media layer's services: stream lengths for the recording model
    // (and the player views through it), graph events as window messages.
    PlugProjectMedia();
    // The clip model the project makes its clips with; saved graphs are the
    // Reporter's.
    PlugPresenterClips();
    PlugReporterClips();
    InstallGraphNotifyPoster();
    // 8.
    CImageLoader::FindJpegEncoder();
    // 9. The search asks the application's cache for the readers.
    GetSearchHost().readers = [this](EventReaderList& out) { return EnumEventReaders(out); };
    // The readers hook above captures this object, so both hooks are cleared before the reader
    // cache is released, in ExitInstance and in the destructor.
    GetSearchHost().recordings = GetProjectSearchRecordings();
    tavex::search::ui::InstallSearchDialogs();
    // The analyses' EditOptions show the program's option dialogs.
    tavex::analysis::dialogs::InstallAnalysisOptionsDialogs();
    InstallClipDialogs();
    CPlayerViewBase::SetDefaultPlacementDialog(
        [](int width, int height, std::unique_ptr<QImage> screen, std::unique_ptr<QImage> camera) {
            // The dialog takes over both images; anything but OK answers false.
            CDefaultPIPPositionDlg dialog(width, height, std::move(screen), std::move(camera));
            return dialog.DoModal() == IDOK;
        });
    InstallTitleEditor();
    // The result is not used: a missing marker reader shows a message, but the program still
    // starts.
    CheckEventReaders();
    // 12.
    if (!CheckDirectXVersion() || !CheckWindowsMediaRuntime())
        return FALSE;
    // 13.
    SetRegistryKey(u"Plindorex", u"Tavex");
    AfxSetAppProfile(this);
    WriteProfileString(u"1.0\\Tavex Manager", u"Manager Path", programPath);
    // 14.
    m_settings = std::make_unique<CManagerSettings>();
    m_settings->LoadAll();
    // 15.
    m_fontManager = std::make_unique<QVXCtrl::QVXGDI::FontMgr>();
    LOGFONT font{};
    font.lfHeight = 85;
    QVXCtrl::QVXGDI::FontMgr::SetDefaultLogFont(font);
    // 16.
    if (tavex::zip::InitializeZipLibrary() == 0) {
        // Zero is the library's failure answer, and the start ends here before any window exists.
        AfxMessageBox(IDS_UNABLE_TO_START, MB_ICONERROR);
        return FALSE;
    }
    // Remembered so that ExitInstance shuts the library down only if it was started.
    m_zipStarted = true;
    // 17.
    CCommandLineInfo info;
    ParseCommandLine(info, Arguments());
    // 18.
    m_frame = std::make_unique<CMainFrame>(m_settings.get());
    // A plain pointer to a frame owned by m_frame; ExitInstance clears it before the frame is
    // destroyed.
    m_pMainWnd = m_frame.get();
    m_frame->SetApplicationMarkers(&m_markers);
    m_frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE);
    // Made after the frame, because its constructor registers handlers on it.
    m_commands = std::make_unique<CFrameCommands>(m_frame.get(), m_settings.get());
    SetAppBalloonHelp(m_frame->GetWidget(), &m_frame->GetBalloonHelp());
    GetProjectHost().shell = m_frame.get();
    // The server is made only once the frame exists to answer for it. A second start before this
    // point finds nobody listening and ends without a window.
    CInstanceServer::Handlers handlers;
    handlers.activate = [this] { return ActivateForSecondStart(); };
    handlers.copyData = [this](ULONG_PTR dwData, const QByteArray& data) -> LRESULT {
        if (!m_frame)
            return 0;
        // The record points into the received bytes without copying them, so it is valid only
        // during this call.
        COPYDATASTRUCT record{dwData, static_cast<DWORD>(data.size()), data.constData()};
        return m_frame->OnCopyData(nullptr, &record);
    };
    m_server = std::make_unique<CInstanceServer>(m_instanceKey, std::move(handlers));
    m_server->Listen();
    // 19.-21.
    PlaceMainWindow();
    // 23.
    m_frame->ShowWindow(SW_SHOW);
    // 25.
    CManagerProject::GetInstance()->RecoverAfterCrash(nullptr);
    // 26.
    LoadMarkerDefinitions();
    // 28.
    if (!CSearchListManager::Instance().LoadAll()) {
        // The user is told, and the start goes on without the profiles that failed to load.
        const CString text = LoadText(IDS_SEARCH_PROFILES_LOAD_FAILED);
        MessageBoxW(m_frame->GetWidget(), text, tavex::MessageBoxAppName().toStdU16String().c_str(), MB_ICONERROR);
    }
    // 29.
    {
        CVersionNumber version;
        version.Parse(kManagerVersionText);
        RunUpgradeCheck(version, m_frame.get(), false);
    }
    // 30.
    if (!info.m_strFileName.IsEmpty() && OpenProject(info.m_strFileName))
        return TRUE;
    // 31.
    if (QWidget* main = m_frame->GetWidget()) {
        // Reached only when no file was named or the named one did not open, since a successful
        // open has already returned. A null image leaves the window icon as it was.
        const QImage image = LoadModuleImage(ImageKind::Png, IDR_MAINFRAME);
        if (!image.isNull())
            main->setWindowIcon(QIcon(QPixmap::fromImage(image)));
    }
    // 32.
    m_frame->ShowStartupDialog();
    // 33.
    {
        CProgressScope scope(1000);
        scope.SetCaption(LoadText(IDS_PROGRAM_TITLE));
        scope.Finish();
    }
    return TRUE;
}

bool CManagerApp::ActivateForSecondStart()
{
    // The answer travels back to the second start as one byte, and only true lets it send its
    // file.
    QWidget* main = m_frame ? m_frame->GetWidget() : nullptr;
    if (!main)
        return false;
    // Only a minimized window is restored; a maximized one keeps its state.
    if (main->isMinimized())
        main->showNormal();
    main->raise();
    main->activateWindow();
    // The last active pop-up: a modal window over the main window.
    QWidget* modal = QApplication::activeModalWidget();
    // The modal window is raised after the main window so that it ends up on top. Answering false
    // keeps a project from being opened underneath it.
    if (modal && modal != main) {
        modal->raise();
        modal->activateWindow();
        return false;
    }
    return true;
}

void CManagerApp::PlaceMainWindow()
{
    const CWndPosConfig& layout = m_settings->m_WndPosConfig;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    placement.rcNormalPosition = layout.m_MainWindow.ScreenRect;
    placement.showCmd = static_cast<UINT>(layout.m_MainWindow.WindowState);
    // A session that ended minimized opens at normal size, so the program does not start out of
    // sight.
    if (placement.showCmd == SW_SHOWMINIMIZED)
        placement.showCmd = SW_SHOWNORMAL;
    // Shown and hidden off the screen: the frame takes its placement and
    // lays itself out, while the X window manager sees one show only (a
    // window mapped, unmapped and mapped again at once was now and then
    // left unmapped).
    QWidget* window = m_frame->GetWidget();
    if (window)
        window->setAttribute(Qt::WA_DontShowOnScreen, true);
    // This must come before the mode frames are measured below, as their geometry follows from the
    // main frame's layout.
    m_frame->SetWindowPlacement(&placement);
    m_frame->ShowWindow(SW_HIDE);
    if (window)
        window->setAttribute(Qt::WA_DontShowOnScreen, false);

    // One rectangle for the three mode frames, the saved mode's.
    CModeFrame* analyzer = m_frame->GetAnalyzerFrame();
    CModeFrame* reporter = m_frame->GetReporterFrame();
    CModeFrame* presenter = m_frame->GetPresenterFrame();
    CModeFrame* source = nullptr;
    // The saved tab is 0 for the analyzer, 1 for the reporter and 2 for the presenter. With
    // another value source stays null and the three frames keep their own rectangles.
    switch (layout.m_MainWindow.InitialTab) {
    case 0:
        source = analyzer;
        break;
    case 1:
        source = reporter;
        break;
    case 2:
        source = presenter;
        break;
    default:
        break;
    }
    if (source && source->GetWidget()) {
        const QRect rect = source->GetWidget()->geometry();
        QWidget* sourceParent = source->GetWidget()->parentWidget();
        for (CModeFrame* frame : {analyzer, presenter, reporter}) {
            if (!frame || frame == source || !frame->GetWidget())
                continue;
            // Geometry is relative to the parent widget, so under a different parent the corner is
            // converted through screen coordinates. With the source's parent at (100, 50) and its
            // corner at (0, 30), the screen point is (100, 80); a parent at (100, 60) gets (0,
            // 20). The size stays the same.
            QRect target = rect;
            QWidget* parent = frame->GetWidget()->parentWidget();
            if (parent && sourceParent && parent != sourceParent)
                target.moveTopLeft(parent->mapFromGlobal(sourceParent->mapToGlobal(rect.topLeft())));
            frame->MoveWindow(target.x(), target.y(), target.width(), target.height(), FALSE);
        }
    }
    // The saved layouts are applied after the common rectangle is set, and the recalculation below
    // then works from both.
    for (CModeFrame* frame : {analyzer, presenter, reporter})
        if (frame)
            frame->ApplySavedLayout();
    for (CModeFrame* frame : {analyzer, presenter, reporter})
        if (frame)
            frame->RecalcLayout(TRUE);
}

int CManagerApp::ExitInstance()
{
    // 1.
    if (m_settings) {
        // Saved before the object is released. The pointer is null when InitInstance gave up
        // before loading the settings.
        m_settings->SaveAll();
        m_settings.reset();
    }
    // 2.
    m_fontManager.reset();
    // 3.
    CSearchListManager::Instance().SaveAll();
    // The singleton goes only after its lists have been saved.
    CSearchListManager::DeleteInstance();
    // 4.
    GetSearchHost().readers = nullptr;
    GetSearchHost().recordings = nullptr;
    m_readers.Release();
    // 5.
    CManagerProject::DestroyInstance();
    // 6.
    if (m_zipStarted) {
        // Runs only after a successful start of the library; clearing the flag keeps a second call
        // from shutting it down twice.
        tavex::zip::ShutdownZipLibrary();
        m_zipStarted = false;
    }
    // 7.
    ThemeLibrary::Free();
    // 9.
    CImageLoader::FreeImageCache();
    // From here until the destructor frees the mutex, a new start finds an instance but no server,
    // and ends without opening a window.
    m_server.reset();
    // Cleared only if the host still points to this frame, so a shell set by someone else stays in
    // place.
    if (GetProjectHost().shell == m_frame.get())
        GetProjectHost().shell = nullptr;
    m_pMainWnd = nullptr;
    if (m_frame)
        SetAppBalloonHelp(nullptr, nullptr);
    // As in the destructor, the commands go before the frame they point to.
    m_commands.reset();
    m_frame.reset();
    return CWinApp::ExitInstance();
}

// ---------------------------------------------------------------- readers

bool CManagerApp::EnumEventReaders(EventReaderList& out)
{
    return m_readers.EnumEventReaders(out);
}

bool CManagerApp::CheckEventReaders()
{
    EventReaderList readers;
    EnumEventReaders(readers);
    // The first reader whose stream reports the marker id settles the question; null readers and
    // those without the stream interface are passed over.
    for (const auto& reader : readers) {
        GUID id{};
        // Declared inside the loop so that each reader starts with an empty pointer, since
        // QueryInterface writes straight into it.
        CComPtr<ITavexEventStream> stream;
        if (reader &&
            SUCCEEDED(reader->QueryInterface(__uuidof(ITavexEventStream), reinterpret_cast<void**>(&stream))) &&
            stream && SUCCEEDED(stream->GetEventStreamID(&id)) && id == GUID_MarkerEventStream)
            return true;
    }
    AfxMessageBox(IDS_NO_MARKER_READER, MB_ICONEXCLAMATION);
    return false;
}
