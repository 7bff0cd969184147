/*
 * Keeps a tab row and a stack of strip views in step with the project's storyboards. Clicks, menu
 * commands and hovering drags act on the project; its notices come back through OnProjectChanged,
 * where SyncTabs refits the row. Tabs, stack pages and m_views share one index, and the blank
 * tab's view comes last, so after a sync there is one view more than there are storyboards.
 * m_syncing marks tab changes made by the code itself, which must not be taken for the user's
 * choice. OnInitialUpdate must run before there are tabs to show or notices to receive.
 */
#include <presenter/StoryboardContainerView.h>

#include <presenter/PresenterScopes_p.h>

#include <presenter/ClipDragFormats.h>
#include <presenter/StoryboardView.h>

#include <controls/AppNotices.h>
#include <controls/ModalDialogs.h>

#include <project/ManagerProject.h>
#include <project/MovieTransition.h>

#include <resources/manager/presenter_ids.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/Windowing.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace presenter_p;

namespace {

// The recording identity of clips cut from no recording.
const GUID kNoRecordingGuid = {0x324BA067, 0x41A7, 0x11DA, {0xB1, 0x72, 0x00, 0x50, 0x56, 0xC0, 0x00, 0x08}};

// Looked up afresh on each call and never kept, since the result can be null. The command handlers
// use it unchecked because OnCommand has already tested it through IsCommandEnabled.
CManagerProject* Project()
{
    return CManagerProject::GetExistingInstance();
}

// Strips white space from the end only, so "  A  " becomes "  A" and a name made of blanks becomes
// empty, which the rename code refuses.
CString TrimmedRight(CString text)
{
    QString q = text.qt();
    while (!q.isEmpty() && q.back().isSpace())
        q.chop(1);
    return CString(q);
}

} // namespace

// ---- tab row ----

CStoryboardTabWnd::CStoryboardTabWnd(CStoryboardContainerView* container) : QTabBar(container), m_container(container)
{
    setObjectName(QStringLiteral("1"));
    setMovable(false);
    setTabsClosable(false);
    setExpanding(false);
    setAcceptDrops(true);
}

// The application object would go on calling this filter if the row went away with a rename still
// open.
CStoryboardTabWnd::~CStoryboardTabWnd()
{
    qApp->removeEventFilter(this);
}

// Puts a line edit over the tab and leaves the rest to eventFilter, which ends the rename by
// CommitRename or CancelRename. The index should be the current tab, as it is for both callers
// here: IsNameUnique skips the current tab, not the renamed one.
bool CStoryboardTabWnd::StartRename(int index)
{
    CManagerProject* project = Project();
    if (!project || !project->IsOpen() || index < 0 || index >= count())
        return false;
    // An edit that is still open is dropped without saving, so there is at most one at a time.
    CancelRename();
    m_renamed = index;
    m_edit = new QLineEdit(tabText(index), this);
    m_edit->setObjectName(QStringLiteral("rename"));
    QRect box = tabRect(index);
    // Leaves room to type: a tab 60 wide whose text takes 50 gets an edit 90 wide, while a tab
    // already wider than text plus 40 keeps its width.
    box.setWidth(std::max(box.width(), fontMetrics().horizontalAdvance(tabText(index)) + 40));
    m_edit->setGeometry(box);
    m_edit->selectAll();
    m_edit->show();
    m_edit->setFocus();
    m_edit->installEventFilter(this);
    // The filter on the application sees presses on every widget, which is how a click outside the
    // edit is noticed.
    qApp->installEventFilter(this);
    return true;
}

// With no edit open there is nothing to refuse, so the answer is true. On refusal the edit,
// m_renamed and the filters all stay, so the user can correct the text or press Escape.
bool CStoryboardTabWnd::CommitRename()
{
    if (!m_edit)
        return true;
    const int index = m_renamed;
    const CString text(m_edit->text());
    if (TrimmedRight(text).IsEmpty() || m_container->OnRenameTab(index, text) != 0) {
        MessageBeep(0xFFFFFFFF);
        return false;
    }
    setTabText(index, text.qt());
    CancelRename();
    return true;
}

