// The clip bin's stored layout, its commands and its context menu.
#include <presenter/ClipBinView.h>

#include <presenter/PresenterScopes_p.h>

#include <presenter/ClipDragFormats.h>

#include <project/ManagerProject.h>

#include <platform/win/AppProfile.h>

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>

#include <algorithm>
#include <optional>

using namespace presenter_p;

namespace {

// One function for the whole process, empty until SetSelectedTreeNodeKind fills it, so callers
// must test it before calling.
std::function<int()>& TreeNodeKind()
{
    static std::function<int()> kind;
    return kind;
}

// Reads "n,n,n," number by number; stops at the first that is not one.
class NumberRun
{
public:
    explicit NumberRun(const CString& text) : m_text(text.qt()) {}
    // For "3,0," the calls give 3, then 0, then nothing, as the empty rest is no number. The
    // position moves only after a success, so once a part fails, later calls fail at the same
    // place.
    std::optional<int> Next()
    {
        const int comma = m_text.indexOf(u',', m_at);
        const QString part = (comma < 0 ? m_text.mid(m_at) : m_text.mid(m_at, comma - m_at)).trimmed();
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok)
            return std::nullopt;
        // The last number may lack its comma: the position then goes to the end of the text, and
        // the next call finds nothing.
        m_at = comma < 0 ? m_text.size() : comma + 1;
        return value;
    }

private:
    QString m_text;
    int m_at = 0;
};

// The whole text must be one number; the marker for a missing key is not, so callers simply keep
// their default.
std::optional<int> Number(const CString& text)
{
    bool ok = false;
    const int value = text.qt().trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Puts the count first and a comma after each number: 0, 2, 1 becomes "3,0,2,1,". LoadViewState
// relies on the count to notice a list that was cut short.
CString Run(const std::vector<int>& values)
{
    CString text;
    text.Format(u"%d,", static_cast<int>(values.size()));
    for (int value : values) {
        CString part;
        part.Format(u"%d,", value);
        text += part;
    }
    return text;
}

} // namespace

// Reads each setting on its own, so a missing or damaged one does not keep the others from being
// restored. Needs the list, since order and widths go straight to its header.
void CClipBinView::LoadViewState()
{
    CWinAppProfile* profile = AfxGetAppProfile();
    if (!profile || !m_list)
        return;
    QHeaderView* header = m_list->ReportView()->header();
    const int columns = header->count();

    // Stands for a missing key. SaveViewState writes only digits, commas and signs, so a stored
    // value cannot be mistaken for it.
    const CString absent = u"\x1F";
    const CString order = profile->GetProfileString(kClipBinSection, u"ColumnOrder", absent.GetString());
    if (order != absent) {
        NumberRun run(order);
        const auto n = run.Next();
        // A count outside 1 to 64 discards the order before any index is read.
        if (n && *n > 0 && *n <= 64) {
            std::vector<int> indices;
            for (int i = 0; i < *n; ++i) {
                const auto value = run.Next();
                // Leaves fewer indices than announced, which the size check below turns into a
                // refusal.
                if (!value)
                    break;
                indices.push_back(*value);
            }
            // Only a full permutation of the columns is an order.
            std::vector<int> sorted = indices;
            std::sort(sorted.begin(), sorted.end());
            // Both sizes are checked before sorted is indexed, so the loop stays in range. With
            // three columns, 0,2,2 fails at position 1, where a full order would have 1.
            bool permutation = static_cast<int>(indices.size()) == *n && *n == columns;
            for (int i = 0; permutation && i < columns; ++i)
                permutation = sorted[i] == i;
            // Fills the positions from left to right. A section always comes from its own place or
            // further right, so those already placed stay put; its current position is asked anew
            // each time because earlier moves shift the rest.
            if (permutation)
                for (int visual = 0; visual < columns; ++visual)
                    header->moveSection(header->visualIndex(indices[visual]), visual);
        }
    }

    const CString widths = profile->GetProfileString(kClipBinSection, u"ColumnWidths", absent.GetString());
    if (widths != absent) {
        NumberRun run(widths);
        const auto n = run.Next();
        // Unlike the order, a partial list is used as far as it goes. Numbers beyond the last
        // column are read and ignored.
        if (n && *n > 0) {
            for (int i = 0; i < *n; ++i) {
                const auto value = run.Next();
                if (!value)
                    break;
                // Column 0 stays hidden; a negative width is damage.
                if (i < columns && i != 0 && *value >= 0)
                    header->resizeSection(i, *value);
            }
        }
    }

    // 1 is the list, 0 the thumbnails. A missing key or a number other than 0 gives the list; text
    // that is no number keeps the current mode.
    int mode = 1;
    const CString view = profile->GetProfileString(kClipBinSection, u"ClipBinView", absent.GetString());
    if (view != absent) {
        if (const auto value = Number(view))
            mode = *value == 0 ? 0 : 1;
        else
            mode = m_list->GetViewMode();
    }
    if (const auto groups = Number(profile->GetProfileString(kClipBinSection, u"UseGroups", absent.GetString())))
        m_useGroups = *groups;
    if (const auto grid = Number(profile->GetProfileString(kClipBinSection, u"UseGrid", absent.GetString())))
        m_useGrid = *grid;
    m_list->SetGroupsAvailable(m_useGroups != 0);

    int column = 1;
    bool ascending = true;
    // Both numbers are needed to replace the default, clip name ascending. "3,0" sorts by
    // duration, descending.
    NumberRun sort(profile->GetProfileString(kClipBinSection, u"ClipBinSort", absent.GetString()));
    const auto first = sort.Next();
    const auto second = first ? sort.Next() : std::nullopt;
    if (first && second) {
        column = *first;
        ascending = *second != 0;
    }
    // The direction goes first, because SetSortColumn draws the header's arrow from it.
    SetSortAscending(ascending);
    SetSortColumn(column);
    SortList();
    if (mode == 0)
        OnViewThumbnails();
    else
        OnViewList();
}

