/*
 * Keeps a sorted, optionally grouped list of the project's clips in step with the project and
 * shows it as rows or thumbnails. OnInitialUpdate has to run first: it creates the list, registers
 * the bin as a listener, restores the stored layout and fills the list by feigning a project
 * change. Later changes reach OnProjectChanged, which removes rows whose clips are gone, passes
 * the rest through AddOrUpdateClip and sorts once. Sort column and grouping belong to each bin,
 * but the sort direction is shared by all bins.
 */
#include <presenter/ClipBinView.h>

#include <presenter/PresenterScopes_p.h>

#include <presenter/ClipInfo.h>

#include <controls/AppNotices.h>

#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <project/TavexStudy.h>

#include <resources/manager/archive_ids.h>
#include <resources/manager/presenter_ids.h>

#include <platform/win/ui/Windowing.h>

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>

#include <cmath>

using namespace presenter_p;

namespace {

// Lives outside the class object because the comparison runs without a bin at hand. Changing it in
// one bin also changes the next sort of another.
bool g_sortAscending = true;

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

CString GroupName(int kind)
{
    return Text(kind == 2 ? IDS_GROUP_VIDEO_CLIPS : kind == 0 ? IDS_TITLE_CLIPS_ITEM : IDS_GROUP_GRAPHS);
}

// Ignores case and returns exactly -1, 0 or 1, so that CompareClips can negate the result for a
// descending sort.
int CompareText(const CString& a, const CString& b)
{
    const int c = QString::compare(a.qt(), b.qt(), Qt::CaseInsensitive);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// The group order of the bin: video clips, title clips, graphs.
int GroupRank(int kind)
{
    // Kinds and ranks differ: kind 2 comes first, then 0, and anything else ranks with the graphs.
    return kind == 2 ? 0 : kind == 0 ? 1 : 2;
}

// Indexed by column number, as is the table of texts below. Both must keep the order used in
// AddOrUpdateClip, CompareClips and the sort commands.
constexpr int kColumnWidths[7] = {0, 85, 65, 67, 64, 65, 68};
constexpr UINT kColumnTexts[7] = {0,
                                  IDS_COLUMN_CLIP_NAME,
                                  IDS_COLUMN_RECORDING,
                                  IDS_COLUMN_DURATION,
                                  IDS_COLUMN_FOLDER,
                                  IDS_COLUMN_STUDY,
                                  IDS_COLUMN_TEXT_NOTE};

} // namespace

bool CClipBinView::IsSortAscending()
{
    return g_sortAscending;
}

// Changes the flag alone. The arrow and the rows follow only when SetSortColumn and SortList are
// called afterwards.
void CClipBinView::SetSortAscending(bool ascending)
{
    g_sortAscending = ascending;
}

CClipBinView::CClipBinView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("178"));
    setAcceptDrops(true);
    m_caption = new QLabel(Text(IDS_CLIP_BIN_CAPTION).qt(), this);
    m_caption->setObjectName(QStringLiteral("1041"));
    QFont bold(QStringLiteral("Tahoma"));
    bold.setPointSize(11);
    bold.setBold(true);
    m_caption->setFont(bold);
    // No layout manages the label, so it must be given its size here; RepositionControls places
    // the line below its bottom edge.
    m_caption->adjustSize();
    m_caption->move(7, 5);
    m_captionLine = new QLabel(this);
    m_captionLine->setObjectName(QStringLiteral("1042"));
    auto* hidden = new QLabel(this);
    hidden->setObjectName(QStringLiteral("1043"));
    hidden->hide();
}

CClipBinView::~CClipBinView()
{
    // Without OnInitialUpdate there is no layout to save. The list is a child widget that
    // QWidget's destructor deletes later, so its header can still be read here.
    if (m_initialised)
        SaveViewState();
    // The project would otherwise keep a pointer to a deleted bin and call it at the next change.
    if (CManagerProject* project = CManagerProject::GetExistingInstance())
        project->RemoveListener(this);
}

// A second call does nothing, so the bin is registered as a listener only once.
void CClipBinView::OnInitialUpdate()
{
    if (m_initialised)
        return;
    CreateClipList();
    RepositionControls();
    if (CManagerProject* project = CManagerProject::GetInstance())
        project->AddListener(this);
    m_initialised = true;
    LoadViewState();
    // A bin made after the project opened lists its clips at once.
    ProjectChangeInfo opened;
    opened.ProjectReplaced = 1;
    OnProjectChanged(opened);
}