// Also the clean-up step after a successful commit, and harmless when no rename is open. The edit
// goes by deleteLater because this can run from inside the edit's own key event; m_edit is cleared
// at once so that eventFilter ignores whatever still arrives.
void CStoryboardTabWnd::CancelRename()
{
    qApp->removeEventFilter(this);
    if (m_edit)
        m_edit->deleteLater();
    m_edit = nullptr;
    m_renamed = -1;
}

bool CStoryboardTabWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_edit)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The press may have been aimed at any object, so its global position is mapped into the
        // edit instead of relying on watched.
        const QPoint local = m_edit->mapFromGlobal(mouse->globalPosition().toPoint());
        if (m_edit->rect().contains(local))
            return false;
        // Outside the edit: commit; the click itself is consumed.
        CommitRename();
        return true;
    }
    case QEvent::KeyPress:
        // The application filter sees keys for all objects; only those meant for the edit may end
        // the rename.
        if (watched == m_edit) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                CommitRename();
                return true;
            }
            if (key == Qt::Key_Escape) {
                CancelRename();
                return true;
            }
        }
        return false;
    default:
        return false;
    }
}

// Hands the keyboard focus to the strip of the current tab after the base class has dealt with the
// release.
void CStoryboardTabWnd::mouseReleaseEvent(QMouseEvent* event)
{
    QTabBar::mouseReleaseEvent(event);
    if (CStoryboardView* view = m_container->GetView(currentIndex()))
        view->setFocus();
}

// Qt sends move events only after the enter event is accepted, so everything is let in here and
// dragMoveEvent decides tab by tab.
void CStoryboardTabWnd::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

void CStoryboardTabWnd::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_container->OnTabDragOver(event->position().toPoint()) == DROPEFFECT_COPY)
        event->acceptProposedAction();
    else
        event->ignore();
}

void CStoryboardTabWnd::dragLeaveEvent(QDragLeaveEvent*)
{
    m_container->OnTabDragLeave();
}

void CStoryboardTabWnd::dropEvent(QDropEvent* event)
{
    m_container->OnTabDrop(COleDataObject(event->mimeData()), event->position().toPoint());
    // The source is told of no drop, so it keeps what it dragged.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

// ---- container ----

CStoryboardContainerView::CStoryboardContainerView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tabs = new CStoryboardTabWnd(this);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_stack, 1);
    m_switchTimer.setSingleShot(false);
    m_switchTimer.setInterval(1000);
    connect(&m_switchTimer, &QTimer::timeout, this, [this] { OnSwitchTimer(); });
    // The stack follows the row on every change, even during a sync. Only the step that changes
    // the project is held back, since otherwise SyncTabs would feed its own tab changes back into
    // it.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        m_stack->setCurrentIndex(index);
        if (!m_syncing)
            OnChangeActiveTab(index);
    });
    // Qt emits tabBarClicked before it moves the current tab, so the first click on the blank tab
    // does not match here and adds just once, through currentChanged.
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int index) {
        // A click on the blank tab while it is already current adds again.
        if (!m_syncing && index == m_tabs->currentIndex() && index == GetViewCount() - 1)
            OnChangeActiveTab(index);
    });
}

CStoryboardContainerView::~CStoryboardContainerView()
{
    // The lookup installed by OnInitialUpdate captures this object, and the project's listener
    // list points to it; both must let go before it dies.
    SetStoryboardViewLookup({});
    if (CManagerProject* project = Project())
        project->RemoveListener(this);
}

// Needs an existing project: without one the first sync does nothing and no listener is
// registered, and nothing else in this class registers it later.
void CStoryboardContainerView::OnInitialUpdate()
{
    SetStoryboardViewLookup([this](int index) -> CStoryboardView* {
        CManagerProject* project = Project();
        // The blank tab's view stands for no storyboard.
        if (!project || index < 0 || index >= project->GetStoryboardCount())
            return nullptr;
        return GetView(index);
    });
    // Raising every flag sends the first call through all branches of OnProjectChanged, so tabs
    // and strip are built from the project's present state.
    ProjectChangeInfo all;
    for (int i = 0; i < ProjectChangeInfo::kFlagCount; ++i)
        all.Flag(i) = 1;
    OnProjectChanged(all);
    if (CManagerProject* project = Project())
        project->AddListener(this);
}

