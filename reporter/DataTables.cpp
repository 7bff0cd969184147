/*
 * Builds a table of analysis results in a list control and writes it to a UTF-16 file. A fill
 * starts with OpenSet, which empties the table and fetches three enumerators, then walks the
 * results one block at a time, rewinding the group and recording enumerators for each block after
 * the first. Column 0 holds row captions, so the value at index i lands in column i + 1. AddRow
 * appends a row and the SetRow methods write into the last one, so the caption must be added
 * before its values. Export reads the finished cells back from the list, so the file carries the
 * text as shown, rounding included.
 */
#include <reporter/DataTables.h>

#include <reporter/FillItems_p.h>
#include <reporter/ReportGraphView.h>

#include <resources/manager/reporter_ids.h>

#include <utility/CsvField.h>
#include <utility/FileDialogs.h>
#include <utility/PathUtils.h>

#include <platform/win/AppProfile.h>
#include <platform/win/MessageBox.h>
#include <platform/win/ShellFolders.h>

#include <QEvent>
#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

using namespace tavex::reporter;

namespace {

constexpr LPCWSTR kProfileSection = u"1.0\\Tavex Manager";

// Positive infinity marks a value that is not available and gets a text instead of a number. Other
// values get two decimals, so 1234.5 becomes 1234.50.
CString FormatCell(double value)
{
    if (value == HUGE_VAL)
        return LoadText(IDS_TABLE_NOT_AVAILABLE);
    CString text;
    text.Format(u"%.2f", value);
    return text;
}

// Writes the raw UTF-16 units without a terminator. The length is in bytes, so a two-character
// text writes 4 bytes.
void WriteText(CFile& file, const CString& text)
{
    if (!text.IsEmpty())
        file.Write(text.GetString(), static_cast<UINT>(text.GetLength() * sizeof(WCHAR)));
}

} // namespace

CDataTableBaseWnd::CDataTableBaseWnd(CReportGraphView* owner) : m_pOwner(owner) {}

// The derived part is already gone when this body runs, so virtual calls made from here reach this
// class's versions and not an override in a derived table. The list member still exists, because
// members are destroyed after the body.
CDataTableBaseWnd::~CDataTableBaseWnd()
{
    if (GetWidget())
        DestroyWindow();
}

BOOL CDataTableBaseWnd::Create(DWORD style, const RECT& rect, QWidget* parent, UINT id)
{
    auto* widget = new QWidget(parent);
    widget->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // Until the subclassing succeeds nothing else is in charge of the new widget, so it is deleted
    // by hand on failure.
    if (!SubclassWindow(widget)) {
        delete widget;
        return FALSE;
    }
    SetDlgCtrlID(static_cast<int>(id));
    // The list is placed relative to the widget, not to the parent. A rect of 10, 20, 310, 220
    // puts the widget at 10, 20 and gives the list 0, 0, 300, 200.
    const RECT client{0, 0, rect.right - rect.left, rect.bottom - rect.top};
    if (!m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, client, widget, 0))
        return FALSE;
    m_list.SetExtendedStyle(0x21); // grid lines, full-row select
    if (style & WS_VISIBLE)
        widget->show();
    return TRUE;
}

// Keeps the list as large as the window. A resize can arrive before Create has made the list,
// hence the second test. The event goes on to the base class in either case.
bool CDataTableBaseWnd::OnEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize && m_list.GetWidget())
        m_list.GetWidget()->setGeometry(0, 0, GetWidget()->width(), GetWidget()->height());
    return CWnd::OnEvent(event);
}

// Hands the window's last position to the owner. This has to happen while the widget still exists,
// since the rectangle is read from it.
void CDataTableBaseWnd::OnDestroy()
{
    if (m_pOwner && GetWidget()) {
        RECT rect{};
        GetWindowRect(&rect);
        m_pOwner->SetDataTableRect(rect);
    }
}

int CDataTableBaseWnd::GetColumnCount() const
{
    QTableWidget* table = m_list.GetTable();
    return table ? table->columnCount() : 0;
}

// Gives an empty text when there is no table or the column has no header item, and cuts longer
// headers to 255 characters.
CString CDataTableBaseWnd::GetHeaderText(int column) const
{
    QTableWidget* table = m_list.GetTable();
    QTableWidgetItem* item = table ? table->horizontalHeaderItem(column) : nullptr;
    return item ? CString(item->text().left(255)) : CString();
}

