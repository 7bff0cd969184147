// The application's services: time texts, limited balloons and their reset,
// the owner of a box during progress, the recent lists, the marker
// definitions file, tooltip texts.
#include <shell/ManagerApp.h>
#include <shell/frame/CMainFrame.h>
#include <shell/tests/ShellFixture.h>

#include <controls/ProgressScope.h>
#include <resources/manager/shell_ids.h>
#include <utility/PathUtils.h>

#include <platform/win/AppFolders.h>
#include <platform/win/ui/GuiThread.h>
#include <platform/win/ui/ToolTipText.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QDialog>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

using namespace tavex::shell_test;

namespace {

// Checks what a started application offers its windows and dialogs. The first test calls the
// formatting functions directly. The AppServices tests start a CManagerApp in SetUp, put a
// recorder in place of project opening, and read the results from the recorded boxes, the balloon,
// the recent lists and the profile counts. The MarkerDefinitions tests build short-lived
// CManagerApp objects without starting them and examine the files these leave in the user's
// folder.
TEST(TimeText, HoursAreNotWrappedAndHundredthsAreCut)
{
    // 3723456 ms is 1 h (3600000), 2 min (120000), 3 s and 456 ms, and the 456 is cut to 45
    // hundredths. The largest DWORD, 4294967295 ms, is 1193 h and a rest of 167295 ms, which gives
    // 02:47.29; rounding would give .30.
    const std::pair<DWORD, const char16_t*> cases[] = {{3723456, u"1:02:03.45"},
                                                       {90000000, u"25:00:00.00"},
                                                       {0, u"0:00:00.00"},
                                                       {999, u"0:00:00.99"},
                                                       {0xFFFFFFFFu, u"1193:02:47.29"}};
    for (const auto& [ms, text] : cases) {
        CString out;
        FormatMillisecondsText(ms, out);
        EXPECT_EQ(out, CString(text)) << ms;
    }
    CString out;
    // Reference time counts units of 100 nanoseconds, 10000 to the millisecond, so this is the
    // 3723456 ms of the first case above.
    FormatReferenceTime(37234560000LL, out);
    EXPECT_EQ(out, CString(u"1:02:03.45"));
}

class AppServices : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        InstallPlugins();
        // The recorder notes the path and returns false, so no project is opened. It is installed
        // before InitInstance so that a request made while starting would reach it too.
        CManagerApp::SetProjectOpen([this](const CString& path) {
            opened << path.toQString();
            return false;
        });
        app = std::make_unique<CManagerApp>();
        app->SetArguments({});
        ASSERT_TRUE(app->InitInstance());
        // Boxes shown while starting are dropped, so that a test can count its own from zero.
        boxes.clear();
    }
    void TearDown() override
    {
        if (app)
            app->ExitInstance();
        app.reset();
        // The opener is static and captures this fixture, so it is removed before the fixture
        // goes.
        CManagerApp::SetProjectOpen(nullptr);
        ShellTest::TearDown();
    }
    QWidget* Main() const { return app->GetMainFrame()->GetWidget(); }
    bool BalloonShown() const { return app->GetMainFrame()->GetBalloonHelp().IsTipVisible(); }

    std::unique_ptr<CManagerApp> app;
    QStringList opened;
};

TEST_F(AppServices, ALimitedBalloonShowsTwiceThenNotUntilTheResetWhichConfirmsEvenWithoutCounts)
{
    // The reset confirms with nothing to reset.
    app->OnResetBalloonTips();
    EXPECT_TRUE(BalloonShown());
    Shot(Main(), QStringLiteral("balloon-reset"));
    app->GetMainFrame()->GetBalloonHelp().Pop();

    const POINT at{100, 20};
    std::vector<bool> shown;
    for (int i = 0; i < 3; ++i) {
        // With these arguments the first two calls show the balloon and the third does not.
        ShowBalloonTipLimited(Main(), at, IDS_BALLOON_TIPS_RESET, 1, 5000, 1, 2);
        shown.push_back(BalloonShown());
        // Popped after each call, or a balloon left open would be taken for one the next call
        // showed.
        app->GetMainFrame()->GetBalloonHelp().Pop();
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false}));
    // Three calls were made but the count reads 2, so the refused call is not counted.
    EXPECT_EQ(app->GetProfileInt(kBalloonTipsSection, TFormat(u"Message #%d", IDS_BALLOON_TIPS_RESET), 0), 2u);

    app->OnResetBalloonTips();
    app->GetMainFrame()->GetBalloonHelp().Pop();
    // 0 is also the default passed in, so a removed entry and a stored zero both satisfy this.
    EXPECT_EQ(app->GetProfileInt(kBalloonTipsSection, TFormat(u"Message #%d", IDS_BALLOON_TIPS_RESET), 0), 0u);
    ShowBalloonTipLimited(Main(), at, IDS_BALLOON_TIPS_RESET, 1, 5000, 1, 2);
    EXPECT_TRUE(BalloonShown());
}

