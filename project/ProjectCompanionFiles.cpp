// The companion files beside the project file: storyboards (.ssc), title
// clips (.stc), title clip folders (.stcf) and the trees' state (.stv).
// Each is written whole and renamed into place; a damaged .ssc or .stc keeps
// what was read before the damage and tells the user, leaving the file.
#include <project/ManagerProject.h>

#include <project/ArchiveFiles_p.h>
#include <project/FolderList.h>
#include <interfaces/HostServices.h>
#include <interfaces/ProjectTrees.h>
#include <project/TavexStudy.h>

#include <platform/win/MessageBox.h>
#include <resources/manager/project_ids.h>
#include <utility/PathUtils.h>

using tavex::project::ArchiveRead;
using tavex::project::ReadArchiveFile;
using tavex::project::WriteArchiveFile;

namespace {

// Project versions from which the storyboards file holds a count, names,
// fades and transitions, and the title clips file its version.
constexpr DWORD kStoryboardListVersion = 0x10200;
// Written with each video and title clip on a storyboard and as the version of the title clip
// file; LoadTitleClips also uses it as the newest version it accepts.
constexpr DWORD kClipSchema = 0x10300;
// Title clip files of projects before the file had a version.
constexpr DWORD kOldTitleClipSchema = 0x10100;
// This schema is not stored in the storyboards file, so reading and saving must pass the same
// value; a changed one would be applied to files written under the old one.
constexpr DWORD kTransitionSchema = 0x20001;
constexpr DWORD kTreeStateMagic = 15;
constexpr DWORD kTreeStateVersion = 0x10300;

void TellDamaged(LPCWSTR path)
{
    CString message;
    message.Format(IDS_COMPANION_FILE_DAMAGED, path);
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}

// The kinds a storyboard holds, made by the plugged factory.
std::shared_ptr<IProjectClip> CreateClip(DWORD kind)
{
    // kind comes raw from the file, so it is checked before the cast to the enum. An unknown one
    // gives null, which ReadStoryboard turns into an exception.
    if (kind != IProjectClip::VideoClip && kind != IProjectClip::TitleClip && kind != IProjectClip::GraphClip)
        return {};
    return MakeProjectClip(static_cast<IProjectClip::Kind>(kind));
}

} // namespace

CString CManagerProject::GetCompanionPath(LPCWSTR extension) const
{
    // "F/Study.tpr" with "ssc" gives "F/Study.ssc"; a project that has no path yet gives an empty
    // string.
    if (m_filePath.IsEmpty())
        return {};
    CString path = m_filePath;
    ReplaceExtension(path, extension);
    return path;
}

// ---- storyboards ----

void CManagerProject::ReadStoryboard(CArchive& ar, int index)
{
    CStoryboard& board = m_storyboards[NormalizeStoryboardIndex(index)];
    const DWORD_PTR count = ar.ReadCount();
    board.m_clips.clear();
    for (DWORD_PTR i = 0; i < count; ++i) {
        DWORD kind = 0;
        DWORD schema = 0;
        ar >> kind;
        std::shared_ptr<IProjectClip> clip = CreateClip(kind);
        if (!clip)
            AfxThrowArchiveException(CArchiveException::badClass);
        ar >> schema;
        if (!clip->Serialize(ar, schema))
            AfxThrowArchiveException(CArchiveException::badSchema);
        // Added only after Serialize succeeded, so when damage throws, the board holds just the
        // clips read whole.
        board.m_clips.push_back(clip);
    }
    // In older files the clips are not followed by a name, fades or transitions, so nothing more
    // may be read.
    if (m_fileVersion >= kStoryboardListVersion) {
        BYTE fadeIn = 0;
        BYTE fadeOut = 0;
        ar >> board.m_name >> fadeIn >> fadeOut;
        board.m_fadeIn = fadeIn != 0;
        board.m_fadeOut = fadeOut != 0;
        const DWORD_PTR transitions = ar.ReadCount();
        board.m_transitions.clear();
        for (DWORD_PTR i = 0; i < transitions; ++i) {
            auto transition = std::make_shared<CMovieTransition>();
            transition->Serialize(ar, kTransitionSchema);
            board.m_transitions.push_back(transition);
        }
    } else if (board.m_transitions.empty()) {
        for (DWORD_PTR i = 0; i < count; ++i)
            board.m_transitions.push_back(std::make_shared<CMovieTransition>());
    }
}