void CClipBinView::CreateClipList()
{
    m_list = new CThumbList(this, this);
    m_list->setObjectName(QStringLiteral("0"));
    m_list->SetGroupsAvailable(true);
    // The groups in the bin's order: video clips, title clips, graphs.
    for (int kind : {2, 0, 1})
        m_list->InsertGroup(GroupRank(kind), kind, GroupName(kind));
    CThumbListModel* model = m_list->Model();
    for (int c = 0; c < CThumbListModel::kColumns; ++c)
        model->headers[c] = c == 0 ? QString() : Text(kColumnTexts[c]).qt();
    QHeaderView* header = m_list->ReportView()->header();
    // Must precede the widths: Qt raises a section to the minimum size, and column 0 would not get
    // its width of 0.
    header->setMinimumSectionSize(0);
    for (int c = 0; c < CThumbListModel::kColumns; ++c)
        header->resizeSection(c, kColumnWidths[c]);
    // The hidden name column cannot be dragged wider.
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->setSortIndicatorShown(false);
    connect(header, &QHeaderView::sectionClicked, this, [this](int logical) { OnColumnClick(logical); });
    SortList();
    LoadViewState();
}

// Places the line under the caption, then the list under the band. If the line ends at y 40 the
// band is 50 high and the list starts at 54; a bin 300 high leaves it 246. The lower limits of 0
// cover a bin smaller than its band.
void CClipBinView::RepositionControls()
{
    const int e = 2;
    int band = 0;
    if (m_captionLine) {
        m_captionLine->setGeometry(m_captionLine->x(), m_caption->geometry().bottom() + 2, std::max(0, width() - 2 * 7),
                                   m_captionLine->sizeHint().height());
        band = m_captionLine->geometry().bottom() + 5 * e;
    }
    // paintEvent draws from the stored height, so a new one needs a repaint even where the list
    // has not moved.
    if (band != m_bandHeight) {
        m_bandHeight = band;
        update();
    }
    // A resize can arrive before OnInitialUpdate has made the list.
    if (m_list)
        m_list->setGeometry(0, band + 2 * e, width(), std::max(0, height() - band - 2 * e));
}

void CClipBinView::paintEvent(QPaintEvent*)
{
    // The band behind the caption fades from the highlight colour above it
    // into the window colour; the window colour below it.
    QPainter painter(this);
    const QColor window = ColorFromRef(GetSysColor(COLOR_WINDOW));
    if (m_bandHeight > 0) {
        // The gradient starts four band heights above the bin, so only its last fifth is seen:
        // with a band of 50 it runs from -200 to 50, and the top edge is already 80 % window
        // colour.
        QLinearGradient gradient(0, -4 * m_bandHeight, 0, m_bandHeight);
        gradient.setColorAt(0, ColorFromRef(GetSysColor(COLOR_HIGHLIGHT)));
        gradient.setColorAt(1, window);
        painter.fillRect(QRect(0, 0, width(), m_bandHeight), gradient);
    }
    painter.fillRect(QRect(0, m_bandHeight, width(), std::max(0, height() - m_bandHeight)), window);
}

void CClipBinView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RepositionControls();
}

// ---- following the project ----

BOOL CClipBinView::OnProjectChanged(ProjectChangeInfo info)
{
    // Changes of other kinds do not affect what the bin shows, so they cost no rebuild.
    if (!(info.VideoClips || info.TitleClips || info.Graphs || info.Folders || info.ProjectReplaced))
        return TRUE;
    CManagerProject* project = CManagerProject::GetExistingInstance();
    if (!project || !m_list)
        return TRUE;
    ++m_rebuilds;
    UpdateBatch batch(project);
    ClipArray titles, graphs, videos;
    project->GetTitleClips(titles);
    graphs = project->GetAllGraphs();
    // Study names are stored with the clips first, because the study column's text and its sorting
    // read them back from there.
    for (const auto& graph : graphs)
        if (CTavexStudy* study = project->FindStudyOfGraph(graph.get()))
            SetClipStudyName(*graph, study->GetName());
    for (const auto& session : project->GetAllSessions()) {
        CTavexStudy* study = project->FindStudyOfSession(session->GetGUID());
        for (const auto& clip : session->GetMovieClips()) {
            // A session without a study clears the name, so that clips do not keep one from an
            // earlier study.
            SetClipStudyName(*clip, study ? study->GetName() : CString());
            videos.push_back(clip);
        }
    }
    // Compares objects, not names: a clip replaced by a new object with the same name loses its
    // row and gets a new one.
    auto listed = [&](const IProjectClip* clip) {
        for (const ClipArray* list : {&titles, &graphs, &videos})
            for (const auto& c : *list)
                if (c.get() == clip)
                    return true;
        return false;
    };
    // Runs backwards, since removing a row shifts the ones after it.
    for (int i = m_list->GetItemCount() - 1; i >= 0; --i)
        if (!listed(m_list->GetItemClip(i).get()))
            m_list->RemoveItem(i);
    // One stable sort at the end orders equal keys as a sort after each
    // addition would.
    m_filling = true;
    for (const ClipArray* list : {&titles, &graphs, &videos})
        for (const auto& clip : *list)
            AddOrUpdateClip(clip);
    m_filling = false;
    SortList();
    for (int i = 0; i < m_list->GetItemCount(); ++i)
        if (const auto clip = m_list->GetItemClip(i))
            m_list->SetItemText(i, 0, ClipSingleLineName(*clip));
    m_list->ActiveView()->viewport()->update();
    return TRUE;
}