TEST_F(AppServices, ABoxDuringAProgressTaskIsOwnedByTheProgressDialog)
{
    QWidget* owner = nullptr;
    bool ownerIsTheDialog = false;
    RunWithProgress([&] {
        CProgressScope scope(0);
        scope.SetText(u"Working");
        // The dialog appears after its shortest delay; the box waits for it.
        QThread::msleep(400);
        AfxMessageBox(u"During the task");
        owner = boxOwners.empty() ? nullptr : boxOwners.back();
        // The task's own code hands the look at the owner to the GUI thread, because Qt widgets
        // may be used only there. The outcome is kept in a flag and asserted once the task has
        // ended.
        tavex::win::RunOnGuiThread([&] {
            ownerIsTheDialog = owner && owner != Main() && qobject_cast<QDialog*>(owner) && owner->isVisible();
            if (ownerIsTheDialog)
                Shot(owner, QStringLiteral("box-owner-progress"));
        });
    });
    ASSERT_EQ(boxes, QStringList{QStringLiteral("During the task")});
    EXPECT_TRUE(ownerIsTheDialog);

    // Without a task the box has the main window's side of things.
    AfxMessageBox(u"After");
    EXPECT_EQ(boxOwners.back(), Main());
}

TEST_F(AppServices, ADeletedRecentProjectAnsweredNoLeavesTheListAndOpensNothing)
{
    const QString kept = tavex::testing::Home() + QStringLiteral("/kept.tpr");
    QFile(kept).open(QIODevice::WriteOnly);
    CRecentFileList* list = app->GetRecentProjectList();
    ASSERT_NE(list, nullptr);
    list->Add(CString(kept));
    // The newest entry goes to the head, so the deleted project is entry 0, the one
    // ID_FILE_MRU_FILE1 stands for, and the kept one is entry 1 until the removal moves it up.
    list->Add(u"/gone/Deleted.tpr");

    answer = IDNO;
    EXPECT_TRUE(app->OnFileMruFile(ID_FILE_MRU_FILE1));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("\"/gone/Deleted.tpr\" could not be found")));
    EXPECT_EQ((*list)[0], CString(kept));
    EXPECT_TRUE(opened.isEmpty());

    // Yes browses: the project is asked to open with an empty path.
    list->Add(u"/gone/Other.tpr");
    answer = IDYES;
    EXPECT_TRUE(app->OnFileMruFile(ID_FILE_MRU_FILE1));
    EXPECT_EQ(opened, QStringList{QString()});
    // The missing project leaves the list after Yes as well as after No.
    EXPECT_EQ((*list)[0], CString(kept));
}