void CDataTableBaseWnd::Clear()
{
    m_list.DeleteAllItems();
    if (QTableWidget* table = m_list.GetTable())
        table->setColumnCount(0);
}

// Column 0 is put back at once because AddColumns starts numbering at 1 and AddRow writes its
// caption into column 0.
void CDataTableBaseWnd::Restart()
{
    Clear();
    m_list.InsertColumn(0, CString(), 0, 100);
}

// Expects column 0 to exist already. Three headers become columns 1 to 3.
void CDataTableBaseWnd::AddColumns(const std::vector<CString>& headers)
{
    for (size_t i = 0; i < headers.size(); ++i)
        m_list.InsertColumn(static_cast<int>(i) + 1, headers[i], 0, 100);
}

void CDataTableBaseWnd::AddRow(const CString& text)
{
    m_list.InsertItem(m_list.GetItemCount(), text);
}

// Fills the row added last, so AddRow must come first. On an empty table the row index would be
// -1.
void CDataTableBaseWnd::SetRowValues(const std::vector<double>& values)
{
    const int row = m_list.GetItemCount() - 1;
    for (size_t i = 0; i < values.size(); ++i)
        m_list.SetItemText(row, static_cast<int>(i) + 1, FormatCell(values[i]));
}

void CDataTableBaseWnd::SetRowTexts(const std::vector<CString>& texts)
{
    const int row = m_list.GetItemCount() - 1;
    for (size_t i = 0; i < texts.size(); ++i)
        m_list.SetItemText(row, static_cast<int>(i) + 1, texts[i]);
}

void CDataTableBaseWnd::AutoSizeColumns()
{
    if (QTableWidget* table = m_list.GetTable())
        table->resizeColumnsToContents();
}

// Truncates the file and rewinds before writing, so an earlier, longer content leaves no tail. The
// header line is not counted in the result, and a table without rows returns 0 although the mark
// and the header are written.
int CDataTableBaseWnd::WriteTable(CFile& file, WCHAR separator)
{
    file.SetLength(0);
    file.SeekToBegin();
    // The bytes FF FE announce little-endian UTF-16, the layout in which WriteText puts out its
    // characters.
    const BYTE mark[] = {0xFF, 0xFE};
    file.Write(mark, 2);
    const int columns = GetColumnCount();
    auto writeLine = [&](const std::function<CString(int)>& cellOf) {
        for (int c = 0; c < columns; ++c) {
            // Names and survey comments are typed by people: a cell a
            // spreadsheet would run as a formula is defused first.
            CString cell = cellOf(c);
            // Defusing comes before quoting, so that the quotes enclose the already changed text.
            // If either step fails the cell is written empty rather than half treated. Its
            // separator is still written, which keeps the later cells in their columns.
            if (!DefuseCsvFormula(cell) || !QuoteCsvField(cell))
                cell.Empty();
            // The separator goes before each cell but the first, so three columns give two
            // separators and the line has none at its end.
            if (c > 0)
                WriteText(file, CString(separator));
            WriteText(file, cell);
        }
        WriteText(file, u"\r\n");
    };
    writeLine([this](int c) { return GetHeaderText(c); });
    const int rows = m_list.GetItemCount();
    for (int r = 0; r < rows; ++r)
        writeLine([this, r](int c) { return m_list.GetItemText(r, c); });
    return rows;
}

