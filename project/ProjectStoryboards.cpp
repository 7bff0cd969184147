// The project's storyboards: their clips, transitions, fades and names.
#include <project/ManagerProject.h>

#include <utility/FileItems.h>
#include <project/QVXSorvaSession.h>
#include <project/SessionFolderServices.h>

#include <platform/win/FileSystem.h>

#include <algorithm>

// An index outside the list means the current storyboard, so callers can pass -1 for it. The
// result is a usable subscript only while at least one board exists, which DeleteStoryboard
// preserves.
int CManagerProject::NormalizeStoryboardIndex(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_storyboards.size()))
        return m_currentStoryboard;
    return index;
}

CString CManagerProject::GetStoryboardName(int index) const
{
    return m_storyboards[NormalizeStoryboardIndex(index)].m_name;
}

int CManagerProject::GetStoryboardClipCount(int index) const
{
    return static_cast<int>(m_storyboards[NormalizeStoryboardIndex(index)].m_clips.size());
}

BOOL CManagerProject::GetStoryboardFadeIn(int index) const
{
    return m_storyboards[NormalizeStoryboardIndex(index)].m_fadeIn;
}

BOOL CManagerProject::GetStoryboardFadeOut(int index) const
{
    return m_storyboards[NormalizeStoryboardIndex(index)].m_fadeOut;
}

void CManagerProject::GetStoryboardClips(std::vector<std::shared_ptr<IProjectClip>>& clips, int index) const
{
    clips = m_storyboards[NormalizeStoryboardIndex(index)].m_clips;
}

// A board filled by InsertStoryboardClip has n + 1 transitions for n clips: entry i comes before
// clip i, and the last one follows the final clip.
void CManagerProject::GetStoryboardTransitions(std::vector<std::shared_ptr<CMovieTransition>>& transitions,
                                               int index) const
{
    transitions = m_storyboards[NormalizeStoryboardIndex(index)].m_transitions;
}

// A call that changes nothing returns before marking the project modified. Comparing with fade !=
// FALSE folds every nonzero BOOL into true, so 2 equals an existing true.
void CManagerProject::SetStoryboardFadeIn(BOOL fade, int index)
{
    CStoryboard& board = m_storyboards[NormalizeStoryboardIndex(index)];
    if (board.m_fadeIn == (fade != FALSE))
        return;
    board.m_fadeIn = fade != FALSE;
    m_modified = true;
    NotifyListeners(ProjectChange::StoryboardContent);
}

void CManagerProject::SetStoryboardFadeOut(BOOL fade, int index)
{
    CStoryboard& board = m_storyboards[NormalizeStoryboardIndex(index)];
    if (board.m_fadeOut == (fade != FALSE))
        return;
    board.m_fadeOut = fade != FALSE;
    m_modified = true;
    NotifyListeners(ProjectChange::StoryboardContent);
}

void CManagerProject::SetStoryboardName(LPCWSTR name, int index)
{
    m_storyboards[NormalizeStoryboardIndex(index)].m_name = name ? name : u"";
    m_modified = true;
    NotifyListeners(ProjectChange::Storyboards);
}

// An index outside the list normalizes to the current board, so nothing happens and the answer is
// still TRUE. A switch notifies listeners but does not mark the project modified.
BOOL CManagerProject::SetCurrentStoryboard(int index)
{
    const int wanted = NormalizeStoryboardIndex(index);
    if (wanted != m_currentStoryboard) {
        m_currentStoryboard = wanted;
        NotifyListeners(ProjectChange::Storyboards);
    }
    return TRUE;
}

void CManagerProject::AddStoryboard(BOOL makeCurrent)
{
    BeginUpdate();
    m_storyboards.emplace_back();
    if (makeCurrent)
        m_currentStoryboard = static_cast<int>(m_storyboards.size()) - 1;
    m_modified = true;
    NotifyListeners(ProjectChange::Storyboards);
    EndUpdate();
}

// Refuses to remove the last board, because the accessors here need one to index. An index outside
// the list removes the current board.
BOOL CManagerProject::DeleteStoryboard(int index)
{
    if (m_storyboards.size() <= 1)
        return FALSE;
    BeginUpdate();
    const int removed = NormalizeStoryboardIndex(index);
    m_storyboards.erase(m_storyboards.begin() + removed);
    // Keeps the same board current when an earlier one goes: current 2, removed 0 gives 1. If the
    // current board itself goes, the one before it takes over, or at index 0 the one that slides
    // into its place.
    if (m_currentStoryboard != 0 && m_currentStoryboard >= removed)
        --m_currentStoryboard;
    m_modified = true;
    NotifyListeners(ProjectChange::Storyboards);
    EndUpdate();
    return TRUE;
}

void CManagerProject::InsertStoryboardClip(const std::shared_ptr<IProjectClip>& clip, int position, int index)
{
    CStoryboard& board = m_storyboards[NormalizeStoryboardIndex(index)];
    const int count = static_cast<int>(board.m_clips.size());
    position = std::clamp(position, 0, count);
    board.m_clips.insert(board.m_clips.begin() + position, clip);
    auto& transitions = board.m_transitions;
    const auto insertTransition = [&transitions](int at) {
        at = std::clamp(at, 0, static_cast<int>(transitions.size()));
        transitions.insert(transitions.begin() + at, std::make_shared<CMovieTransition>());
    };
    // The first clip brings two transitions, one on each side, and each later clip brings one,
    // which keeps n + 1. With clips A B and transitions T0 T1 T2, inserting at 1 or 2 puts the new
    // transition at index 2, and inserting at 0 puts it at index 1, so T0 stays first and T2 last.
    const int last = static_cast<int>(board.m_clips.size()) - 1;
    if (last == 0) {
        insertTransition(0);
        insertTransition(1);
    } else if (position != last) {
        insertTransition(position + 1);
    } else {
        insertTransition(position);
    }
    m_modified = true;
    NotifyListeners(ProjectChange::StoryboardContent);
}

