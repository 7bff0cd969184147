// The main frame's commands on a started program: their update rules and
// the flows behind them, with dialogs, boxes and files answered by seams.
#include "ShellFixture.h"

#include <shell/ManagerApp.h>
#include <shell/frame/CMainFrame.h>

#include <resources/manager/frame_ids.h>
#include <resources/manager/lifecycle_ids.h>
#include <resources/manager/shell_dialogs_ids.h>

#include <configeditor/ConfigDlg.h>
#include <configeditor/ReconcileDlg.h>
#include <controls/ProgressScope.h>
#include <presenter/clips/TitleClip.h>
#include <project/ImportReconciliationDlg.h>
#include <project/ManagerProject.h>
#include <project/ProjectListener.h>
#include <project/MergeOptionsDlg.h>
#include <project/QVXSorvaSession.h>
#include <project/SessionFolderServices.h>
#include <project/TavexStudy.h>
#include <config/MarkerMap.h>
#include <config/SurveyConfig.h>
#include <tools/packagegen/RecordingPackages.h>
#include <utility/FileDialogs.h>

#include <platform/win/Registry.h>
#include <platform/win/ui/Dialog.h>

#include <QAbstractButton>
#include <QFile>

#include <optional>

namespace {

using tavex::shell_test::ShellTest;

// Sends commands to a started main frame and checks what it enables, asks and changes.
// FrameCommands starts the application and puts recorders that cancel in place of the file dialog
// and the configuration editor; tests then call SendCommand for the action or Update for the
// command's state. ImportCommands adds a record of announced progress work, and ImportMerge adds
// recording packages, their study definitions and scripted merge dialogs. Each fixture sets up
// after its base and undoes its own hooks before the base tears down, so that order must be kept.
class FrameCommands : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        tavex::shell_test::InstallPlugins();
        // An empty optional is the answer of a cancelled file dialog. A test that needs files
        // installs its own chooser over this one, and TearDown puts back the one from before
        // SetUp.
        m_oldFiles = tavex::SetFileDialogChooser([this](const tavex::FileDialogRequest& request) {
            fileRequests.push_back(request);
            return std::optional<QStringList>();
        });
        // The editor is not shown: its path and start value are noted and it ends as if cancelled.
        m_oldConfig = CConfigDlg::SetRunner([this](const CConfigDlg& dialog) {
            configPaths << dialog.GetPath().qt();
            configStarts.push_back(dialog.GetStartValue());
            return INT_PTR(IDCANCEL);
        });
        app = std::make_unique<CManagerApp>();
        app->SetArguments({});
        ASSERT_TRUE(app->InitInstance());
        frame = app->GetMainFrame();
        boxes.clear();
    }
    void TearDown() override
    {
        // The hook goes first, since it may refer to locals of the finished test. The project is
        // closed while the application is still running, and the replaced dialogs come back once
        // the application is gone.
        CDialog::SetModalHook(nullptr);
        if (CManagerProject* project = CManagerProject::GetExistingInstance())
            project->Close(FALSE, FALSE);
        app->ExitInstance();
        app.reset();
        CConfigDlg::SetRunner(m_oldConfig);
        tavex::SetFileDialogChooser(m_oldFiles);
        ShellTest::TearDown();
    }
    // Asks the frame for a command's state the way a menu would, without running the command. The
    // caller reads the enabled flag, the check mark and the text from the returned object.
    CCmdUI Update(UINT id)
    {
        CCmdUI ui(id);
        frame->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui;
    }
    void NewProject()
    {
        const QString base = tavex::testing::Home() + "/projects";
        QDir().mkpath(base);
        app->GetSettings()->m_GlobalConfig.m_BaseProjectPath = CString(base);
        // Static, so the count runs on across tests in the same process and each project gets a
        // new name: P1, P2 and so on.
        static int count = 0;
        ASSERT_TRUE(
            CManagerProject::GetInstance()->NewProject(CString(QStringLiteral("P%1").arg(++count)), CStringArray()));
    }
    void SetMachineValue(const char16_t* name, const QString& value)
    {
        CRegKey machine;
        ASSERT_EQ(machine.Create(HKEY_LOCAL_MACHINE, u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager"), ERROR_SUCCESS);
        ASSERT_EQ(machine.SetStringValue(name, CString(value)), ERROR_SUCCESS);
    }

    std::unique_ptr<CManagerApp> app;
    CMainFrame* frame = nullptr;
    std::vector<tavex::FileDialogRequest> fileRequests;
    QStringList configPaths;
    std::vector<int> configStarts;

private:
    tavex::FileDialogChooser m_oldFiles;
    CConfigDlg::Runner m_oldConfig;
};

TEST_F(FrameCommands, WithoutAProjectTheProjectAndEditCommandsAreOff)
{
    for (UINT id :
         {32782u, 57603u, 32945u, 32778u, 32982u, 32949u, 32948u, 33137u, 33138u, 33140u, 33141u, 33142u, 33158u}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Update(id).m_enabled);
    }
    // The other half of the check: these stay on without a project, so a frame that simply turned
    // everything off would fail here.
    for (UINT id : {57600u, 57601u, 33148u, 32793u, 32867u})
        EXPECT_TRUE(Update(id).m_enabled) << id;
}