void CDataTableBaseWnd::ExportToCSV()
{
    CWinAppProfile* profile = AfxGetAppProfile();
    CString fileName = profile->GetProfileString(kProfileSection, u"DataExportFileName");
    // A remembered name is used only if it has 1 to 259 characters, which leaves room for the
    // terminator within MAX_PATH.
    if (fileName.GetLength() < 1 || fileName.GetLength() > 259)
        fileName.Empty();
    CString filter;
    filter.Format(u"%s (*.csv)|*.csv||", LoadText(IDS_TABLE_CSV_FILTER).GetString());
    const CString title = LoadText(IDS_TABLE_EXPORT_TITLE);
    // The folder kept by the owner comes first. Without an owner or a kept folder the dialog
    // starts in the user's documents folder.
    CString initial = m_pOwner ? m_pOwner->GetDataExportFolder() : CString();
    if (initial.IsEmpty())
        initial = GetShellFolderPath(CSIDL_PERSONAL | CSIDL_FLAG_CREATE);
    CLongFileDialog dialog(FALSE, u"csv", fileName.IsEmpty() ? nullptr : fileName.GetString(),
                           OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, filter,
                           GetWidget() ? GetWidget()->window() : nullptr, MAX_PATH, nullptr);
    // The dialog structure holds plain pointers into these strings, so both must live until
    // DoModal has returned.
    dialog.m_ofn.lpstrTitle = title;
    dialog.m_ofn.lpstrInitialDir = initial;
    const INT_PTR answer = dialog.DoModal();
    // Repaints after the dialog has covered the window, also when the user cancels. A cancel
    // leaves the remembered name and folder as they were.
    Invalidate();
    if (answer != IDOK)
        return;
    const CString path = dialog.GetPathName();
    CFile file;
    if (file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive)) {
        // The file name is remembered only if at least one row was written, so exporting an empty
        // table does not replace the earlier name.
        if (WriteTable(file, u'\t') > 0) {
            // Takes the later of the two separator kinds. For C:\out\a.csv the index is 6, and
            // Mid(7) gives a.csv. With no separator both searches give -1, and Mid(0) keeps the
            // whole path.
            const int slash = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
            profile->WriteProfileString(kProfileSection, u"DataExportFileName", path.Mid(slash + 1));
        }
        file.Close();
    } else {
        // The dialog closed normally: say that nothing was written.
        CString message;
        message.Format(LoadText(IDS_TABLE_EXPORT_FAILED), path.GetString());
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    }
    // Runs after a failed open too, so the chosen folder is offered again next time. A path
    // without a separator stores an empty folder, which brings back the default.
    if (m_pOwner) {
        const int slash = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
        m_pOwner->SetDataExportFolder(slash > 0 ? path.Left(slash) : CString());
    }
}

// ---- the scalar table ----

HRESULT CDataTableBaseWnd::OpenSet(ITavexAnalysisSet* pAnalysis, CComPtr<IEnumTavexRecordingInfo>& recordings,
                                   CComPtr<IEnumTavexAnalysisResult>& results, CComPtr<IEnumTavexTaskGroupInfo>& groups)
{
    // The table is emptied before the argument is tested, so a null set leaves neither old rows
    // nor columns behind.
    Clear();
    if (!pAnalysis)
        return E_INVALIDARG;
    m_list.InsertColumn(0, CString(), 0, 100);
    TAVEX_CHECK_CALL(pAnalysis->EnumRecordings(&recordings), u"pAnalysis->EnumRecordings( &pEnumRecordings )");
    TAVEX_CHECK_CALL(pAnalysis->EnumResults(&results), u"pAnalysis->EnumResults( &pEnumResult )");
    TAVEX_CHECK_CALL(pAnalysis->EnumTaskGroups(&groups), u"pAnalysis->EnumTaskGroups( &pEnumTaskGroup )");
    return S_OK;
}

