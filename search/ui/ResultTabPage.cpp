// The results page: its template, initialisation, search runs, filling,
// clearing, the followed recording, title, statistics, layout, commands
// and menus. Sorting, cell texts and selection are in ResultTabPageRows.cpp,
// the CSV export in ResultCsv.cpp.
#include <search/ui/PlayEventDlg.h>
#include <search/ui/ResultTabPage.h>

#include <controls/ModalDialogs.h>
#include <controls/ProgressScope.h>
#include <controls/RelativeTime.h>
#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <resources/manager/host_ids.h>
#include <resources/manager/results_ids.h>
#include <search/QueryArray.h>
#include <search/ui/OrganizeSearchDialogs.h>

#include <platform/win/AppProfile.h>
#include <platform/win/MessageBox.h>
#include <platform/win/ui/Menu.h>

#include <QHeaderView>
#include <QLabel>
#include <QResizeEvent>
#include <QTableWidget>

#include <cmath>

namespace {

// Fills a list and a hit graph with the events that a recording's search returns. SetSession picks
// the recording and either loads hits it already has or calls RunSearch, which searches and passes
// on to LoadResults. LoadResults gives each inserted row one reference to its event, held both in
// the row's item data and in m_rowEvents, and ReleaseRows and ClearResults give these references
// back. OnInitDialog builds the child windows and then sets m_initialised, before which the layout
// code does nothing. Commands are bound to lambdas in the constructor, and the context menus store
// the row event or header column that those commands later act on.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// Registry section for the playback interval, which PlayFromSelected reads and writes.
constexpr LPCWSTR kSettings = u"1.0\\Tavex Manager\\Settings";
constexpr DWORD kClipSiblings = 0x04000000;

// The list and the graph placeholder share one rectangle, because Layout divides that space by
// view mode. The toolbar marker has no WS_VISIBLE: it merely lends its position to the real
// toolbar. The title text here is also the text UpdateTitle falls back to.
const DialogTemplate kPageTemplate{
    IDD_RESULT_PAGE,
    u"",
    u"MS Shell Dlg",
    8,
    WS_CHILD | DS_SETFONT,
    433,
    129,
    {
        {IDC_RESULT_CAPTION, u"STATIC", u"Search Results", kChild | SS_LEFT, 7, 3, 90, 10},
        {IDC_RESULT_SEARCH, u"BUTTON", u"Search...", kChild | WS_TABSTOP | BS_PUSHBUTTON, 7, 15, 80, 14},
        {IDC_RESULT_VIEW_FRAME, u"STATIC", u"", kChild | SS_LEFT, 7, 33, 80, 30},
        {IDC_RESULT_TOOLBAR_PLACE, u"STATIC", u"", WS_CHILD | SS_LEFT, 13, 44, 68, 15},
        {IDC_RESULT_METRICS_FRAME, u"STATIC", u"", kChild | SS_LEFT, 7, 66, 80, 56},
        {IDC_RESULT_DURATION_LABEL, u"STATIC", u"Selected Duration:", kChild | SS_LEFT, 12, 77, 72, 8},
        {IDC_RESULT_DURATION, u"STATIC", u"22:33:01.00", kChild | SS_LEFT, 12, 86, 72, 8},
        {IDC_RESULT_EVENTS_LABEL, u"STATIC", u"Number of Events:", kChild | SS_LEFT, 12, 97, 72, 8},
        {IDC_RESULT_TOTAL_LABEL, u"STATIC", u"Total:", kChild | SS_LEFT, 12, 106, 28, 8},
        {IDC_RESULT_TOTAL, u"STATIC", u"1526", kChild | SS_LEFT, 44, 106, 40, 8},
        {IDC_RESULT_SELECTED_LABEL, u"STATIC", u"Selected:", kChild | SS_LEFT, 12, 115, 30, 8},
        {IDC_RESULT_SELECTED, u"STATIC", u"1526", kChild | SS_LEFT, 44, 115, 40, 8},
        {IDC_RESULT_LIST, u"SysListView32", u"", kChild | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 95,
         15, 331, 107},
        {IDC_RESULT_GRAPH, u"STATIC", u"Static", kChild | SS_LEFT, 95, 15, 331, 107},
        {IDC_RESULT_TITLE, u"STATIC", u"Click the Search button to start a search", kChild | SS_LEFT, 95, 4, 331, 9},
    },
};

// The popup has five entries, separator included, at positions 0 to 4. ShowListMenu inserts its
// extra entries from position 5 on, so adding or removing an entry here means changing the
// positions there.
const MenuTemplate kListMenu{IDR_RESULT_LIST_MENU,
                             {{0,
                               u"Results",
                               {{ID_RESULT_PLAY, u"&Play Results...", {}},
                                {ID_RESULT_PLAY_FROM_SELECTED, u"Play from &Selected Event...", {}},
                                {0, nullptr, {}},
                                {ID_RESULT_EXPORT, u"E&xport Results...", {}},
                                {ID_RESULT_EXPORT_SELECTED, u"Export Selected &Results...", {}}}}}};

// Both commands sort by m_headerMenuColumn, which OnContextMenu sets before it opens this menu.
const MenuTemplate kHeaderMenu{
    IDR_RESULT_HEADER_MENU,
    {{0,
      u"Header",
      {{ID_RESULT_SORT_ASCENDING, u"Sort &Ascending", {}}, {ID_RESULT_SORT_DESCENDING, u"Sort &Descending", {}}}}}};

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// A dialog's widget tells its object nothing of its size: the page watches it.
class PageSizeWatcher : public QObject
{
public:
    // The page's widget is passed as parent, so Qt deletes the watcher together with the widget it
    // watches.
    PageSizeWatcher(CResultTabPageBase* page, QObject* parent) : QObject(parent), m_page(page) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt has already given the widget its new geometry when the resize event arrives, so width
        // and height are the new ones.
        if (event->type() == QEvent::Resize && watched == m_page->GetWidget())
            m_page->OnSize(m_page->GetWidget()->width(), m_page->GetWidget()->height());
        // False lets the event go on to the widget, so watching does not swallow the resize.
        return false;
    }

private:
    CResultTabPageBase* m_page;
};