// Writes what LoadViewState reads, under the same keys. The order lists column numbers by position
// on screen; the widths go by column number, so moving columns does not mix them up.
void CClipBinView::SaveViewState()
{
    CWinAppProfile* profile = AfxGetAppProfile();
    if (!profile || !m_list)
        return;
    QHeaderView* header = m_list->ReportView()->header();
    std::vector<int> order, widths;
    for (int visual = 0; visual < header->count(); ++visual)
        order.push_back(header->logicalIndex(visual));
    for (int i = 0; i < header->count(); ++i)
        widths.push_back(header->sectionSize(i));
    profile->WriteProfileString(kClipBinSection, u"ColumnOrder", Run(order).GetString());
    profile->WriteProfileString(kClipBinSection, u"ColumnWidths", Run(widths).GetString());
    CString value;
    value.Format(u"%d", m_list->GetViewMode());
    profile->WriteProfileString(kClipBinSection, u"ClipBinView", value.GetString());
    value.Format(u"%d,%d", m_sortColumn, IsSortAscending() ? 1 : 0);
    profile->WriteProfileString(kClipBinSection, u"ClipBinSort", value.GetString());
    value.Format(u"%d", m_useGroups);
    profile->WriteProfileString(kClipBinSection, u"UseGroups", value.GetString());
    value.Format(u"%d", m_useGrid);
    profile->WriteProfileString(kClipBinSection, u"UseGrid", value.GetString());
}

void CClipBinView::SetSelectedTreeNodeKind(std::function<int()> kind)
{
    TreeNodeKind() = std::move(kind);
}

// ---- commands ----

bool CClipBinView::IsCommandEnabled(UINT id) const
{
    // Menu entries take their enabled state from here and OnCommand asks again, so both follow one
    // rule.
    CManagerProject* project = CManagerProject::GetExistingInstance();
    switch (id) {
    case ID_ADD_TO_STORYBOARD:
    case ID_DELETE_CLIPS:
        return HasSelection();
    case ID_THUMB_LARGE:
    case ID_THUMB_MEDIUM:
    case ID_THUMB_SMALL:
        return project && project->IsOpen();
    default:
        return true;
    }
}

void CClipBinView::OnCommand(UINT id)
{
    // Checked again here, so that a command that does not come from the menu is held to the same
    // rule.
    if (!IsCommandEnabled(id))
        return;
    switch (id) {
    case ID_ADD_TO_STORYBOARD:
        OnAddToStoryboard();
        break;
    case ID_DELETE_CLIPS:
        m_list->DeleteSelectedClips();
        break;
    case ID_VIEW_LIST:
    case ID_VIEW_LIST2:
        OnViewList();
        break;
    case ID_VIEW_THUMBNAILS:
    case ID_VIEW_THUMBNAILS2:
        OnViewThumbnails();
        break;
    case ID_SWITCH_VIEW:
        if (m_list->GetViewMode() == 1)
            OnViewThumbnails();
        else
            OnViewList();
        break;
    case ID_THUMB_LARGE:
    case ID_THUMB_MEDIUM:
    case ID_THUMB_SMALL:
        // The size is the id's distance from ID_THUMB_LARGE: large is 0 and the other two follow
        // from their ids, so those ids must keep their spacing. Choosing the present size does
        // nothing.
        if (static_cast<int>(id - ID_THUMB_LARGE) != m_list->GetThumbSize())
            m_list->SetThumbSize(static_cast<int>(id - ID_THUMB_LARGE));
        break;
    // The sort commands act as clicks on the column header, so choosing the current column again
    // reverses the direction.
    case ID_SORT_NAME:
        OnColumnClick(1);
        break;
    case ID_SORT_RECORDING:
        OnColumnClick(2);
        break;
    case ID_SORT_DURATION:
        OnColumnClick(3);
        break;
    case ID_SORT_FOLDER:
        OnColumnClick(4);
        break;
    case ID_SORT_STUDY:
        OnColumnClick(5);
        break;
    case ID_SORT_NOTE:
        OnColumnClick(6);
        break;
    default:
        break;
    }
}