TEST_F(AppServices, TheMenuShowsTheRecentProjectsAndItsCommandsReachTheApplication)
{
    const QString project = tavex::testing::Home() + QStringLiteral("/Menu.tpr");
    // The file is created empty so that it exists: a listed project that is missing would lead to
    // a question instead of the open recorded below.
    QFile(project).open(QIODevice::WriteOnly);
    app->GetRecentProjectList()->Add(CString(project));
    CMainFrame* frame = app->GetMainFrame();
    // The project was added straight to the list, so the menu is brought up to date by hand before
    // its items are read.
    frame->UpdateCommandUI();
    QAction* first = frame->FindMenuItem(ID_FILE_MRU_FILE1);
    QAction* second = frame->FindMenuItem(ID_FILE_MRU_FILE1 + 1);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->isEnabled());
    EXPECT_TRUE(first->text().startsWith(QStringLiteral("&1 ")));
    EXPECT_TRUE(first->text().endsWith(QStringLiteral("Menu.tpr")));
    // One project is listed, so the second place has nothing to open.
    EXPECT_FALSE(second->isEnabled());
    ASSERT_NE(frame->FindMenuItem(ID_RESET_BALLOON_TIPS), nullptr);
    ASSERT_NE(frame->FindMenuItem(ID_APP_EXIT), nullptr);

    // The frame routes what it does not handle to the application.
    frame->SendCommand(ID_FILE_MRU_FILE1);
    EXPECT_EQ(opened, QStringList{project});
    frame->SendCommand(ID_RESET_BALLOON_TIPS);
    EXPECT_TRUE(BalloonShown());
}

