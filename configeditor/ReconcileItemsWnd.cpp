/*
 * Shows the state of one matching model in three tables and turns button presses into calls on
 * that model. The window keeps no item data: table rows are rebuilt from the model's lists in list
 * order, so a selected row number is passed back as a list index. OnInitDialog sets the texts,
 * optionally runs the automatic matching and fills the tables; after that OnCommand changes the
 * model and refreshes only when the model reports success. OK stays disabled until the importing
 * list is empty, and in markers-only mode the ways to cancel are blocked as well.
 */
#include <configeditor/ReconcileItemsWnd.h>

#include <configeditor/PageControls_p.h>

#include <utility/Tips.h>

#include <platform/win/MessageBox.h>
#include <resources/manager/configeditor_ids.h>

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

using tavex::configeditor::Control;
using tavex::configeditor::Text;

namespace {

constexpr int kInstructions = 1665;
constexpr int kImportingLabel = 1587;
constexpr int kDestinationLabel = 1588;
constexpr int kImporting = 1562;
constexpr int kDestination = 1563;
constexpr int kMatched = 1566;
constexpr int kMatch = 1565;
constexpr int kAdd = 1596;
constexpr int kUnmatch = 1567;
constexpr int kHelp = 57670;
constexpr UINT kTipUnmatchedMarkers = 1657;
constexpr UINT kTipUnmatchedMarkersText = 1658;

// Shared by every instance of the window: once the tip has been shown it stays off for the rest of
// the process, unless SetShowUnmatchedTip turns it on again.
bool g_showUnmatchedTip = true;

constexpr DWORD kList = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER;
constexpr DWORD kPush = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// The number 1039 must agree with the one the constructor gives CDialog. Add is the only button
// without WS_VISIBLE, because it applies to tasks alone and OnInitDialog shows it for that kind.
const DialogTemplate kItemsTemplate{
    1039,
    u"Reconcile ",
    u"MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    366,
    340,
    {
        {kInstructions, u"STATIC", u"*Instruct Go Here*", WS_CHILD | WS_VISIBLE, 7, 7, 352, 40},
        {-1, u"BUTTON", u"Unmatched", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 7, 50, 352, 140},
        {kImportingLabel, u"STATIC", u"&Importing", WS_CHILD | WS_VISIBLE, 14, 62, 160, 8},
        {kImporting, u"SysListView32", u"", kList, 14, 72, 160, 92},
        {kDestinationLabel, u"STATIC", u"&Destination", WS_CHILD | WS_VISIBLE, 192, 62, 160, 8},
        {kDestination, u"SysListView32", u"", kList, 192, 72, 160, 92},
        {kMatch, u"BUTTON", u"&Match", kPush, 150, 170, 50, 14},
        {kAdd, u"BUTTON", u"&Add", WS_CHILD | WS_TABSTOP, 206, 170, 50, 14},
        {-1, u"BUTTON", u"Ma&tched", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 7, 194, 352, 120},
        {kMatched, u"SysListView32", u"", kList, 14, 206, 338, 84},
        {kUnmatch, u"BUTTON", u"&Unmatch", kPush, 302, 294, 50, 14},
        {IDOK, u"BUTTON", u"OK", kPush | BS_DEFPUSHBUTTON, 199, 319, 50, 14},
        {IDCANCEL, u"BUTTON", u"Cancel", kPush, 253, 319, 50, 14},
        {kHelp, u"BUTTON", u"Help", kPush, 309, 319, 50, 14},
    },
};

QTableWidget* Table(const CWnd* window, int id)
{
    return Control<QTableWidget>(window, id);
}

// Takes fixed widths for the leading columns and gives the last one what remains, so widths holds
// one entry less than titles.
void SetColumns(QTableWidget* table, const QStringList& titles, const std::vector<int>& widths)
{
    table->setColumnCount(static_cast<int>(titles.size()));
    table->setHorizontalHeaderLabels(titles);
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    int used = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        table->setColumnWidth(static_cast<int>(i), widths[i]);
        used += widths[i];
    }
    // With a viewport of 300 and widths 50 and 115 the last column gets 135. The minimum of 20
    // keeps it visible when the fixed widths use up the viewport.
    table->setColumnWidth(static_cast<int>(titles.size()) - 1, std::max(20, table->viewport()->width() - used));
}