TEST_F(FrameCommands, EditCommandsFollowTheSelectedNodeOrTheStoryboard)
{
    NewProject();
    CModeTree* tree = frame->GetModeFrame(0)->GetTreeView();
    struct Case {
        int kind;
        UINT command;
        bool enabled;
    };
    // A row selects a node of one kind and asks for one command. The same command differs by node:
    // 33141 is off on kind 9 and on for kind 8. The rows ask for states and send nothing, so the
    // tree does not change between them.
    const Case cases[] = {
        {9, 33141, false}, // Add Folder on the recordings folder
        {8, 33141, true},  {6, 33140, true}, {3, 33140, false}, {3, 33138, true}, {7, 33138, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.command);
        tree->SelectNode(c.kind);
        EXPECT_EQ(Update(c.command).m_enabled, c.enabled);
    }
    tree->SelectNode(6);
    frame->SendCommand(33140);
    EXPECT_EQ(tree->GetCommands().back(), 33072u) << "a graph's properties edit its metric";
    // The last argument is the task's marker type, with -1 for none. The same kind of node
    // therefore gives both answers, depending on that value.
    tree->SelectNode(2, true, -1);
    EXPECT_FALSE(Update(33158).m_enabled) << "a task without a marker type makes no clips";
    tree->SelectNode(2, true, 3);
    EXPECT_TRUE(Update(33158).m_enabled);

    // The Present mode: the clip bin first, then the storyboard.
    frame->GetTabControl().SelectTab(2);
    // The flags of this object stand for focus and selection and are set by hand. The clip bin's
    // focus has to be cleared again before the storyboard's turn.
    CStoryboardFace& face = frame->GetPresenterFrame()->GetStoryboardFace();
    face.clipBinFocused = true;
    face.clipBinHasSelection = true;
    EXPECT_TRUE(Update(33138).m_enabled);
    frame->SendCommand(33138);
    ASSERT_FALSE(face.commands.empty());
    EXPECT_EQ(face.commands.back(), 1121u);
    face.clipBinFocused = false;
    face.storyboardFocused = true;
    EXPECT_FALSE(frame->IsTreeActive());
    EXPECT_FALSE(Update(33138).m_enabled) << "the only storyboard cannot be deleted";
    // The update sets the item's text as well as its state, so the text follows what would be
    // deleted.
    EXPECT_EQ(Update(33138).m_text, CString(u"&Delete Storyboard"));
    EXPECT_FALSE(Update(33141).m_enabled);
}

TEST_F(FrameCommands, HelpFollowsTheModeAndTheToolbarPreferenceFollowsAcrossModes)
{
    // Indexed by tab: tab 2 expects context 1012 and tab 0 expects 1010.
    const DWORD contexts[] = {1010, 1011, 1012};
    for (int tab = 2; tab >= 0; --tab) {
        frame->GetTabControl().SelectTab(tab);
        frame->SendCommand(32867);
        EXPECT_EQ(app->m_lastHelpData, contexts[tab]);
        EXPECT_EQ(app->m_lastHelpCommand, HELP_CONTEXT);
    }
    frame->GetTabControl().SelectTab(1);
    ASSERT_TRUE(frame->GetToolBar(1)->IsWindowVisible());
    frame->SendCommand(59392);
    EXPECT_FALSE(frame->GetToolBar(1)->IsWindowVisible());
    // Hiding the bar also clears the stored preference. That preference is shared by the modes,
    // which is why the bar of tab 0 is hidden below although the command was sent on tab 1.
    EXPECT_FALSE(app->GetSettings()->m_GlobalConfig.m_ShowToolBar);
    frame->GetTabControl().SelectTab(0);
    EXPECT_FALSE(frame->GetToolBar(0)->IsWindowVisible()) << "the Analyze toolbar follows the preference";
    EXPECT_EQ(Update(59392).m_check, 0);
}

TEST_F(FrameCommands, TheExampleProjectIsSavedUnderANewName)
{
    NewProject();
    CManagerProject* project = CManagerProject::GetInstance();
    // Naming the open project's own file as the example turns this project into the example
    // project for the Save command.
    SetMachineValue(u"ExampleProjectPath", project->GetFilePath().qt());
    // Dropped so that the count below covers the Save command alone.
    fileRequests.clear();
    frame->SendCommand(57603);
    ASSERT_EQ(fileRequests.size(), 1u) << "Save As asks for the name";
    // A request that is not for opening is a save dialog. The chooser cancels it, so the test ends
    // at the question and no second file is written.
    EXPECT_FALSE(fileRequests[0].open);
}

TEST_F(FrameCommands, AMissingExampleProjectOffersToBrowse)
{
    SetMachineValue(u"ExampleProjectPath", tavex::testing::Home() + "/gone/Example.tpr");
    answer = IDNO;
    frame->SendCommand(33075);
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.back(), "The example project could not be automatically found.  Would you like to browse your "
                            "computer for it?");
}

TEST_F(FrameCommands, AConfigurationPathTooLongForTheBoxStartsInItsFolder)
{
    // The two folder names, the file name and the separators take 254 characters, so a home path
    // of 6 or more brings the whole over 259. Each name alone stays short enough for the folders
    // to be created.
    const QString folder = tavex::testing::Home() + "/" + QString(120, u'c') + "/" + QString(120, u'd');
    QDir().mkpath(folder);
    const QString path = folder + "/study.trcfg";
    ASSERT_GT(path.size(), 259);
    // The list refuses such a path when adding; a stored one is read back as it is.
    (*app->GetRecentConfigList())[0] = CString(path);
    frame->SendCommand(33148);
    ASSERT_EQ(fileRequests.size(), 1u);
    EXPECT_TRUE(fileRequests[0].fileName.IsEmpty());
    QString initial = fileRequests[0].initialFolder.qt();
    // The folder may come with or without a closing separator, and both forms are accepted.
    if (initial.endsWith(u'/') || initial.endsWith(u'\\'))
        initial.chop(1);
    EXPECT_EQ(initial, folder);

    frame->SendCommand(32793);
    ASSERT_EQ(configPaths.size(), 1);
    // The editor is started with no path, although the recent list still holds the long one.
    EXPECT_TRUE(configPaths[0].isEmpty());
    EXPECT_EQ(configStarts[0], -129995);
}

