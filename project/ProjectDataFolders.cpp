// The project's data folders, the files in use and the purges, the upgrade
// of a 1.x project's folders, and the folder helpers that guard deletion and
// Save As.
#include <project/ManagerProject.h>

#include <utility/FileItems.h>
#include <interfaces/HostServices.h>
#include <project/QVXSorvaSession.h>
#include <project/TavexStudy.h>

#include <platform/win/FileSystem.h>
#include <platform/win/Registry.h>
#include <utility/PathUtils.h>

#include <algorithm>

using tavex::project::CanonicalPath;
using tavex::project::JoinPath;

namespace {

// Decides where a project keeps its images and audio notes, which of those files may be deleted,
// and where a copy may be saved. m_fileVersion picks the layout: below kProjectDataFolderVersion
// the two folders lie in the project folder itself, from then on under MOD_Project_Data, and
// UpgradeDataFolders moves them over. A purge needs its sets filled first: ClearFilesInUse, then
// the Collect methods, then the Purge methods, which delete files the sets do not name. The
// deletion helpers remove links without following them.
constexpr const WCHAR* kProjectDataFolder = u"MOD_Project_Data";
constexpr const WCHAR* kImagesFolder = u"Images";
constexpr const WCHAR* kAudioNotesFolder = u"AudioNotes";
// The first part must equal kProjectDataFolder: UpgradeDataFolders creates that folder and then
// moves the old ones to these paths.
constexpr const WCHAR* kNewImagesFolder = u"MOD_Project_Data\\Images";
constexpr const WCHAR* kNewAudioNotesFolder = u"MOD_Project_Data\\AudioNotes";

// The key under which a purge looks a file up: paths of the same file
// compare equal even when their case differs, so a purge never deletes a
// note that an item names with other letter case.
CString KeepKey(LPCWSTR path)
{
    CString key = CanonicalPath(path);
    return key.MakeLower();
}

// Creates the folder and any missing parents.
void EnsureDataFolder(const CString& folder)
{
    // The data folders are not given the read-only attribute here: on this
    // platform it would take away the program's own right to write into
    // them (the original platform ignores it on folders).
    if (!IsDirectory(folder))
        CreateFolderChain(folder);
}

// The name's shape is a GUID text: '-' at 8, 13, 18 and 23, hex digits elsewhere.
bool HasGuidShape(const CString& name)
{
    if (name.GetLength() != 36)
        return false;
    for (int i = 0; i < 36; ++i) {
        const WCHAR c = name[i];
        // These places give groups of 8, 4, 4, 4 and 12 digits: 32 digits and 4 dashes make 36.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-')
                return false;
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            return false;
        }
    }
    return true;
}

int LastSeparator(const CString& path)
{
    return std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
}