// The string resource must hold exactly one integer placeholder, since the value is the sole
// argument passed to Format.
CString Formatted(UINT id, int value)
{
    CString text;
    text.Format(Text(id), value);
    return text;
}

} // namespace

// The templates are registered by address, which works because they are constants that live as
// long as the program. The command handlers capture this, so they must not be called once the page
// is gone.
CResultTabPageBase::CResultTabPageBase(CWnd* parent) : CWndThatPassesMenuAccelerators<CDialog>(IDD_RESULT_PAGE, parent)
{
    RegisterDialogTemplate(&kPageTemplate);
    RegisterMenuTemplate(&kListMenu);
    RegisterMenuTemplate(&kHeaderMenu);
    RegisterCommands();
}

// The context event is a borrowed pointer to a row's event, so it is dropped before the rows give
// up their references.
CResultTabPageBase::~CResultTabPageBase()
{
    m_contextEvent = nullptr;
    ReleaseRows();
    m_results.clear();
    if (CManagerProject* project = CManagerProject::GetInstance())
        project->RemoveListener(this);
}

// A second call finds the widget and returns TRUE without building anything again. The template
// size is read before the size limits are lifted, and WM_INITDIALOG is sent last, when the widget
// is already a plain child that can be resized.
BOOL CResultTabPageBase::Create(CWnd* parent)
{
    if (GetWidget())
        return TRUE;
    if (!CreateFromTemplate(parent ? parent->GetChildParent() : nullptr))
        return FALSE;
    // A page follows its view's size; the view keeps the template's height
    // as its least.
    m_templateSize = GetWidget()->size();
    GetWidget()->setWindowFlags(Qt::Widget);
    GetWidget()->setMinimumSize(0, 0);
    GetWidget()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // A resize that arrives before OnInitDialog has finished is harmless: OnSize returns while
    // m_initialised is false.
    GetWidget()->installEventFilter(new PageSizeWatcher(this, GetWidget()));
    SendMessage(WM_INITDIALOG);
    return TRUE;
}

// Returns the pointer LoadResults put in the row's lParam, without adding a reference. A caller
// that keeps it past the life of the row needs its own AddRef.
ITavexEvent* CResultTabPageBase::RowEvent(int row) const
{
    return reinterpret_cast<ITavexEvent*>(m_list.GetItemData(row));
}

// Emptying the vector makes a second call do nothing, so no event is released twice. The list
// items still hold the old pointers afterwards, so a caller that keeps the list must delete its
// rows before anything calls RowEvent.
void CResultTabPageBase::ReleaseRows()
{
    // The rows go (or are deleted) right after, so their data stays as it is:
    // setting an item's data is a search of the table once rows have moved.
    for (ITavexEvent* event : m_rowEvents)
        event->Release();
    m_rowEvents.clear();
}