// Covers the blank tab's view too, and gives null outside the range, so callers may pass -1 for
// "none".
CStoryboardView* CStoryboardContainerView::GetView(int index) const
{
    return index >= 0 && index < GetViewCount() ? m_views[index] : nullptr;
}

int CStoryboardContainerView::IndexOfView(const CStoryboardView* view) const
{
    for (int i = 0; i < GetViewCount(); ++i)
        if (m_views[i] == view)
            return i;
    return -1;
}

// The order matters: tabs are matched first so that the current index names the right view, then
// clips without a recording go, and only then does the visible strip refresh from what is left.
BOOL CStoryboardContainerView::OnProjectChanged(ProjectChangeInfo info)
{
    CManagerProject* project = Project();
    if (!project)
        return TRUE;
    UpdateBatch batch(project);
    if (info.Storyboards)
        SyncTabs();
    if (info.StoryboardContent || info.Recordings)
        RemoveClipsOfMissingRecordings();
    if (info.StoryboardContent || info.ProjectReplaced)
        if (CStoryboardView* view = GetView(m_tabs->currentIndex()))
            view->OnProjectChanged(info);
    return TRUE;
}

// Relies on OnProjectChanged having checked the project. Each board's clips are fetched into a
// separate array and removed by clip, not by position, so removals upset neither the loop nor
// later positions. Clips that are not video, or that carry kNoRecordingGuid, have no recording to
// lose and stay.
void CStoryboardContainerView::RemoveClipsOfMissingRecordings()
{
    CManagerProject* project = Project();
    for (int board = 0; board < project->GetStoryboardCount(); ++board) {
        ClipArray clips;
        project->GetStoryboardClips(clips, board);
        for (const auto& clip : clips) {
            const GUID recording = clip->GetRecordingGUID();
            if (clip->GetClipKind() != IProjectClip::VideoClip || recording == kNoRecordingGuid)
                continue;
            if (!project->IsSessionInProject(recording))
                project->RemoveStoryboardClip(clip, board);
        }
    }
}

// The stack is the parent and owns the view; m_views only refers to it. The page goes in before
// the tab because adding the first tab makes it current, and the handler for that selects the
// stack page of the same index.
CStoryboardView* CStoryboardContainerView::AddView()
{
    auto* view = new CStoryboardView(m_stack);
    view->setObjectName(QStringLiteral("1"));
    view->SetHost(m_host);
    m_views.push_back(view);
    m_stack->addWidget(view);
    m_tabs->addTab(QString());
    return view;
}

// Fits the views to the storyboards by count, working only at the end of the row. With 2
// storyboards there are 3 views; when a third is added, the old blank view becomes its view and a
// new blank one follows. When one of the 2 is deleted, two views go from the end, one stays, and a
// blank one is added. A view is therefore tied to a position, not to a particular storyboard.
void CStoryboardContainerView::SyncTabs()
{
    CManagerProject* project = Project();
    m_syncing = true;
    const int boards = project->GetStoryboardCount();
    while (GetViewCount() < boards)
        AddView();
    while (GetViewCount() > boards) {
        CStoryboardView* last = m_views.back();
        m_views.pop_back();
        m_tabs->removeTab(m_tabs->count() - 1);
        // Taking a page out of the stack does not delete it, so the view is deleted separately.
        m_stack->removeWidget(last);
        delete last;
    }
    for (int i = 0; i < boards; ++i)
        m_tabs->setTabText(i, project->GetStoryboardName(i).qt());
    // Done before the blank tab is added back, while the row holds storyboards only.
    ActivateTab(project->GetCurrentStoryboardIndex());
    AddView(); // the blank tab
    // The row keeps its height inside layouts that would squeeze it.
    m_tabs->setMinimumHeight(m_tabs->sizeHint().height());
    if (CStoryboardView* view = GetView(project->GetCurrentStoryboardIndex()))
        view->viewport()->update();
    m_syncing = false;
}