TEST_F(FrameCommands, TheStartupFlowStoresTheShowAgainBoxAndAMissingFileOpensNothing)
{
    CGlobalConfig& config = app->GetSettings()->m_GlobalConfig;
    config.m_ShowWelcomeDlg = FALSE;
    bool shown = false;
    // Ends whatever dialog appears and notes that one did. With the preference off it must not run
    // at all.
    CDialog::SetModalHook([&](CDialog* dialog) {
        shown = true;
        dialog->EndDialog(IDCANCEL);
    });
    frame->ShowStartupDialog();
    EXPECT_FALSE(shown) << "off: nothing";

    config.m_ShowWelcomeDlg = TRUE;
    // The first click clears the box and the second closes with Cancel. The cleared box must reach
    // the settings although the dialog was cancelled.
    CDialog::SetModalHook([&](CDialog* dialog) {
        qobject_cast<QAbstractButton*>(dialog->GetDlgItemWidget(IDC_STARTUP_SHOW_AGAIN))->click();
        qobject_cast<QAbstractButton*>(dialog->GetDlgItemWidget(IDCANCEL))->click();
    });
    frame->ShowStartupDialog();
    EXPECT_FALSE(config.m_ShowWelcomeDlg) << "unticked Close stores 0";

    // A browsed file deleted before OK: question 117, No opens nothing.
    const QString chosen = tavex::testing::Home() + "/Chosen.tpr";
    QFile(chosen).open(QIODevice::WriteOnly);
    tavex::SetFileDialogChooser(
        [&](const tavex::FileDialogRequest&) { return std::optional<QStringList>(QStringList{chosen}); });
    // Turned on again because the step above stored it as off, and the dialog would not appear
    // otherwise.
    config.m_ShowWelcomeDlg = TRUE;
    answer = IDNO;
    CDialog::SetModalHook([&](CDialog* dialog) {
        qobject_cast<QAbstractButton*>(dialog->GetDlgItemWidget(IDC_STARTUP_OPEN_PROJECT))->click();
        qobject_cast<QAbstractButton*>(dialog->GetDlgItemWidget(IDC_STARTUP_BROWSE))->click();
        // The file must be there while it is browsed for and gone before OK. The dialog then ends
        // normally with a chosen path, and it is the frame that finds the file missing and asks.
        QFile::remove(chosen);
        qobject_cast<QAbstractButton*>(dialog->GetDlgItemWidget(IDOK))->click();
    });
    frame->ShowStartupDialog();
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.back(), "The project file \"" + chosen + "\" could not be found.\n\nDo you want to browse for it?");
    EXPECT_FALSE(CManagerProject::GetInstance()->IsOpen());
    // The action is remembered although nothing was opened in the end.
    EXPECT_EQ(frame->GetLastStartupAction(), 2);
}

// Counts the project's change notices: one per batch.
class NoticeCounter : public IProjectListener
{
public:
    BOOL OnProjectChanged(ProjectChangeInfo info) override
    {
        notices.push_back(info);
        return TRUE;
    }
    std::vector<ProjectChangeInfo> notices;
};

TEST_F(FrameCommands, ClearStoryboardAsksAndYesEmptiesItInOneBatch)
{
    NewProject();
    CManagerProject* project = CManagerProject::GetInstance();
    for (int i = 0; i < 3; ++i)
        project->InsertStoryboardClip(std::make_shared<CTitleClip>(), i);
    frame->GetTabControl().SelectTab(2);
    EXPECT_TRUE(Update(33139).m_enabled);

    answer = IDNO;
    frame->SendCommand(33139);
    ASSERT_EQ(boxes.size(), 1);
    CString question;
    question.LoadString(IDS_CLEAR_STORYBOARD_QUESTION);
    EXPECT_EQ(boxes[0], question.qt());
    EXPECT_EQ(project->GetStoryboardClipCount(), 3);

    NoticeCounter counter;
    // Added after the insertions and the refused question, so the notices counted come from the
    // confirmed clearing alone. The project is given the address of a local, so the listener is
    // removed before the test ends.
    project->AddListener(&counter);
    answer = IDYES;
    frame->SendCommand(33139);
    project->RemoveListener(&counter);
    EXPECT_EQ(project->GetStoryboardClipCount(), 0);
    ASSERT_EQ(counter.notices.size(), 1u) << "the three removals reach the listeners as one change";
    EXPECT_TRUE(counter.notices[0].StoryboardContent);
    EXPECT_FALSE(Update(33139).m_enabled) << "an empty storyboard has nothing to clear";
}