namespace {

// Parallel lists: index g means the same group in each of them, and its figures go to column g +
// 1.
struct GroupStatistics {
    std::vector<CString> names;
    std::vector<int> ids;
    std::vector<double> minima, maxima, means, deviations;
};

// Reads from the enumerator's current position to its end. A caller that uses the same enumerator
// again has to reset it first.
HRESULT ReadGroups(IEnumTavexTaskGroupInfo* groups, ITavexAnalysisResult* result, GroupStatistics& out)
{
    out = GroupStatistics();
    for (;;) {
        // Declared inside the loop so that the pointer is null on each pass. Next writes through
        // the raw address, which would overwrite a held reference without releasing it.
        CComPtr<ITavexTaskGroupInfo> group;
        if (groups->Next(1, &group.p, nullptr) != S_OK || !group)
            break;
        CComBSTR name;
        TAVEX_CHECK_CALL(group->GetName(&name), u"pTaskGroupInfo->GetName( &bstrName )");
        int id = 0;
        TAVEX_CHECK_CALL(group->GetGroupID(&id), u"pTaskGroupInfo->GetGroupID( &nGroupID )");
        out.names.push_back(ToText(name));
        out.ids.push_back(id);
        const int kinds[] = {ITavexAnalysisResult::Mean, ITavexAnalysisResult::Min, ITavexAnalysisResult::Max,
                             ITavexAnalysisResult::StdDev};
        // Must stay in the same order as the kinds above, since index k pairs a kind with its
        // list.
        std::vector<double>* lists[] = {&out.means, &out.minima, &out.maxima, &out.deviations};
        for (int k = 0; k < 4; ++k) {
            CComVariant value;
            TAVEX_CHECK_CALL(result->GetGroupDataValue(id, kinds[k], &value), GroupValueText(kinds[k]));
            // A value that is not a double is stored as 0.0 instead of being skipped, which keeps
            // the lists equally long.
            lists[k]->push_back(value.vt == VT_R8 ? value.dblVal : 0.0);
        }
        int tasks = 0;
        group->GetTaskCount(&tasks);
    }
    return S_OK;
}

// Joins name and units without a space: Duration and s give Duration(s).
HRESULT ResultTitle(ITavexAnalysisResult* result, ULONG locale, CString& title)
{
    CComBSTR name, units;
    TAVEX_CHECK_CALL(result->GetName(locale, &name), u"pResult->GetName( m_localeID, &bstrYLabel )");
    TAVEX_CHECK_CALL(result->GetUnits(locale, &units), u"pResult->GetUnits( m_localeID, &bstrYUnits )");
    title = ToText(name) + u"(" + ToText(units) + u")";
    return S_OK;
}

} // namespace

// Each result makes a block: a title row, one row per recording and four statistics rows, with an
// empty row between blocks. The columns come from the first result's groups and serve the later
// blocks too.
HRESULT CScalarDataTableWnd::Fill(ITavexAnalysisSet* pAnalysis)
{
    return GuardFill([&]() -> HRESULT {
        CComPtr<IEnumTavexRecordingInfo> recordings;
        CComPtr<IEnumTavexAnalysisResult> results;
        CComPtr<IEnumTavexTaskGroupInfo> groups;
        const HRESULT opened = OpenSet(pAnalysis, recordings, results, groups);
        if (FAILED(opened))
            return opened;
        bool first = true;
        for (;;) {
            CComPtr<ITavexAnalysisResult> result;
            if (results->Next(1, &result.p, nullptr) != S_OK || !result) {
                // A set without a single result is a failure. After at least one block the same
                // condition is just the normal end.
                if (first)
                    return E_FAIL;
                break;
            }
            GroupStatistics statistics;
            // The previous block left the enumerator at its end. Without the reset the second
            // result would find no groups.
            if (!first)
                groups->Reset();
            HRESULT hr = ReadGroups(groups, result, statistics);
            if (FAILED(hr))
                return hr;
            CString title;
            hr = ResultTitle(result, m_localeID, title);
            if (FAILED(hr))
                return hr;
            if (first)
                AddColumns(statistics.names);
            else
                AddRow(CString());
            AddRow(title);
            if (!first)
                recordings->Reset();
            for (;;) {
                CComPtr<ITavexRecordingInfo> recording;
                if (recordings->Next(1, &recording.p, nullptr) != S_OK || !recording)
                    break;
                // Starts with 0.0 for each group, so a group for which the recording has no task
                // value shows 0.00 and the later columns keep their places.
                std::vector<double> values(statistics.ids.size(), 0.0);
                CComPtr<IEnumTavexTaskInfo> tasks;
                TAVEX_CHECK_CALL(recording->EnumTasks(&tasks), u"pRecordingInfo->EnumTasks( &pEnumTaskInfo )");
                for (;;) {
                    CComPtr<ITavexTaskInfo> task;
                    if (!tasks || tasks->Next(1, &task.p, nullptr) != S_OK || !task)
                        break;
                    int group = 0, taskId = 0;
                    TAVEX_CHECK_CALL(task->GetGroupID(&group), u"pTaskInfo->GetGroupID( &nGroupID )");
                    TAVEX_CHECK_CALL(task->GetTaskID(&taskId), u"pTaskInfo->GetTaskID( &nTaskID )");
                    CComVariant data;
                    TAVEX_CHECK_CALL(result->GetTaskData(taskId, &data), u"pResult->GetTaskData( nTaskID, &varData )");
                    if (data.vt != VT_R8)
                        continue;
                    // Places the value by group id, not by task order. With ids 4 and 7, a task of
                    // group 7 with 2.5 gives 0.0 and 2.5, shown as 0.00 and 2.50. If several tasks
                    // share a group, the last one read wins.
                    for (size_t g = 0; g < statistics.ids.size(); ++g) {
                        if (statistics.ids[g] == group)
                            values[g] = data.dblVal;
                    }
                }
                CComBSTR name;
                TAVEX_CHECK_CALL(recording->GetName(&name), u"pRecordingInfo->GetName( &bstrName )");
                AddRow(ToText(name));
                SetRowValues(values);
            }
            const std::pair<UINT, const std::vector<double>*> rows[] = {{IDS_TABLE_MINIMUM, &statistics.minima},
                                                                        {IDS_TABLE_MAXIMUM, &statistics.maxima},
                                                                        {IDS_TABLE_MEAN, &statistics.means},
                                                                        {IDS_TABLE_STDDEV, &statistics.deviations}};
            for (const auto& [text, values] : rows) {
                AddRow(LoadText(text));
                SetRowValues(*values);
            }
            first = false;
        }
        // Left until the rows are complete, because the widths are taken from the cell contents.
        AutoSizeColumns();
        return S_OK;
    });
}