void CClipBinView::OnAddToStoryboard()
{
    CManagerProject* project = CManagerProject::GetExistingInstance();
    if (!project)
        return;
    // Holds the project's updates together while copies, not the bin's own clips, go into the
    // storyboard. A clip that cannot be copied is passed over.
    UpdateBatch batch(project);
    // Each copy goes to the front, so the selection arrives reversed.
    for (int row : m_list->GetSelectedIndices())
        if (auto copy = CopyClip(m_list->GetItemClip(row)))
            project->InsertStoryboardClip(copy, 0, -1);
}

// Nothing selected gives 1016 and several clips 1017. For a single clip the tree's selected node
// decides between 1060 and 1015.
UINT CClipBinView::ContextMenuId() const
{
    const int selected = m_list->GetSelectedCount();
    if (selected == 0)
        return 1016;
    if (selected >= 2)
        return 1017;
    // The first pair of brackets fetches the stored function, the second calls it; testing it
    // first covers the case that none was set.
    return TreeNodeKind() && TreeNodeKind()() == 6 ? 1060 : 1015;
}

void CClipBinView::contextMenuEvent(QContextMenuEvent* event)
{
    const UINT menuId = ContextMenuId();
    QMenu menu(this);
    menu.setObjectName(QString::number(menuId));
    // Names each action after its command id and sends it through OnCommand. The id is captured by
    // value, because the parameter is gone by the time the action fires.
    auto add = [&](QMenu& into, UINT id, const QString& text) {
        QAction* action = into.addAction(text);
        action->setObjectName(QString::number(id));
        action->setEnabled(IsCommandEnabled(id));
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    };
    // Without a selection the clip commands are left out rather than greyed; deleting is offered
    // from two clips on.
    if (menuId != 1016) {
        add(menu, ID_ADD_TO_STORYBOARD, QStringLiteral("&Add to Storyboard\tCtrl+Shift+C"));
        if (menuId == 1017)
            add(menu, ID_DELETE_CLIPS, QStringLiteral("&Delete Clips"));
        menu.addSeparator();
    }
    QMenu* view = menu.addMenu(QStringLiteral("&View"));
    add(*view, ID_VIEW_THUMBNAILS, QStringLiteral("Thumb&nail"));
    add(*view, ID_VIEW_LIST, QStringLiteral("&List"));
    QMenu* sort = menu.addMenu(QStringLiteral("&Sort By"));
    add(*sort, ID_SORT_NAME, QStringLiteral("&Clip Name"));
    add(*sort, ID_SORT_RECORDING, QStringLiteral("&Recording"));
    add(*sort, ID_SORT_STUDY, QStringLiteral("&Study"));
    add(*sort, ID_SORT_FOLDER, QStringLiteral("&Folder"));
    add(*sort, ID_SORT_DURATION, QStringLiteral("&Duration"));
    add(*sort, ID_SORT_NOTE, QStringLiteral("Te&xt Note"));
    QMenu* size = menu.addMenu(QStringLiteral("&Thumbnail Size"));
    // Thumbnail sizes matter only in the thumbnail view, so the whole submenu is greyed in the
    // list.
    size->setEnabled(m_list->GetViewMode() == 0);
    add(*size, ID_THUMB_LARGE, QStringLiteral("&Large"));
    add(*size, ID_THUMB_MEDIUM, QStringLiteral("&Medium"));
    add(*size, ID_THUMB_SMALL, QStringLiteral("&Small"));
    // The event's position can lie outside the bin, for instance when the menu is opened by key;
    // it then opens at the bin's centre.
    QPoint at = event->globalPos();
    if (!rect().contains(mapFromGlobal(at)))
        at = mapToGlobal(rect().center());
    // Blocks until the menu closes, so the menu can live on the stack.
    menu.exec(at);
}
