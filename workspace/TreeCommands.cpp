// The project tree's folder, marker, survey and study commands with their
// enable rules, and the project's title clip folder at the root.
#include <workspace/SorvaneTreeView.h>

#include <workspace/FolderNodes.h>
#include <workspace/NodeText_p.h>
#include <workspace/SurveyView.h>

#include <configeditor/DisplaySurveyWnd.h>
#include <configeditor/StudyDetailsSheet.h>
#include <controls/RelativeTime.h>
#include <interfaces/HostServices.h>
#include <interfaces/TavexAnnotationEvents.h>
#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <project/SorvaneSessionFolder.h>
#include <project/TavexStudy.h>

#include <resources/manager/workspace_ids.h>

#include <platform/win/MessageBox.h>

using namespace tavex::workspace;

namespace tavex::workspace {

namespace {
// Holds the one replaceable sheet function, made on the first call. While it is empty,
// EditStudyProperties opens the real property sheet instead.
StudySheet& Sheet()
{
    static StudySheet sheet;
    return sheet;
}
// Returns a reference to the pointer, so that the setter can assign through it. The host is not
// owned here: whoever sets it has to reset it to null before the host goes away.
SurveyDisplayHost*& DisplayHost()
{
    static SurveyDisplayHost* host = nullptr;
    return host;
}
} // namespace

// The swap leaves the former function in the parameter, which is returned so that a caller can put
// it back later.
StudySheet SetStudySheet(StudySheet sheet)
{
    std::swap(Sheet(), sheet);
    return sheet;
}

void SetSurveyDisplayHost(SurveyDisplayHost* host)
{
    DisplayHost() = host;
}

SurveyDisplayHost* GetSurveyDisplayHost()
{
    return DisplayHost();
}

} // namespace tavex::workspace

namespace {

// A project instance may exist without being open, so both are checked.
bool ProjectOpen()
{
    CManagerProject* project = CManagerProject::GetExistingInstance();
    return project && project->IsOpen();
}

// The folder kind of a folder command (Add Folder, Delete).
DWORD FolderKindOfCommand(UINT id)
{
    // Each pair is the add command followed by the delete command of one kind, so 1010 and 1011
    // both give 0x4. Zero means that the id is no folder command, and callers use the result as
    // that test.
    switch (id) {
    case 1010:
    case 1011:
        return 0x4;
    case 1056:
    case 1057:
        return 0x800;
    case 1065:
    case 1066:
        return 0x200;
    case 33036:
    case 33037:
        return 0x80000;
    case 33123:
    case 33120:
        return 0x100000;
    default:
        return 0;
    }
}

bool IsAddFolderCommand(UINT id)
{
    // Callers test this before FolderKindOfCommand, which is nonzero for the add ids too and would
    // send them down the delete path.
    return id == 1010 || id == 1056 || id == 1065 || id == 33036 || id == 33123;
}

// The item words of 803 by folder kind: singular, plural.
std::pair<UINT, UINT> ItemWords(DWORD kind)
{
    switch (kind) {
    case 0x4:
        return {IDS_MARKER_WORD, IDS_MARKERS_WORD};
    case 0x800:
        return {IDS_VIDEO_CLIP_WORD, IDS_VIDEO_CLIPS_WORD};
    case 0x200:
        return {IDS_TITLE_CLIP_WORD, IDS_TITLE_CLIPS_WORD};
    case 0x80000:
        return {IDS_GRAPH_WORD, IDS_GRAPHS_WORD};
    // Of the kinds FolderKindOfCommand gives, only 0x100000 ends up here.
    default:
        return {IDS_TASK_WORD, IDS_TASKS_WORD};
    }
}

CSorvaneFolderNode* FolderOfKind(CSuperTreeNode* node, DWORD kind)
{
    // A null node, a node of another class and a folder of another kind all give null, so callers
    // can pass the selection unchecked.
    auto* folder = dynamic_cast<CSorvaneFolderNode*>(node);
    return folder && folder->GetFolderKind() == kind ? folder : nullptr;
}

} // namespace