void CStoryboardContainerView::ActivateTab(int index)
{
    // The old value is put back instead of false, because SyncTabs calls this while its own guard
    // is still up.
    const bool syncing = m_syncing;
    m_syncing = true;
    m_tabs->setCurrentIndex(index);
    // Set directly as well, since the row signals only when its index really changes.
    m_stack->setCurrentIndex(index);
    m_syncing = syncing;
}

// Carries the user's tab choice to the project and then to the host. While the project is in a
// batch nothing is done.
void CStoryboardContainerView::OnChangeActiveTab(int index)
{
    CManagerProject* project = Project();
    if (!project || project->IsUpdating())
        return;
    if (index == project->GetStoryboardCount()) {
        if (project->IsOpen())
            QMetaObject::invokeMethod(
                this, [this] { OnCommand(ID_ADD_STORYBOARD); }, Qt::QueuedConnection);
        return;
    }
    project->SetCurrentStoryboard(index);
    // Read back instead of trusting index, so view and host follow whatever the project actually
    // made current.
    const int current = project->GetCurrentStoryboardIndex();
    if (CStoryboardView* view = GetView(current)) {
        view->UpdateScrollSizes();
        if (m_host)
            m_host->OnStoryboardActivated(current, view->GetSelection().empty() ? 0 : view->GetSelection().front());
    }
}

// Deleting takes at least two storyboards, so one always remains. Every other id, including those
// passed on to the strip, needs only an open project.
bool CStoryboardContainerView::IsCommandEnabled(UINT id) const
{
    CManagerProject* project = Project();
    const bool open = project && project->IsOpen();
    if (id == ID_DELETE)
        return open && project->GetStoryboardCount() >= 2;
    return open;
}

// Tests the command again when it runs, since a queued add or a menu entry may fire after the
// project's state has changed. Ids not handled here go to the visible strip.
void CStoryboardContainerView::OnCommand(UINT id)
{
    if (!IsCommandEnabled(id))
        return;
    switch (id) {
    case ID_ADD_STORYBOARD:
        OnAddStoryboard();
        break;
    case ID_RENAME:
        OnRenameStoryboard();
        break;
    case ID_DUPLICATE:
        OnDuplicateStoryboard();
        break;
    case ID_DELETE:
        OnDeleteStoryboard();
        break;
    default:
        if (CStoryboardView* view = GetView(m_tabs->currentIndex()))
            view->OnCommand(id);
        break;
    }
}

// Counts on the new storyboard being the current tab once AddStoryboard returns. The name is made
// unique before the edit opens, so accepting it unchanged is not refused.
void CStoryboardContainerView::OnAddStoryboard()
{
    CManagerProject* project = Project();
    project->AddStoryboard(TRUE);
    if (!IsNameUnique(project->GetStoryboardName(m_tabs->currentIndex())))
        MakeUniqueName(m_tabs->currentIndex());
    m_tabs->setTabText(m_tabs->currentIndex(), project->GetStoryboardName(m_tabs->currentIndex()).qt());
    m_tabs->StartRename(m_tabs->currentIndex());
}

void CStoryboardContainerView::OnRenameStoryboard()
{
    m_tabs->StartRename(m_tabs->currentIndex());
}

// Skips the current tab, so a storyboard may keep its own name. The comparison is exact, including
// upper and lower case as CString compares them.
bool CStoryboardContainerView::IsNameUnique(const CString& name) const
{
    CManagerProject* project = Project();
    const int active = m_tabs->currentIndex();
    for (int i = 0; i < project->GetStoryboardCount(); ++i)
        if (i != active && project->GetStoryboardName(i) == name)
            return false;
    return true;
}

// Tries the name as it is, then adds 2, 3 and so on to the original base. If "Intro" and "Intro2"
// are taken the result is "Intro3"; a base of "Intro2" that is taken gives "Intro22", since an
// existing number is not parsed.
void CStoryboardContainerView::MakeUniqueName(int storyboard)
{
    CManagerProject* project = Project();
    const CString base = project->GetStoryboardName(storyboard);
    CString candidate = base;
    for (int n = 2; !IsNameUnique(candidate); ++n)
        candidate.Format(u"%s%d", base.GetString(), n);
    project->SetStoryboardName(candidate.GetString(), storyboard);
}