BOOL CResultTabPageBase::OnInitDialog()
{
    CDialog::OnInitDialog();
    QWidget* page = GetWidget();
    page->setAutoFillBackground(true);
    QPalette white = page->palette();
    white.setColor(QPalette::Window, Qt::white);
    page->setPalette(white);
    // Saved before anything changes the label, because UpdateTitle puts this text back when there
    // is no recording or no time range to show.
    m_initialTitle = GetDlgItemText(IDC_RESULT_TITLE);

    if (auto* caption = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_RESULT_CAPTION))) {
        QFont font = caption->font();
        font.setFamily(QStringLiteral("Verdana"));
        font.setWeight(QFont::Bold);
        caption->setFont(font);
        QPalette colour = caption->palette();
        colour.setColor(QPalette::WindowText, QColor(72, 132, 164));
        caption->setPalette(colour);
    }

    // The view toolbar at the hidden place marker.
    const UINT icons[] = {IDI_RESULT_LIST, IDI_RESULT_CHART, IDI_RESULT_TILE_VERTICALLY, IDI_RESULT_TILE_HORIZONTALLY};
    m_toolbarImages.Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 0);
    m_toolbarDisabledImages.Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 0);
    for (int i = 0; i < 4; ++i) {
        const QImage icon = LoadModuleImage(ImageKind::Icon, icons[i]).scaled(16, 16);
        m_toolbarImages.SetImage(i, icon);
        // The conversion to ARGB32 gives a format with an alpha channel that setPixelColor can
        // write to. The disabled icon keeps each pixel's brightness and halves its opacity, so
        // alpha 255 becomes 127.
        QImage grey = icon.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x) {
                const QColor c = grey.pixelColor(x, y);
                const int g = qGray(c.rgb());
                grey.setPixelColor(x, y, QColor(g, g, g, c.alpha() / 2));
            }
        m_toolbarDisabledImages.SetImage(i, grey);
    }
    m_toolbar.m_background = RGB(255, 255, 255);
    m_toolbar.CreateEx(this, TBSTYLE_FLAT);
    m_toolbar.SetOwner(this);
    m_toolbar.SetImageList(&m_toolbarImages);
    m_toolbar.SetDisabledImageList(&m_toolbarDisabledImages);
    m_toolbar.SetSizes(SIZE{23, 22}, SIZE{16, 16});
    const UINT commands[] = {ID_RESULT_VIEW_LIST, ID_RESULT_VIEW_CHART, ID_RESULT_VIEW_TILE_VERTICALLY,
                             ID_RESULT_VIEW_TILE_HORIZONTALLY};
    m_toolbar.SetButtons(commands, 4);
    // Check style lets the update handlers show the current view mode as a pressed button.
    for (int i = 0; i < 4; ++i)
        m_toolbar.SetButtonInfo(i, commands[i], TBBS_CHECKBOX, i);
    if (QWidget* place = GetDlgItemWidget(IDC_RESULT_TOOLBAR_PLACE))
        if (QWidget* bar = m_toolbar.GetWidget()) {
            bar->move(place->pos());
            // The width is at least 4 * 25 + 8 = 108 pixels, even if the toolbar's size hint is
            // smaller.
            bar->resize(std::max(bar->sizeHint().width(), 4 * 25 + 8), 24);
            bar->raise();
        }

    // The hit graph in the placeholder's place.
    RECT graphRect{0, 0, 0, 0};
    if (QWidget* placeholder = GetDlgItemWidget(IDC_RESULT_GRAPH)) {
        const QRect r = placeholder->geometry();
        // QRect's right and bottom are the last pixels inside, while a RECT ends one past them. A
        // placeholder at x 100 with width 50 has right() 149, so the RECT gets 150.
        graphRect = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        // Deleted before the graph is created, because the graph takes over the same control id
        // and two children would otherwise share it.
        delete placeholder;
    }
    m_graph.Create(this, graphRect, IDC_RESULT_GRAPH);
    m_graph.SetOwnerPage(this);

    m_viewFrame.SubclassDlgItem(IDC_RESULT_VIEW_FRAME, this);
    m_metricsFrame.SubclassDlgItem(IDC_RESULT_METRICS_FRAME, this);
    m_viewFrame.SetCaption(Text(IDS_RESULT_VIEW));
    m_metricsFrame.SetCaption(Text(IDS_RESULT_METRICS));
    for (QVXCtrl::QVXStaticGroup* frame : {&m_viewFrame, &m_metricsFrame}) {
        frame->ModifyStyle(0, kClipSiblings);
        frame->SetColors(0xFF808080, 0xFF0033CC, 0xFFFFFFFF);
        // The frames go to the bottom of the stacking order so that the toolbar and the labels
        // inside them stay visible.
        if (frame->GetWidget())
            frame->GetWidget()->lower();
    }

    // Registered only if a project exists at this moment. The page's own registration is undone in
    // the destructor.
    if (CManagerProject* project = CManagerProject::GetInstance()) {
        project->AddListener(&m_graph);
        project->AddListener(this);
    }

    m_list.SubclassDlgItem(IDC_RESULT_LIST, this);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_HEADERDRAGDROP |
                            LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);
    m_list.SetSelectionNotices(true);
    // Image 0 is the ascending arrow and image 1 the descending one.
    m_headerImages.Create(8, 8, ILC_COLOR32 | ILC_MASK, 2, 0);
    m_headerImages.SetImage(0, LoadModuleImage(ImageKind::Icon, IDI_SORT_ASCENDING).scaled(8, 8));
    m_headerImages.SetImage(1, LoadModuleImage(ImageKind::Icon, IDI_SORT_DESCENDING).scaled(8, 8));
    if (CHeaderCtrl* header = m_list.GetHeaderCtrl())
        header->SetImageList(&m_headerImages);
    // Rows and header each raise their own Qt signal, and both end in OnContextMenu with a screen
    // position, where the two are told apart again. A scroll area reports the position relative to
    // its viewport, hence the mapping through the viewport for the table but through the header
    // itself for the header.
    if (QTableWidget* table = m_list.GetTable()) {
        table->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(table, &QWidget::customContextMenuRequested, table, [this, table](const QPoint& at) {
            const QPoint global = table->viewport()->mapToGlobal(at);
            OnContextMenu(&m_list, POINT{global.x(), global.y()});
        });
        QHeaderView* header = table->horizontalHeader();
        header->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(header, &QWidget::customContextMenuRequested, header, [this, header](const QPoint& at) {
            const QPoint global = header->mapToGlobal(at);
            OnContextMenu(&m_list, POINT{global.x(), global.y()});
        });
    }

    UpdateSelectionStats();
    // The gap left of the Search button becomes the margin that Layout and OnSize keep at the
    // right and bottom edges. Without the button, the list's top offset serves instead.
    if (QWidget* search = GetDlgItemWidget(IDC_RESULT_SEARCH))
        m_margin = search->x();
    else if (m_list.GetWidget())
        m_margin = m_list.GetWidget()->y();
    // Must come before SetViewMode, whose call to Layout would otherwise return without placing
    // the list and the graph.
    m_initialised = true;
    SetViewMode(m_viewMode);
    return TRUE;
}