// Rows replaced; the row selected before stays selected (the last one when
// the list became shorter).
void Fill(QTableWidget* table, const std::vector<QStringList>& rows)
{
    if (!table)
        return;
    // currentRow is -1 when nothing was selected; row 0 is then taken, so a list that isn't empty
    // ends up with a selection and Match or Unmatch has a row to work on.
    int mark = table->currentRow();
    if (mark < 0)
        mark = 0;
    // Going through zero rows drops the old items before the new ones are set. The selection is
    // lost with them, which is why it was read first.
    table->setRowCount(0);
    table->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < rows[static_cast<size_t>(r)].size(); ++c)
            table->setItem(r, c, new QTableWidgetItem(rows[static_cast<size_t>(r)][c]));
    if (!rows.empty())
        table->selectRow(std::min(mark, static_cast<int>(rows.size()) - 1));
}

QString Q(UINT id)
{
    return Text(id).qt();
}

} // namespace

void CReconcileItemsWnd::SetShowUnmatchedTip(bool show)
{
    g_showUnmatchedTip = show;
}

CReconcileItemsWnd::CReconcileItemsWnd(CReconcileStudyItemDlg& model, ReconcileKind kind,
                                       const ReconcileItemTexts& texts, bool markersOnly, CWnd* parent)
    : CDialog(1039, parent), m_model(model), m_kind(kind), m_texts(texts), m_markersOnly(markersOnly)
{
    // The local static makes registration happen once per process, at the first construction,
    // however many windows are opened. The template has static storage, so its address stays valid
    // afterwards.
    static const bool registered = (RegisterDialogTemplate(&kItemsTemplate), true);
    (void)registered;
}

// Gives the text of the key column. Marker ids are offsets into a run of string resources, so id 3
// reads string 10113, while scores show the plain number. Tasks get an empty string, since the
// fill methods use the item's name for them.
CString CReconcileItemsWnd::KeyOf(LONG id) const
{
    switch (m_kind) {
    case ReconcileKind::Markers:
        return Text(static_cast<UINT>(10110 + id));
    case ReconcileKind::Scores: {
        CString text;
        text.Format(u"%d", static_cast<int>(id));
        return text;
    }
    case ReconcileKind::Tasks:
        break;
    }
    return CString();
}

BOOL CReconcileItemsWnd::OnInitDialog()
{
    // The base call comes first because the lookups of labels, tables and buttons below need the
    // controls to exist.
    CDialog::OnInitDialog();
    SetWindowText(m_texts.caption);
    if (auto* label = Control<QLabel>(this, kImportingLabel))
        label->setText(m_texts.importingLabel.qt());
    if (auto* label = Control<QLabel>(this, kDestinationLabel))
        label->setText(m_texts.destinationLabel.qt());
    const UINT instructions = m_kind == ReconcileKind::Markers ? 1705 : m_kind == ReconcileKind::Scores ? 1708 : 1706;
    if (auto* label = Control<QLabel>(this, kInstructions))
        label->setText(Q(instructions));
    const QString key = Q(m_kind == ReconcileKind::Markers ? 1312 : m_kind == ReconcileKind::Scores ? 1326 : 1320);
    const UINT oldId = m_kind == ReconcileKind::Markers ? 1316 : m_kind == ReconcileKind::Scores ? 1324 : 1322;
    const UINT newId = m_kind == ReconcileKind::Markers ? 1315 : m_kind == ReconcileKind::Scores ? 1323 : 1321;
    if (QTableWidget* t = Table(this, kImporting))
        SetColumns(t, {key, Q(1313)}, {50});
    if (QTableWidget* t = Table(this, kDestination))
        SetColumns(t, {key, Q(1313), Q(1314)}, {50, 115});
    if (QTableWidget* t = Table(this, kMatched))
        SetColumns(t, {Q(oldId), QString(), Q(newId)}, {200, 83});
    if (m_kind == ReconcileKind::Tasks)
        if (QWidget* add = GetDlgItemWidget(kAdd))
            add->show();
    // Must run before RefreshLists, which shows whatever the model holds at that moment. A caller
    // that reopens a category with SetObject can switch this off through SetAutoMatch.
    if (m_autoMatch)
        m_model.AutoMatch();
    RefreshLists();
    if (m_markersOnly) {
        if (g_showUnmatchedTip) {
            TipRequest tip;
            tip.text = Text(kTipUnmatchedMarkersText);
            tip.parent = GetWidget();
            tip.captionId = IDS_TAVEX_TIP_CAPTION;
            ShowTipMessage(kTipUnmatchedMarkers, tip);
            g_showUnmatchedTip = false;
        }
        if (QWidget* cancel = GetDlgItemWidget(IDCANCEL))
            cancel->setEnabled(false);
        // No system menu, so no close box either.
        QWidget* window = GetWidget();
        // Clearing the flags only removes the close box; OnCancel and OnEvent still refuse the
        // other ways of leaving. Qt hides a visible window when its flags change, which matters if
        // this step is moved to a later point.
        window->setWindowFlags(window->windowFlags() & ~Qt::WindowCloseButtonHint & ~Qt::WindowSystemMenuHint);
    }
    return TRUE;
}