// A blank text is refused silently; a name in use also shows a balloon at the current tab.
// CommitRename keeps its edit open on any answer but 0.
int CStoryboardContainerView::OnRenameTab(int index, const CString& text)
{
    CManagerProject* project = Project();
    const CString trimmed = TrimmedRight(text);
    if (trimmed.IsEmpty() || !project)
        return 1;
    if (IsNameUnique(trimmed)) {
        project->SetStoryboardName(text.GetString(), index);
        return 0;
    }
    const QPoint centre = m_tabs->mapTo(this, m_tabs->tabRect(m_tabs->currentIndex()).center());
    ShowBalloonTip(this, POINT{centre.x(), centre.y()}, IDS_SB_NAME_EXISTS, 1, 5000, 1);
    return 1;
}

void CStoryboardContainerView::OnDuplicateStoryboard()
{
    CManagerProject* project = Project();
    UpdateBatch batch(project);
    const int d = project->GetCurrentStoryboardIndex();
    project->AddStoryboard(TRUE);
    // Relies on AddStoryboard having made the new storyboard current; d was read before that for
    // the same reason.
    const int g = project->GetCurrentStoryboardIndex();
    ClipArray clips;
    project->GetStoryboardClips(clips, d);
    int position = 0;
    for (const auto& clip : clips)
        if (auto copy = CopyClip(clip))
            project->InsertStoryboardClip(copy, position++, g);
    project->SetStoryboardName(project->GetStoryboardName(d).GetString(), g);
    // The active tab is still d's while the batch is open, so the copy's own
    // name counts as taken and the copy always gets a number.
    MakeUniqueName(g);
    project->SetStoryboardFadeIn(project->GetStoryboardFadeIn(d), g);
    project->SetStoryboardFadeOut(project->GetStoryboardFadeOut(d), g);
    std::vector<std::shared_ptr<CMovieTransition>> from, to;
    project->GetStoryboardTransitions(from, d);
    project->GetStoryboardTransitions(to, g);
    // Transitions are paired by position and only their enabled state is carried over; the shorter
    // list sets the limit.
    for (size_t i = 0; i < to.size() && i < from.size(); ++i)
        to[i]->SetEnabled(from[i]->IsEnabled());
}