void CManagerProject::LoadStoryboards(LPCWSTR path)
{
    ResetStoryboards();
    // Counts the boards read whole. It lives outside the callback because its value after an
    // exception tells which board was cut short.
    size_t reached = 0;
    const ArchiveRead read = ReadArchiveFile(path, [this, &reached](CArchive& ar) {
        if (m_fileVersion >= kStoryboardListVersion) {
            const DWORD_PTR count = ar.ReadCount();
            // A list of none still gives the one storyboard a project has.
            m_storyboards.resize(count > 0 ? count : 1);
            for (reached = 0; reached < count; ++reached)
                ReadStoryboard(ar, static_cast<int>(reached));
        } else {
            ReadStoryboard(ar, 0);
            reached = 1;
        }
    });
    if (read != ArchiveRead::Damaged)
        return;
    // Keep the storyboards read whole and the one the damage cut short, with
    // a transition for every gap so that the views find what they expect.
    m_storyboards.resize(std::max<size_t>(1, std::min(reached + 1, m_storyboards.size())));
    // With five boards announced and damage in the third, reached is 2: three boards stay and
    // index 2 is repaired here. When the damage lies after the last board, reached equals the size
    // and there is nothing to repair.
    if (reached < m_storyboards.size()) {
        CStoryboard& board = m_storyboards[reached];
        const size_t clips = board.m_clips.size();
        if (clips == 0) {
            board.m_transitions.clear();
        } else if (board.m_transitions.size() != clips + 1) {
            // Three clips need four transitions. Any other count means the list was cut off or not
            // reached, and fresh ones replace all of it.
            board.m_transitions.clear();
            for (size_t i = 0; i <= clips; ++i)
                board.m_transitions.push_back(std::make_shared<CMovieTransition>());
        }
    }
    m_currentStoryboard = 0;
    TellDamaged(path);
}

bool CManagerProject::SaveStoryboards(LPCWSTR path)
{
    return WriteArchiveFile(path, [this](CArchive& ar) {
        // Writes the list layout whatever m_fileVersion says, so the file reads back only with
        // m_fileVersion at kStoryboardListVersion or above.
        ar.WriteCount(m_storyboards.size());
        for (CStoryboard& board : m_storyboards) {
            ar.WriteCount(board.m_clips.size());
            for (const auto& clip : board.m_clips) {
                // Skipping a null clip would leave fewer clips in the file than the count written
                // before them, so the save fails instead.
                if (!clip)
                    return false;
                const DWORD kind = clip->GetClipKind();
                const DWORD schema = kind == IProjectClip::GraphClip ? kGraphClipSchema : kClipSchema;
                ar << kind << schema;
                if (!clip->Serialize(ar, schema))
                    return false;
            }
            ar << board.m_name << static_cast<BYTE>(board.m_fadeIn ? 1 : 0)
               << static_cast<BYTE>(board.m_fadeOut ? 1 : 0);
            ar.WriteCount(board.m_transitions.size());
            for (const auto& transition : board.m_transitions) {
                // A null transition is written as a default one, which keeps the count above true.
                CMovieTransition empty;
                (transition ? *transition : empty).Serialize(ar, kTransitionSchema);
            }
        }
        return true;
    });
}

// ---- title clips ----

void CManagerProject::LoadTitleClips(LPCWSTR path)
{
    m_titleClips.clear();
    m_titleClipVersionRead = 0;
    const ArchiveRead read = ReadArchiveFile(path, [this](CArchive& ar) {
        DWORD version = kOldTitleClipSchema;
        if (m_fileVersion >= kStoryboardListVersion) {
            ar >> version;
            m_titleClipVersionRead = version;
            // A newer file, say 0x10400, is left unread: no clips and no damage message, since
            // nothing throws. m_titleClipVersionRead keeps the number.
            if (version > kClipSchema)
                return;
        }
        const DWORD_PTR count = ar.ReadCount();
        for (DWORD_PTR i = 0; i < count; ++i) {
            std::shared_ptr<IProjectClip> clip = MakeProjectClip(IProjectClip::TitleClip);
            if (!clip)
                AfxThrowArchiveException(CArchiveException::badClass);
            if (!clip->Serialize(ar, version))
                AfxThrowArchiveException(CArchiveException::badSchema);
            m_titleClips.push_back(clip);
        }
    });
    // The list was already cleared, so a missing file means no title clips, and listeners are not
    // told.
    if (read == ArchiveRead::Missing)
        return;
    const CString& folder = m_projectFolder;
    for (const auto& clip : m_titleClips)
        clip->SetAudioNoteBaseFolder(folder.IsEmpty() ? nullptr : folder.GetString());
    if (read == ArchiveRead::Damaged)
        TellDamaged(path);
    NotifyListeners(ProjectChange::TitleClips);
}

bool CManagerProject::SaveTitleClips(LPCWSTR path)
{
    return WriteArchiveFile(path, [this](CArchive& ar) {
        ar << kClipSchema;
        ar.WriteCount(m_titleClips.size());
        for (const auto& clip : m_titleClips) {
            if (!clip || !clip->Serialize(ar, kClipSchema))
                return false;
        }
        return true;
    });
}