TEST_F(FrameCommands, NewProjectStopsWith238WhenTheOpenProjectDoesNotClose)
{
    NewProject();
    CManagerProject* project = CManagerProject::GetInstance();
    // The project file's place taken by a folder: saving on closing fails.
    const QString file = project->GetFilePath().qt();
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file));
    // An unmodified project would have nothing to save, and closing it would not run into the
    // folder that now has the file's name.
    project->SetModified(TRUE);
    answer = IDYES;
    bool wizard = false;
    CDialog::SetModalHook([&](CDialog* dialog) {
        wizard = true;
        dialog->EndDialog(IDCANCEL);
    });
    frame->SendCommand(57600);
    EXPECT_FALSE(wizard) << "no wizard while the old project stays";
    EXPECT_TRUE(project->IsOpen());
    CString failed;
    failed.LoadString(IDS_CLOSE_PROJECT_FAILED);
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.back(), failed.qt());
    // The project is marked unmodified so that TearDown can close it without another attempt to
    // save. The folder is removed afterwards.
    project->SetModified(FALSE);
    QDir(file).removeRecursively();
}

TEST_F(FrameCommands, VolumeStepsUnmuteStopAtTheMaximumAndPickTheButtonPicture)
{
    ASSERT_TRUE(frame->IsMixerOpen()) << "the process's own mixer stands in for the card";
    QVXAudioMixerLines& mixer = frame->GetMixer();
    const DWORD low = frame->GetVolumeMinimum(), high = frame->GetVolumeMaximum();
    ASSERT_LT(low, high);
    // Both helpers read the mixer afresh at each call, so they show what a command really set.
    auto volume = [&] {
        DWORD value = 0;
        mixer.GetControlValue(value, 1, QVXAudioMixerLines::Volume);
        return value;
    };
    auto muted = [&] {
        DWORD value = 0;
        mixer.GetControlValue(value, 1, QVXAudioMixerLines::Mute);
        return value;
    };

    ASSERT_TRUE(mixer.SetControlValue(high, 1, QVXAudioMixerLines::Volume));
    EXPECT_FALSE(Update(32938).m_enabled) << "Up at the maximum";
    EXPECT_TRUE(Update(32937).m_enabled);

    // The middle leaves room for a step up. Adding half the distance to the minimum, instead of
    // halving the sum of both ends, cannot overflow a DWORD.
    mixer.SetControlValue(low + (high - low) / 2, 1, QVXAudioMixerLines::Volume);
    mixer.SetControlValue(1, 1, QVXAudioMixerLines::Mute);
    const DWORD before = volume();
    EXPECT_TRUE(Update(32938).m_enabled);
    frame->SendCommand(32938);
    EXPECT_GT(volume(), before);
    EXPECT_EQ(muted(), 0u) << "a step unmutes";

    // The picture: muted, then low, middle and high by the volume.
    struct Case {
        DWORD mute;
        DWORD value;
        int picture;
    };
    // Mute wins over the volume: muted at the maximum is picture 0, the same as unmuted at the
    // minimum. For a range from 0 to 65535 the other rows are 6553 for picture 1, 32767 for
    // picture 2 and 65535 for picture 3.
    const Case cases[] = {
        {1, high, 0}, {0, low, 0}, {0, low + (high - low) / 10, 1}, {0, low + (high - low) / 2, 2}, {0, high, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mute << " " << c.value);
        mixer.SetControlValue(c.mute, 1, QVXAudioMixerLines::Mute);
        mixer.SetControlValue(c.value, 1, QVXAudioMixerLines::Volume);
        EXPECT_EQ(frame->UpdateVolumeButton(), c.picture);
        if (c.picture == 0 && c.mute)
            Shot(frame->GetWidget(), "volume_muted");
        if (c.picture == 3)
            Shot(frame->GetWidget(), "volume_high");
    }
}

TEST_F(FrameCommands, PreferencesAndAboutRunTheirDialogsOnTheMainWindow)
{
    QStringList titles;
    QWidget* parent = nullptr;
    // One hook serves both dialogs below, so the titles add up and the second dialog is entry 1.
    CDialog::SetModalHook([&](CDialog* dialog) {
        parent = dialog->GetWidget()->parentWidget();
        titles << dialog->GetWidget()->windowTitle();
        dialog->EndDialog(IDCANCEL);
    });
    frame->SendCommand(ID_PREFERENCES);
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles[0], "Preferences");
    EXPECT_EQ(parent, frame->GetWidget());

    const BOOL welcome = app->GetSettings()->m_GlobalConfig.m_ShowWelcomeDlg;
    frame->SendCommand(ID_APP_ABOUT);
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles[1], "About Tavex Manager");
    EXPECT_EQ(parent, frame->GetWidget());
    EXPECT_EQ(app->GetSettings()->m_GlobalConfig.m_ShowWelcomeDlg, welcome) << "Cancel stores nothing";
}

} // namespace

namespace {

// Adds a record of the work amounts that progress code announces, in order, and a maker of files
// with a chosen size.
class ImportCommands : public FrameCommands
{
protected:
    void SetUp() override
    {
        FrameCommands::SetUp();
        m_oldObserver = SetProgressWorkObserver([this](UINT kind, double amount) { work.push_back({kind, amount}); });
    }
    void TearDown() override
    {
        // The observer writes into this fixture, so it is replaced before the base closes the
        // application, and work reported during that closing does not reach it.
        SetProgressWorkObserver(m_oldObserver);
        FrameCommands::TearDown();
    }
    QString File(const QString& name, int bytes)
    {
        const QString path = tavex::testing::Home() + "/" + name;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(bytes, 'x'));
        return path;
    }
    std::vector<std::pair<UINT, double>> work;

private:
    ProgressWorkObserver m_oldObserver;
};

