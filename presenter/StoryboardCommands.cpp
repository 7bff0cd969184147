// The storyboard view's commands and its context menu choice.
#include <presenter/StoryboardView.h>

#include <presenter/PresenterScopes_p.h>

#include <presenter/clips/TitleClip.h>

#include <controls/ModalDialogs.h>

#include <project/ManagerProject.h>
#include <project/MovieTransition.h>

#include <resources/manager/presenter_ids.h>

#include <platform/win/MessageBox.h>

#include <QContextMenuEvent>
#include <QMenu>

#include <algorithm>

using namespace presenter_p;

// Ids without a case are disabled. A selected index may have no clip behind it, since
// ContextMenuAt also passes the slot after the last clip to AddToSelection, hence the GetClip
// tests.
bool CStoryboardView::IsCommandEnabled(UINT id) const
{
    CManagerProject* project = Project();
    const bool open = project && project->IsOpen();
    const bool hasClips = GetClipCount() > 0;
    switch (id) {
    case ID_PLAY:
        return open && !m_selection.empty() && GetClip(m_selection.front()) != nullptr;
    case ID_REMOVE:
    case ID_PROPERTIES:
        return IsValidClipSelected();
    case ID_GRAPH_PROPERTIES:
        return IsValidClipSelected() && GetClip(m_selection.front()) &&
               GetClip(m_selection.front())->GetClipKind() == IProjectClip::GraphClip;
    case ID_PREVIEW:
    case ID_CLEAR:
    case ID_DISABLE_ALL:
    case ID_ENABLE_ALL:
        return hasClips;
    case ID_TOGGLE_TRANSITION:
        return true;
    case ID_INSERT_TITLE:
        return open;
    default:
        return false;
    }
}

void CStoryboardView::OnCommand(UINT id)
{
    switch (id) {
    case ID_PLAY:
        if (m_host && !m_selection.empty() && GetClip(m_selection.back())) {
            // The clip under the context menu wins if it is selected, otherwise the first selected
            // one is used. m_contextClip may date from an earlier menu, hence the search.
            int k = m_selection.front();
            if (std::find(m_selection.begin(), m_selection.end(), m_contextClip) != m_selection.end())
                k = m_contextClip;
            m_host->PreviewStoryboardRange(k, TRUE);
        }
        break;
    case ID_REMOVE:
        OnRemoveFromStoryboard();
        break;
    case ID_PROPERTIES:
        if (IsValidClipSelected()) {
            int k = m_selection.front();
            if (std::find(m_selection.begin(), m_selection.end(), m_contextClip) != m_selection.end())
                k = m_contextClip;
            if (const auto clip = GetClip(k); clip && clip->GetClipKind() != IProjectClip::GraphClip)
                clip->EditProperties({}, false);
        }
        break;
    case ID_PREVIEW:
        if (m_host)
            m_host->PlayWholeStoryboard();
        break;
    case ID_CLEAR:
        OnClearStoryboard();
        break;
    case ID_DISABLE_ALL:
        OnDisableAllTransitions();
        break;
    case ID_ENABLE_ALL:
        OnEnableAllTransitions();
        break;
    case ID_TOGGLE_TRANSITION:
        ToggleGap(m_contextGap);
        break;
    case ID_INSERT_TITLE:
        OnInsertNewTitleClip();
        break;
    default:
        break;
    }
}

void CStoryboardView::OnRemoveFromStoryboard()
{
    CManagerProject* project = Project();
    if (m_removing || !project || !IsValidClipSelected())
        return;
    // A second call that arrives while clips are being removed returns at the m_removing test
    // above.
    FlagGuard guard(m_removing);
    int lowest = 0;
    {
        UpdateBatch batch(project);
        SortSelection();
        lowest = m_selection.front();
        // Highest index first, so the remaining ones stay correct: of 1 and 3, clip 3 goes first;
        // the other way round it would have slid to 2. This relies on SortSelection sorting
        // upwards.
        while (!m_selection.empty()) {
            project->RemoveStoryboardClipAt(m_selection.back(), -1);
            m_selection.pop_back();
        }
    }
    const int count = GetClipCount();
    // Aims at the clip before the first removed one: after removing 2 and 4 of six clips, min(1,
    // 3) = 1. With no clip left, count - 1 is -1 and the result is raised to 0.
    AddToSelection(std::max(0, std::min(lowest - 1, count - 1)));
    Refresh();
}