void CStoryboardContainerView::OnDeleteStoryboard()
{
    CManagerProject* project = Project();
    CPlaybackPauser pauser;
    CString question;
    question.LoadString(IDS_SB_DELETE_QUESTION);
    if (AfxMessageBox(question.GetString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    project->DeleteStoryboard(project->GetCurrentStoryboardIndex());
    // The sync after a deletion changes tabs under m_syncing, which keeps the normal handler
    // quiet, so the scroll sizes and the host are brought up to date here.
    OnChangeActiveTab(project->GetCurrentStoryboardIndex());
}

void CStoryboardContainerView::ClearCurrentSelection()
{
    if (CStoryboardView* view = GetView(Project() ? Project()->GetCurrentStoryboardIndex() : -1))
        view->ClearSelection();
}

// Goes by the project's current storyboard and answers FALSE when it has no view or no such clip.
BOOL CStoryboardContainerView::SelectCurrentStoryboardClip(int clip)
{
    CStoryboardView* view = GetView(Project() ? Project()->GetCurrentStoryboardIndex() : -1);
    if (!view || !view->GetClip(clip))
        return FALSE;
    view->AddToSelection(clip, true);
    return TRUE;
}

// The last tab is the blank one and takes no drop: of three tabs, 0 and 1 accept and 2 refuses.
DROPEFFECT CStoryboardContainerView::OnTabDragOver(QPoint point)
{
    const int tab = m_tabs->tabAt(point);
    if (tab >= 0 && tab < m_tabs->count() - 1) {
        // The timer restarts only on reaching another tab. Moves within one tab would otherwise
        // keep putting the switch off, and after the switch the same tab does not start it again.
        if (tab != m_hoveredTab) {
            m_switchTimer.stop();
            m_switchTimer.start();
            m_hoveredTab = tab;
        }
        return DROPEFFECT_COPY;
    }
    m_switchTimer.stop();
    m_hoveredTab = -1;
    return DROPEFFECT_NONE;
}

void CStoryboardContainerView::OnTabDragLeave()
{
    m_switchTimer.stop();
    m_hoveredTab = -1;
}

// Changes the project first and follows only if it really moved to the hovered tab; if it refused,
// or was there already, nothing is redrawn. repaint() draws at once instead of waiting for the
// event loop while the drag is going on.
void CStoryboardContainerView::SwitchToHoveredTab()
{
    CManagerProject* project = Project();
    const int before = project->GetCurrentStoryboardIndex();
    project->SetCurrentStoryboard(m_hoveredTab);
    if (project->GetCurrentStoryboardIndex() != before && project->GetCurrentStoryboardIndex() == m_hoveredTab) {
        CStoryboardView* view = GetView(m_hoveredTab);
        view->UpdateScrollSizes();
        if (m_host)
            m_host->OnStoryboardActivated(m_hoveredTab,
                                          view->GetSelection().empty() ? 0 : view->GetSelection().front());
        ActivateTab(m_hoveredTab);
        m_tabs->repaint();
        view->viewport()->repaint();
    }
}

// The timer repeats, so it is stopped before the switch to make one hover cause one switch.
void CStoryboardContainerView::OnSwitchTimer()
{
    if (!GetView(m_hoveredTab))
        return;
    m_switchTimer.stop();
    SwitchToHoveredTab();
}

// Ends the hover, shows the target tab if it is not current, and lets its strip append the data.
// The view pointer outlives the switch because SyncTabs deletes views only from the end, beyond
// the storyboard count.
BOOL CStoryboardContainerView::OnTabDrop(const COleDataObject& data, QPoint point)
{
    m_switchTimer.stop();
    m_hoveredTab = -1;
    const int tab = m_tabs->tabAt(point);
    CStoryboardView* view = tab >= 0 && tab < m_tabs->count() - 1 ? GetView(tab) : nullptr;
    if (!view)
        return FALSE;
    if (tab != Project()->GetCurrentStoryboardIndex()) {
        // SwitchToHoveredTab takes its target from this field, so it is set for the call and
        // cleared again.
        m_hoveredTab = tab;
        SwitchToHoveredTab();
        m_hoveredTab = -1;
    }
    return view->DropAtEnd(data);
}

void CStoryboardContainerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
}

void CStoryboardContainerView::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint inTabs = m_tabs->mapFrom(this, event->pos());
    const int tab = m_tabs->tabAt(inTabs);
    CManagerProject* project = Project();
    QMenu menu(this);
    auto add = [&](UINT id, const QString& text) {
        QAction* action = menu.addAction(text);
        action->setObjectName(QString::number(id));
        action->setEnabled(IsCommandEnabled(id));
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    };
    if (tab >= 0 && project && tab < project->GetStoryboardCount()) {
        // The commands act on the current storyboard, so a tab clicked with the right button
        // becomes current before the menu is built.
        if (tab != project->GetCurrentStoryboardIndex()) {
            project->SetCurrentStoryboard(tab);
            if (CStoryboardView* view = GetView(tab))
                view->UpdateScrollSizes();
        }
        menu.setObjectName(QStringLiteral("1020"));
        add(ID_ADD_STORYBOARD, QStringLiteral("&Add New Storyboard"));
        add(ID_RENAME, QStringLiteral("Re&name"));
        add(ID_DUPLICATE, QStringLiteral("&Duplicate"));
        add(32890, QStringLiteral("&Clear"));
        add(ID_DELETE, QStringLiteral("D&elete"));
        add(32783, QStringLiteral("&Preview Highlight Video"));
    } else {
        menu.setObjectName(QStringLiteral("1021"));
        add(ID_ADD_STORYBOARD, QStringLiteral("Add &New Storyboard"));
    }
    menu.exec(event->globalPos());
}