void CResultTabPageBase::OnDestroy()
{
    // Silent, so no progress window is created while the page is being destroyed.
    ClearResults(true);
    // Columns never built (no search and no profile notice) leave the stored
    // ones alone: there is nothing to save and nothing failed.
    if (!m_columns.GetColumns().empty() && !m_columns.SaveColumnInfo())
        MessageBoxW(GetWidget(), Text(IDS_COLUMNS_SAVE_FAILED), CString(tavex::MessageBoxAppName()),
                    MB_OK | MB_ICONEXCLAMATION);
    CDialog::OnDestroy();
}

// Returns what the recording's Search returned, or 0 without a recording, in which case the old
// rows are just cleared. The Search button is disabled for the duration and enabled again only if
// there is still a recording.
int CResultTabPageBase::RunSearch(const CQueryArray& query, UINT progressDelay)
{
    EnableSearch(false);
    int result = 0;
    {
        CProgressScope progress(progressDelay);
        progress.SetPercent(0);
        progress.ShowCancelButton(true);
        progress.SetTitle(Text(IDS_SEARCHING_IN) + (m_session ? m_session->GetName() : CString()));
        progress.SetText(Text(IDS_RESULT_CLEARING));
        if (m_session) {
            // The recording may go while its search runs (a project change).
            const std::shared_ptr<QVXSorvaSession> recording = m_session;
            CManagerProject* project = CManagerProject::GetInstance();
            // EndUpdate is called through the same pointer after the hits are read. Keep the pair
            // matched: a return added between them would leave the project in its update.
            if (project)
                project->BeginUpdate();
            // One unit for each 1000 old rows, the rate at which ClearResults completes them: 2500
            // rows give 2 units, completed at rows 1000 and 2000.
            progress.AddWork(PROGRESS_WORK_RESULT_ROWS, m_list.GetItemCount() / 1000);
            result = recording->Search(query);
            recording->GetSearchResults(m_results, false);
            const int hits = recording->GetHitCount();
            // LoadResults completes one unit for every 5 rows inserted, so a result of 1000 is
            // planned as 200 units.
            progress.AddWork(PROGRESS_WORK_SEARCH_HITS, result / 5.0);
            // The sort estimate grows as n log n: 1000 hits with a result of 1000 give 6.9 * 1000
            // / 300, about 23 units. The test for more than zero keeps log away from 0, where it
            // is minus infinity.
            if (hits > 0)
                progress.AddWork(PROGRESS_WORK_SORT,
                                 std::log(static_cast<double>(static_cast<unsigned>(hits))) * result / 300.0);
            progress.ShowOverallProgress(true);
            if (project)
                project->EndUpdate();
            // From here on m_session is read again, not the local copy. UpdateTitle and
            // LoadResults each handle the case that it has been reset meanwhile.
            UpdateTitle(false);
            progress.SetText(Formatted(IDS_RESULT_LOADING, hits));
            LoadResults(&progress);
        } else {
            ClearResults(false);
            UpdateSelectionStats();
        }
        EnableSearch(m_session != nullptr);
    }
    return result;
}

// Replaces the rows with the recording's current hits and runs no search itself. A null progress
// means no reporting and no way to cancel. The steps depend on their order: the old rows go first,
// the columns are notified next, and the rows are sorted once they are all in.
void CResultTabPageBase::LoadResults(CProgressScope* progress)
{
    EnableSearch(false);
    if (!m_session) {
        OnSearchListChanged(0x400);
        UpdateSelectionStats();
        EnableSearch(false);
        return;
    }
    const int total = m_session->GetHitCount();
    ClearResults(false);
    OnSearchListChanged(0x400);
    // ClearResults has just emptied m_results, so the result streams must be fetched again here,
    // even if the caller had already done so.
    m_session->GetSearchResults(m_results, false);
    m_list.SetItemCount(total);
    // Read after OnSearchListChanged, since the text given to a new row must belong to the column
    // that is first now. Inserting a row sets the text of this one column.
    const int firstColumn = GetListColumnId(0);
    int row = 0;
    CString text;
    for (const auto& results : m_results) {
        if (!results)
            continue;
        // Starts the enumerator from its beginning, since an earlier load may have read it to the
        // end.
        results->Reset();
        for (;;) {
            ITavexEvent* event = nullptr;
            ULONG fetched = 0;
            // Next returns S_OK only when it delivers the one event asked for, so the end of the
            // stream and an error both finish this stream and go on to the next.
            if (results->Next(1, &event, &fetched) != S_OK || !event)
                break;
            text.Empty();
            GetCellText(event, firstColumn, text, false);
            LVITEM item{};
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = row;
            item.pszText = const_cast<LPWSTR>(static_cast<LPCWSTR>(text));
            // The row takes over the reference Next gave.
            item.lParam = reinterpret_cast<LPARAM>(event);
            // A failed insert leaves no row to own the event, so its reference is released here.
            // The row number does not advance, which keeps it equal to the size of m_rowEvents.
            if (m_list.InsertItem(&item) < 0) {
                event->Release();
                continue;
            }
            m_rowEvents.push_back(event);
            ++row;
            if (progress) {
                if (row % 5 == 0)
                    progress->CompleteWork(PROGRESS_WORK_SEARCH_HITS, 1.0);
                // The test keeps a hit count of zero from being a divisor. Row 50 of 200 shows 25
                // percent.
                if (total > 0)
                    progress->SetPercent(static_cast<int>(row * 100.0 / total));
                // Cancelling leaves an empty list, not a partial one. The references are released
                // first and the rows deleted straight after, as ReleaseRows requires.
                if (progress->IsCancelled()) {
                    ReleaseRows();
                    m_list.DeleteAllItems();
                    UpdateSelectionStats();
                    EnableSearch(true);
                    return;
                }
            }
        }
    }
    // Sorting once at the end applies the user's column to the new rows without moving rows during
    // the load.
    SortByColumn(m_sortColumnIndex);
    UpdateSelectionStats();
    EnableSearch(true);
}