// Shows the last part of the folder path: "A\B" gives "B". A path that ends in a backslash is
// shown whole, and a clip without a folder shows its group's name.
CString CClipBinView::FolderText(const CThumbData& item) const
{
    if (!item.clip)
        return {};
    const CString& folder = item.clip->GetFolder();
    if (folder.IsEmpty())
        return GroupName(item.kind);
    const QString path = folder.qt();
    const int slash = path.lastIndexOf(u'\\');
    if (slash >= 0 && slash + 1 < path.size())
        return CString(path.mid(slash + 1));
    return folder;
}

// Serves new and known clips alike: an existing row is found by its clip and its texts are written
// again. If the list does not take the clip, nothing more happens.
void CClipBinView::AddOrUpdateClip(const std::shared_ptr<IProjectClip>& clip)
{
    if (!clip)
        return;
    CString duration;
    FormatReferenceTime(ClipDuration(*clip), duration);
    int row = m_list->FindClip(clip.get());
    if (row < 0)
        row = m_list->AddClip(clip);
    if (row < 0)
        return;
    const CThumbData& item = *m_list->GetItemData(row);
    m_list->SetItemText(row, 0, ClipSingleLineName(*clip));
    m_list->SetItemText(row, 1, ClipSingleLineName(*clip));
    m_list->SetItemText(row, 2, ClipRecordingName(*clip));
    m_list->SetItemText(row, 3, duration);
    m_list->SetItemText(row, 4, FolderText(item));
    m_list->SetItemText(row, 5, ClipStudyName(*clip));
    m_list->SetItemText(row, 6, ClipTextNote(*clip));
    // Sorting can move the row, so the row number and item must not be used after this. During a
    // rebuild OnProjectChanged sorts instead.
    if (!m_filling)
        SortList();
}

void CClipBinView::SetCurrentSession(const GUID& recording)
{
    // Must be asked before the new session is stored, or the answer would always be "unchanged".
    const bool changed = !IsCurrentSession(recording);
    SetSessionGuid(recording);
    if (changed) {
        ProjectChangeInfo all;
        // With every flag set, OnProjectChanged cannot pass the change over.
        for (int i = 0; i < ProjectChangeInfo::kFlagCount; ++i)
            all.Flag(i) = 1;
        OnProjectChanged(all);
    }
}

// A null clip with exclusive clears the selection. A clip that is not in the list leaves the
// selection as it is, even with exclusive.
void CClipBinView::SelectClip(const std::shared_ptr<IProjectClip>& clip, bool exclusive)
{
    if (!clip) {
        if (exclusive)
            m_list->DeselectAll();
        return;
    }
    const int row = m_list->FindClip(clip.get());
    if (row >= 0)
        m_list->SelectItem(row, exclusive);
}

void CClipBinView::GetToolTipText(CString& text, const CThumbData* item)
{
    text.Empty();
    if (!item || !item->clip)
        return;
    // Durations count 100 ns units. 36612500000 is 3661.25 s and gives 1 hour, 1 minute, 1 second
    // and 25 hundredths; fractions are cut off, not rounded.
    const double s = static_cast<double>(ClipDuration(*item->clip)) / 10000000.0;
    const int whole = static_cast<int>(s);
    const int hours = static_cast<int>(s / 3600), minutes = (static_cast<int>(s / 60)) % 60, seconds = whole % 60,
              hundredths = static_cast<int>((s - whole) * 100);
    // Videos show their recording, titles and graphs their text note. For another kind, as for a
    // missing clip, the text stays empty.
    if (item->kind == 2)
        text.Format(Text(IDS_VIDEO_CLIP_BIN_TIP).GetString(), item->clip->GetName().GetString(),
                    ClipRecordingName(*item->clip).GetString(), hours, minutes, seconds, hundredths);
    else if (item->kind == 0 || item->kind == 1)
        text.Format(Text(IDS_TITLE_CLIP_BIN_TIP).GetString(), ClipSingleLineName(*item->clip).GetString(),
                    ClipTextNote(*item->clip).GetString(), hours, minutes, seconds, hundredths);
}

