/*
 * Binds the main frame's menu commands to the code that carries them out, and works out when they
 * are enabled, checked or relabelled. The constructor registers lambdas with the frame by command
 * id; the frame calls them later, so they look up the current mode, tree and project at that
 * moment. Edit commands go to the mode tree when it is active, and otherwise mostly into the
 * storyboard face's command list. Longer commands run as flows that show dialogs and then act on
 * the project, and the startup dialog leads into the same flows.
 */
#include <shell/FrameCommands.h>

#include <shell/ManagerApp.h>
#include <shell/dialogs/NewProjectWizard.h>
#include <shell/dialogs/SupportDlg.h>
#include <shell/dialogs/StartupDlg.h>
#include <shell/frame/CMainFrame.h>
#include <shell/web/TavexUpgrader.h>
#include <shell/web/UpgraderDlg.h>
#include <shell/web/WebLinks.h>
#include <shell/settings/ManagerSettings.h>

#include <resources/manager/frame_ids.h>
#include <resources/manager/lifecycle_ids.h>
#include <resources/manager/shell_dialogs_ids.h>
#include <resources/manager/shell_ids.h>
#include <resources/manager/web_ids.h>

#include <configeditor/ConfigDlg.h>
#include <controls/ModalDialogs.h>
#include <controls/StaticGroup.h>
#include <project/ManagerProject.h>
#include <utility/FileDialogs.h>
#include <utility/PathUtils.h>

#include <platform/win/RecentFileList.h>
#include <platform/win/ui/Windowing.h>