// Gives back the row references, deletes the rows and drops the result streams. Silent means that
// no progress window is made.
void CResultTabPageBase::ClearResults(bool silent)
{
    std::unique_ptr<CProgressScope> progress;
    if (!silent)
        progress = std::make_unique<CProgressScope>(2000);
    // Counted from m_rowEvents, not from the list, because the loop releases the references held
    // there.
    const int rows = static_cast<int>(m_rowEvents.size());
    // The rows go right after: their data need not be cleared one by one.
    for (int i = 0; i < rows; ++i) {
        m_rowEvents[i]->Release();
        if (progress) {
            if ((i + 1) % 1000 == 0)
                progress->CompleteWork(PROGRESS_WORK_RESULT_ROWS, 1.0);
            // Reported every 100 rows: with 250 rows, i is 0, 100 and 200, which gives 0, 40 and
            // 80 percent.
            if (i % 100 == 0)
                progress->SetPercent(i * 100 / rows);
        }
    }
    m_rowEvents.clear();
    // The list may have no window when the page was never created, and then there are no rows to
    // delete.
    if (m_list.GetWidget())
        m_list.DeleteAllItems();
    m_results.clear();
}

// Returns false only when given no recording, which also clears the page and resets its title.
// Passing the recording already shown keeps the rows and just refreshes the buttons.
bool CResultTabPageBase::SetSession(const std::shared_ptr<QVXSorvaSession>& recording)
{
    bool result = true;
    if (!recording) {
        m_session.reset();
        ClearResults(false);
        UpdateSelectionStats();
        UpdateTitle(true);
        result = false;
    } else if (recording != m_session) {
        ClearResults(false);
        UpdateSelectionStats();
        m_session = recording;
        // A new recording is handled in one of three ways. Existing result streams are loaded
        // without searching. An active filter without streams keeps the list empty but updates
        // title and columns. Otherwise the recording's working query is run.
        const int streams = m_session->GetSearchResults(m_results, false);
        if (streams > 0) {
            UpdateTitle(false);
            CProgressScope progress(500);
            progress.SetPercent(0);
            progress.ShowCancelButton(true);
            progress.SetTitle(Text(IDS_SEARCHING_IN) + m_session->GetName());
            progress.SetText(Formatted(IDS_RESULT_LOADING, m_session->GetHitCount()));
            LoadResults(&progress);
        } else if (m_session->IsFilterActive()) {
            UpdateTitle(false);
            OnSearchListChanged(0x400);
        } else {
            const CQueryArray stored = m_session->GetWorkingQuery();
            RunSearch(stored, 5000);
        }
    }
    EnableSearch(m_session != nullptr);
    m_toolbar.OnUpdateCmdUI(this, FALSE);
    return result;
}

// The pointer refers to the query inside the recording, so it is valid only while that recording
// lives. It is null when no recording is set.
const CQueryArray* CResultTabPageBase::GetCurrentQuery() const
{
    return m_session ? &m_session->GetCurrentFilterQuery() : nullptr;
}

// Runs the search again only if the change can affect its hits: first the change must concern
// markers or tasks, then the current query must have criteria active for that same kind. A task
// change under a query with marker criteria alone returns FALSE and leaves the rows as they are.
BOOL CResultTabPageBase::OnProjectChanged(ProjectChangeInfo info)
{
    if (!m_session || !(info.Markers || info.Tasks || info.MarkerDeleted || info.TaskAddedOrRemoved ||
                        info.MarkerDefinitions || info.TaskDefinitions))
        return FALSE;
    // Taken by value, so the query handed to RunSearch does not depend on the filter the recording
    // holds while it searches.
    const CQueryArray query = m_session->GetCurrentFilterQuery();
    bool markers = false, tasks = false;
    query.GetCriteriaActive(GUID_MarkerEventStream, &markers);
    query.GetCriteriaActive(GUID_TaskEventStream, &tasks);
    const bool rerun = ((info.Markers || info.MarkerDeleted || info.MarkerDefinitions) && markers) ||
                       ((info.Tasks || info.TaskAddedOrRemoved || info.TaskDefinitions) && tasks);
    if (!rerun)
        return FALSE;
    const int top = m_list.GetTopIndex();
    RunSearch(query, 0);
    // After the reload, EnsureVisible alone would leave the old top row at the bottom of the view.
    // With 20 visible rows and an old top of 100, the first call shows rows 81 to 100, and the
    // second asks for 2 * 100 - 81 = 119, which brings row 100 back to the top. The limit to the
    // last row covers a shorter list.
    if (top > 0) {
        m_list.EnsureVisible(top, FALSE);
        const int now = m_list.GetTopIndex();
        if (now < top)
            m_list.EnsureVisible(std::min(2 * top - now, m_list.GetItemCount() - 1), FALSE);
    }
    return TRUE;
}