// Returns -1 for a missing table or no current row. The model's methods reject negative indexes,
// so callers pass the result on unchecked. Sorting a table would break the link between its rows
// and the model's indexes.
int CReconcileItemsWnd::Selected(int listId) const
{
    const QTableWidget* table = Table(this, listId);
    return table ? table->currentRow() : -1;
}

void CReconcileItemsWnd::FillImportingList()
{
    const CStudyInfoItemList& items = m_model.GetImportingList();
    std::vector<QStringList> rows;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CStudyInfoItem& item = items.GetAt(i);
        rows.push_back({(m_kind == ReconcileKind::Tasks ? item.name : KeyOf(item.id)).qt(), item.text.qt()});
    }
    Fill(Table(this, kImporting), rows);
    // An empty importing list means nothing is left to match, so the same test unlocks OK and
    // disables Add.
    const bool empty = items.IsEmpty();
    tavex::configeditor::Enable(this, IDOK, empty);
    tavex::configeditor::Enable(this, kAdd, !empty);
}

void CReconcileItemsWnd::FillDestinationList()
{
    const CStudyInfoItemList& items = m_model.GetDestinationList();
    const CReconcileObject& object = m_model.GetObject();
    std::vector<QStringList> rows;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CStudyInfoItem& item = items.GetAt(i);
        const bool inUse = item.useCount >= 1;
        CString second = item.text;
        // A study marker type without a definition of its own shows the text it received through a
        // match. If free type 5 was matched with a recording type called "Arousal", its row reads
        // "Arousal" for as long as it is in use.
        if (m_kind == ReconcileKind::Markers && !item.defined && inUse && object.definitions.Contains(item.id) &&
            !object.GetDefinition(item.id).IsEmpty())
            second = object.GetDefinition(item.id);
        rows.push_back(
            {(m_kind == ReconcileKind::Tasks ? item.name : KeyOf(item.id)).qt(), second.qt(), Q(inUse ? 1327 : 1317)});
    }
    Fill(Table(this, kDestination), rows);
}

