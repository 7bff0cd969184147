// The study's saved graphs, their tree folders and the two graph files.
#include <project/TavexStudy.h>

#include <project/ArchiveFiles_p.h>
#include <project/FolderList.h>
#include <project/ManagerProject.h>
#include <interfaces/ProjectTrees.h>
#include <project/QVXSorvaSession.h>
#include <project/TreeFolderList.h>

#include <resources/manager/project_ids.h>
#include <utility/PathUtils.h>

#include <platform/win/MessageBox.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>

using tavex::project::ArchiveRead;

namespace {

// The name, or the first of "name (2)", "name (3)", ... (the number before
// the extension) that no file takes; empty when none is free.
CString UniqueAsideName(const CString& name)
{
    if (!QFileInfo::exists(name.qt()))
        return name;
    const QFileInfo info(name.qt());
    const QString stem = info.path() + QLatin1Char('/') + info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 2; n < 1000; ++n) {
        const QString candidate = stem + QStringLiteral(" (%1)").arg(n) + suffix;
        if (!QFileInfo::exists(candidate))
            return CString(candidate);
    }
    return {};
}

} // namespace

void CTavexStudy::AddGraph(const std::shared_ptr<IProjectClip>& graph)
{
    if (!graph)
        return;
    m_graphs.push_back(graph);
    CManagerProject* project = CManagerProject::GetInstance();
    const CString& folder = project->GetProjectFolder();
    graph->SetAudioNoteBaseFolder(folder.IsEmpty() ? nullptr : folder.GetString());
    AddStudyTreeFolder(graph->GetFolder(), kTreeFolderGraphs);
    m_modified = true;
    project->NotifyListeners(ProjectChange::Graphs);
    if (IProjectTreeView* tree = GetActiveProjectTree())
        tree->SelectReportClipNode(graph);
}

void CTavexStudy::RemoveGraph(const std::shared_ptr<IProjectClip>& graph)
{
    const auto found = std::find(m_graphs.begin(), m_graphs.end(), graph);
    if (found == m_graphs.end())
        return;
    m_graphs.erase(found);
    m_modified = true;
    CManagerProject::GetInstance()->NotifyListeners(ProjectChange::Graphs);
}

bool CTavexStudy::HasGraph(const IProjectClip* graph) const
{
    return std::any_of(m_graphs.begin(), m_graphs.end(), [graph](const auto& held) { return held.get() == graph; });
}

bool CTavexStudy::GetGraphNames(CStringArray& names) const
{
    names.RemoveAll();
    for (const auto& graph : m_graphs)
        names.Add(graph ? graph->GetName() : CString());
    return true;
}

std::shared_ptr<IProjectClip> CTavexStudy::FindGraphByName(LPCWSTR name) const
{
    for (const auto& graph : m_graphs) {
        if (graph && graph->GetName().CompareNoCase(name ? name : u"") == 0)
            return graph;
    }
    return {};
}

void CTavexStudy::GetGraphsInFolder(std::vector<std::shared_ptr<IProjectClip>>& graphs, LPCWSTR path) const
{
    if (!path) {
        graphs = m_graphs;
        return;
    }
    graphs.clear();
    for (const auto& graph : m_graphs) {
        if (graph && graph->GetFolder().CompareNoCase(path) == 0)
            graphs.push_back(graph);
    }
}

void CTavexStudy::SetItemFolder(IProjectClip* graph, LPCWSTR path)
{
    if (!graph)
        return;
    graph->SetFolder(path);
    m_modified = true;
}

// ---- graph folders ----

void CTavexStudy::AddStudyTreeFolder(LPCWSTR path, DWORD kind)
{
    if (kind != kTreeFolderGraphs || !path || !*path)
        return;
    if (!AddFolderToList(m_graphFolders, CString(path)))
        return;
    m_modified = true;
    CManagerProject::GetInstance()->NotifyListeners(ProjectChange::Folders);
}

void CTavexStudy::RemoveStudyTreeFolder(LPCWSTR path, DWORD kind)
{
    if (kind == kTreeFolderTitleClipsProject) {
        CManagerProject::GetInstance()->DeleteTitleClipFolder(path, kind);
        return;
    }
    if (kind != kTreeFolderGraphs || !path || !*path)
        return;
    if (!DeleteFolderFromList(m_graphFolders, CString(path)))
        return;
    m_modified = true;
    CManagerProject::GetInstance()->NotifyListeners(ProjectChange::Folders);
}

bool CTavexStudy::RenameStudyTreeFolder(LPCWSTR oldPath, LPCWSTR newPath, DWORD kind)
{
    if (kind != kTreeFolderGraphs || !oldPath || !newPath)
        return false;
    if (!RenameFolderInList(m_graphFolders, CString(oldPath), CString(newPath)))
        return false;
    m_modified = true;
    CManagerProject::GetInstance()->NotifyListeners(ProjectChange::Folders);
    return true;
}