// Shows the recording's name and the searched scope, or the initial title if there is no recording
// or the query yields no time ranges.
void CResultTabPageBase::UpdateTitle(bool reset)
{
    if (!GetWidget())
        return;
    const CQueryArray* query = GetCurrentQuery();
    if (reset || !m_session || !query) {
        SetDlgItemText(IDC_RESULT_TITLE, m_initialTitle);
        return;
    }
    std::vector<LONG> starts, ends;
    int scope = 0;
    if (!query->GetTimeRanges(starts, ends, &scope)) {
        SetDlgItemText(IDC_RESULT_TITLE, m_initialTitle);
        return;
    }
    CString scopeText;
    if (scope == 0)
        scopeText = Text(IDS_RESULT_ENTIRE_RECORDING);
    else if (scope == 4 && query->GetTaskScopeName())
        scopeText = *query->GetTaskScopeName();
    // Also reached for scope 4 when the task has no name. Several ranges are shown as one span
    // from the first start to the last end, so gaps between them do not appear.
    if (scopeText.IsEmpty() && !starts.empty() && !ends.empty()) {
        CString first, last;
        QVXCtrl::FormatRelativeTime(first, static_cast<DWORD>(starts.front()), kTimeFieldMask);
        QVXCtrl::FormatRelativeTime(last, static_cast<DWORD>(ends.back()), kTimeFieldMask);
        scopeText = first + u" " + Text(IDS_RESULT_TO) + u" " + last;
    }
    SetDlgItemText(IDC_RESULT_TITLE, Text(IDS_RESULT_TITLE) + u" " + m_session->GetName() + u" - " + scopeText);
}

// Mode 0 shows the list, 1 the graph, 2 both side by side and 3 the list above the graph. Other
// code tests these numbers directly. The toolbar is refreshed last so that its check marks follow
// the new mode.
void CResultTabPageBase::SetViewMode(int mode)
{
    m_viewMode = mode;
    if (m_graph.GetWidget())
        m_graph.GetWidget()->setVisible(mode != 0);
    if (m_list.GetWidget())
        m_list.GetWidget()->setVisible(mode != 1);
    if (GetWidget())
        Layout(GetWidget()->width(), GetWidget()->height());
    m_toolbar.OnUpdateCmdUI(this, FALSE);
}

void CResultTabPageBase::Layout(int cx, int cy)
{
    QWidget* list = m_list.GetWidget();
    if (!m_initialised || !list)
        return;
    // The list's own left and top are the fixed corner: no mode moves them, so repeated layouts do
    // not drift.
    const int left = list->x();
    const int top = list->y();
    const int right = cx - m_margin;
    const int bottom = cy - m_margin;
    // right and bottom are exclusive, while QRect takes the last pixel inside, hence the -1. A
    // width of 800 with a margin of 10 gives right 790 and a last column of 789.
    QRect listRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    QRect graphRect = listRect;
    // With left 150 and right 790 the list ends at 940 / 2 - 1 = 469 and the graph starts at 471,
    // one pixel apart. When stacked, the graph starts on the very next row, without a gap.
    if (m_viewMode == 2) {
        listRect.setRight((left + right) / 2 - 1);
        graphRect = QRect(QPoint(listRect.right() + 2, top), QPoint(right - 1, bottom - 1));
    } else if (m_viewMode == 3) {
        listRect.setBottom((top + bottom) / 2 - 1);
        graphRect = QRect(QPoint(left, listRect.bottom() + 1), QPoint(right - 1, bottom - 1));
    }
    list->setGeometry(listRect);
    if (QWidget* graph = m_graph.GetWidget()) {
        graph->setGeometry(graphRect);
        graph->update();
    }
}

void CResultTabPageBase::OnSize(int cx, int cy)
{
    if (!m_initialised)
        return;
    Layout(cx, cy);
    const int limit = cy - m_margin;

    if (QWidget* frame = m_metricsFrame.GetWidget()) {
        // The frame reaches down to the bottom margin but never gets lower than 20 pixels. It is
        // hidden once that height no longer fits, with one pixel of tolerance: a frame at y 100
        // still shows at a limit of 119 and is hidden at 118.
        const int height = std::max(limit - frame->y(), 20);
        frame->resize(frame->width(), height);
        frame->setVisible(frame->y() + 20 <= limit + 1);
    }
    // Each label is judged by its own bottom edge, so as the page shrinks they disappear one by
    // one from the bottom up.
    for (int id : {IDC_RESULT_DURATION_LABEL, IDC_RESULT_DURATION, IDC_RESULT_EVENTS_LABEL, IDC_RESULT_TOTAL_LABEL,
                   IDC_RESULT_TOTAL, IDC_RESULT_SELECTED_LABEL, IDC_RESULT_SELECTED})
        if (QWidget* label = GetDlgItemWidget(id))
            label->setVisible(label->geometry().bottom() + 1 < limit);
}

LRESULT CResultTabPageBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIZE) {
        // The base class handles the message first, so the page places its children after any work
        // done there.
        const LRESULT result = CWndThatPassesMenuAccelerators<CDialog>::WindowProc(message, wParam, lParam);
        OnSize(LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam)));
        return result;
    }
    return CWndThatPassesMenuAccelerators<CDialog>::WindowProc(message, wParam, lParam);
}