// Finds or makes the root node for title clips and brings its subfolders in line with the
// project's list. Gives null while title clips are not shown, and can be called repeatedly.
CSorvaneFolderNode* CSorvaneTreeView::EnsureTitleClipFolder()
{
    if (!m_showTitleClips)
        return nullptr;
    // The pointer alone is not enough: the tree may have dropped the node since, so it must still
    // be among the children.
    if (!m_titleFolder || !HasChild(m_titleFolder)) {
        if (!m_projectFolders) {
            // The holder of project-level folders: a study of no recordings
            // whose title clip folder calls go to the project.
            auto* holder = new CTavexStudy();
            // m_projectFolders takes the study before the creating reference is released; the
            // other way round the study would be gone. It is kept for later calls, so a rebuilt
            // root node gets the same holder.
            m_projectFolders = holder;
            holder->Release();
        }
        m_titleFolder = new CSorvaneTitleClipContainerNode(this, TVI_ROOT, m_projectFolders, GUID_NULL,
                                                           LoadText(IDS_TITLE_CLIPS_WORD));
        AddChild(m_titleFolder);
    }
    // Stale subfolders go first, then the listed paths are ensured, which leaves the node with the
    // project's present folders.
    m_titleFolder->RemoveStaleSubFolders();
    if (CManagerProject* project = CManagerProject::GetExistingInstance()) {
        const CStringArray& paths = project->GetTitleClipFolders();
        for (int i = 0; i < paths.GetSize(); ++i)
            m_titleFolder->EnsureFolderPath(paths.GetAt(i));
    }
    return m_titleFolder;
}

// Adds the path to the model first, then finds or makes the node and starts renaming it. The
// selected node must be a folder of the same kind, otherwise nothing happens.
void CSorvaneTreeView::AddFolder(DWORD folderKind)
{
    CSorvaneFolderNode* folder = FolderOfKind(GetSelectedNode(), folderKind);
    CManagerProject* project = CManagerProject::GetExistingInstance();
    if (!folder || !project)
        return;
    const CString name = LoadText(IDS_NEW_FOLDER);
    CString path = folder->GetFolderPath();
    // Below a folder with path A, a new folder N gets the path A\N. The kind's top folder has an
    // empty path, so there the result is just N, without a leading separator.
    if (!path.IsEmpty())
        path += u"\\";
    path += name;
    // The kind decides who stores the path: the project for 0x200, the node's study for 0x80000,
    // the node's recording for the others. Only the recording branch notifies the listeners from
    // here.
    if (folderKind == 0x200) {
        project->AddTitleClipFolder(path.GetString(), 0x200);
    } else if (folderKind == 0x80000) {
        if (CTavexStudy* study = GetNodeStudy(folder))
            study->AddStudyTreeFolder(path.GetString(), 0x80000);
    } else if (const std::shared_ptr<QVXSorvaSession> recording = folder->GetSession()) {
        recording->AddTreeFolder(path.GetString(), folderKind);
        ProjectChangeInfo info;
        info.Folders = 1;
        project->NotifyListeners(info);
    }
    // Changing the model can make listeners rebuild the tree and delete the node, so the pointer
    // is checked before it is used again.
    if (!IsLiveNode(folder))
        return;
    // A folder the model lists already is not made again: its node is found.
    if (!folder->FindChildByLabel(name, false))
        folder->EnsureFolderPath(name);
    if (CSuperTreeNode* made = folder->FindChildByLabel(name, false)) {
        SelectItem(made->GetItem(), true);
        // Commands prefer m_current to the selection, so both have to point at the new folder.
        m_current = made;
        BeginRename();
    } else {
        SelectItem(folder->GetItem(), true);
    }
}