void CTavexStudy::RebuildStudyTreeFolders(DWORD kind)
{
    CManagerProject* project = CManagerProject::GetInstance();
    project->BeginUpdate();
    if (kind == kTreeFolderGraphs) {
        for (const auto& graph : m_graphs) {
            if (graph)
                AddStudyTreeFolder(graph->GetFolder(), kTreeFolderGraphs);
        }
    }
    project->EndUpdate();
}

bool CTavexStudy::HasStudyTreeFolder(LPCWSTR path, DWORD kind) const
{
    if (!path || !*path)
        return true;
    if (kind == kTreeFolderTitleClipsProject)
        return CManagerProject::GetInstance()->IsTitleClipFolderKnown(path, kind);
    const CString wanted(path);
    for (INT_PTR i = 0; i < m_graphFolders.GetSize(); ++i) {
        if (m_graphFolders[i].Left(wanted.GetLength()) == wanted)
            return true;
    }
    return false;
}

// ---- graph files ----

bool CTavexStudy::GetGraphFilePath(LPCWSTR folder, CString& path, bool folderList) const
{
    const CString name = GuidToFolderName(GetStudyGUID());
    if (name.IsEmpty() || !folder)
        return false;
    path = folder;
    if (!AppendPath(path, name) || path.GetLength() >= 260)
        return false;
    EnsureExtension(path, folderList ? u".arvf" : u".arv");
    return true;
}

bool CTavexStudy::SaveGraphFolders(LPCWSTR projectFolder, DWORD kind)
{
    CString path;
    if (kind != kTreeFolderGraphs || !GetGraphFilePath(projectFolder, path, true))
        return false;
    return tavex::project::WriteArchiveFile(path, [this](CArchive& ar) {
        m_graphFolders.Serialize(ar);
        return true;
    });
}

bool CTavexStudy::LoadGraphFolders(LPCWSTR projectFolder, DWORD kind)
{
    CString path;
    if (kind != kTreeFolderGraphs || !GetGraphFilePath(projectFolder, path, true) || !FileExists(path))
        return false;
    m_graphFolders.RemoveAll();
    tavex::project::ReadArchiveFile(path, [this](CArchive& ar) { ReadFolderListEntries(ar, m_graphFolders); });
    NormalizeFolderList(m_graphFolders, true);
    return true;
}

bool CTavexStudy::SaveGraphs(LPCWSTR projectFolder, DWORD version)
{
    SaveGraphFolders(projectFolder, kTreeFolderGraphs);
    CString path;
    if (!GetGraphFilePath(projectFolder, path, false))
        return false;
    // Graphs that could not be read stay in the old file, which is set aside
    // under a new name before anything is written over it.
    if (m_graphFileUnreadable && FileExists(path)) {
        const CString aside = UniqueAsideName(path + u".unreadable");
        if (aside.IsEmpty() || !QFile::rename(path.qt(), aside.qt()))
            return false;
    }
    m_graphFileUnreadable = false;
    return tavex::project::WriteArchiveFile(path, [this, version](CArchive& ar) {
        ar << version << static_cast<DWORD>(m_graphs.size());
        for (const auto& graph : m_graphs) {
            if (!graph || !graph->Serialize(ar, version))
                return false;
        }
        return true;
    });
}

bool CTavexStudy::LoadGraphs(LPCWSTR projectFolder)
{
    LoadGraphFolders(projectFolder, kTreeFolderGraphs);
    CString path;
    if (!GetGraphFilePath(projectFolder, path, false))
        return false;
    std::vector<std::shared_ptr<IProjectClip>> graphs;
    bool lost = false;
    const ArchiveRead read = tavex::project::ReadArchiveFile(path, [&graphs, &lost](CArchive& ar) {
        DWORD version = 0;
        ar >> version;
        const DWORD count = ar.ReadDwordCount();
        for (DWORD i = 0; i < count; ++i) {
            std::shared_ptr<IProjectClip> graph = MakeProjectClip(IProjectClip::GraphClip);
            if (!graph)
                AfxThrowArchiveException(CArchiveException::badClass);
            const bool loaded = graph->Serialize(ar, version);
            if (loaded)
                graphs.push_back(graph);
            else
                lost = true;
            // The graphs stand back to back without lengths: after one that
            // did not read to its end, the next cannot be found.
            if (!graph->LoadedToItsEnd()) {
                lost = lost || i + 1 < count;
                break;
            }
        }
    });
    if (read == ArchiveRead::Missing)
        return false;
    m_graphFileUnreadable = lost || read == ArchiveRead::Damaged;
    m_graphs = std::move(graphs);
    // Their audio notes live in the project's folder, as for added graphs.
    for (const auto& graph : m_graphs)
        graph->SetAudioNoteBaseFolder(projectFolder && *projectFolder ? projectFolder : nullptr);
    RebuildStudyTreeFolders(kTreeFolderGraphs);
    if (m_graphFileUnreadable) {
        CString format, message;
        format.LoadString(IDS_GRAPH_FILE_UNREADABLE);
        message.Format(format, path.GetString());
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    }
    return read == ArchiveRead::Complete;
}