// ---- the vector table ----

namespace {

// A one-dimensional array of doubles as n values (0.0 beyond it); E_FAIL for
// another shape; nothing for a value that is no array.
HRESULT AppendVector(const VARIANT& value, ULONG n, std::vector<double>& out)
{
    if (!(value.vt & VT_ARRAY))
        return S_OK;
    SAFEARRAY* array = value.parray;
    VARTYPE type = VT_EMPTY;
    if (!array || FAILED(SafeArrayGetVartype(array, &type)) || type != VT_R8 || SafeArrayGetDim(array) != 1)
        return E_FAIL;
    // Starting from 0 and -1 gives a count of 0 should the bounds not be read.
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data)))
        return E_FAIL;
    const auto* elements = static_cast<const double*>(data);
    // Both bounds are inclusive, so 1 to 3 means 3 elements. The data pointer refers to the first
    // element whatever the lower bound is. With n = 5 those three are followed by two zeros, and
    // with n = 2 the third is dropped.
    const LONG count = upper - lower + 1;
    for (ULONG i = 0; i < n; ++i)
        out.push_back(static_cast<LONG>(i) < count ? elements[i] : 0.0);
    // Releases the lock taken by SafeArrayAccessData. The array itself still belongs to the
    // variant and is not destroyed here.
    SafeArrayUnaccessData(array);
    return S_OK;
}

// Gives exactly n labels, empty where the array is shorter. The array received belongs to this
// function, so each way out with an array destroys it. A failed call shows as a null array or one
// of the wrong type and ends in E_FAIL.
HRESULT ReadValueLabels(ITavexAnalysisResult* result, ULONG n, std::vector<CString>& labels)
{
    labels.assign(n, CString());
    SAFEARRAY* array = nullptr;
    result->GetValueLabels(&array);
    VARTYPE type = VT_EMPTY;
    if (!array || FAILED(SafeArrayGetVartype(array, &type)) || type != VT_BSTR || SafeArrayGetDim(array) != 1) {
        if (array)
            SafeArrayDestroy(array);
        return E_FAIL;
    }
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    void* data = nullptr;
    if (SUCCEEDED(SafeArrayAccessData(array, &data))) {
        const auto* texts = static_cast<const BSTR*>(data);
        for (ULONG i = 0; i < n && static_cast<LONG>(i) < upper - lower + 1; ++i)
            labels[i] = CStringFromBSTR(texts[i]);
        SafeArrayUnaccessData(array);
    }
    // This also frees the strings inside the array, so the labels must have been taken out before.
    SafeArrayDestroy(array);
    return S_OK;
}

} // namespace