TEST_F(ImportCommands, TheWorkIsEstimatedFromTheFileSizesAndOnlyLowerCaseRdgCountsAsAPackage)
{
    NewProject();
    // Only the sizes and suffixes count here, as the contents are filler. a.rdg is the one
    // package; x.RDG and v.avi enter only the total of 100000 bytes.
    const QStringList chosen = {File("a.rdg", 30000), File("x.RDG", 50000), File("v.avi", 20000)};
    tavex::SetFileDialogChooser([&](const tavex::FileDialogRequest& request) {
        fileRequests.push_back(request);
        return std::optional<QStringList>(chosen);
    });
    answer = IDOK;
    work.clear();
    frame->SendCommand(32778);
    // The command announces its amounts first; the imports' own scopes follow.
    ASSERT_GE(work.size(), 3u);
    // Kind 4 is 30000 / 10000 = 3.0 from the package, kind 3 is 100000 / 100000 = 1.0 from the
    // three files together, and kind 5 is 30000 / 15000 = 2.0 from the package again. Had x.RDG
    // counted as a package, kinds 4 and 5 would start from 80000.
    EXPECT_EQ(work[0], std::make_pair(4u, 30000 / 10000.0));
    EXPECT_EQ(work[1], std::make_pair(3u, 100000 / 100000.0));
    EXPECT_EQ(work[2], std::make_pair(5u, 30000 / 15000.0));
    EXPECT_TRUE(tips.isEmpty()) << "nothing was imported, so nothing was merged";

    // Components: kind 5 then kind 3, on all the files.
    work.clear();
    const QStringList archives = {File("c.tpca", 45000)};
    tavex::SetFileDialogChooser([&](const tavex::FileDialogRequest&) { return std::optional<QStringList>(archives); });
    frame->SendCommand(32949);
    ASSERT_GE(work.size(), 2u);
    // The single archive gives 45000 / 15000 = 3.0 and then 45000 / 100000 = 0.45. The order
    // differs from the command above.
    EXPECT_EQ(work[0], std::make_pair(5u, 45000 / 15000.0));
    EXPECT_EQ(work[1], std::make_pair(3u, 45000 / 100000.0));
    EXPECT_TRUE(tips.isEmpty()) << "no new recording: no merge and no tip";
}

} // namespace

namespace {

// Repeats one byte through the whole GUID, so a short number names a recording or a study: 0x21
// gives Data1 0x21212121 and Data2 0x2121. The products cannot carry, as the factor is a single
// byte, and different bytes give different GUIDs.
GUID ByteGuid(BYTE value)
{
    GUID guid;
    guid.Data1 = 0x01010101u * value;
    guid.Data2 = static_cast<WORD>(0x0101u * value);
    guid.Data3 = static_cast<WORD>(0x0101u * value);
    for (BYTE& b : guid.Data4)
        b = value;
    return guid;
}

// Packages whose recordings read as made with the definition their byte names.
class ImportMerge : public ImportCommands
{
protected:
    void SetUp() override
    {
        ImportCommands::SetUp();
        // A copy of the services as they were; the next statement changes the shared object in
        // place, and TearDown assigns the copy back.
        m_services = GetSessionFolderServices();
        GetSessionFolderServices().studyDefinition = [this](QVXSorvaSession& recording) -> const CStudyConfig* {
            // Called before the lookup, so a test can act at the moment a certain recording is
            // being placed.
            if (onDefinition)
                onDefinition(recording);
            // The result points into the vector, whose entries may move when Package adds one.
            // Packages are therefore made before the import that reads them. A recording without
            // an entry gets null.
            for (auto& [guid, config] : definitions)
                if (IsEqualGUID(guid, recording.GetGUID()))
                    return &config;
            return nullptr;
        };
        m_oldMerge = CMergeOptionsDlg::SetScript([this](CMergeOptionsDlg& dialog) -> INT_PTR {
            mergeTexts << dialog.m_message.qt();
            // The dialog ends with OK in both cases and the answer travels in m_merge, so No is an
            // OK with 0 and not a cancelled dialog.
            dialog.m_merge = mergeAnswer;
            return IDOK;
        });
        NewProject();
    }
    void TearDown() override
    {
        CMergeOptionsDlg::SetScript(m_oldMerge);
        // These two scripts are set by single tests and can refer to their locals, so they are
        // emptied whether or not the test used them.
        CImportReconciliationDlg::SetScript({});
        CReconcileDlg::SetModalScript({});
        GetSessionFolderServices() = m_services;
        ImportCommands::TearDown();
    }
    // A definition with the default markers. Two definitions with the same identity byte belong to
    // the same study unless a test changes one afterwards.
    static CStudyConfig Definition(BYTE identity, const char16_t* name)
    {
        CStudyConfig config;
        config.SetStudyGUID(ByteGuid(identity));
        config.SetStudyName(name);
        CMarkerMap markers;
        markers.SetDefaults();
        config.SetMarkerMap(markers);
        return config;
    }
    CTavexStudy* AddStudy(BYTE identity, const char16_t* name)
    {
        CComPtr<CTavexStudy> study;
        // Attach takes over the reference that new created, without counting a second one.
        study.Attach(new CTavexStudy());
        study->SetStudyConfig(Definition(identity, name));
        study->SetName(name, false);
        CManagerProject::GetInstance()->AppendStudy(study);
        // The local reference ends here, so the returned pointer is good for as long as the
        // project keeps the study. A test that needs it beyond that holds a CComPtr.
        return study;
    }
    // A package of recording `recording` made with the definition `identity`.
    QString Package(BYTE recording, BYTE identity, const char16_t* studyName, int surveyQuestions = 0,
                    std::vector<std::u16string> answers = {})
    {
        // Stored under the recording's GUID, where the studyDefinition service looks it up during
        // the import. It is the last entry until the next Package call, so a test can still change
        // it through definitions.back().
        definitions.emplace_back(ByteGuid(recording), Definition(identity, studyName));
        for (int q = 0; q < surveyQuestions; ++q)
            definitions.back().second.m_survey.AddQuestion(CUserSurveyItem());
        tavex::packagegen::PackageSpec recipe;
        recipe.summary.guid = GuidToFolderName(ByteGuid(recording)).qt().toStdU16String();
        recipe.summary.segments.push_back({u"Rec1", 5000, 65000, 3000, 64000});
        recipe.summary.screenCodecCode = 0;
        recipe.summary.screenCodecName = u"";
        recipe.summary.surveyAnswers = std::move(answers);
        recipe.emptyMedia = {QStringLiteral("Rec1.scr.asf"), QStringLiteral("Rec1.cam.asf")};
        const QString folder = tavex::testing::Home() + "/packages";
        QDir().mkpath(folder);
        // The number is written as two hexadecimal digits, so recording 0x21 becomes r21.rdg. The
        // suffix is in lower case because that is the form counted as a package.
        const QString path = folder + QStringLiteral("/r%1.rdg").arg(recording, 2, 16, QLatin1Char('0'));
        // An EXPECT, as the ASSERT macros return without a value and cannot stand in a function
        // that returns a string.
        EXPECT_TRUE(tavex::packagegen::MakeRecordingPackage(path, recipe));
        return path;
    }
    void ImportAll(const QStringList& files)
    {
        // The list is captured by copy because the chooser stays installed after this call, until
        // another replaces it or TearDown does.
        tavex::SetFileDialogChooser(
            [files](const tavex::FileDialogRequest&) { return std::optional<QStringList>(files); });
        frame->SendCommand(32778);
    }
    // Null when the recording is in none of the project's studies, which tests use to show that it
    // was not imported.
    CTavexStudy* StudyOf(BYTE recording)
    {
        return CManagerProject::GetInstance()->FindStudyOfSession(ByteGuid(recording));
    }
    QString Text(UINT id)
    {
        CString text;
        text.LoadString(id);
        return text.qt();
    }
    bool TipShown(UINT id) const
    {
        // A recorded tip begins with its id and a space. The space matters: without it, id 12
        // would also match a tip with id 123.
        return std::any_of(tips.begin(), tips.end(),
                           [id](const QString& t) { return t.startsWith(QString::number(id) + " "); });
    }