namespace {

// The transitions that go with the clip at position as it leaves.
void RemoveTransitionsOfClip(CStoryboard& board, int position)
{
    auto& transitions = board.m_transitions;
    const int count = static_cast<int>(board.m_clips.size());
    const auto removeAt = [&transitions](int at) {
        if (at >= 0 && at < static_cast<int>(transitions.size()))
            transitions.erase(transitions.begin() + at);
    };
    // Mirrors the insertion rule. With clips A B C and transitions T0 to T3, removing B takes T2,
    // which follows it; removing C also takes T2, which precedes it, so the closing T3 survives.
    // The only clip takes all transitions and both fades along.
    if (count == 1) {
        transitions.clear();
        board.m_fadeIn = false;
        board.m_fadeOut = false;
    } else if (position != count - 1) {
        removeAt(position + 1);
    } else {
        removeAt(position);
    }
}

} // namespace

void CManagerProject::RemoveStoryboardClip(const std::shared_ptr<IProjectClip>& clip, int index)
{
    CStoryboard& board = m_storyboards[NormalizeStoryboardIndex(index)];
    // Matches by pointer and takes the first hit, so a clip placed twice on the board loses only
    // its earlier placement.
    const auto found = std::find(board.m_clips.begin(), board.m_clips.end(), clip);
    if (found == board.m_clips.end())
        return;
    // Must run before the erase, because it works from the clip count and position with the clip
    // still in place.
    RemoveTransitionsOfClip(board, static_cast<int>(found - board.m_clips.begin()));
    board.m_clips.erase(found);
    m_modified = true;
    NotifyListeners(ProjectChange::StoryboardContent);
}

void CManagerProject::RemoveStoryboardClipAt(int position, int index)
{
    CStoryboard& board = m_storyboards[NormalizeStoryboardIndex(index)];
    if (position < 0 || position >= static_cast<int>(board.m_clips.size()))
        return;
    const std::shared_ptr<IProjectClip> clip = board.m_clips[position];
    RemoveTransitionsOfClip(board, position);

    // The start-frame pictures the image cache keeps for a video clip.
    if (clip && clip->GetClipKind() == IProjectClip::VideoClip) {
        if (const auto recording = FindSession(clip->GetRecordingGUID())) {
            const LONGLONG start = clip->GetStartTime();
            const CString screenFile = GetSessionFolderServices().screenFileAt(*recording, start);
            if (!screenFile.IsEmpty() && !m_projectFolder.IsEmpty()) {
                // Rebuilds the cached picture names from the media file's bare name and the start
                // in milliseconds (100-ns units / 10000). For abcscr.asf and a start of 125000000
                // they are abcscr.asf12500.jpg and, for the camera, abccam.asf12500.jpg.
                CString name = screenFile.Mid(screenFile.ReverseFind(u'\\') + 1);
                name = name.Mid(name.ReverseFind(u'/') + 1);
                name.AppendFormat(u"%u.jpg", static_cast<unsigned>(start / 10000));
                CString camera = name;
                camera.Replace(u"scr.asf", u"cam.asf");
                using tavex::project::JoinPath;
                const CString folder = JoinPath(JoinPath(m_projectFolder, recording->GetGUIDString()),
                                                QVXSorvaSession::kTemporaryFolderName);
                DeleteFileW(JoinPath(folder, name));
                DeleteFileW(JoinPath(folder, camera));
            }
        }
    }

    board.m_clips.erase(board.m_clips.begin() + position);
    m_modified = true;
    NotifyListeners(ProjectChange::StoryboardContent);
}

// The target position counts in the list after the clip has left it: moving A from 0 to 2 in A B C
// D first leaves B C D, then gives B C A D. A target past the end appends.
void CManagerProject::MoveStoryboardClip(int from, int to, int index)
{
    const int board = NormalizeStoryboardIndex(index);
    if (from < 0 || from >= static_cast<int>(m_storyboards[board].m_clips.size()))
        return;
    BeginUpdate();
    // This copy of the pointer keeps the clip alive while no slot on the board holds it.
    const std::shared_ptr<IProjectClip> clip = m_storyboards[board].m_clips[from];
    RemoveStoryboardClipAt(from, board);
    InsertStoryboardClip(clip, to, board);
    m_modified = true;
    NotifyListeners(ProjectChange::StoryboardContent);
    EndUpdate();
}

// Counts placements over all boards, not distinct clips: one clip placed on two boards counts as
// 2.
int CManagerProject::CountStoryboardClipsOfSession(const GUID& recording) const
{
    int count = 0;
    for (const CStoryboard& board : m_storyboards) {
        for (const auto& clip : board.m_clips) {
            if (clip && clip->GetRecordingGUID() == recording)
                ++count;
        }
    }
    return count;
}