TEST_F(AppServices, TheExampleProjectIsNotAddedWhateverItsCase)
{
    CRegKey machine;
    ASSERT_EQ(machine.Create(HKEY_LOCAL_MACHINE, u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager"), ERROR_SUCCESS);
    ASSERT_EQ(machine.SetStringValue(u"ExampleProjectPath", u"/opt/tavex/Example/Example.tpr"), ERROR_SUCCESS);
    app->AddToRecentProjects(u"/OPT/TAVEX/example/EXAMPLE.TPR");
    // Entry 0 of a list with nothing in it reads as an empty string, which shows that the path was
    // not added.
    EXPECT_TRUE((*app->GetRecentProjectList())[0].IsEmpty());
    // The project's open adds through the main frame, which asks the application.
    IProjectShell* shell = app->GetMainFrame();
    shell->AddToRecentProjects(u"/opt/tavex/Example/Example.tpr");
    EXPECT_TRUE((*app->GetRecentProjectList())[0].IsEmpty());
    app->AddToRecentProjects(u"/home/u/Mine.tpr");
    EXPECT_EQ((*app->GetRecentProjectList())[0], CString(u"/home/u/Mine.tpr"));
    shell->AddToRecentProjects(u"/home/u/Other.tpr");
    EXPECT_EQ((*app->GetRecentProjectList())[0], CString(u"/home/u/Other.tpr"));
}

TEST_F(AppServices, TheRecentConfigurationFileOrTheDefaultProjectFolder)
{
    CString path;
    // With nothing listed the call returns false and still fills the path with the default project
    // folder, so a caller has a starting place either way.
    EXPECT_FALSE(app->GetRecentConfigFile(path));
    EXPECT_EQ(path, GetDefaultProjectFolder());
    EXPECT_TRUE(app->AddToRecentConfigFiles(u"/studies/usability.trcfg"));
    // An empty path is refused, and the entry added just before remains the recent one.
    EXPECT_FALSE(app->AddToRecentConfigFiles(u""));
    EXPECT_TRUE(app->GetRecentConfigFile(path));
    EXPECT_EQ(path, CString(u"/studies/usability.trcfg"));
}

TEST_F(AppServices, TextGoesToTheClipboard)
{
    EXPECT_TRUE(CopyTextToClipboard(u"1:02:03.45", Main()));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1:02:03.45"));
}

TEST_F(AppServices, TooltipsTakeThePartAfterTheNewline)
{
    TOOLTIPTEXTW info{};
    info.hdr.idFrom = ID_RESET_BALLOON_TIPS;
    EXPECT_TRUE(GetToolTipTextFromResource(&info));
    EXPECT_EQ(QString::fromUtf16(info.szText), QStringLiteral("Reset Balloon Tips"));

    QWidget control;
    // With TTF_IDISHWND, idFrom carries the control instead of a command id. The id is then taken
    // from the control's object name, so the name has to be the number as text.
    control.setObjectName(QString::number(ID_APP_EXIT));
    TOOLTIPTEXTW byWindow{};
    byWindow.hdr.idFrom = reinterpret_cast<UINT_PTR>(&control);
    byWindow.uFlags = TTF_IDISHWND;
    EXPECT_TRUE(GetToolTipTextFromResource(&byWindow));
    EXPECT_EQ(QString::fromUtf16(byWindow.szText), QStringLiteral("Exit"));

    TOOLTIPTEXTW plain{};
    plain.hdr.idFrom = IDS_UNTITLED; // a string without a "\n" part
    EXPECT_FALSE(GetToolTipTextFromResource(&plain));
    plain.hdr.idFrom = 0;
    EXPECT_FALSE(GetToolTipTextFromResource(&plain));
}

// ---------------------------------------------------------------- marker definitions

class MarkerDefinitions : public ShellTest
{
protected:
    QString UserFile() const { return tavex::AppDataFolder() + QStringLiteral("/Tavex/markerdef.xml"); }
    // Needs the xmllint program. A failed start, a crash, a run of over 30 seconds and an exit
    // code other than 0 all count as not parsing.
    static bool XmlLintParses(const QString& path)
    {
        QProcess lint;
        lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
        return lint.waitForFinished(30000) && lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0;
    }
};

TEST_F(MarkerDefinitions, AFirstStartWritesTheUsersFileFromTheKeptInstallCopyOrTheDefaults)
{
    const QString program = tavex::testing::Home() + QStringLiteral("/program/");
    QDir().mkpath(program);
    {
        // The block ends this application before its file is examined and before the next one is
        // built on the same folders.
        CManagerApp app;
        app.SetProgramFolderForTesting(CString(program));
        app.LoadMarkerDefinitions(); // no install copy: the defaults
        EXPECT_EQ(app.GetMarkerDefinitions().GetCount(), 26);
    }
    ASSERT_TRUE(QFileInfo::exists(UserFile()));
    EXPECT_TRUE(XmlLintParses(UserFile()));

    // An install copy seeds the user's file and stays in the program folder.
    CRecordingMarkers custom;
    custom.Add(7, u'Q', u"Question");
    ASSERT_EQ(custom.SaveToFile(CString(program + QStringLiteral("markerdef.xml"))), 1);
    // The file written from the defaults has to go first. Otherwise the next load would find a
    // user's file and would not turn to the install copy.
    QFile::remove(UserFile());
    {
        CManagerApp app;
        app.SetProgramFolderForTesting(CString(program));
        app.LoadMarkerDefinitions();
        ASSERT_NE(app.GetMarkerDefinitions().FindById(7), nullptr);
        EXPECT_EQ(app.GetMarkerDefinitions().FindById(7)->m_strDescription, CString(u"Question"));
    }
    EXPECT_TRUE(QFileInfo::exists(program + QStringLiteral("markerdef.xml")));
    EXPECT_TRUE(XmlLintParses(UserFile()));
    CRecordingMarkers reread;
    reread.SetDefaults();
    // The two calls report success differently: SaveToFile above with 1, LoadFromFile with 0.
    ASSERT_EQ(reread.LoadFromFile(CString(UserFile())), 0);
    EXPECT_NE(reread.FindById(7), nullptr);
}

TEST_F(MarkerDefinitions, AnUnreadableUserFileIsKeptAsideBeforeTheSave)
{
    QDir().mkpath(QFileInfo(UserFile()).absolutePath());
    QFile damaged(UserFile());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("<not xml");
    damaged.close();
    {
        CManagerApp app;
        app.SetProgramFolderForTesting(CString(tavex::testing::Home() + QStringLiteral("/")));
        app.LoadMarkerDefinitions();
    }
    QFile kept(UserFile() + QStringLiteral(".unreadable"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The damaged bytes survive unchanged under the added suffix, while the user's file itself is
    // replaced by one that parses.
    EXPECT_EQ(kept.readAll(), QByteArray("<not xml"));
    EXPECT_TRUE(XmlLintParses(UserFile()));
}

} // namespace

TEST_F(AppServices, TheProjectSeesTheMarkerDefinitionsTheProgramLoaded)
{
    // A recording without its own definitions takes these (through the shell).
    const IProjectShell* shell = GetProjectHost().shell;
    ASSERT_NE(shell, nullptr);
    // The addresses are compared, not the contents: the project must be given the very object the
    // application holds, not a copy that could fall behind it.
    EXPECT_EQ(shell->GetApplicationMarkers(), &app->GetMarkerDefinitions());
    EXPECT_GT(app->GetMarkerDefinitions().GetCount(), 0);
}