// Adds a session folder to the selected study, then searches the tree for the node that stands for
// it, as the node is not made here.
void CSorvaneTreeView::AddRecordingsFolder()
{
    auto* studyNode = dynamic_cast<CSorvaneStudyNode*>(GetSelectedNode());
    CManagerProject* project = CManagerProject::GetExistingInstance();
    if (!studyNode || !project)
        return;
    CTavexStudy* study = studyNode->GetStudy();
    auto folder = std::make_shared<CSorvaneSessionFolder>();
    folder->SetName(LoadText(IDS_NEW_FOLDER).GetString(), false);
    // The change and its notice sit between BeginUpdate and EndUpdate, and the tree is searched
    // only after the update has ended.
    project->BeginUpdate();
    if (study->AddSubFolder(folder)) {
        // When the study refuses the folder, it is not marked as modified and no listener is told.
        // The search below then finds no node for it and no rename starts.
        study->SetModified(true);
        ProjectChangeInfo info;
        info.Folders = 1;
        project->NotifyListeners(info);
    }
    project->EndUpdate();
    std::vector<CSuperTreeNode*> all;
    // Kind 9 is what allows the static_cast below; collecting another kind here would make that
    // cast invalid.
    CollectChildrenOfKind(all, 9, true);
    for (CSuperTreeNode* node : all)
        if (static_cast<CSorvaneSessionContainerNode*>(node)->IsNodeFor(folder.get())) {
            SelectItem(node->GetItem(), true);
            m_current = node;
            BeginRename();
            return;
        }
}

// Deletes the selected subfolder of the given kind. The kind's top folder is never deleted, and an
// empty subfolder goes without a question.
void CSorvaneTreeView::DeleteFolder(DWORD folderKind)
{
    CSorvaneFolderNode* folder = FolderOfKind(GetSelectedNode(), folderKind);
    if (!folder || !folder->IsSubFolder())
        return;
    if (!folder->GetChildren().empty()) {
        // Both counts are taken with the same flag and pick their own word form: 1 folder and 3
        // items of kind 0x4 give "1" with the singular folder word and "3" with the plural marker
        // word.
        const int folders = folder->CountSubFolders(true), items = folder->CountItems(true);
        const auto [one, many] = ItemWords(folderKind);
        const CString folderText =
            TFormat(u"%d %s", folders, LoadText(folders == 1 ? IDS_FOLDER_WORD : IDS_FOLDERS_WORD).GetString());
        const CString itemText = TFormat(u"%d %s", items, LoadText(items == 1 ? one : many).GetString());
        const CString question = TFormat(LoadText(IDS_DELETE_FOLDER_CONTENTS).GetString(),
                                         folder->GetLabel().GetString(), folderText.GetString(), itemText.GetString());
        if (AfxMessageBox(question.GetString(), MB_YESNO | MB_ICONEXCLAMATION) == IDNO)
            return;
    }
    // The message box runs its own message loop, in which the tree may change, so the folder may
    // no longer exist once the answer is in.
    if (IsLiveNode(folder))
        folder->Delete();
}

// Puts the player's position into the menu text and enables the command only if the move would
// change the marker's time.
void CSorvaneTreeView::UpdateMoveMarker(CCmdUI& ui)
{
    IProjectPlayer* player = GetProjectHost().player;
    // A selection in the player disables the command as well; both of its ends have to be 0.
    if (IsReadOnly() || !player || player->GetSelectionStart() != 0 || player->GetSelectionEnd() != 0) {
        ui.Enable(FALSE);
        return;
    }
    const LONGLONG position = player->GetCurrentPosition();
    CString time;
    // Dividing by 10000 turns 100-nanosecond units into milliseconds: a position of 15000000 gives
    // 1500.
    QVXCtrl::FormatRelativeTime(time, static_cast<DWORD>(position / 10000), 46);
    ui.SetText((LoadText(IDS_MOVE_MARKER_TO) + u" (" + time + u")").GetString());
    auto* node = dynamic_cast<CSorvaneBookmarkNode*>(GetSelectedNode());
    const std::shared_ptr<QVXSorvaSession> recording = node ? node->GetSession() : nullptr;
    // The position must lie within the recording, with both 0 and the full duration allowed.
    bool enable = node && node->GetMarker() && recording && position >= 0 && position <= recording->GetDuration(true);
    if (enable) {
        VARIANT elapsed, date;
        VariantInit(&elapsed);
        VariantInit(&date);
        // If the time can't be read or is no 64-bit integer, it counts as 0, and the command is
        // then disabled at position 0 only.
        LONGLONG at = 0;
        if (SUCCEEDED(node->GetMarker()->GetTime(&elapsed, &date)) && elapsed.vt == VT_I8)
            at = elapsed.llVal;
        // Both variants are cleared whatever GetTime returned, as they may hold resources.
        VariantClear(&elapsed);
        VariantClear(&date);
        enable = at != position;
    }
    ui.Enable(enable);
}