void CStoryboardView::OnClearStoryboard()
{
    CManagerProject* project = Project();
    if (!project || GetClipCount() == 0)
        return;
    CPlaybackPauser pauser;
    CString question;
    question.LoadString(IDS_SB_CLEAR_QUESTION);
    if (AfxMessageBox(question.GetString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    UpdateBatch batch(project);
    // The loop runs over a list of its own, not over the project's, which shrinks as clips are
    // removed.
    ClipArray clips;
    project->GetStoryboardClips(clips, -1);
    for (const auto& clip : clips)
        project->RemoveStoryboardClip(clip, -1);
    m_selection.clear();
}

// For n clips the gaps run from 0 to n: gap 0 is the fade in, gap n the fade out, and those
// between are transitions. With three clips the loop visits 1 and 2. A transition already in the
// wanted state is left alone and causes no notification.
void CStoryboardView::SetAllTransitions(bool enabled)
{
    CManagerProject* project = Project();
    if (!project)
        return;
    project->SetStoryboardFadeIn(enabled, -1);
    project->SetStoryboardFadeOut(enabled, -1);
    const int count = GetClipCount();
    bool changed = false;
    if (count > 1) {
        for (int i = 1; i < count; ++i) {
            const auto transition = GetTransition(i);
            if (transition && transition->IsEnabled() != enabled) {
                transition->SetEnabled(enabled);
                changed = true;
            }
        }
    }
    if (changed) {
        project->SetModified(true);
        ProjectChangeInfo info;
        info.StoryboardContent = 1;
        project->NotifyListeners(info);
    }
    // Done in either case, as the fades may have changed without a transition doing so.
    viewport()->update();
}

// The clip is edited before the storyboard is touched, so a cancelled dialog leaves nothing to
// undo. With a selection the new clip goes to the first selected position, else to the end.
void CStoryboardView::OnInsertNewTitleClip()
{
    auto edited = std::make_shared<CTitleClip>();
    if (CTitleClip::EditProperties(*edited, true) == IDCANCEL)
        return;
    if (!m_selection.empty()) {
        InsertClip(m_selection.front(), std::make_shared<CTitleClip>(*edited));
        AddToSelection(m_selection.front());
    } else {
        AppendClip(edited);
    }
    if (m_host)
        m_host->OnStoryboardClipChanged(edited);
}

void CStoryboardView::InsertClip(int position, const std::shared_ptr<IProjectClip>& clip)
{
    CManagerProject* project = Project();
    if (!project)
        return;
    const int oldCount = GetClipCount();
    project->InsertStoryboardClip(clip, position, -1);
    // The scroll sizes come first, so that the new slot is within reach of EnsureVisible. After an
    // append to three clips it is asked for index 4, the slot behind the new clip at 3.
    UpdateScrollSizes();
    if (position == oldCount)
        EnsureVisible(GetClipCount());
}

void CStoryboardView::AppendClip(const std::shared_ptr<IProjectClip>& clip)
{
    // Taken before the insertion, the old count is the new clip's index.
    const int count = GetClipCount();
    InsertClip(count, clip);
    AddToSelection(count);
}

// Picks the menu and prepares for it: updates the selection and stores the clip or gap that
// OnCommand uses later. Slots from count on hold no clip; the one at count gives 1014, further
// ones the general menu 1013.
UINT CStoryboardView::ContextMenuAt(QPoint point)
{
    const Hit hit = HitTest(point);
    const int count = GetClipCount();
    if (hit.kind == HitClip) {
        const int d = hit.index;
        // A click on a selected clip keeps the whole selection, so Remove acts on all of it; a
        // click on another clip starts a new one.
        if (!IsSelected(d))
            m_selection.clear();
        AddToSelection(d);
        m_contextClip = d;
        if (d < count) {
            const auto clip = GetClip(d);
            return clip && clip->GetClipKind() == IProjectClip::GraphClip ? 1061 : 1010;
        }
        return d == count ? 1014 : 1013;
    }
    if (hit.kind == HitGap) {
        m_contextGap = hit.index;
        return count > 0 && hit.index <= count ? 968 : 1013;
    }
    return 1013;
}

void CStoryboardView::contextMenuEvent(QContextMenuEvent* event)
{
    QPoint point = event->pos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // For a menu opened by key the mouse position is used if it lies over the view, otherwise
        // the centre of the first selected clip.
        point = viewport()->mapFromGlobal(QCursor::pos());
        if (!viewport()->rect().contains(point) && !m_selection.empty())
            point = GetClipRect(m_selection.front()).center();
    }
    // Must come before the items are built: their enabled and checked states depend on the
    // selection and the gap it sets.
    const UINT menuId = ContextMenuAt(point);
    struct Item {
        UINT id;
        const char16_t* text;
    };
    static const Item play{ID_PLAY, u"Pl&ay"}, insert{ID_INSERT_TITLE, u"&Insert New Title Clip..."},
        remove{ID_REMOVE, u"Remove from &Storyboard"}, clear{ID_CLEAR, u"&Clear Storyboard"},
        enableAll{ID_ENABLE_ALL, u"E&nable All Transitions"}, disableAll{ID_DISABLE_ALL, u"&Disable All Transitions"},
        preview{ID_PREVIEW, u"&Preview Highlight Video"}, produce{32785, u"P&roduce Highlight Video..."},
        props{ID_PROPERTIES, u"Pr&operties..."}, graphProps{ID_GRAPH_PROPERTIES, u"Pr&operties..."},
        toggle{ID_TOGGLE_TRANSITION, u"&Enable Transition"};
    std::vector<Item> items;
    switch (menuId) {
    case 1010:
    case 1061:
        items = {
            play, insert, remove, clear, enableAll, disableAll, preview, produce, menuId == 1010 ? props : graphProps};
        break;
    case 1014:
        items = {insert, clear, enableAll, disableAll, preview, produce};
        break;
    case 968:
        items = {toggle, enableAll, disableAll, clear, preview, produce};
        break;
    default:
        items = {enableAll, disableAll, clear, preview, produce};
        break;
    }
    QMenu menu(this);
    menu.setObjectName(QString::number(menuId));
    for (const Item& item : items) {
        QAction* action = menu.addAction(QString::fromUtf16(item.text).replace(u'&', QStringLiteral("&")));
        action->setObjectName(QString::number(item.id));
        action->setEnabled(item.id == 32785 || IsCommandEnabled(item.id));
        if (item.id == ID_TOGGLE_TRANSITION) {
            action->setCheckable(true);
            const int count = GetClipCount();
            CManagerProject* project = Project();
            // Stays false when the gap has no transition. The toggle item belongs to menu 968
            // alone, which needs at least one clip, so gap 0 can't be mistaken for the gap at
            // count.
            bool on = false;
            if (m_contextGap == 0)
                on = project->GetStoryboardFadeIn(-1);
            else if (m_contextGap == count)
                on = project->GetStoryboardFadeOut(-1);
            else if (const auto t = GetTransition(m_contextGap))
                on = t->IsEnabled();
            action->setChecked(on);
        }
        const UINT id = item.id;
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    }
    // Blocks until the menu closes, so the local menu and its actions last long enough for the
    // choice.
    menu.exec(viewport()->mapToGlobal(point));
}