// ---- sorting ----

int CClipBinView::CompareClips(const CThumbData& a, const CThumbData& b, int column)
{
    if (!a.clip || !b.clip)
        return 0;
    IProjectClip& x = *a.clip;
    IProjectClip& y = *b.clip;
    int result = 0;
    switch (column) {
    case 1:
        result = CompareText(ClipSingleLineName(x), ClipSingleLineName(y));
        break;
    case 2:
        result = CompareText(ClipRecordingName(x), ClipRecordingName(y));
        break;
    case 3: {
        // Compared rather than subtracted, because a difference of two 64-bit durations may not
        // fit the int result.
        const LONGLONG dx = ClipDuration(x), dy = ClipDuration(y);
        result = dx < dy ? -1 : dx > dy ? 1 : 0;
        break;
    }
    case 4: {
        // Follows the same rule as FolderText; if one changes, the other must too, or the column
        // would be sorted by something other than what it shows.
        auto folder = [](const CThumbData& item) {
            const CString& f = item.clip->GetFolder();
            if (f.IsEmpty())
                return GroupName(item.kind);
            const QString path = f.qt();
            const int slash = path.lastIndexOf(u'\\');
            return slash >= 0 && slash + 1 < path.size() ? CString(path.mid(slash + 1)) : f;
        };
        result = CompareText(folder(a), folder(b));
        break;
    }
    case 5:
        result = CompareText(ClipStudyName(x), ClipStudyName(y));
        break;
    case 6:
        result = CompareText(ClipTextNote(x), ClipTextNote(y));
        break;
    default:
        // An unknown column makes all clips equal, so a stable sort leaves them as they are within
        // their groups.
        return 0;
    }
    return g_sortAscending ? result : -result;
}

// Stores the column and updates the arrow but does not sort; callers follow it with SortList.
// Columns outside 1 to 6 hide the arrow.
void CClipBinView::SetSortColumn(int column)
{
    m_sortColumn = column;
    if (m_list) {
        QHeaderView* header = m_list->ReportView()->header();
        const bool shown = column >= 1 && column <= 6;
        header->setSortIndicatorShown(shown);
        if (shown)
            header->setSortIndicator(column, g_sortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
}

void CClipBinView::SortList()
{
    if (!m_list)
        return;
    const int column = m_sortColumn;
    const bool groups = m_useGroups != 0;
    m_list->SortItems([column, groups](const CThumbData& a, const CThumbData& b) {
        // Groups are compared before the direction comes into play, so a descending sort still
        // starts with the videos and reverses only the clips within each group.
        if (groups && GroupRank(a.kind) != GroupRank(b.kind))
            return GroupRank(a.kind) < GroupRank(b.kind);
        return CompareClips(a, b, column) < 0;
    });
}

void CClipBinView::OnColumnClick(int column)
{
    // Only a second click on the same column reverses the direction; a new column takes over the
    // current one. From duration ascending, a click on duration gives descending, and a click on
    // clip name then sorts names descending.
    if (column >= 1 && column <= 6 && column == m_sortColumn)
        g_sortAscending = !g_sortAscending;
    SetSortColumn(column);
    SortList();
    if (m_list->GetViewMode() == 1) {
        OnViewThumbnails();
        OnViewList();
    }
    update();
}

// ---- view modes ----

void CClipBinView::ApplyListStyle()
{
    // Grid lines are drawn only when grouping is off; the stored grid setting itself stays as it
    // is.
    m_gridLines = m_useGroups == 0 && m_useGrid != 0;
    QTreeView* rows = m_list->ReportView();
    // An empty style sheet takes earlier lines away again.
    rows->setStyleSheet(m_gridLines ? QStringLiteral("QTreeView::item { border: 1px solid #d0d0d0; }") : QString());
}

void CClipBinView::OnViewList()
{
    m_list->SetViewMode(1);
    ApplyListStyle();
}

void CClipBinView::OnViewThumbnails()
{
    // Read before anything is deselected, as the row is needed again after the switch.
    const auto selected = m_list->GetSelectedIndices();
    if (selected.size() == 1) {
        // A single selected clip is deselected and selected again around the switch. Reports are
        // suspended meanwhile, so the brief empty selection is not announced, and must be resumed
        // at the end or later selections would go unreported.
        m_list->SetReportsSuspended(true);
        m_list->DeselectAll();
        m_list->SetViewMode(0);
        m_list->SelectItem(selected.front(), true);
        m_list->SetReportsSuspended(false);
    } else {
        m_list->SetViewMode(0);
    }
}
