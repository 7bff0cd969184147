// The recording's tree folders of markers, tasks, segments and video clips,
// and the menu and dialog classes among its window classes.
#include <project/QVXSorvaSession.h>

#include <project/ManagerProject.h>
#include <project/ProjectChangeInfo.h>
#include <project/TreeFolderList.h>

#include <interfaces/TavexAnnotationEvents.h>

#include <platform/com/Bstr.h>

namespace {

void NotifyFolders(CManagerProject* project)
{
    if (!project)
        return;
    ProjectChangeInfo info;
    info.Folders = 1;
    project->NotifyListeners(info);
}

} // namespace

CStringArray* QVXSorvaSession::TreeFolderList(DWORD kind)
{
    switch (kind) {
    case KindMarkers:
        return &m_markerFolders;
    case KindTasks:
        return &m_taskFolders;
    case KindSegments:
        return &m_segmentFolders;
    case KindVideoClips:
        return &m_clipFolders;
    default:
        return nullptr;
    }
}

const CStringArray* QVXSorvaSession::GetTreeFolders(DWORD kind) const
{
    return const_cast<QVXSorvaSession*>(this)->TreeFolderList(kind);
}

void QVXSorvaSession::AddTreeFolder(LPCWSTR path, DWORD kind)
{
    CStringArray* list = TreeFolderList(kind);
    // Title clip folders and the like are the project's.
    if (!list || !path || !*path)
        return;
    const CString folder(path);
    for (INT_PTR i = 0; i < list->GetSize(); ++i)
        if (IsFolderOrBelow((*list)[i], folder))
            return;
    list->Add(folder);
    NormalizeFolderList(*list, true);
    m_modified = true;
    NotifyFolders(m_project);
}

void QVXSorvaSession::RenameTreeFolder(LPCWSTR oldPath, LPCWSTR newPath, DWORD kind)
{
    CStringArray* list = TreeFolderList(kind);
    if (!list || !oldPath || !*oldPath || !newPath || !*newPath || list->IsEmpty())
        return;
    const CString from(oldPath);
    bool changed = false;
    for (INT_PTR i = 0; i < list->GetSize(); ++i) {
        CString& entry = (*list)[i];
        if (IsFolderOrBelow(entry, from)) {
            entry = CString(newPath) + entry.Mid(from.GetLength());
            changed = true;
        }
    }
    if (changed) {
        m_modified = true;
        NotifyFolders(m_project);
    }
}

void QVXSorvaSession::DeleteTreeFolder(LPCWSTR path, DWORD kind)
{
    CStringArray* list = TreeFolderList(kind);
    if (!list || !path || !*path)
        return;
    const CString folder(path);
    const int split = folder.ReverseFind(u'\\');
    const CString parent = split > 0 ? folder.Left(split) : CString();
    bool changed = false;
    for (INT_PTR i = 0; i < list->GetSize();) {
        if (!IsFolderOrBelow((*list)[i], folder)) {
            ++i;
            continue;
        }
        changed = true;
        if (parent.IsEmpty()) {
            list->RemoveAt(i);
        } else {
            (*list)[i] = parent;
            ++i;
        }
    }
    if (changed) {
        m_modified = true;
        NotifyFolders(m_project);
    }
}

bool QVXSorvaSession::HasTreeFolder(LPCWSTR path, DWORD kind) const
{
    if (!path || !*path)
        return true;
    const CStringArray* list = GetTreeFolders(kind);
    if (!list)
        return false;
    for (INT_PTR i = 0; i < list->GetSize(); ++i)
        if ((*list)[i].Find(path) == 0)
            return true;
    return false;
}

void QVXSorvaSession::RebuildTreeFolders(DWORD kind)
{
    if (!TreeFolderList(kind))
        return;
    if (m_project)
        m_project->BeginUpdate();
    if (kind == KindMarkers || kind == KindTasks) {
        ITavexEventStream* stream = FindStream(kind == KindMarkers ? GUID_MarkerEventStream : GUID_TaskEventStream);
        CComPtr<IEnumTavexEvent> events;
        if (stream && SUCCEEDED(stream->EnumEvents(&events)) && events) {
            for (;;) {
                CComPtr<ITavexEvent> event;
                if (events->Next(1, &event, nullptr) != S_OK || !event)
                    break;
                CComBSTR folder;
                HRESULT hr = E_NOINTERFACE;
                if (kind == KindMarkers) {
                    if (CComQIPtr<ITavexEventMarker> marker = event.p)
                        hr = marker->GetText2(&folder);
                } else if (CComQIPtr<ITavexEventTask> task = event.p) {
                    hr = task->GetText2(&folder);
                }
                if (SUCCEEDED(hr) && folder.Length() > 0)
                    AddTreeFolder(CString(folder.m_str), kind);
            }
        }
    } else if (kind == KindSegments) {
        for (const auto& segment : m_segments)
            AddTreeFolder(segment->GetFolderText(), kind);
    } else {
        for (const auto& clip : m_movieClips)
            AddTreeFolder(clip->GetFolder(), kind);
    }
    if (m_project)
        m_project->EndUpdate();
}

void QVXSorvaSession::RebuildAllTreeFolders()
{
    for (DWORD kind : {KindMarkers, KindTasks, KindSegments, KindVideoClips})
        RebuildTreeFolders(kind);
}

void QVXSorvaSession::ClassifyWindowClasses()
{
    m_menuClasses.clear();
    m_dialogClasses.clear();
    if (!m_project)
        return;
    const CStringArray& dialogs = m_project->GetDialogClassNames();
    const CStringArray& menus = m_project->GetMenuClassNames();
    auto listed = [](const CStringArray& names, const CString& name) {
        for (INT_PTR i = 0; i < names.GetSize(); ++i)
            if (names[i].CompareNoCase(name) == 0)
                return true;
        return false;
    };
    for (INT_PTR p = 0; p < m_windowClasses.GetSize(); ++p) {
        if (listed(dialogs, m_windowClasses[p]))
            m_dialogClasses.push_back(static_cast<DWORD>(p));
        else if (listed(menus, m_windowClasses[p]))
            m_menuClasses.push_back(static_cast<DWORD>(p));
    }
}