// Uses the same block layout as the scalar table, but with n columns for each group and a single
// totals row at the end of a block.
HRESULT CVectorDataTableWnd::Fill(ITavexAnalysisSet* pAnalysis)
{
    return GuardFill([&]() -> HRESULT {
        CComPtr<IEnumTavexRecordingInfo> recordings;
        CComPtr<IEnumTavexAnalysisResult> results;
        CComPtr<IEnumTavexTaskGroupInfo> groups;
        const HRESULT opened = OpenSet(pAnalysis, recordings, results, groups);
        if (FAILED(opened))
            return opened;
        bool first = true;
        for (;;) {
            CComPtr<ITavexAnalysisResult> result;
            if (results->Next(1, &result.p, nullptr) != S_OK || !result) {
                if (first)
                    return E_FAIL;
                break;
            }
            ULONG n = 0;
            TAVEX_CHECK_CALL(result->GetNumValuesPerTask(&n), u"pResult->GetNumValuesPerTask( &ulValuesPerTask )");
            std::vector<CString> labels;
            // Labels are required: a result without a usable label array ends the whole fill.
            if (FAILED(ReadValueLabels(result, n, labels)))
                return E_FAIL;
            std::vector<CString> headers;
            std::vector<double> totals;
            if (!first)
                groups->Reset();
            for (;;) {
                CComPtr<ITavexTaskGroupInfo> group;
                if (groups->Next(1, &group.p, nullptr) != S_OK || !group)
                    break;
                CComBSTR name;
                TAVEX_CHECK_CALL(group->GetName(&name), u"pTaskGroupInfo->GetName( &bstrName )");
                int id = 0;
                TAVEX_CHECK_CALL(group->GetGroupID(&id), u"pTaskGroupInfo->GetGroupID( &nGroupID )");
                // Groups A and B with labels x and y give the headers A-x, A-y, B-x, B-y in
                // columns 1 to 4. The totals are collected in the same pass, so they follow the
                // same order.
                for (ULONG i = 0; i < n; ++i) {
                    CString header;
                    header.Format(u"%s-%s", ToText(name).GetString(), labels[i].GetString());
                    headers.push_back(header);
                }
                CComVariant value;
                TAVEX_CHECK_CALL(result->GetGroupDataValue(id, ITavexAnalysisResult::ArrayValues, &value),
                                 GroupValueText(ITavexAnalysisResult::ArrayValues));
                if (FAILED(AppendVector(value, n, totals)))
                    return E_FAIL;
            }
            CString title;
            HRESULT hr = ResultTitle(result, m_localeID, title);
            if (FAILED(hr))
                return hr;
            if (first)
                AddColumns(headers);
            else
                AddRow(CString());
            AddRow(title);
            if (!first)
                recordings->Reset();
            for (;;) {
                CComPtr<ITavexRecordingInfo> recording;
                if (recordings->Next(1, &recording.p, nullptr) != S_OK || !recording)
                    break;
                // Grows by n values for each task that delivers an array, in the order in which
                // the tasks are enumerated.
                std::vector<double> values;
                CComPtr<IEnumTavexTaskInfo> tasks;
                TAVEX_CHECK_CALL(recording->EnumTasks(&tasks), u"pRecordingInfo->EnumTasks( &pEnumTaskInfo )");
                for (;;) {
                    CComPtr<ITavexTaskInfo> task;
                    if (!tasks || tasks->Next(1, &task.p, nullptr) != S_OK || !task)
                        break;
                    int taskId = 0;
                    TAVEX_CHECK_CALL(task->GetTaskID(&taskId), u"pTaskInfo->GetTaskID( &nTaskID )");
                    CComVariant data;
                    TAVEX_CHECK_CALL(result->GetTaskData(taskId, &data), u"pResult->GetTaskData( nTaskID, &varData )");
                    if (FAILED(AppendVector(data, n, values)))
                        return E_FAIL;
                }
                CComBSTR name;
                TAVEX_CHECK_CALL(recording->GetName(&name), u"pRecordingInfo->GetName( &bstrName )");
                AddRow(ToText(name));
                SetRowValues(values);
            }
            // The totals come from the groups' own array values and are not summed from the rows
            // above.
            AddRow(LoadText(IDS_TABLE_TOTAL));
            SetRowValues(totals);
            first = false;
        }
        AutoSizeColumns();
        return S_OK;
    });
}