BOOL CResultTabPageBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    // Handlers registered in RegisterCommands get the first chance, and the dialog's default
    // handling sees only what they leave.
    if (OnCmdMsg(id, CN_COMMAND, nullptr, nullptr))
        return TRUE;
    return CDialog::OnCommand(wParam, lParam);
}

void CResultTabPageBase::RegisterCommands()
{
    const UINT modes[] = {ID_RESULT_VIEW_LIST, ID_RESULT_VIEW_CHART, ID_RESULT_VIEW_TILE_VERTICALLY,
                          ID_RESULT_VIEW_TILE_HORIZONTALLY};
    for (int mode = 0; mode < 4; ++mode) {
        // The mode is captured by value, so each handler keeps its own number after the loop ends.
        OnCommandId(modes[mode], [this, mode] { SetViewMode(mode); });
        OnUpdateCommandId(modes[mode], [this, mode](CCmdUI* ui) {
            ui->Enable(CManagerProject::GetInstance() && CManagerProject::GetInstance()->IsOpen());
            ui->SetCheck(m_viewMode == mode ? 1 : 0);
        });
    }
    // Playing everything is playing from row 0: the old selection is removed, row 0 is selected
    // and focused, and the same dialog is opened as for playing from a selected row.
    OnCommandId(ID_RESULT_PLAY, [this] {
        for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list.GetNextItem(row, LVNI_SELECTED))
            m_list.SetItemState(row, 0, LVIS_SELECTED);
        m_playbackRow = 0;
        m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        PlayFromSelected();
    });
    // If the selection is not exactly one row, m_playbackRow keeps its previous value, for example
    // the row last right-clicked.
    OnCommandId(ID_RESULT_PLAY_FROM_SELECTED, [this] {
        if (m_list.GetSelectedCount() == 1)
            m_playbackRow = m_list.GetNextItem(-1, LVNI_SELECTED);
        PlayFromSelected();
    });
    // A list with a single row greys this entry in the open list menu but leaves the command
    // enabled elsewhere.
    OnUpdateCommandId(ID_RESULT_PLAY,
                      [this](CCmdUI* ui) { ui->Enable(m_list.GetItemCount() >= (m_listMenuOpen ? 2 : 1)); });
    OnUpdateCommandId(ID_RESULT_PLAY_FROM_SELECTED,
                      [this](CCmdUI* ui) { ui->Enable(m_list.GetItemCount() > 1 && m_list.GetSelectedCount() == 1); });
    OnUpdateCommandId(ID_RESULT_EXPORT, [this](CCmdUI* ui) { ui->Enable(m_list.GetItemCount() > 0); });
    OnUpdateCommandId(ID_RESULT_EXPORT_SELECTED, [this](CCmdUI* ui) { ui->Enable(m_list.GetSelectedCount() > 0); });
    OnCommandId(ID_RESULT_EXPORT, [this] { ExportResults(false); });
    OnCommandId(ID_RESULT_EXPORT_SELECTED, [this] { ExportResults(true); });
    // Does nothing without a header column or when the list is already sorted that way. The
    // direction is stored first because SortByColumn is passed only the column. Both handlers
    // below hold their own copy of this lambda, since the local one ends with this method.
    auto sortBy = [this](bool descending) {
        if (m_headerMenuColumn < 0 || (m_headerMenuColumn == m_sortColumnIndex && m_sortDescending == descending))
            return;
        m_sortDescending = descending;
        SortByColumn(m_headerMenuColumn);
    };
    OnCommandId(ID_RESULT_SORT_ASCENDING, [sortBy] { sortBy(false); });
    OnCommandId(ID_RESULT_SORT_DESCENDING, [sortBy] { sortBy(true); });
    OnCommandId(ID_RESULT_ORGANIZE_PROFILES, [] {
        // Stays in scope until the modal dialog has closed, so it covers the whole time the dialog
        // is open.
        CPlaybackPauser pause;
        COrganizeFavoriteSearchesDlg dialog;
        dialog.DoModal();
    });
    OnCommandId(ID_RESULT_EVENT_PROPERTIES, [this] { EditContextEvent(); });
    OnCommandId(ID_RESULT_CLIPS_FROM_TASK, [this] { ClipsFromContextTask(); });
}

// The stored interval wins, and m_playbackInterval is just the default when none is stored. The
// registry is written only if the dialog came back with a different value.
void CResultTabPageBase::PlayFromSelected()
{
    CWinAppProfile* profile = AfxGetAppProfile();
    const int interval =
        static_cast<int>(profile->GetProfileInt(kSettings, u"List Playback Interval", m_playbackInterval));
    CPlayEventDlg dialog(this);
    dialog.m_interval = interval;
    dialog.DoModal();
    if (dialog.m_interval != interval) {
        m_playbackInterval = dialog.m_interval;
        profile->WriteProfileInt(kSettings, u"List Playback Interval", m_playbackInterval);
    }
}