// Builds one row per matched recording item: the old text, a status and the new text. Where the
// new text comes from depends on the kind, because the models store their results in different
// places.
void CReconcileItemsWnd::FillMatchedList()
{
    const CStudyInfoItemList& items = m_model.GetMatchedList();
    const CReconcileObject& object = m_model.GetObject();
    const CStudyInfoItemList& destination = m_model.GetDestinationList();
    std::vector<QStringList> rows;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CStudyInfoItem& item = items.GetAt(i);
        const LONG mapped = object.GetMapping(item.id);
        QString oldText, newText;
        UINT status = 0;
        if (m_kind == ReconcileKind::Tasks) {
            CString newName, newDescription;
            if (!object.addedMap.Contains(item.id)) {
                newDescription = object.GetDefinition(mapped);
                // A matched study task has left the destination list, so its name is looked up
                // among the taken items.
                for (INT_PTR t = 0; t < object.takenItems.GetSize(); ++t)
                    if (object.takenItems.GetAt(t).id == mapped) {
                        newName = object.takenItems.GetAt(t).name;
                        break;
                    }
            } else {
                // A task added as new has no study item behind it; both its name, which may carry
                // a number suffix, and its description are stored under the id it was given.
                const LONG added = object.addedMap.Lookup(item.id);
                newDescription = object.GetDefinition(added);
                newName = object.addedNames.Lookup(added);
            }
            oldText = item.name.qt() + QStringLiteral(": ") + item.text.qt();
            newText = newName.qt() + QStringLiteral(": ") + newDescription.qt();
            // Added is tested first, as an added task usually has the same texts as its source and
            // would otherwise be reported as identical.
            status = object.addedMap.Contains(item.id)                    ? 1325
                     : oldText.compare(newText, Qt::CaseInsensitive) == 0 ? 1318
                                                                          : 1319;
        } else {
            CString text;
            if (m_kind == ReconcileKind::Markers) {
                if (object.definitions.Contains(mapped))
                    text = object.GetDefinition(mapped);
                // Without a definition in the object, the study type's own text is used, but only
                // if that type is defined.
                if (text.IsEmpty())
                    for (INT_PTR d = 0; d < destination.GetSize(); ++d)
                        if (destination.GetAt(d).id == mapped && destination.GetAt(d).defined) {
                            text = destination.GetAt(d).text;
                            break;
                        }
            } else if (const INT_PTR at = destination.Find(mapped); at >= 0) {
                text = destination.GetAt(at).text;
            }
            oldText = KeyOf(item.id).qt() + QStringLiteral(": ") + item.text.qt();
            newText = KeyOf(mapped).qt() + QStringLiteral(": ") + text.qt();
            // The comparison includes the key in front of the colon. Score 2 "Deep" mapped onto
            // score 3 "Deep" compares "2: Deep" with "3: Deep" and so gets 1319, not 1318.
            status = (m_kind == ReconcileKind::Markers && object.addedMap.Contains(item.id)) ? 1038
                     : oldText.compare(newText, Qt::CaseInsensitive) == 0                    ? 1318
                                                                                             : 1319;
        }
        rows.push_back({oldText, Q(status), newText});
    }
    Fill(Table(this, kMatched), rows);
    tavex::configeditor::Enable(this, kUnmatch, !items.IsEmpty());
}

// One match or unmatch can move items between lists and change use counts, so the three tables are
// refilled together.
void CReconcileItemsWnd::RefreshLists()
{
    FillImportingList();
    FillDestinationList();
    FillMatchedList();
    // Match needs an item on both sides. The destination list can run empty for tasks, since a
    // matched study task is taken out of it; Add remains possible then.
    tavex::configeditor::Enable(this, kMatch,
                                !m_model.GetImportingList().IsEmpty() && !m_model.GetDestinationList().IsEmpty());
}

BOOL CReconcileItemsWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word of wParam holds the control id. OK and Cancel fall through to CDialog.
    switch (wParam & 0xFFFF) {
    case kMatch:
        if (m_model.Match(Selected(kImporting), Selected(kDestination)))
            RefreshLists();
        return TRUE;
    case kAdd:
        // The cast yields null for marker and score models, so the command does nothing for them.
        if (auto* tasks = dynamic_cast<CReconcileTaskDefDlg*>(&m_model); tasks && tasks->AddAsNew(Selected(kImporting)))
            RefreshLists();
        return TRUE;
    case kUnmatch:
        // False also covers the user declining the question a marker model may ask; the tables
        // then still agree with the model.
        if (m_model.Unmatch(Selected(kMatched)))
            RefreshLists();
        return TRUE;
    case kHelp:
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

void CReconcileItemsWnd::OnCancel()
{
    if (!m_markersOnly)
        CDialog::OnCancel();
}

// In markers-only mode the close event is ignored and reported as handled, so CDialog doesn't see
// it and the window stays open.
bool CReconcileItemsWnd::OnEvent(QEvent* event)
{
    if (event->type() == QEvent::Close && m_markersOnly) {
        event->ignore();
        return true;
    }
    return CDialog::OnEvent(event);
}