BOOL CManagerProject::LoadTitleClipFolders(LPCWSTR path, DWORD kind)
{
    // The list is cleared only after these checks, so a refused call leaves it as it was. TRUE
    // means the file was found, not that it was read whole: the result of ReadArchiveFile is not
    // looked at.
    if (kind != kTreeFolderTitleClipsProject || !path || !FileExists(path))
        return FALSE;
    m_titleClipFolders.RemoveAll();
    ReadArchiveFile(path, [this](CArchive& ar) { ReadFolderListEntries(ar, m_titleClipFolders); });
    NormalizeFolderList(m_titleClipFolders, true);
    return TRUE;
}

BOOL CManagerProject::SaveTitleClipFolders(LPCWSTR path, DWORD kind)
{
    if (kind != kTreeFolderTitleClipsProject)
        return FALSE;
    return WriteArchiveFile(path, [this](CArchive& ar) {
        m_titleClipFolders.Serialize(ar);
        return true;
    });
}

// ---- tree state ----

namespace {

CString TreeStatePath(const CManagerProject& project, LPCWSTR path)
{
    // "C:\" has three characters and names no file, so a path that short counts as not given.
    if (path && CString(path).GetLength() > 3)
        return path;
    return project.GetCompanionPath(u"stv");
}

IProjectTreeView* const* TreesInFileOrder(const ProjectTrees& trees, IProjectTreeView* (&order)[3])
{
    // The blocks in the file carry no names; this order alone ties each one to its tree, for
    // saving and loading alike.
    order[0] = trees.analyze;
    order[1] = trees.present;
    order[2] = trees.graph;
    return order;
}

} // namespace

void CManagerProject::SaveTreeState(LPCWSTR path)
{
    if (!m_open)
        return;
    const CString target = TreeStatePath(*this, path);
    IProjectTreeView* order[3];
    TreesInFileOrder(GetProjectTrees(), order);
    WriteArchiveFile(target, [&order](CArchive& ar) {
        ar << kTreeStateMagic << kTreeStateVersion;
        for (IProjectTreeView* tree : order) {
            std::vector<DWORD> states;
            // A null tree or a failed query still writes a count of zero, because LoadTreeState
            // expects three blocks.
            if (tree && !tree->GetItemStates(states))
                states.clear();
            ar << static_cast<DWORD>(states.size());
            for (DWORD state : states)
                ar << state;
        }
        return true;
    });
}

void CManagerProject::LoadTreeState(LPCWSTR path)
{
    const CString source = TreeStatePath(*this, path);
    // All blocks are gathered first and applied only when complete is set, so a damaged file
    // changes no tree.
    std::vector<DWORD> blocks[3];
    bool complete = false;
    ReadArchiveFile(source, [&blocks, &complete](CArchive& ar) {
        DWORD magic = 0;
        DWORD version = 0;
        ar >> magic >> version;
        if (magic != kTreeStateMagic || version != kTreeStateVersion)
            return;
        for (auto& block : blocks) {
            const DWORD count = ar.ReadDwordCount(sizeof(DWORD));
            block.resize(count);
            for (DWORD& state : block)
                ar >> state;
        }
        complete = true;
    });
    if (!complete)
        return;
    IProjectTreeView* order[3];
    TreesInFileOrder(GetProjectTrees(), order);
    for (int i = 0; i < 3; ++i) {
        // States are matched to items by position alone. Twelve saved states for a tree of
        // thirteen items could land on the wrong ones, so that tree is skipped while the others
        // are still restored. The trees must be filled before this call.
        if (order[i] && order[i]->GetItemCount() == static_cast<int>(blocks[i].size()))
            order[i]->ApplyItemStates(blocks[i]);
    }
}

// ---- all of them ----

bool CManagerProject::SaveCompanionFiles()
{
    bool ok = SaveStoryboards(GetCompanionPath(u"ssc"));
    // The call stands left of && so that it runs even after an earlier save failed; ok only
    // remembers the failure.
    ok = SaveTitleClips(GetCompanionPath(u"stc")) && ok;
    ok = SaveTitleClipFolders(GetCompanionPath(u"stcf"), kTreeFolderTitleClipsProject) && ok;
    for (const auto& study : m_studies) {
        if (study)
            ok = study->SaveGraphs(m_projectFolder, kGraphFileVersion) && ok;
    }
    // The tree state has no part in the result: losing it is not a failed save.
    SaveTreeState(nullptr);
    return ok;
}

void CManagerProject::LoadCompanionFiles()
{
    // m_fileVersion must be set by now, as the file layouts depend on it. Title clips and their
    // folder list are loaded before AddFoldersOfTitleClips runs. The tree state is left to a
    // separate LoadTreeState call.
    LoadStoryboards(GetCompanionPath(u"ssc"));
    LoadTitleClips(GetCompanionPath(u"stc"));
    LoadTitleClipFolders(GetCompanionPath(u"stcf"), kTreeFolderTitleClipsProject);
    AddFoldersOfTitleClips(kTreeFolderTitleClipsProject);
}