// Moves the marker to the player's current position. It checks node, marker and player itself but
// not the range or the read-only state, which UpdateMoveMarker covers.
void CSorvaneTreeView::MoveMarker()
{
    auto* node = dynamic_cast<CSorvaneBookmarkNode*>(m_current ? m_current : GetSelectedNode());
    IProjectPlayer* player = GetProjectHost().player;
    if (!node || !node->GetMarker() || !player)
        return;
    CComPtr<ITavexEvent> event;
    if (FAILED(node->GetMarker()->QueryInterface(__uuidof(ITavexEvent), reinterpret_cast<void**>(&event))) || !event)
        return;
    if (const std::shared_ptr<QVXSorvaSession> recording = node->GetSession()) {
        const LONGLONG start = player->GetCurrentPosition();
        // One start time is passed and no end times, hence the count 1 and then the null with 0.
        recording->SetEventTimes(event, &start, 1, nullptr, 0);
    }
}

// Works as a toggle: an open survey window is closed and nothing else happens, otherwise one is
// opened for the selected node's recording.
void CSorvaneTreeView::ViewSurvey()
{
    SurveyDisplayHost* host = GetSurveyDisplayHost();
    if (!host)
        return;
    if (CDisplaySurveyView* open = host->GetSurveyView()) {
        // Closed, it goes as the main window's notice would take it.
        if (open->Close())
            host->SetSurveyView(nullptr);
        return;
    }
    const std::shared_ptr<QVXSorvaSession> recording = GetNodeSession(GetSelectedNode());
    std::unique_ptr<CSurveyConfig> survey = MakeRecordingSurvey(recording);
    // A survey also proves that the recording is not null, since MakeRecordingSurvey gives null
    // for a null one. The lines below rely on that.
    if (!survey)
        return;
    ProjectHostServices& services = GetProjectHost();
    QWidget* main = services.shell ? services.shell->GetMainWindow() : nullptr;
    auto view = std::make_unique<CDisplaySurveyView>(main ? CWnd::FromHandle(main) : nullptr);
    // The qualified call only sets the GUID. The view's own override would build the survey a
    // second time.
    view->ICurrentSession::SetSessionGuid(recording->GetGUID());
    // The view was constructed without a survey, so it gets one before Create.
    view->ShowSurvey(std::move(survey), recording->GetName());
    // On failure the unique_ptr destroys the view, and the host never hears of it.
    if (!view->Create(main ? CWnd::FromHandle(main) : nullptr))
        return;
    // ShowSurvey sets the caption only on a visible window, so the first caption is set here.
    view->SetWindowText((LoadText(IDS_SURVEY_VIEW_CAPTION) + u" - " + recording->GetName()).GetString());
    view->ShowWindow(SW_SHOW);
    // The host takes ownership last, when the window is complete; from then on UpdateCommand
    // reports it as shown.
    host->SetSurveyView(std::move(view));
}