namespace {

// Command ids of menu 101 that are not the class library's own.
constexpr UINT ID_FILE_NEW_PROJECT = 57600, ID_FILE_OPEN_PROJECT = 57601, ID_FILE_SAVE_PROJECT = 57603;
constexpr UINT ID_OPEN_CONFIG = 33148, ID_NEW_CONFIG = 32793, ID_OPEN_EXAMPLE = 33075, ID_OPEN_EXAMPLE_CONFIG = 33076;
constexpr UINT ID_CLOSE_PROJECT = 32782, ID_SAVE_AS = 32945;
constexpr UINT ID_IMPORT_RECORDING = 32778, ID_IMPORT_VIDEO = 32982, ID_IMPORT_COMPONENTS = 32949;
constexpr UINT ID_EXPORT_COMPONENTS = 32948;
constexpr UINT ID_REMOVE_FROM_TASK = 33137, ID_EDIT_DELETE = 33138, ID_CLEAR_STORYBOARD = 33139;
constexpr UINT ID_EDIT_PROPERTIES = 33140, ID_EDIT_ADD_FOLDER = 33141, ID_EDIT_RENAME = 33142;
constexpr UINT ID_CLIPS_FROM_TASK = 33158;
constexpr UINT ID_VIEW_TOOLBAR = 59392, ID_VIEW_STATUS_BAR = 59393, ID_VIEW_TABS = 33014;
constexpr UINT ID_TAB_ANALYZE = 33015, ID_TAB_PRESENT = 33016, ID_TAB_GRAPH = 33017;
constexpr UINT ID_HELP_BY_MODE = 32867;
constexpr UINT ID_VOLUME_UP = 32938, ID_VOLUME_DOWN = 32937, ID_VOLUME_MUTE = 32935;

// Commands of the player, the storyboard, the clip bin and the tree.
constexpr UINT ID_PLAYER_REMOVE_SELECTION = 33078, ID_STORYBOARD_REMOVE = 1080, ID_CLIPBIN_DELETE = 1121;
// The storyboard ids are not registered with the frame here. The edit handlers append them to the
// face's command list.
constexpr UINT ID_STORYBOARD_DELETE = 32957, ID_STORYBOARD_PROPERTIES = 1078, ID_STORYBOARD_RENAME = 32958;

CString Loaded(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

// The registered lambdas keep plain pointers to this object and to the frame, so both must stay
// alive for as long as the frame can call them.
CFrameCommands::CFrameCommands(CMainFrame* frame, CManagerSettings* settings) : m_frame(frame), m_settings(settings)
{
    Install();
    InstallEdit();
    InstallView();
    InstallVolume();
    // Handed over as a callback and not shown here, so the frame picks the moment.
    m_frame->SetStartupDialog([this] { ShowStartupDialog(); });
}

// Looks only for an existing project object and treats a missing one as closed. Update handlers
// test this first, so that the project is asked further questions only once it is known to be
// open.
bool CFrameCommands::ProjectOpen() const
{
    CManagerProject* project = CManagerProject::GetExistingInstance();
    return project && project->IsOpen();
}

// Repaints the current mode's widget and refreshes the title after a command that may have
// replaced the project. A mode without a frame or widget skips the repaint, but the title is still
// updated.
void CFrameCommands::RedrawActiveTree()
{
    if (CModeFrame* mode = m_frame->GetModeFrame(m_frame->GetCurrentMode()))
        if (QWidget* w = mode->GetWidget())
            w->update();
    m_frame->UpdateTitle();
}

void CFrameCommands::Install()
{
    CMainFrame* f = m_frame;
    // Copied into each registration that uses it, so it may be a local of this method.
    auto whenOpen = [this](CCmdUI* ui) { ui->Enable(ProjectOpen()); };
    f->OnCommandId(ID_FILE_NEW_PROJECT, [this] {
        NewProjectFlow();
        RedrawActiveTree();
    });
    f->OnCommandId(ID_FILE_OPEN_PROJECT, [this] { OpenProjectFlow(); });
    f->OnCommandId(ID_OPEN_CONFIG, [this] { OpenConfigurationFlow(); });
    f->OnCommandId(ID_NEW_CONFIG, [this] { NewConfigurationFlow(); });
    f->OnCommandId(ID_OPEN_EXAMPLE, [this] { OpenExampleProjectFlow(); });
    // The disk is checked at each update, so the command greys out when the example file is
    // removed while the program runs.
    f->OnUpdateCommandId(ID_OPEN_EXAMPLE, [](CCmdUI* ui) {
        CString path;
        ui->Enable(GetExampleProjectPath(path) && FileExists(path));
    });
    f->OnCommandId(ID_OPEN_EXAMPLE_CONFIG, [this] { OpenExampleConfigurationFlow(); });
    f->OnUpdateCommandId(ID_OPEN_EXAMPLE_CONFIG, [](CCmdUI* ui) {
        CString path;
        ui->Enable(GetExampleStudyPath(path) && FileExists(path));
    });
    // The title is refreshed even when the user cancels the close; it then just shows the project
    // that is still open.
    f->OnCommandId(ID_CLOSE_PROJECT, [this] {
        CManagerProject::GetInstance()->Close(TRUE, TRUE);
        m_frame->UpdateTitle();
    });
    f->OnUpdateCommandId(ID_CLOSE_PROJECT, whenOpen);
    f->OnCommandId(ID_FILE_SAVE_PROJECT, [this] {
        CManagerProject* project = CManagerProject::GetInstance();
        CString example;
        // The example project is never written over: it is saved under a new name.
        if (GetExampleProjectPath(example) && project->GetFilePath() == example) {
            // The title changes only if the new name was accepted. A plain save below keeps the
            // file name and leaves the title alone.
            if (project->SaveAs())
                m_frame->UpdateTitle();
        } else {
            project->Save(TRUE);
        }
    });
    f->OnUpdateCommandId(ID_FILE_SAVE_PROJECT, [this](CCmdUI* ui) {
        // The open test comes first, so an absent or closed project is not asked whether it was
        // modified.
        ui->Enable(ProjectOpen() && CManagerProject::GetInstance()->IsModified());
    });
    f->OnCommandId(ID_SAVE_AS, [this] {
        if (CManagerProject::GetInstance()->SaveAs())
            m_frame->UpdateTitle();
    });
    f->OnUpdateCommandId(ID_SAVE_AS, whenOpen);
    f->OnCommandId(ID_IMPORT_RECORDING, [f] { f->OnImportRecordings(true); });
    f->OnCommandId(ID_IMPORT_VIDEO, [f] { f->OnImportRecordings(false); });
    f->OnCommandId(ID_IMPORT_COMPONENTS, [f] { f->OnImportComponents(); });
    f->OnCommandId(ID_EXPORT_COMPONENTS, [] { CManagerProject::GetInstance()->ExportComponents(); });
    for (UINT id : {ID_IMPORT_RECORDING, ID_IMPORT_VIDEO, ID_IMPORT_COMPONENTS, ID_EXPORT_COMPONENTS})
        f->OnUpdateCommandId(id, whenOpen);
    f->OnCommandId(ID_HELP_BY_MODE, [this] {
        // Indexed by mode: 0 gives 1010, 1 gives 1011 and 2 gives 1012. A mode outside that range
        // gets the general context 1009.
        static const DWORD kContexts[3] = {1010, 1011, 1012};
        const int mode = m_frame->GetCurrentMode();
        if (CWinApp* app = AfxGetApp())
            app->WinHelp(mode >= 0 && mode < 3 ? kContexts[mode] : 1009, HELP_CONTEXT);
    });
    InstallHelp();
}

void CFrameCommands::InstallHelp()
{
    CMainFrame* f = m_frame;
    const struct {
        UINT id;
        const WCHAR* key;
    } links[] = {{ID_HELP_PRODUCT_HOME, u"tavexhome"},
                 {ID_HELP_FEEDBACK, u"tavexfeedback"},
                 {ID_HELP_TELL_A_FRIEND, u"tavextellafriend"},
                 {ID_HELP_MAKER_HOME, kMakerHomeKey},
                 {ID_HELP_MAKER_PRODUCTS, kMakerProductsKey}};
    for (const auto& link : links) {
        // The table is gone when this method returns, so each lambda keeps its own copy of the
        // key.
        const CString key(link.key);
        f->OnCommandId(link.id, [key] {
            // The address is looked up when the command runs, so it uses the URL info held at that
            // time.
            CManagerApp* app = GetManagerApp();
            OpenWebLink(key, app ? app->GetUrlInfo() : nullptr);
        });
    }
    f->OnCommandId(ID_HELP_CHECK_NOW, [f] {
        CVersionNumber version;
        version.Parse(kManagerVersionText);
        RunUpgradeCheck(version, f, true);
    });
    f->OnCommandId(ID_HELP_UPGRADE_SETTINGS, [] { ShowUpgradeSettings(); });
    f->OnCommandId(ID_HELP_SUPPORT, [f] { RunSupportDialog(f); });
}

void CFrameCommands::InstallEdit()
{
    CMainFrame* f = m_frame;
    // Looked up anew at each call, because the tree changes with the mode. The result can be null.
    auto tree = [f]() -> CModeTree* {
        CModeFrame* mode = f->GetModeFrame(f->GetCurrentMode());
        return mode ? mode->GetTreeView() : nullptr;
    };
    auto face = [f]() -> CStoryboardFace* {
        CPresenterFrame* present = f->GetPresenterFrame();
        return present ? &present->GetStoryboardFace() : nullptr;
    };
    // Once the presenter frame is found, face() can't be null, since both come from the same
    // lookup. Handlers that have seen this return true may therefore use the face without a test.
    auto clipBinFocused = [f, face] {
        CPresenterFrame* present = f->GetPresenterFrame();
        return present && present->GetWidget() && face()->clipBinFocused;
    };
    // Gives 0 when there is no tree. The handlers match only kinds above 0, so a match also proves
    // that a tree exists.
    auto kind = [tree] { return tree() ? tree()->GetSelectedNodeKind() : 0; };

    // An active tree gets its command at once. Otherwise the command is only appended to the
    // face's list, and nothing is removed by this handler itself.
    f->OnCommandId(ID_REMOVE_FROM_TASK, [f, tree, face] {
        if (f->IsTreeActive()) {
            if (tree())
                tree()->SendTreeCommand(ID_PLAYER_REMOVE_SELECTION);
        } else if (face()) {
            face()->commands.push_back(ID_STORYBOARD_REMOVE);
        }
    });
    // One menu item serves two targets, so its label is set along with its state to name what
    // would be removed.
    f->OnUpdateCommandId(ID_REMOVE_FROM_TASK, [this, f, face, kind](CCmdUI* ui) {
        if (f->IsTreeActive()) {
            ui->SetText(Loaded(IDS_EDIT_REMOVE_FROM_TASK));
            // The player's removable selection comes with the player views.
            ui->Enable(ProjectOpen() && kind() == 2 && f->GetActivePlayerView() != nullptr);
        } else {
            ui->SetText(Loaded(IDS_EDIT_REMOVE_CLIPS));
            ui->Enable(ProjectOpen() && face() && face()->storyboardHasSelection);
        }
    });

    // The clip bin is tested first, so its focus wins over an active tree. The update handler
    // tests in the same order; change both together, or the menu would describe one target and
    // delete another.
    f->OnCommandId(ID_EDIT_DELETE, [f, tree, face, clipBinFocused] {
        if (clipBinFocused())
            face()->commands.push_back(ID_CLIPBIN_DELETE);
        else if (f->IsTreeActive() && tree())
            tree()->DeleteSelectedNode();
        else if (face())
            face()->commands.push_back(ID_STORYBOARD_DELETE);
    });
    f->OnUpdateCommandId(ID_EDIT_DELETE, [this, f, face, clipBinFocused, kind](CCmdUI* ui) {
        if (!ProjectOpen()) {
            ui->Enable(FALSE);
        } else if (clipBinFocused()) {
            ui->Enable(face()->clipBinHasSelection);
        } else if (f->IsTreeActive()) {
            ui->SetText(Loaded(IDS_EDIT_DELETE));
            const int k = kind();
            // Kinds 1 to 6 and 13 can be deleted. Kind 0, meaning no tree or no usable selection,
            // falls outside.
            ui->Enable((k >= 1 && k <= 6) || k == 13);
        } else {
            ui->SetText(Loaded(IDS_EDIT_DELETE_STORYBOARD));
            // The last storyboard can't be deleted: with two the command is enabled, with one it
            // is greyed.
            ui->Enable(CManagerProject::GetInstance()->GetStoryboardCount() > 1);
        }
    });

    f->OnCommandId(ID_EDIT_PROPERTIES, [f, tree, face, kind] {
        if (!f->IsTreeActive()) {
            if (face())
                face()->commands.push_back(ID_STORYBOARD_PROPERTIES);
            return;
        }
        // Kinds 1 and 2 open their properties directly, while the others are forwarded as tree
        // commands. The update handler below lists the same kinds, so a new case here needs adding
        // there too.
        switch (kind()) {
        case 1:
        case 2:
            tree()->OpenSelectedProperties();
            break;
        case 4:
        case 5:
            tree()->SendTreeCommand(1054);
            break;
        case 6:
            tree()->SendTreeCommand(33072);
            break;
        case 13:
            tree()->SendTreeCommand(33068);
            break;
        default:
            break;
        }
    });
    f->OnUpdateCommandId(ID_EDIT_PROPERTIES, [this, f, face, kind](CCmdUI* ui) {
        const int k = kind();
        if (!ProjectOpen())
            ui->Enable(FALSE);
        else if (f->IsTreeActive())
            ui->Enable(k == 1 || k == 2 || k == 4 || k == 5 || k == 6 || k == 13);
        else
            ui->Enable(face() && face()->storyboardHasSelection);
    });

    f->OnCommandId(ID_EDIT_RENAME, [f, tree, face] {
        if (f->IsTreeActive()) {
            if (tree())
                tree()->EditSelectedLabel();
        } else if (face()) {
            face()->commands.push_back(ID_STORYBOARD_RENAME);
        }
    });
    // In the tree the selected node decides whether it can be renamed. Outside it an open project
    // is enough.
    f->OnUpdateCommandId(ID_EDIT_RENAME, [this, f, tree](CCmdUI* ui) {
        if (!ProjectOpen())
            ui->Enable(FALSE);
        else if (f->IsTreeActive())
            ui->Enable(tree() && tree()->CanRenameSelectedNode());
        else
            ui->Enable(TRUE);
    });

    f->OnCommandId(ID_EDIT_ADD_FOLDER, [f, tree, kind] {
        if (!f->IsTreeActive() || !tree())
            return;
        // Pairs the selected node's kind with the command that adds a folder under it. Kind 7
        // sends 33123, for example, and kind 9 has no entry.
        static const struct {
            int kind;
            UINT command;
        } kFolders[] = {{7, 33123}, {8, 1010}, {10, 1056}, {11, 1065}, {12, 33036}, {13, 1006}};
        for (const auto& folder : kFolders)
            if (folder.kind == kind())
                tree()->SendTreeCommand(folder.command);
    });
    f->OnUpdateCommandId(ID_EDIT_ADD_FOLDER, [this, f, kind](CCmdUI* ui) {
        const int k = kind();
        // The ranges mirror the kinds in the table above, with 9 left out. A kind added to only
        // one of the two would give an enabled command that does nothing, or a working one that
        // stays grey.
        ui->Enable(ProjectOpen() && f->IsTreeActive() && ((k >= 7 && k <= 8) || (k >= 10 && k <= 13)));
    });

    f->OnCommandId(ID_CLEAR_STORYBOARD, [this] { ClearStoryboard(); });
    f->OnUpdateCommandId(ID_CLEAR_STORYBOARD, [this, f](CCmdUI* ui) {
        CPresenterFrame* present = f->GetPresenterFrame();
        ui->Enable(ProjectOpen() && present && present->GetWidget() && present->GetWidget()->isVisible() &&
                   CManagerProject::GetInstance()->GetStoryboardClipCount() > 0);
    });

    // The tree receives the menu's own id here, where the other edit commands translate it first.
    f->OnCommandId(ID_CLIPS_FROM_TASK, [tree] {
        if (tree())
            tree()->SendTreeCommand(ID_CLIPS_FROM_TASK);
    });
    f->OnUpdateCommandId(ID_CLIPS_FROM_TASK, [this, f, tree, kind](CCmdUI* ui) {
        // The order matters: kind 2 can only come from an existing tree, so the marker type is
        // read after that test.
        ui->Enable(ProjectOpen() && f->IsTreeActive() && kind() == 2 && tree()->GetSelectedMarkerType() != -1);
    });
}

void CFrameCommands::ClearStoryboard()
{
    CPresenterFrame* present = m_frame->GetPresenterFrame();
    // Repeats the visibility test of the update handler, so a call that arrives without a menu
    // update also leaves a hidden storyboard alone.
    if (!present || !present->GetWidget() || !present->GetWidget()->isVisible())
        return;
    CManagerProject* project = CManagerProject::GetInstance();
    // Must be matched by EndUpdate below, so nothing between the two may return early.
    project->BeginUpdate();
    {
        // The inner block ends the pause before EndUpdate is called.
        CPlaybackPauser pause;
        // The clips are collected into a separate list first, so removing them from the project
        // doesn't disturb the loop, and the shared pointers keep each one alive meanwhile.
        std::vector<std::shared_ptr<IProjectClip>> clips;
        project->GetStoryboardClips(clips);
        // An empty storyboard raises no question.
        if (!clips.empty() && AfxMessageBox(IDS_CLEAR_STORYBOARD_QUESTION, MB_YESNO) == IDYES)
            for (const auto& clip : clips)
                project->RemoveStoryboardClip(clip);
    }
    project->EndUpdate();
}

void CFrameCommands::InstallView()
{
    CMainFrame* f = m_frame;
    f->OnCommandId(ID_VIEW_TOOLBAR, [this, f] {
        CToolBar* bar = f->GetToolBar(f->GetCurrentMode());
        // The setting is written before the call below, which passes TRUE whether the bar is to be
        // shown or hidden; only the setting tells the two apart. A mode without a toolbar counts
        // as hidden, so the setting becomes true.
        m_settings->m_GlobalConfig.m_ShowToolBar = !(bar && bar->IsWindowVisible());
        f->ShowModeToolBar(f->GetCurrentMode(), TRUE);
    });
    f->OnUpdateCommandId(ID_VIEW_TOOLBAR, [f](CCmdUI* ui) {
        CToolBar* bar = f->GetToolBar(f->GetCurrentMode());
        ui->SetCheck(bar && bar->IsWindowVisible() ? 1 : 0);
    });
    f->OnCommandId(ID_VIEW_STATUS_BAR, [this, f] {
        // Read once and used for both the saved setting and the window, so the two can't disagree.
        // The layout is then recalculated because the client area gains or loses the bar's height.
        const bool show = !f->GetStatusBar().IsWindowVisible();
        m_settings->m_GlobalConfig.m_ShowStatusBar = show;
        f->GetStatusBar().ShowWindow(show ? SW_SHOW : SW_HIDE);
        f->RecalcLayout(TRUE);
    });
    f->OnUpdateCommandId(ID_VIEW_STATUS_BAR,
                         [f](CCmdUI* ui) { ui->SetCheck(f->GetStatusBar().IsWindowVisible() ? 1 : 0); });
    f->OnCommandId(ID_VIEW_TABS, [f] {
        f->SetTabsHidden(!f->AreTabsHidden());
        if (!f->AreTabsHidden() && f->GetWidget())
            f->GetWidget()->repaint();
    });
    // The frame stores "hidden" while the menu shows "visible", so the check mark is the inverse.
    f->OnUpdateCommandId(ID_VIEW_TABS, [f](CCmdUI* ui) { ui->SetCheck(f->AreTabsHidden() ? 0 : 1); });
    const struct {
        UINT id;
        int tab;
    } tabs[] = {{ID_TAB_ANALYZE, 0}, {ID_TAB_GRAPH, 1}, {ID_TAB_PRESENT, 2}};
    // The tab number can't be worked out from the id: 33015, 33016 and 33017 stand for tabs 0, 2
    // and 1.
    for (const auto& t : tabs) {
        const int tab = t.tab;
        // Choosing the tab that is already current does nothing, which avoids a needless mode
        // switch.
        f->OnCommandId(t.id, [f, tab] {
            if (f->GetCurrentMode() != tab)
                f->GetTabControl().SelectTab(tab);
        });
        f->OnUpdateCommandId(t.id, [f, tab](CCmdUI* ui) { ui->SetCheck(f->GetCurrentMode() == tab ? 1 : 0); });
    }
}

void CFrameCommands::InstallVolume()
{
    CMainFrame* f = m_frame;
    auto volume = [f] {
        // Starts at zero in case the query writes nothing. The update handlers check that the
        // mixer is open before they ask.
        DWORD value = 0;
        f->GetMixer().GetControlValue(value, 1, QVXAudioMixerLines::Volume);
        return value;
    };
    auto step = [f](bool up) {
        f->GetMixer().Step(up, 1, QVXAudioMixerLines::Volume);
        // Changing the volume also lifts the mute, in either direction, so the new level can be
        // heard.
        f->GetMixer().SetControlValue(0, 1, QVXAudioMixerLines::Mute);
        f->UpdateVolumeButton();
    };
    f->OnCommandId(ID_VOLUME_UP, [step] { step(true); });
    // Greyed at the maximum, as the down command is at the minimum, and both are greyed without an
    // open mixer.
    f->OnUpdateCommandId(ID_VOLUME_UP,
                         [f, volume](CCmdUI* ui) { ui->Enable(f->IsMixerOpen() && volume() < f->GetVolumeMaximum()); });
    f->OnCommandId(ID_VOLUME_DOWN, [step] { step(false); });
    f->OnUpdateCommandId(ID_VOLUME_DOWN,
                         [f, volume](CCmdUI* ui) { ui->Enable(f->IsMixerOpen() && volume() > f->GetVolumeMinimum()); });
    f->OnCommandId(ID_VOLUME_MUTE, [f] {
        DWORD mute = 0;
        f->GetMixer().GetControlValue(mute, 1, QVXAudioMixerLines::Mute);
        // Writes the opposite of the state just read from the mixer, so a mute set by another
        // program is toggled correctly.
        f->GetMixer().SetControlValue(mute ? 0 : 1, 1, QVXAudioMixerLines::Mute);
        f->UpdateVolumeButton();
    });
    f->OnUpdateCommandId(ID_VOLUME_MUTE, [f](CCmdUI* ui) {
        DWORD mute = 0;
        if (f->IsMixerOpen())
            f->GetMixer().GetControlValue(mute, 1, QVXAudioMixerLines::Mute);
        ui->Enable(f->IsMixerOpen());
        ui->SetCheck(mute ? 1 : 0);
    });
    // Each update pass also refreshes the button, so it follows changes that did not come through
    // the commands above.
    f->OnUpdateCommandId(ID_VOLUME_BUTTON, [f](CCmdUI* ui) {
        ui->Enable(f->IsMixerOpen());
        f->UpdateVolumeButton();
    });
}

// ---- flows ----

INT_PTR CFrameCommands::NewProjectFlow()
{
    CManagerProject* project = CManagerProject::GetInstance();
    if (project->IsOpen()) {
        // Cancelling the close ends the flow with the old project untouched.
        if (project->Close(TRUE, TRUE) == CManagerProject::CloseCancelled)
            return IDCANCEL;
        // A close that was not cancelled can still leave the project open, so this is checked
        // before a new one is started.
        if (project->IsOpen()) {
            MessageBoxW(m_frame->GetWidget(), Loaded(IDS_CLOSE_PROJECT_FAILED), Loaded(IDS_ERROR_CAPTION),
                        MB_OK | MB_ICONEXCLAMATION);
            return IDCANCEL;
        }
    }
    // The early returns all lie above this line, so from here on the EndUpdate below is reached.
    project->BeginUpdate();
    CGlobalConfig& config = m_settings->m_GlobalConfig;
    QVXCtrl::QVXWizard97 sheet(Loaded(IDS_WIZARD_CAPTION), IDB_WIZARD_HEADER, m_frame);
    sheet.m_psh.dwFlags |= PSH_HASHELP | PSH_WIZARD;
    // The pages are locals that outlive DoModal, which is why the name and the recordings can
    // still be read from them after the wizard has closed.
    CNewProjectWizardName name(&config);
    CNewProjectWizardImport import;
    import.SetNamePage(&name, &config);
    sheet.AddPage(&name);
    sheet.AddPage(&import);
    const INT_PTR result = sheet.DoModal();
    // Any other result creates nothing. The old project was closed before the wizard appeared, so
    // cancelling leaves no project open.
    if (result == ID_WIZFINISH) {
        CStringArray recordings;
        import.GetRecordings(recordings);
        project->NewProject(name.GetProjectName(), recordings);
    }
    project->EndUpdate();
    return result;
}

void CFrameCommands::OpenProjectFlow()
{
    CString filter;
    filter.Format(u"%s (*.tpr)|*.tpr|", Loaded(IDS_PROJECT_FILES).GetString());
    // The dialog structure holds only pointers to the title and the folder, so both need named
    // variables that live until DoModal returns.
    const CString title = Loaded(IDS_OPEN_PROJECT_TITLE);
    CManagerProject* project = CManagerProject::GetInstance();
    const CString folder = project->GetOpenFolder();
    CString chosen;
    {
        // The block destroys the dialog and ends the pause before the project is opened.
        CPlaybackPauser pause;
        CLongFileDialog dialog(TRUE, u".tpr", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter,
                               m_frame->GetWidget(), MAX_PATH, nullptr);
        dialog.m_ofn.lpstrTitle = title;
        dialog.m_ofn.lpstrInitialDir = folder;
        dialog.m_ofn.nFilterIndex = 0;
        if (dialog.DoModal() != IDOK)
            return;
        chosen = dialog.GetPathName();
    }
    // Only the exact extension opens; anything else is ignored quietly.
    if (chosen.GetLength() > 4 && chosen.Right(4) == u".tpr")
        project->Open(chosen);
}

// Shared by the open, new and example commands. An empty path is how NewConfigurationFlow asks for
// a configuration with no file.
void CFrameCommands::RunConfigDialog(const CString& path)
{
    CPlaybackPauser pause;
    CConfigDlg dialog(Loaded(IDS_STUDY_CONFIGURATION), kConfigDlgStartValue, path, m_frame->GetWidget());
    // Gives the dialog the application's own recent list. Without an application object the dialog
    // runs without one.
    if (CManagerApp* app = GetManagerApp())
        dialog.SetRecentFileList(app->GetRecentConfigList());
    dialog.DoModal();
}

void CFrameCommands::OpenConfigurationFlow()
{
    CString filter;
    filter.Format(u"%s (*.trcfg)|*.trcfg||", Loaded(IDS_CONFIG_FILES).GetString());
    const CString title = Loaded(IDS_OPEN_CONFIG_TITLE);
    CManagerApp* app = GetManagerApp();
    CString recent, initialFile, initialFolder;
    const bool haveRecent = app && app->GetRecentConfigFile(recent);
    // A path of up to 259 characters fits a MAX_PATH buffer with its zero and is offered as the
    // file name. A longer one, say 300 characters, only sets the starting folder, and with no
    // recent file the default project folder is used.
    if (haveRecent && recent.GetLength() <= 259)
        initialFile = recent;
    else if (haveRecent)
        initialFolder = GetFolderOfPath(recent);
    else
        initialFolder = GetDefaultProjectFolder();
    CString chosen;
    {
        CPlaybackPauser pause;
        CLongFileDialog dialog(TRUE, u".trcfg", initialFile.IsEmpty() ? nullptr : initialFile.GetString(),
                               OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter, m_frame->GetWidget(), MAX_PATH,
                               u".tpr;.trcfg");
        dialog.m_ofn.lpstrTitle = title;
        if (!initialFolder.IsEmpty())
            dialog.m_ofn.lpstrInitialDir = initialFolder;
        if (dialog.DoModal() != IDOK)
            return;
        chosen = dialog.GetPathName();
    }
    // Added before the configuration dialog runs, so the list handed to that dialog already
    // contains this file.
    if (app)
        app->AddToRecentConfigFiles(chosen);
    RunConfigDialog(chosen);
}

void CFrameCommands::NewConfigurationFlow()
{
    RunConfigDialog(CString());
}

void CFrameCommands::OpenExampleProjectFlow()
{
    CString path;
    // The question below appears both when the example's path can't be determined and when opening
    // it fails.
    if (GetExampleProjectPath(path) && CManagerProject::GetInstance()->Open(path))
        return;
    if (AfxMessageBox(IDS_EXAMPLE_PROJECT_NOT_FOUND, MB_YESNO) == IDYES)
        CManagerProject::GetInstance()->Open(u"");
}

void CFrameCommands::OpenExampleConfigurationFlow()
{
    CString path;
    // Without a path the command ends silently. Whether the file exists is tested by the menu's
    // update handler, not here.
    if (GetExampleStudyPath(path))
        RunConfigDialog(path);
}

void CFrameCommands::ShowStartupDialog()
{
    // With the welcome dialog switched off, both the stored action and the flag stay as they are.
    if (!m_settings->m_GlobalConfig.m_ShowWelcomeDlg)
        return;
    CStartupDlg dialog(m_frame);
    dialog.SetInitialAction(m_frame->GetLastStartupAction());
    if (dialog.DoModal() == IDOK) {
        // Remembered only after OK, so cancelling keeps the earlier choice as the next
        // preselection.
        m_frame->SetLastStartupAction(dialog.GetAction());
        switch (dialog.GetAction()) {
        case CStartupDlg::NewProject:
            NewProjectFlow();
            RedrawActiveTree();
            break;
        case CStartupDlg::OpenProject: {
            const int index = dialog.GetRecentIndex();
            const CString& path = dialog.GetChosenPath();
            // An index from 0 to 15 names a recent slot, and -1 means that the path itself was
            // chosen. Any other index, or a path of three characters or fewer such as a bare
            // "C:\", opens nothing.
            if (index >= 0 && index <= 15) {
                // Goes through the same handler as the recent file menu, so a missing file is
                // removed from the list and the user is asked to browse for it.
                if (CManagerApp* app = GetManagerApp())
                    app->OnFileMruFile(ID_FILE_MRU_FILE1 + static_cast<UINT>(index));
            } else if (index == -1 && path.GetLength() > 3) {
                // A chosen path has no recent slot to clean up, so the question for a missing file
                // is asked here.
                if (!FileExists(path)) {
                    CString question;
                    question.Format(Loaded(IDS_RECENT_PROJECT_MISSING), path.GetString());
                    if (MessageBoxW(m_frame->GetWidget(), question, Loaded(IDS_PROGRAM_TITLE),
                                    MB_YESNO | MB_ICONINFORMATION) == IDYES)
                        CManagerProject::GetInstance()->Open(u"");
                } else {
                    CManagerProject::GetInstance()->Open(path);
                }
            }
            break;
        }
        case CStartupDlg::NewConfiguration:
            NewConfigurationFlow();
            break;
        default:
            break;
        }
    }
    // Stored after OK and after Cancel alike, so clearing the box counts even if the dialog is
    // dismissed. After OK this happens only once the chosen flow has finished.
    m_settings->m_GlobalConfig.m_ShowWelcomeDlg = dialog.GetShowAgain();
}