// Moves the selection to the row after m_playbackRow. At the end of the list it returns false
// before touching anything, so the last played row stays selected.
bool CResultTabPageBase::PlayNextResult()
{
    const int next = m_list.GetNextItem(m_playbackRow, LVNI_ALL);
    if (next < 0 || next <= m_playbackRow)
        return false;
    for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list.GetNextItem(row, LVNI_SELECTED))
        m_list.SetItemState(row, 0, LVIS_SELECTED);
    m_playbackRow = next;
    m_list.SetItemState(next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    return true;
}

// Takes a screen position and decides by the header's rectangle whether the header or the row menu
// opens. A click on the header beyond the last column opens nothing.
void CResultTabPageBase::OnContextMenu(CWnd* window, POINT point)
{
    if (window != &m_list || !m_list.GetTable())
        return;
    QTableWidget* table = m_list.GetTable();
    QHeaderView* headerView = table->horizontalHeader();
    const QPoint global(point.x, point.y);
    const QPoint inHeader = headerView->mapFromGlobal(global);
    if (headerView->rect().contains(inHeader)) {
        const int item = m_list.GetHeaderCtrl()->HitTest(POINT{inHeader.x(), inHeader.y()});
        if (item < 0)
            return;
        m_sortColumnId = GetListColumnId(item);
        m_headerMenuColumn = item;
        CMenu menu;
        if (menu.LoadMenu(IDR_RESULT_HEADER_MENU))
            if (CMenu* popup = menu.GetSubMenu(0))
                popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
        return;
    }
    const QPoint inRows = table->viewport()->mapFromGlobal(global);
    const int row = m_list.HitTest(POINT{inRows.x(), inRows.y()});
    // Below the last row the menu still opens, but without the entries for a single event, and the
    // playback row stays as it was.
    if (row < 0) {
        m_contextEvent = nullptr;
    } else {
        m_playbackRow = row;
        // Borrowed from the row, without a reference of its own. The menu commands use it and then
        // reset it.
        m_contextEvent = RowEvent(row);
    }
    ShowListMenu(point, false);
}

// The menu is loaded afresh each time, so entries inserted for one event do not remain for the
// next. Entries for an event appear only if the recording reports it as editable and it is a
// marker or a task.
void CResultTabPageBase::ShowListMenu(POINT screen, bool)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_RESULT_LIST_MENU))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    GUID type = GUID_NULL;
    if (m_contextEvent && m_session && m_session->IsEventEditable(m_contextEvent) &&
        SUCCEEDED(m_contextEvent->GetEventTypeID(&type))) {
        if (type == GUID_MarkerEventStream) {
            popup->InsertMenu(5, MF_BYPOSITION | MF_SEPARATOR);
            popup->InsertMenu(6, MF_BYPOSITION | MF_STRING, ID_RESULT_EVENT_PROPERTIES,
                              Text(IDS_RESULT_MARKER_PROPERTIES));
        } else if (type == GUID_TaskEventStream) {
            // These follow the five template entries: separator at 5, clips at 6, separator at 7,
            // properties at 8. Each position counts on the insertion before it.
            popup->InsertMenu(5, MF_BYPOSITION | MF_SEPARATOR);
            popup->InsertMenu(6, MF_BYPOSITION | MF_STRING, ID_RESULT_CLIPS_FROM_TASK,
                              Text(IDS_RESULT_CLIPS_FROM_TASK));
            popup->InsertMenu(7, MF_BYPOSITION | MF_SEPARATOR);
            popup->InsertMenu(8, MF_BYPOSITION | MF_STRING, ID_RESULT_EVENT_PROPERTIES,
                              Text(IDS_RESULT_TASK_PROPERTIES));
        }
    }
    // The menu's own greying rules hold while it is open (the update handlers).
    m_listMenuOpen = true;
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
    m_listMenuOpen = false;
}

void CResultTabPageBase::EditContextEvent()
{
    if (m_contextEvent && m_session)
        m_session->EditEvent(m_contextEvent);
    // Dropped even if nothing was edited, because a later search releases the row's event and
    // would leave this pointer dangling.
    m_contextEvent = nullptr;
}

void CResultTabPageBase::ClipsFromContextTask()
{
    GUID type = GUID_NULL;
    // The conditions of ShowListMenu are tested again, because the command is registered for the
    // whole page and does not itself prove that a task was clicked.
    if (m_contextEvent && m_session && m_session->IsEventEditable(m_contextEvent) &&
        SUCCEEDED(m_contextEvent->GetEventTypeID(&type)) && type == GUID_TaskEventStream) {
        CComPtr<ITavexEventTask> task;
        if (SUCCEEDED(m_contextEvent->QueryInterface(__uuidof(ITavexEventTask), reinterpret_cast<void**>(&task))) &&
            task) {
            // The clips are first collected from the task and then inserted, so the project is not
            // changed by InsertMovieClip while they are still being created.
            std::vector<std::shared_ptr<IProjectMovieClip>> clips;
            m_session->CreateMovieClipsFromEvent(task, clips);
            for (const auto& clip : clips)
                m_session->InsertMovieClip(clip);
        }
    }
    m_contextEvent = nullptr;
}

// The catalogue is built on demand, and while it stays empty the next call tries again. The id
// returned is then looked up in whatever catalogue exists, since a failed build is not reported
// here.
int CResultTabPageBase::FindColumnIdByName(const CString& name)
{
    // A recording may ask before the first rebuild: the catalogue comes first.
    if (m_columns.GetCatalogue().empty())
        m_columns.BuildColumnCatalogue();
    return m_columns.FindColumnIdByName(name);
}