// Edits a copy of the survey in a modal window. Cancel drops the copy, so the recording changes
// only after OK.
void CSorvaneTreeView::EditSurveyAnswers()
{
    const std::shared_ptr<QVXSorvaSession> recording = GetNodeSession(GetSelectedNode());
    std::unique_ptr<CSurveyConfig> survey = MakeRecordingSurvey(recording);
    if (!survey)
        return;
    ProjectHostServices& services = GetProjectHost();
    QWidget* main = services.shell ? services.shell->GetMainWindow() : nullptr;
    CDisplaySurveyWnd window(survey.get(), main ? CWnd::FromHandle(main) : nullptr, false, false, true, true, false);
    if (window.DoModal() != IDOK)
        return;
    CArray<CBaseConfigItemAnswer> answers;
    survey->GetAnswers(answers);
    // The recording takes a vector, so the array is copied by its pointer range; an empty array
    // gives an empty vector.
    std::vector<CBaseConfigItemAnswer> stored(answers.GetData(), answers.GetData() + answers.GetSize());
    recording->SetSurveyAnswers(stored);
    if (CManagerProject* project = CManagerProject::GetExistingInstance()) {
        ProjectChangeInfo info;
        info.SetValue64(0x100000000ULL);
        project->NotifyListeners(info);
    }
}

// Lets the user edit the study's configuration in place and, after OK, passes the change on to the
// project, the marker images, the study's list name and the listeners.
void CSorvaneTreeView::EditStudyProperties(CTavexStudy* study, int page)
{
    CManagerProject* project = CManagerProject::GetExistingInstance();
    if (!study || !project)
        return;
    // The list holds the names of all the project's studies, the edited one included.
    CStringArray names;
    for (const auto& each : project->GetStudies())
        names.Add(each->GetStudyConfig().GetStudyName());
    bool ok = false;
    if (Sheet()) {
        // The installed function gets the same configuration, names and page as the real sheet,
        // and its result stands for OK or Cancel.
        ok = Sheet()(study->GetStudyConfig(), names, page);
    } else {
        CStudyDetailsPropertySheet sheet(&study->GetStudyConfig(), this, &names);
        sheet.SetMode(StudyDetailsMode::ProjectStudy);
        sheet.SetActivePage(page);
        ok = sheet.DoModal() == IDOK;
    }
    if (!ok)
        return;
    project->SetModified(true);
    // The qualified call to SetName below picks the folder base's version, whatever the study
    // class may override.
    study->ResetImages(); // the marker icons take the edited colours
    // The main list carries the study's name.
    study->CSorvaneSessionFolder::SetName(study->GetStudyConfig().GetStudyName().GetString(), true);
    ProjectChangeInfo info;
    for (int flag : {6, 7, 9, 14, 15})
        info.Flag(flag) = 1;
    project->NotifyListeners(info);
}

