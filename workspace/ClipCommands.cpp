// The project tree's clip commands (create a video clip for a recording or
// in a folder, create a title clip, fit a video clip to the player's
// selection), the selection of a clip's node, and the Graph frame's table
// and export commands that the trees of all modes carry.
#include <workspace/SorvaneTreeView.h>

#include <workspace/FolderNodes.h>
#include <workspace/ItemNodes.h>

#include <interfaces/GraphFrameCommands.h>
#include <interfaces/HostServices.h>
#include <interfaces/PlayerView.h>
#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <project/TavexStudy.h>

#include <resources/manager/workspace_ids.h>

#include <QGuiApplication>

namespace {

// No project object at all counts as not open.
bool ProjectIsOpen()
{
    CManagerProject* project = CManagerProject::GetExistingInstance();
    return project && project->IsOpen();
}

// The wait cursor for the length of a step.
struct WaitCursor {
    // Qt keeps override cursors on a stack, so each one set needs its own restore; the destructor
    // gives it on every way out of the scope.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

// Null for a null owner, for a node that is no folder and for a folder of another kind, so callers
// need one test. The commands below ask for kind 10 to create video clips and kind 11 to create
// title clips.
CSorvaneFolderNode* FolderOfNodeKind(CSuperTreeNodeOwner* owner, int kind)
{
    auto* folder = dynamic_cast<CSorvaneFolderNode*>(owner);
    return folder && folder->GetKind() == kind ? folder : nullptr;
}

// Both the node and the clip it holds must have the movie type; a null node gives an empty
// pointer.
std::shared_ptr<IProjectMovieClip> MovieClipOf(CSuperTreeNode* node)
{
    auto* clipNode = dynamic_cast<CSorvaneMovieClipNode*>(node);
    return clipNode ? std::dynamic_pointer_cast<IProjectMovieClip>(clipNode->GetClipPtr()) : nullptr;
}

// The name the survey results commands show: the study's, else "Study Name".
CString StudyNameOf(CTavexStudy* study)
{
    if (study)
        return study->GetStudyConfig().GetStudyName();
    CString name;
    name.LoadString(IDS_STUDY_NAME_WORD);
    return name;
}

} // namespace

CTavexStudy* CSorvaneTreeView::GetActiveTreeStudy() const
{
    // The active tree may be another view than this one. With no active tree, or one of another
    // class, this view's own selection decides. Callers here also allow for a null study.
    const auto* active = dynamic_cast<const CSorvaneTreeView*>(GetProjectTrees().active);
    return (active ? active : this)->GetSelectedStudy();
}

bool CSorvaneTreeView::IsTreeActive() const
{
    return GetProjectTrees().active == static_cast<const IProjectTreeView*>(this);
}

// Selects the first node of that kind that stands for the clip. With a null clip or no matching
// node the selection stays as it was and the answer is false.
bool CSorvaneTreeView::SelectClipNodeOfKind(int kind, const IProjectClip* clip)
{
    if (!clip)
        return false;
    std::vector<CSuperTreeNode*> nodes;
    CollectChildrenOfKind(nodes, kind, true);
    for (CSuperTreeNode* node : nodes)
        if (auto* clipNode = dynamic_cast<CSorvaneClipNode*>(node); clipNode && clipNode->IsNodeFor(clip)) {
            SelectItem(node->GetItem(), true);
            return true;
        }
    return false;
}

void CSorvaneTreeView::SelectMovieClipNode(const std::shared_ptr<IProjectMovieClip>& clip)
{
    SelectClipNodeOfKind(4, clip.get());
}

void CSorvaneTreeView::SelectTitleClipNode(IProjectClip* clip)
{
    SelectClipNodeOfKind(5, clip);
}

void CSorvaneTreeView::SelectReportClipNode(const std::shared_ptr<IProjectClip>& graph)
{
    SelectClipNodeOfKind(6, graph.get());
}

// The kind is compared as well as the clip, so a selected node of another kind does not count even
// if it stands for the same clip.
bool CSorvaneTreeView::IsSelectedNodeFor(const IProjectClip* clip) const
{
    auto* node = dynamic_cast<CSorvaneClipNode*>(GetSelectedNode());
    return clip && node && node->IsNodeFor(clip) && node->GetKind() == KindOfClip(clip);
}

int CSorvaneTreeView::KindOfClip(const IProjectClip* clip)
{
    // A null clip is treated like a picture clip; neither has a case here, so both give 0, which
    // SelectClipNode reads as having no node to select.
    switch (clip ? clip->GetClipKind() : IProjectClip::PictureClip) {
    case IProjectClip::VideoClip:
        return 4;
    case IProjectClip::TitleClip:
        return 5;
    case IProjectClip::GraphClip:
        return 6;
    default:
        return 0;
    }
}

bool CSorvaneTreeView::SelectClipNode(const std::shared_ptr<IProjectClip>& clip)
{
    if (const int kind = KindOfClip(clip.get())) {
        // The earlier quiet state is put back instead of plain false, so a caller that was already
        // quiet stays quiet.
        const bool quiet = IsQuietSelection();
        SetQuietSelection(true);
        SelectClipNodeOfKind(kind, clip.get());
        SetQuietSelection(quiet);
        // The answer comes from the selection as it now stands, not from the search's own result.
        return IsSelectedNodeFor(clip.get());
    }
    // A clip without a node kind clears the selection, and the host is told so with a null.
    SelectItem(nullptr, true);
    if (auto* host = m_host)
        host->OnTreeSelectionChanged(nullptr);
    return false;
}

void CSorvaneTreeView::CreateVideoClipForRecording()
{
    // m_current, when set, takes precedence over the selected node; the other commands that act on
    // a node do the same.
    CSuperTreeNode* node = m_current ? m_current : GetSelectedNode();
    const std::shared_ptr<QVXSorvaSession> recording = GetNodeSession(node);
    if (!recording)
        return;
    const GUID identity = recording->GetGUID();
    std::shared_ptr<IProjectMovieClip> clip = MakeProjectMovieClip(&identity);
    // On Cancel nothing has been inserted yet, so the new clip simply goes with its last pointer.
    if (!clip || clip->EditProperties(recording, true) == IDCANCEL)
        return;
    // Comes after the dialog, since the start and end are read from the clip as the user left
    // them, and before the insertion, so the clip joins the recording with its media read.
    clip->ReadRecordingMedia(clip->GetStartTime(), clip->GetEndTime(), recording.get(), recording);
    recording->InsertMovieClip(clip);
}

void CSorvaneTreeView::CreateVideoClipInFolder(CSorvaneFolderNode* folder)
{
    const std::shared_ptr<QVXSorvaSession> recording = folder ? folder->GetSession() : nullptr;
    if (!recording)
        return;
    WaitCursor wait;
    CTavexStudy* study = folder->GetOwner();
    // The folder's study is asked for the duration first; the recording's own value serves only
    // when the folder has no owner.
    const LONGLONG duration =
        study ? study->GetSessionDuration(recording->GetGUID(), false) : recording->GetDuration(false);
    const CString path = folder->GetFolderPath();
    // CreateItem needs a place for an event too; only the clip is used here, and without one the
    // selection is left alone.
    CComPtr<ITavexEvent> event;
    std::shared_ptr<IProjectMovieClip> clip;
    recording->CreateItem(event, clip, QVXSorvaSession::KindVideoClips, 0, duration, path.GetString());
    if (clip)
        SelectMovieClipNode(clip);
}

void CSorvaneTreeView::CreateTitleClipInFolder(CSorvaneFolderNode* folder)
{
    // The study creates the title clip and no recording is involved, so a folder without an owner
    // ends the command.
    CTavexStudy* owner = folder ? folder->GetOwner() : nullptr;
    if (!owner)
        return;
    WaitCursor wait;
    std::shared_ptr<IProjectClip> clip;
    owner->CreateItem(GUID_NULL, clip, kTreeFolderTitleClipsProject, 0, 0, folder->GetFolderPath().GetString());
    if (clip)
        SelectTitleClipNode(clip.get());
}

void CSorvaneTreeView::CreateTitleClip()
{
    CManagerProject* project = CManagerProject::GetExistingInstance();
    if (!project || !project->IsOpen() || !IsTreeActive())
        return;
    // A title clip folder takes the clip directly, and a title clip node passes it to its parent
    // folder. Any other node, or none, leads to the dialog and a clip added to the project itself.
    CSuperTreeNode* node = m_current ? m_current : GetSelectedNode();
    if (CSorvaneFolderNode* folder = FolderOfNodeKind(node, 11)) {
        CreateTitleClipInFolder(folder);
        return;
    }
    // A title clip whose parent is not such a folder creates nothing; it does not fall through to
    // the dialog.
    if (node && node->GetKind() == 5) {
        if (CSorvaneFolderNode* folder = FolderOfNodeKind(node->GetParentOwner(), 11))
            CreateTitleClipInFolder(folder);
        return;
    }
    std::shared_ptr<IProjectClip> clip = MakeProjectClip(IProjectClip::TitleClip);
    if (!clip)
        return;
    // The batch opens before the dialog, so the Cancel path must close it too. The return for a
    // missing clip comes earlier and has nothing to close.
    project->BeginUpdate();
    if (clip->EditProperties(nullptr, true) == IDCANCEL) {
        project->EndUpdate();
        return;
    }
    project->AddTitleClip(clip);
    project->AddTitleClipFolder(clip->GetFolder(), kTreeFolderTitleClipsProject);
    ProjectChangeInfo info;
    info.TitleClips = 1;
    project->NotifyListeners(info);
    project->EndUpdate();
    // The clip's node exists only now that the batch's rebuild ran.
    SelectTitleClipNode(clip.get());
    if (auto* player = dynamic_cast<IPlayerView*>(m_host))
        player->SelectTitleClip(clip);
}

void CSorvaneTreeView::AdjustDurationToSelection()
{
    IProjectPlayer* player = GetProjectHost().player;
    const std::shared_ptr<IProjectMovieClip> clip = MovieClipOf(m_current ? m_current : GetSelectedNode());
    // Does nothing while the player's Apply is enabled, the same condition that UpdateClipCommand
    // puts on 996.
    if (clip && player && !player->IsApplyEnabled())
        player->AdjustClipToSelection(clip);
}

// True means the id is one of these commands and its state is settled; false passes it on. No
// selection counts as kind 0, which enables none of the commands that test the kind.
bool CSorvaneTreeView::UpdateClipCommand(CCmdUI& ui)
{
    CSuperTreeNode* selected = GetSelectedNode();
    const int kind = selected ? selected->GetKind() : 0;
    switch (ui.m_nID) {
    // Claimed without changing its state; running it on a node without a recording does nothing.
    case 998:
        return true;
    case 1053:
        ui.Enable(kind == 10 || kind == 4);
        return true;
    case 1064:
        ui.Enable(ProjectIsOpen());
        return true;
    case 33072:
    case 33102:
        ui.Enable(kind == 6);
        return true;
    case 996: {
        IProjectPlayer* player = GetProjectHost().player;
        const std::shared_ptr<IProjectMovieClip> clip = MovieClipOf(selected);
        // Enabled only if the fit would change something: a clip of 100 to 500 with the selection
        // at 100 to 500 stays disabled, while a selection of 100 to 600 enables it.
        ui.Enable(
            !IsReadOnly() && clip && player && !player->IsApplyEnabled() &&
            (clip->GetStartTime() != player->GetSelectionStart() || clip->GetEndTime() != player->GetSelectionEnd()));
        return true;
    }
    case 1541: {
        IGraphFrameCommands* graph = GraphFrameCommands();
        ui.Enable(graph && graph->IsFrameVisible() && graph->HasGraphView() && graph->GraphViewHoldsGraph());
        return true;
    }
    case 33069: {
        IGraphFrameCommands* graph = GraphFrameCommands();
        // The check mark does not depend on the frame being visible, so with the frame hidden and
        // its table open the item is checked but disabled.
        const bool shown = graph && graph->HasGraphView() && graph->IsDataTableVisible();
        ui.SetCheck(shown ? 1 : 0);
        ui.Enable(graph && graph->IsFrameVisible() && graph->HasGraphView());
        return true;
    }
    case 33070:
    case 33071: {
        IGraphFrameCommands* graph = GraphFrameCommands();
        CTavexStudy* study = GetActiveTreeStudy();
        CString text;
        // A study named Panel gives "View Survey &Results for (Panel)"; the ampersand marks the
        // shortcut letter.
        text.Format(ui.m_nID == 33070 ? u"View Survey &Results for (%s)" : u"E&xport Survey Results for (%s)...",
                    StudyNameOf(study).GetString());
        ui.SetText(text.GetString());
        // Only the view command is a toggle with a check mark; the export has none.
        if (ui.m_nID == 33070)
            ui.SetCheck(graph && graph->HasGraphView() && graph->IsSurveyTableVisible() ? 1 : 0);
        ui.Enable(ProjectIsOpen() && study);
        return true;
    }
    default:
        return false;
    }
}

// True means the command was taken, even if the node or the graph gave it nothing to do. False
// comes only for a foreign id and for 1064 when this tree is not active.
bool CSorvaneTreeView::RunClipCommand(UINT id)
{
    CSuperTreeNode* node = m_current ? m_current : GetSelectedNode();
    IGraphFrameCommands* graph = GraphFrameCommands();
    switch (id) {
    case 998:
        CreateVideoClipForRecording();
        return true;
    case 1053:
        // On a video clip node the new clip goes to the folder that holds it; a parent of another
        // kind creates nothing.
        if (CSorvaneFolderNode* folder = FolderOfNodeKind(node, 10))
            CreateVideoClipInFolder(folder);
        else if (node && node->GetKind() == 4)
            if (CSorvaneFolderNode* parent = FolderOfNodeKind(node->GetParentOwner(), 10))
                CreateVideoClipInFolder(parent);
        return true;
    case 1064:
        // With a storyboard active the command goes on to the Present frame.
        if (!IsTreeActive())
            return false;
        CreateTitleClip();
        return true;
    case 996:
        AdjustDurationToSelection();
        return true;
    // Within this case graph names the selected node and hides the frame pointer declared above.
    case 33072:
        // The main window's graph editing, for the graph's own study.
        if (auto* graph = dynamic_cast<CSorvaneReportClipNode*>(GetSelectedNode()); graph && graph->GetClipPtr())
            tavex::workspace::EditGraph(graph->GetClipPtr(), GetNodeStudy(graph), false);
        return true;
    case 33102:
        // A read-only tree answers with a balloon and deletes nothing. The kind is tested on the
        // selection, since that is what DeleteSelection removes.
        if (IsReadOnly())
            ShowBalloonAtNode(m_current, IDS_READ_ONLY_TREE);
        else if (GetSelectedNodeKind() == 6)
            DeleteSelection();
        return true;
    case 1541:
        if (graph && graph->HasGraphView())
            graph->ExportGraphData();
        return true;
    case 33069:
        if (graph && graph->HasGraphView() && graph->IsFrameVisible()) {
            if (graph->IsDataTableVisible())
                graph->CloseDataTable();
            else
                graph->ShowDataTable();
        }
        return true;
    case 33070:
        // Unlike the data table toggle above, this one does not require a visible frame, and
        // neither does its enabling in UpdateClipCommand.
        if (graph && graph->HasGraphView()) {
            if (graph->IsSurveyTableVisible())
                graph->CloseSurveyTable();
            else
                graph->ShowSurveyTable();
        }
        return true;
    case 33071:
        if (graph && graph->HasGraphView())
            graph->ExportSurveyData();
        return true;
    default:
        return false;
    }
}