    std::vector<std::pair<GUID, CStudyConfig>> definitions;
    std::function<void(QVXSorvaSession&)> onDefinition;
    QStringList mergeTexts;
    // 0 answers the merge question with No and 1 with Yes.
    BYTE mergeAnswer = 0;

private:
    SessionFolderServices m_services;
    CMergeOptionsDlg::Script m_oldMerge;
};

TEST_F(ImportMerge, IntoAProjectWithoutStudiesNothingIsAskedAndNoTipShows)
{
    CManagerProject* project = CManagerProject::GetInstance();
    for (const auto& study : project->GetStudies())
        project->DeleteStudy(study);
    // The new project may bring studies of its own; they are deleted above, and the test is
    // pointless unless none is left.
    ASSERT_TRUE(project->GetStudies().empty());
    ImportAll({Package(0x21, 0x51, u"Usability")});
    EXPECT_NE(StudyOf(0x21), nullptr);
    EXPECT_TRUE(mergeTexts.isEmpty());
    EXPECT_TRUE(tips.isEmpty());
}

TEST_F(ImportMerge, TheMergeQuestionFollowsTheIdentitiesOfTheNewRecordings)
{
    AddStudy(0x51, u"First");
    struct Case {
        const char* what;
        std::vector<std::pair<BYTE, BYTE>> packages; // recording, identity
        bool asked;
        UINT text; // 0: the dialog's own text
    };
    // The rows run in turn on one project, so earlier imports remain. Identity 0x51 is known from
    // AddStudy, 0x52 arrives alone as a new one, and the last row brings 0x51 and 0x53 together.
    // Recording bytes differ throughout, so no recording arrives twice.
    const Case cases[] = {
        {"the identity of an existing study", {{0x21, 0x51}}, false, 0},
        {"one new identity beside the others", {{0x22, 0x52}}, true, IDS_MERGE_NEW_IDENTITY_TEXT},
        {"two identities", {{0x23, 0x51}, {0x24, 0x53}}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both records are emptied for each row, as the checks below count from zero.
        mergeTexts.clear();
        tips.clear();
        QStringList files;
        for (const auto& [recording, identity] : c.packages)
            files << Package(recording, identity, u"Other");
        mergeAnswer = 0;
        ImportAll(files);
        ASSERT_EQ(mergeTexts.size(), c.asked ? 1 : 0);
        if (c.asked) {
            if (c.text)
                EXPECT_EQ(mergeTexts[0], Text(c.text));
            else
                EXPECT_NE(mergeTexts[0], Text(IDS_MERGE_NEW_IDENTITY_TEXT));
            EXPECT_TRUE(TipShown(IDS_TIP_DRAG_TO_MERGE)) << "No: the tip on merging by dragging";
        } else {
            EXPECT_TRUE(tips.isEmpty());
        }
    }
}

TEST_F(ImportMerge, ARecordingSetApartForItsMarkersReturnsOnceTheyMatchAndItsStudyGoes)
{
    CTavexStudy* existing = AddStudy(0x51, u"Usability");
    const size_t before = CManagerProject::GetInstance()->GetStudies().size();
    const QString package = Package(0x61, 0x51, u"Usability");
    // The same identity with other marker definitions: put apart at first.
    CMarkerMap none;
    none.RemoveAll();
    // Changes the definition Package has just stored, before the import asks for it. The study
    // added above keeps the default markers, so the two differ in their markers but not in their
    // identity.
    definitions.back().second.SetMarkerMap(none);
    ImportAll({package});
    auto recording = CManagerProject::GetInstance()->FindSession(ByteGuid(0x61));
    ASSERT_NE(recording, nullptr);
    EXPECT_EQ(StudyOf(0x61), existing) << "it uses no marker, so the match is complete";
    EXPECT_FALSE(recording->IsUnreconciled());
    // A study made for the recording and then removed leaves the count as it was before the
    // import.
    EXPECT_EQ(CManagerProject::GetInstance()->GetStudies().size(), before) << "the study made for it went";
    EXPECT_TRUE(mergeTexts.isEmpty());
}

TEST_F(ImportMerge, ARecordingWithFewerSurveyAnswersThanQuestionsGetsOneForEach)
{
    // The definition has three questions while the package carries one answer, so two more have to
    // be added on import.
    ImportAll({Package(0x41, 0x51, u"Survey", 3, {u"only one"})});
    auto recording = CManagerProject::GetInstance()->FindSession(ByteGuid(0x41));
    ASSERT_NE(recording, nullptr);
    ASSERT_NE(StudyOf(0x41), nullptr);
    ASSERT_EQ(StudyOf(0x41)->GetStudyConfig().m_survey.GetQuestionCount(), 3);
    EXPECT_EQ(recording->GetSurveyAnswers().size(), 3u);
}

TEST_F(ImportMerge, CancelDuringTheSecondOfThreeImportsNoThirdAndKeepsTheFirst)
{
    const QStringList files = {Package(0x31, 0x51, u"S"), Package(0x32, 0x51, u"S"), Package(0x33, 0x51, u"S")};
    // Cancel is pressed while the second recording's definition is being asked for, in the middle
    // of its import. What becomes of the second is left open; the checks cover the first and the
    // third.
    onDefinition = [](QVXSorvaSession& recording) {
        if (IsEqualGUID(recording.GetGUID(), ByteGuid(0x32)))
            tavex::progress::PressCancel();
    };
    ImportAll(files);
    EXPECT_NE(StudyOf(0x31), nullptr) << "the first stays imported";
    EXPECT_EQ(StudyOf(0x33), nullptr) << "the third is never started";
}

TEST_F(ImportMerge, ARecordingSetApartStaysWhenItsMatchIsIncompleteOrRefused)
{
    struct Case {
        const char* what;
        bool usesTask; // else a marker the earlier study does not define
        INT_PTR answer;
    };
    const Case cases[] = {
        {"a task the earlier study lacks, the markers matched", true, kReconcileIdOk},
        {"the marker match refused", false, kReconcileIdCancel},
    };
    // A round takes two numbers, 0x81 and 0x82 and then 0x83 and 0x84, so the second round does
    // not meet recordings of the first.
    BYTE next = 0x81;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CManagerProject* project = CManagerProject::GetInstance();
        // An open recording holds itself until it is unloaded.
        for (const auto& study : project->GetStudies()) {
            std::vector<std::shared_ptr<QVXSorvaSession>> recordings;
            study->GetAllSessions(recordings);
            for (const auto& recording : recordings)
                recording->Unload();
            project->DeleteStudy(study);
        }
        CTavexStudy* existing = AddStudy(0x51, u"Usability");
        tips.clear();
        const BYTE id = next++;
        const QString package = Package(id, 0x51, u"Usability");
        // A reference into the vector, good only until the next Package call adds an entry. The
        // changes to it are therefore finished before the second package is made.
        CStudyConfig& own = definitions.back().second;
        CMarkerMap markers;
        // The existing study has the default markers, so an emptied map makes the definitions
        // differ and the recording is set apart. The branches then add the one thing its event
        // will use: task 3, or marker 9.
        markers.RemoveAll();
        if (c.usesTask) {
            CTaskConfig task;
            task.m_nTaskID = 3;
            task.SetName(u"Find the form");
            own.m_tasks.Clear();
            own.m_tasks.Add(task, false);
        } else {
            _MARKER marker;
            marker.Definition = u"Lost in the menus";
            markers.SetAt(9, marker);
        }
        own.SetMarkerMap(markers);
        // A second recording, of the earlier study's own definition; as it
        // is placed, the first (bound to the project by then) gets an event
        // through its own stream.
        const BYTE joining = next++;
        const QString second = Package(joining, 0x51, u"Usability");
        bool written = false;
        onDefinition = [&](QVXSorvaSession& placed) {
            // Acts once, and only for the second recording. By then the first one is in the
            // project and can be found there.
            if (written || !IsEqualGUID(placed.GetGUID(), ByteGuid(joining)))
                return;
            auto first = project->FindSession(ByteGuid(id));
            ASSERT_NE(first, nullptr);
            CComQIPtr<ITavexEditableStream> stream(
                first->FindStream(c.usesTask ? GUID_TaskEventStream : GUID_MarkerEventStream));
            ASSERT_TRUE(stream);
            VARIANT start, end;
            VariantInit(&start);
            start.vt = VT_I8;
            start.llVal = 10000000;
            end = start;
            end.llVal = 20000000;
            CComPtr<ITavexEvent> event;
            ASSERT_EQ(stream->CreateNewEvent(start, end, &event), S_OK);
            if (c.usesTask)
                ASSERT_EQ(CComQIPtr<ITavexEventTask>(event)->SetTaskID(3), S_OK);
            else
                ASSERT_EQ(CComQIPtr<ITavexEventMarker>(event)->SetMarkerType(9), S_OK);
            // Set last, so a failed ASSERT above, which leaves just this lambda, keeps it false,
            // and the final check on it reports that the event was not written.
            written = true;
        };
        int asked = 0;
        // Counts the dialog and returns the row's answer. In the first row the markers are
        // accepted and the recording still stays apart, because of its task; in the second the
        // refusal itself keeps it apart.
        CReconcileDlg::SetModalScript([&](CReconcileDlg&) { return ++asked, c.answer; });
        ImportAll({package, second});
        // The lambda refers to variables of this round, so it is dropped before they go out of
        // scope.
        onDefinition = nullptr;
        EXPECT_EQ(StudyOf(joining), existing);
        auto recording = project->FindSession(ByteGuid(id));
        ASSERT_NE(recording, nullptr);
        EXPECT_EQ(asked, 1) << "the markers-only match was shown";
        EXPECT_NE(StudyOf(id), existing) << "it stays in the study made for it";
        EXPECT_NE(StudyOf(id), nullptr);
        EXPECT_TRUE(recording->IsUnreconciled());
        // The two are the existing study and the one made for the recording that was set apart.
        EXPECT_EQ(project->GetStudies().size(), 2u);
        EXPECT_TRUE(mergeTexts.isEmpty()) << "one identity, known before: no question";
        EXPECT_TRUE(TipShown(IDS_TIP_DRAG_TO_MERGE)) << "not merged: the tip on merging by dragging";
        EXPECT_TRUE(written);
    }
}

TEST_F(ImportMerge, AChosenStudyTakesTheRecordingsAndOnlyStudiesMadeByTheImportGo)
{
    struct Case {
        const char* what;
        bool choose;
    };
    const Case cases[] = {{"a study chosen", true}, {"no study chosen", false}};
    BYTE next = 0x71;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CManagerProject* project = CManagerProject::GetInstance();
        // An open recording holds itself until it is unloaded.
        for (const auto& study : project->GetStudies()) {
            std::vector<std::shared_ptr<QVXSorvaSession>> recordings;
            study->GetAllSessions(recordings);
            for (const auto& recording : recordings)
                recording->Unload();
            project->DeleteStudy(study);
        }
        // An empty study whose identity one recording has, and the target.
        CComPtr<CTavexStudy> earlier(AddStudy(0x51, u"Earlier"));
        CComPtr<CTavexStudy> target(AddStudy(0x52, u"Target"));
        tips.clear();
        mergeTexts.clear();
        const BYTE known = next++, other = next++;
        // Identity 0x51 finds the earlier study, while 0x53 has none and makes the import create
        // one. That gives three studies to choose from and two identities, which brings up the
        // merge question.
        const QStringList files = {Package(known, 0x51, u"Earlier"), Package(other, 0x53, u"Other")};
        ASSERT_EQ(files.size(), 2);
        mergeAnswer = 1;
        std::vector<QString> offered;
        CImportReconciliationDlg::SetScript([&](CImportReconciliationDlg& dialog) -> INT_PTR {
            const auto studies = project->GetStudies();
            for (const auto& study : studies)
                offered.push_back(study->GetName().qt());
            if (!c.choose)
                return IDCANCEL;
            // The dialog's selection is a position in the project's list of studies, so the target
            // is looked up in the list as it stands at that moment.
            dialog.m_selection = static_cast<int>(std::find(studies.begin(), studies.end(), target) - studies.begin());
            return IDOK;
        });
        ImportAll(files);
        ASSERT_EQ(mergeTexts.size(), 1) << "two identities: the merge question";
        EXPECT_EQ(offered.size(), 3u) << "the earlier two and the one the import made";
        const auto studies = project->GetStudies();
        EXPECT_NE(std::find(studies.begin(), studies.end(), earlier), studies.end())
            << "a study that was there before stays, emptied or not";
        if (c.choose) {
            EXPECT_EQ(StudyOf(known), target.p);
            EXPECT_EQ(StudyOf(other), target.p);
            // The earlier study has lost its recording to the target and remains all the same,
            // since the import did not create it.
            EXPECT_EQ(earlier->GetSessionCount(), 0);
            EXPECT_EQ(studies.size(), 2u) << "the study the import made went";
            EXPECT_TRUE(TipShown(IDS_TIP_MERGED));
            EXPECT_FALSE(TipShown(IDS_TIP_DRAG_TO_MERGE));
        } else {
            // Without a choice the recordings stay where the import first put them: one in the
            // earlier study, the other in the study made for it, which is the third.
            EXPECT_EQ(StudyOf(known), earlier.p);
            EXPECT_NE(StudyOf(other), target.p);
            EXPECT_EQ(studies.size(), 3u);
            EXPECT_TRUE(tips.isEmpty()) << "no choice is no refusal: no tip at all";
        }
    }
}

} // namespace