// Sets the state of one command from the selection and the project. True means that the command
// was dealt with here; ids not listed go on to UpdateClipCommand.
bool CSorvaneTreeView::UpdateCommand(CCmdUI& ui)
{
    const UINT id = ui.m_nID;
    const bool open = ProjectOpen();
    CSuperTreeNode* selected = GetSelectedNode();
    // No selection counts as kind 0, which none of the kind tests below accept.
    const int kind = selected ? selected->GetKind() : 0;
    if (IsAddFolderCommand(id)) {
        const bool right = FolderOfKind(selected, FolderKindOfCommand(id)) != nullptr;
        // Only 33123 is disabled in a read-only tree. The other add commands stay enabled there,
        // and RunCommand answers them with a balloon.
        ui.Enable(id == 33123 ? right && !IsReadOnly() && open : right);
        return true;
    }
    if (const DWORD folderKind = FolderKindOfCommand(id)) {
        CSorvaneFolderNode* folder = FolderOfKind(selected, folderKind);
        // Requires a subfolder, the same condition DeleteFolder checks again before it acts.
        ui.Enable(open && folder && folder->IsSubFolder());
        return true;
    }
    switch (id) {
    case 1006:
        ui.Enable(!IsReadOnly() && open && kind == 13);
        return true;
    case 1058:
    case 1075:
    case 32983:
        return true;
    case 32879:
    case 32880:
        ui.Enable(!IsReadOnly() && open && kind == 3);
        return true;
    case 1003:
        ui.Enable(kind >= 4 && kind <= 6);
        return true;
    case 32882:
        ui.Enable(kind == 2);
        return true;
    case 997:
        UpdateMoveMarker(ui);
        return true;
    case 33058: {
        SurveyDisplayHost* host = GetSurveyDisplayHost();
        const bool shown = host && host->GetSurveyView();
        ui.SetCheck(shown ? 1 : 0);
        // A shown window keeps the command enabled even if the selection has no recording,
        // otherwise it could not be closed from here.
        ui.Enable(shown || GetNodeSession(selected) != nullptr);
        return true;
    }
    case 33059:
        ui.Enable(GetNodeSession(selected) != nullptr);
        return true;
    case 33068:
    case 33091:
    case 32967:
        ui.Enable(open && GetNodeStudy(selected) != nullptr);
        return true;
    case 1060:
    case 33101:
        ui.Enable(selected && selected->CanRename());
        return true;
    case 1008:
        ui.Enable(kind == 1);
        return true;
    case 33064:
        ui.Enable(kind == 2);
        return true;
    case 1054:
    case 1055:
        ui.Enable(kind >= 4 && kind <= 6);
        return true;
    case 1009:
        ui.Enable(kind == 1);
        return true;
    case 33066:
        ui.Enable(kind == 2);
        return true;
    default:
        return UpdateClipCommand(ui);
    }
}

// Carries out one command. It repeats the read-only checks for the folder commands, because
// UpdateCommand leaves some of them enabled. Ids not listed go on to RunClipCommand.
bool CSorvaneTreeView::RunCommand(UINT id)
{
    if (IsAddFolderCommand(id)) {
        if (IsReadOnly()) {
            ShowBalloonAtNode(m_current, IDS_READ_ONLY_TREE);
            return true;
        }
        AddFolder(FolderKindOfCommand(id));
        return true;
    }
    if (const DWORD folderKind = FolderKindOfCommand(id)) {
        if (IsReadOnly())
            ShowBalloonAtNode(m_current, IDS_READ_ONLY_TREE);
        else if (ProjectOpen())
            DeleteFolder(folderKind);
        return true;
    }
    // The current node goes before the selection; the two can differ.
    CSuperTreeNode* node = m_current ? m_current : GetSelectedNode();
    switch (id) {
    case 1006:
        if (IsReadOnly())
            ShowBalloonAtNode(m_current, IDS_READ_ONLY_TREE);
        else
            AddRecordingsFolder();
        return true;
    case 997:
        MoveMarker();
        return true;
    case 33058:
        ViewSurvey();
        return true;
    case 33059:
        EditSurveyAnswers();
        return true;
    case 33068:
    case 33091:
    case 32967:
        // The three ids differ only in the page they open: 33068 gives page 0, 33091 page 1 and
        // 32967 page 2.
        EditStudyProperties(GetSelectedStudy(), id == 33068 ? 0 : id == 33091 ? 1 : 2);
        return true;
    case 1003:
    case 32882:
        // The host may not implement this interface; the command then does nothing but still
        // counts as handled.
        if (auto* host = dynamic_cast<ISorvaneTreeViewHost*>(m_host); host && node)
            host->ShowNodeInPlayer(node, true);
        return true;
    case 1008:
    case 33064:
        // The id has to match the node's kind, 1008 with 1 and 33064 with 2, so neither command
        // edits the other kind's event.
        if (auto* event = dynamic_cast<CSorvaneEventNode*>(node); event && node->GetKind() == (id == 1008 ? 1 : 2))
            event->EditProperties();
        return true;
    case 1054:
        if (auto* clip = dynamic_cast<CSorvaneClipNode*>(node))
            clip->EditProperties();
        return true;
    case 1075:
    case 32983:
        return true;
    default:
        return RunClipCommand(id);
    }
}