// True when the folder itself, or an entry directly inside it, is a project
// folder item.
bool HoldsProjectItems(const CString& folder)
{
    // With no separator LastSeparator gives -1, so Mid(0) tests the whole text as the name.
    const int separator = LastSeparator(folder);
    if (CManagerProject::IsProjectFolderItem(folder.Mid(separator + 1)))
        return true;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(JoinPath(folder, u"*"), &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    bool found = false;
    do {
        const CString name(data.cFileName);
        if (name == u"." || name == u"..")
            continue;
        if (CManagerProject::IsProjectFolderItem(name)) {
            found = true;
            break;
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return found;
}

} // namespace

// ---- data folders ----

CString CManagerProject::GetImagesFolder()
{
    if (m_projectFolder.IsEmpty())
        return {};
    const bool newLayout = m_fileVersion >= kProjectDataFolderVersion;
    const CString folder = JoinPath(m_projectFolder, newLayout ? kNewImagesFolder : kImagesFolder);
    EnsureDataFolder(folder);
    return folder;
}

CString CManagerProject::GetAudioNotesFolder()
{
    // Unlike GetImagesFolder this answers with a path relative to the project folder, the form
    // UpgradeDataFolders passes to SetAudioNoteSubFolder. The old folder is not created here; the
    // new one is, when a project folder is known.
    if (m_fileVersion < kProjectDataFolderVersion)
        return kAudioNotesFolder;
    if (!m_projectFolder.IsEmpty())
        EnsureDataFolder(JoinPath(m_projectFolder, kNewAudioNotesFolder));
    return kNewAudioNotesFolder;
}

void CManagerProject::ClearFilesInUse()
{
    m_audioNotesInUse.clear();
    m_titleImagesInUse.clear();
    m_graphImagesInUse.clear();
}

void CManagerProject::AddAudioNoteInUse(LPCWSTR path)
{
    // Stored in canonical form with its letter case; the purges fold the case when they build
    // their keep sets.
    if (path && *path)
        m_audioNotesInUse.insert(CanonicalPath(path));
}

void CManagerProject::AddTitleImageInUse(LPCWSTR path)
{
    if (path && *path)
        m_titleImagesInUse.insert(CanonicalPath(path));
}

void CManagerProject::AddGraphImageInUse(LPCWSTR path)
{
    if (path && *path)
        m_graphImagesInUse.insert(CanonicalPath(path));
}

bool CManagerProject::IsGraphImageInUse(LPCWSTR path) const
{
    return path && m_graphImagesInUse.count(CanonicalPath(path)) > 0;
}

std::vector<std::shared_ptr<IProjectClip>> CManagerProject::GetProjectLevelClips() const
{
    // The list may hold null entries and the same clip twice, for example a title clip that is
    // also on a storyboard. Callers have to check for null; the sets absorb repeats.
    std::vector<std::shared_ptr<IProjectClip>> clips = m_titleClips;
    const auto graphs = GetAllGraphs();
    clips.insert(clips.end(), graphs.begin(), graphs.end());
    for (const CStoryboard& storyboard : m_storyboards)
        clips.insert(clips.end(), storyboard.m_clips.begin(), storyboard.m_clips.end());
    return clips;
}

void CManagerProject::CollectAudioNotesInUse()
{
    const LPCWSTR base = m_projectFolder.IsEmpty() ? nullptr : m_projectFolder.GetString();
    for (const auto& clip : GetProjectLevelClips()) {
        if (!clip)
            continue;
        // The base comes first because the note's path is built from it; AudioNoteExists would
        // otherwise answer for whatever folder was set earlier.
        clip->SetAudioNoteBaseFolder(base);
        if (clip->AudioNoteExists())
            AddAudioNoteInUse(clip->GetAudioNotePath());
    }
}

void CManagerProject::CollectImagesInUse()
{
    for (const auto& clip : m_titleClips) {
        if (clip && clip->HasPicture())
            AddTitleImageInUse(clip->GetImageFilePath());
    }
    for (const auto& graph : GetAllGraphs()) {
        if (graph && graph->HasPicture())
            AddGraphImageInUse(graph->GetImageFilePath());
    }
    // Storyboard clips are visited too, since a clip there need not be in the project's lists, and
    // its picture would then be purged. Video clips add nothing.
    for (const CStoryboard& storyboard : m_storyboards) {
        for (const auto& clip : storyboard.m_clips) {
            if (!clip || !clip->HasPicture())
                continue;
            if (clip->GetClipKind() == IProjectClip::TitleClip)
                AddTitleImageInUse(clip->GetImageFilePath());
            else if (clip->GetClipKind() == IProjectClip::GraphClip)
                AddGraphImageInUse(clip->GetImageFilePath());
        }
    }
}

void CManagerProject::DeleteUnusedFiles(LPCWSTR folder, const std::unordered_set<CString>& keep)
{
    // A linked folder is not the project's: its files stay.
    if (tavex::project::IsSymbolicLink(folder))
        return;
    // Paths are collected first and deleted after FindClose, so the listing is not disturbed by
    // its own deletions. Subfolders are passed over and not entered.
    CStringArray doomed;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(JoinPath(folder, u"*"), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        const CString path = JoinPath(folder, data.cFileName);
        if (keep.count(KeepKey(path)) == 0)
            doomed.Add(path);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    // Failures are not reported: the purge deletes what it can.
    for (INT_PTR i = 0; i < doomed.GetSize(); ++i) {
        if (FileExists(doomed[i]))
            DeleteFileW(doomed[i]);
    }
}

void CManagerProject::PurgeUnusedAudioNotes()
{
    // One keep set serves all folders, and deleting starts only once the recordings have added
    // their names, so a note named from elsewhere stays. m_audioNotesInUse must be complete by
    // now, or notes still in use are deleted.
    std::unordered_set<CString> keep;
    for (const CString& path : m_audioNotesInUse)
        keep.insert(KeepKey(path));

    CStringArray folders;
    if (!m_projectFolder.IsEmpty()) {
        const bool newLayout = m_fileVersion >= kProjectDataFolderVersion;
        folders.Add(JoinPath(m_projectFolder, newLayout ? kNewAudioNotesFolder : kAudioNotesFolder));
    }
    // A recording keeps its markers', tasks', segments' and clips' notes in
    // one folder; whatever any of them names stays. A recording that cannot
    // name all of them keeps its folder as it is.
    for (const auto& session : GetAllSessions()) {
        if (!session || session->GetModifiedDataFolder().IsEmpty())
            continue;
        CStringArray named;
        if (!session->GetAudioNotesInUse(named))
            continue;
        for (INT_PTR i = 0; i < named.GetSize(); ++i)
            keep.insert(KeepKey(named[i]));
        folders.Add(JoinPath(session->GetModifiedDataFolder(), QVXSorvaSession::kAudioNotesFolderName));
    }
    for (INT_PTR i = 0; i < folders.GetSize(); ++i)
        DeleteUnusedFiles(folders[i], keep);
}

void CManagerProject::PurgeUnusedImages()
{
    // The default title picture is kept whether or not a clip uses it at the moment.
    const CString defaultTitlePicture = GetDefaultTitlePicture();
    if (!defaultTitlePicture.IsEmpty())
        AddTitleImageInUse(defaultTitlePicture);
    const CString folder = GetImagesFolder();
    if (folder.IsEmpty())
        return;
    std::unordered_set<CString> keep;
    for (const CString& path : m_titleImagesInUse)
        keep.insert(KeepKey(path));
    for (const CString& path : m_graphImagesInUse)
        keep.insert(KeepKey(path));
    DeleteUnusedFiles(folder, keep);
}

BOOL CManagerProject::UpgradeDataFolders()
{
    if (m_projectFolder.IsEmpty())
        return FALSE;
    // This folder must exist before the moves, which do not create parents. A failed creation
    // shows only through a move that fails.
    const CString dataFolder = JoinPath(m_projectFolder, kProjectDataFolder);
    if (!IsDirectory(dataFolder))
        CreateDirectoryW(dataFolder, nullptr);

    bool failed = false;
    const CString oldNotes = JoinPath(m_projectFolder, kAudioNotesFolder);
    // A folder that is not there has nothing to move and is no failure.
    if (IsDirectory(oldNotes)) {
        IProjectPlayer* player = GetProjectHost().player;
        if (player)
            player->SaveViewState();
        // MoveFileW fails when the target exists, and GetAudioNotesFolder creates that target
        // under the new layout, so m_fileVersion may be raised only after this method. The clips
        // get the new sub-folder only once the move succeeded; otherwise their paths would point
        // to a place without notes.
        if (MoveFileW(oldNotes, JoinPath(m_projectFolder, kNewAudioNotesFolder))) {
            for (const auto& clip : m_titleClips) {
                if (clip)
                    clip->SetAudioNoteSubFolder(kNewAudioNotesFolder);
            }
            for (const auto& graph : GetAllGraphs()) {
                if (graph)
                    graph->SetAudioNoteSubFolder(kNewAudioNotesFolder);
            }
            for (const CStoryboard& storyboard : m_storyboards) {
                for (const auto& clip : storyboard.m_clips) {
                    // Video clips are left alone: a recording keeps its clips' notes in its own
                    // folder, which is not moved here.
                    if (clip && clip->GetClipKind() != IProjectClip::VideoClip)
                        clip->SetAudioNoteSubFolder(kNewAudioNotesFolder);
                }
            }
        } else {
            failed = true;
        }
        if (player)
            player->InitPlayer();
    }
    const CString oldImages = JoinPath(m_projectFolder, kImagesFolder);
    // Tried even when the notes failed to move. Nothing is moved back, so FALSE can mean a
    // half-done upgrade.
    if (IsDirectory(oldImages) && !MoveFileW(oldImages, JoinPath(m_projectFolder, kNewImagesFolder)))
        failed = true;
    return failed ? FALSE : TRUE;
}

// ---- folder helpers ----

BOOL CManagerProject::DeleteFolderTree(LPCWSTR path)
{
    if (!path || !*path)
        return FALSE;
    // A link is removed as it is: what it points to is not ours.
    if (tavex::project::IsSymbolicLink(path))
        return DeleteFileW(path);

    // Entries of a folder the program cannot write to could not go.
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(path, attributes & ~FILE_ATTRIBUTE_READONLY);

    // A failure is remembered while the rest is still deleted, so after FALSE the folder may be
    // partly emptied.
    bool ok = true;
    CStringArray folders;
    CStringArray files;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(JoinPath(path, u"*.*"), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const CString name(data.cFileName);
            if (name == u"." || name == u"..")
                continue;
            const CString entry = JoinPath(path, name);
            // A linked directory goes to the files list, so the link itself is deleted and its
            // target is not entered.
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !tavex::project::IsSymbolicLink(entry))
                folders.Add(entry);
            else
                files.Add(entry);
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    for (INT_PTR i = 0; i < folders.GetSize(); ++i) {
        if (!DeleteFolderTree(folders[i]))
            ok = false;
    }
    for (INT_PTR i = 0; i < files.GetSize(); ++i) {
        const DWORD fileAttributes = GetFileAttributesW(files[i]);
        if (fileAttributes != INVALID_FILE_ATTRIBUTES && (fileAttributes & FILE_ATTRIBUTE_READONLY) &&
            !tavex::project::IsSymbolicLink(files[i]))
            SetFileAttributesW(files[i], fileAttributes & ~FILE_ATTRIBUTE_READONLY);
        if (!DeleteFileW(files[i]))
            ok = false;
    }
    // RemoveDirectoryW takes only an empty folder, so the subfolders and files have to go first.
    if (!RemoveDirectoryW(path))
        ok = false;
    return ok ? TRUE : FALSE;
}

BOOL CManagerProject::DeleteCreatedFolder(LPCWSTR path, BOOL force)
{
    if (!path || !IsDirectory(path))
        return FALSE;
    BOOL result = FALSE;
    // With force the creation time does not matter. Without it, the time must equal
    // m_createdFolderTime exactly, so a folder that has since been replaced by another of the same
    // name is spared.
    if (force) {
        result = DeleteFolderTree(path);
    } else {
        // A kept time of zero was never set: nothing is known to be ours.
        FILETIME created{0, 0};
        const bool kept = FileTimeToQuad(m_createdFolderTime) != 0;
        if (kept && tavex::project::GetItemCreationTime(path, created) &&
            CompareFileTime(&created, &m_createdFolderTime) == 0)
            result = DeleteFolderTree(path);
        // The kept time serves for one try, matched or not; another call without force deletes
        // nothing until it is set again.
        m_createdFolderTime = FILETIME{0, 0};
    }
    return result;
}

BOOL CManagerProject::IsProjectFolderItem(LPCWSTR name)
{
    const CString text(name ? name : u"");
    if (text.IsEmpty())
        return FALSE;
    // Text with a backslash or colon is not a plain name. It counts as a project item, which makes
    // HoldsProjectItems answer true for the folder.
    if (text.FindOneOf(u"\\:") >= 0)
        return TRUE;
    if (text.CompareNoCase(u"MOD_DATA") == 0 || text.CompareNoCase(u"TMP_DATA") == 0 ||
        text.CompareNoCase(u"RO_DATA") == 0)
        return TRUE;
    if (text.GetLength() == 36)
        return HasGuidShape(text) ? TRUE : FALSE;
    // ".tpr" alone has four characters: there must be a name before the extension.
    if (text.GetLength() < 5)
        return FALSE;
    return text.Right(4) == u".tpr" ? TRUE : FALSE;
}

BOOL CManagerProject::IsValidSaveAsTarget(LPCWSTR path)
{
    const CString target(path ? path : u"");
    if (target.GetLength() <= 4 || target.Right(4) != u".tpr")
        return TRUE;
    // Name.tpr in F gives the new project folder F/Name.
    CString folder = target.Left(target.GetLength() - 4);
    // Walks up from the new folder through its parents. For "/data/Study.tpr" it looks at
    // "/data/Study" if that exists, then at "/data", then reaches an empty text and returns TRUE.
    // A file in the way, or a parent that holds project items, gives FALSE, which keeps one
    // project from being put inside another.
    for (;;) {
        if (!folder.IsEmpty() && FileExists(folder)) {
            if (!IsDirectory(folder))
                return FALSE;
            // A bare drive or the root has no name of its own and is never examined.
            const int separator = LastSeparator(folder);
            if (separator >= 0 && separator + 1 < folder.GetLength() && HoldsProjectItems(folder))
                return FALSE;
        }
        folder.TrimRight(u' ');
        const int separator = LastSeparator(folder);
        if (separator < 0)
            return TRUE;
        // Cutting before the separator shortens the text each round, so the loop ends.
        folder = folder.Left(separator);
    }
}

void CManagerProject::SaveAsCopyFilter(LPCWSTR path, BOOL isFolder, LPVOID userData, BOOL* include)
{
    if (!include)
        return;
    *include = TRUE;
    const CString entry(path ? path : u"");
    // A folder is copied unless its extension is "del" in any letter case, so "Old.del" stays
    // behind.
    if (isFolder) {
        CString title;
        CString extension;
        if (SplitFileTitleAndExtension(entry, &title, &extension) && extension.CompareNoCase(u"del") == 0)
            *include = FALSE;
        return;
    }
    // Both paths are brought to one form first, so that a trailing backslash does not hide a
    // match. Files directly in the project folder stay out and deeper ones are copied: for
    // "/p/Study", "/p/Study/a.txt" is out and "/p/Study/Images/a.png" is in. An empty project
    // folder excludes no file.
    CString projectFolder = CanonicalPath(static_cast<LPCWSTR>(userData));
    CString folder = CanonicalPath(GetFolderOfPath(entry));
    RemoveTrailingBackslash(projectFolder);
    RemoveTrailingBackslash(folder);
    if (!projectFolder.IsEmpty() && folder.CompareNoCase(projectFolder) == 0)
        *include = FALSE;
}
