// The results page's rows: sorting with progress, cell texts, the
// selection's statistics and follow-up, and the hit shown in the player.
#include <search/ui/ResultTabPage.h>

#include <controls/ProgressScope.h>
#include <controls/RelativeTime.h>
#include <project/QVXSorvaSession.h>
#include <project/SessionEventQueries.h>
#include <resources/manager/results_ids.h>
#include <utility/CsvField.h>

#include <platform/com/Bstr.h>
#include <platform/com/Variant.h>
#include <platform/win/ShellPaths.h>

#include <QGuiApplication>
#include <QTableWidget>

#include <atomic>
#include <cmath>
#include <limits>

using tavex::project::FormatEventDateTime;
using tavex::project::GetEventAttributeText;
using tavex::project::GetEventElapsedText;
using tavex::project::GetEventRectAndTime;

namespace {

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// Null comes back both for a null event and for one that does not offer the interface, so callers
// need to test only the result. QueryInterface takes a reference, which the returned CComPtr gives
// up when it goes out of scope.
CComPtr<ITavexSearchableEvent> Searchable(ITavexEvent* event)
{
    CComPtr<ITavexSearchableEvent> searchable;
    if (event)
        event->QueryInterface(__uuidof(ITavexSearchableEvent), reinterpret_cast<void**>(&searchable));
    return searchable;
}

// The attribute text in the user's locale (what the sort compares); false
// without one.
bool SortText(ITavexEvent* event, int column, CString& text)
{
    CComPtr<ITavexSearchableEvent> searchable = Searchable(event);
    BSTR value = nullptr;
    if (!searchable || FAILED(searchable->GetItemAttributeValue(LOCALE_USER_DEFAULT, column, &value)) || !value) {
        // The string is freed on this path too, in case a failed call left one behind;
        // SysFreeString accepts null.
        SysFreeString(value);
        return false;
    }
    text = CStringFromBSTR(value);
    SysFreeString(value);
    return true;
}

bool ModifierDown(Qt::KeyboardModifier modifier)
{
    // The state with the last input event, as the key state was at the click.
    return QGuiApplication::keyboardModifiers().testFlag(modifier);
}

} // namespace

// An index only tells where a column stands, while the id in the header item tells what it shows,
// so cell texts and sorting go by the id.
int CResultTabPageBase::GetListColumnId(int index)
{
    CHeaderCtrl* header = m_list.GetHeaderCtrl();
    HDITEM item{};
    item.mask = HDI_LPARAM;
    if (!header || !header->GetItem(index, &item))
        return -4;
    return static_cast<int>(item.lParam);
}

// The column id picks the source: the elapsed time, the date and time, or else an attribute read
// through the searchable interface. out is emptied first so that a reused string does not keep its
// old content after an early return.
bool CResultTabPageBase::GetCellText(ITavexEvent* event, int columnId, CString& out, bool quoteForCsv)
{
    out.Empty();
    if (!m_session || !event)
        return false;
    // Elapsed times return at once and so do not pass through the CSV step below.
    if (columnId == LISTCOL_ELAPSED_TIME) {
        int ms = 0;
        return GetEventElapsedText(event, ms, &out);
    }
    bool ok = false;
    if (columnId == LISTCOL_TIME_DATE) {
        LONGLONG time = 0;
        ok = FormatEventDateTime(event, time, &out);
    } else {
        CComPtr<ITavexSearchableEvent> searchable = Searchable(event);
        if (!searchable)
            return false;
        ok = GetEventAttributeText(searchable, columnId, out);
    }
    // Defusing changes the text itself, so it runs before quoting, which must see the final
    // content. An empty text stays empty, without quotes.
    if (ok && quoteForCsv && !out.IsEmpty())
        ok = DefuseCsvFormula(out) && QuoteCsvField(out);
    return ok;
}

// Supplies a cell's text when the list asks for it. The list receives a bare pointer, so the text
// is put in one of the page's four m_displayText strings and not in a local that would die on
// return. ring is static and counts for all pages together, while the strings belong to each page.
// The count 5 gives 5 % 4 = 1, so string 1 is used again four requests after its last turn.
void CResultTabPageBase::OnDispInfo(NMLVDISPINFO* info)
{
    static std::atomic<unsigned> ring{0};
    if (!m_session || !(info->item.mask & LVIF_TEXT) || !info->item.pszText)
        return;
    auto* event = reinterpret_cast<ITavexEvent*>(info->item.lParam);
    if (!event)
        return;
    CString& text = m_displayText[ring++ % 4];
    if (!GetCellText(event, GetListColumnId(info->item.iSubItem), text, false))
        text = u" ";
    info->item.pszText = const_cast<LPWSTR>(static_cast<LPCWSTR>(text));
    // LVIF_DI_SETITEM asks the list to store this text and not to request it again.
    info->item.mask |= LVIF_DI_SETITEM;
}

// Reads just the value the current sort column needs: a number for the two time columns, a text
// for the others. hasText keeps a missing text apart from an empty one, because Compare places the
// missing one first.
CResultTabPageBase::SortKey CResultTabPageBase::MakeSortKey(ITavexEvent* event) const
{
    SortKey key;
    if (m_sortColumnId == LISTCOL_ELAPSED_TIME) {
        int ms = 0;
        GetEventElapsedText(event, ms);
        // Going through unsigned turns a negative count into a large one: -1 becomes 4294967295
        // and sorts after the non-negative times when ascending.
        key.number = static_cast<double>(static_cast<unsigned>(ms));
    } else if (m_sortColumnId == LISTCOL_TIME_DATE) {
        LONGLONG date = 0;
        FormatEventDateTime(event, date);
        key.number = static_cast<double>(date);
    } else {
        key.hasText = SortText(event, m_sortColumnId, key.text);
    }
    return key;
}

// Numbers are compared with < and > and not subtracted, since a large difference would not fit the
// int result. Texts are compared without regard to case. The direction is applied last, so rows
// without a text come first in ascending order and last in descending order. A null event or a
// missing session makes the pair equal, but the call still counts towards the progress.
int CResultTabPageBase::Compare(ITavexEvent* a, ITavexEvent* b)
{
    int result = 0;
    if (a && b && m_session) {
        // The keys read once per row before the sort, else now.
        const auto foundA = m_sortKeys.find(a);
        const auto foundB = m_sortKeys.find(b);
        const SortKey first = foundA != m_sortKeys.end() ? foundA->second : MakeSortKey(a);
        const SortKey second = foundB != m_sortKeys.end() ? foundB->second : MakeSortKey(b);
        if (m_sortColumnId == LISTCOL_ELAPSED_TIME || m_sortColumnId == LISTCOL_TIME_DATE)
            result = first.number < second.number ? -1 : first.number > second.number ? 1 : 0;
        else if (!first.hasText || !second.hasText)
            // Two missing texts are equal, so the order stays consistent.
            result = first.hasText == second.hasText ? 0 : !first.hasText ? -1 : 1;
        else
            result = _wcsicoll(first.text, second.text);
        if (m_sortDescending)
            result = -result;
    }
    ++m_sortComparisons;
    // For 1000 hits SortByColumn estimates 1000 * ln 1000, about 6908 comparisons, so the 100th
    // gives 1.45 and is shown as 1 percent. The estimate is 0 for no hits and also for one, as ln
    // 1 = 0; the test keeps that from being a divisor.
    if (m_sortProgress) {
        if (m_sortComparisons % 100 == 0 && m_sortEstimate > 0)
            m_sortProgress->SetPercent(static_cast<int>(m_sortComparisons / m_sortEstimate * 100));
        // One unit of work stands for 300 comparisons, matching the estimate / 300 units that
        // SortByColumn announces, about 23 for 1000 hits.
        if (m_sortComparisons % 300 == 0)
            m_sortProgress->CompleteWork(PROGRESS_WORK_SORT, 1.0);
    }
    return result;
}

// The list passes the item data of two rows, which hold their event pointers, and the page pointer
// that was given to SortItems.
int CResultTabPageBase::CompareRows(LPARAM a, LPARAM b, LPARAM page)
{
    return reinterpret_cast<CResultTabPageBase*>(page)->Compare(reinterpret_cast<ITavexEvent*>(a),
                                                                reinterpret_cast<ITavexEvent*>(b));
}

// The order comes from m_sortColumnId and m_sortDescending, which must be set before the call. The
// index only places the arrow in the header and picks the column title for the progress text.
void CResultTabPageBase::SortByColumn(int index)
{
    if (!m_session)
        return;
    if (CHeaderCtrl* header = m_list.GetHeaderCtrl()) {
        HDITEM item{};
        item.mask = HDI_FORMAT;
        item.fmt = 0;
        // The old column loses its arrow before m_sortColumnIndex moves on. When old and new are
        // the same column, the second SetItem puts the arrow back.
        header->SetItem(m_sortColumnIndex, &item);
        m_sortColumnIndex = index;
        item.mask = HDI_FORMAT | HDI_IMAGE;
        item.fmt = HDF_IMAGE | HDF_BITMAP_ON_RIGHT;
        item.iImage = m_sortDescending ? 1 : 0;
        header->SetItem(index, &item);
    }
    CProgressScope progress(0);
    // Compare does not ask for a cancel, so no button is offered.
    progress.ShowCancelButton(false);
    progress.SetPercent(0);
    progress.SetTitle(Text(IDS_RESULT_SORTING_IN) + m_session->GetName());
    CString text;
    const int hits = m_session->GetHitCount();
    text.Format(Text(IDS_RESULT_SORTING_RESULTS), hits);
    if (CHeaderCtrl* header = m_list.GetHeaderCtrl()) {
        WCHAR title[261] = {};
        HDITEM item{};
        item.mask = HDI_TEXT;
        item.pszText = title;
        item.cchTextMax = 261;
        if (header->GetItem(index, &item))
            text += CString(title) + u"...";
    }
    progress.SetText(text);
    m_sortComparisons = 0;
    m_sortEstimate = hits > 0 ? hits * std::log(static_cast<double>(hits)) : 0;
    progress.AddWork(PROGRESS_WORK_SORT, m_sortEstimate / 300);
    progress.ShowOverallProgress(true);
    // This points at a local object, so it must be null again before the method returns; Compare
    // tests it on each call.
    m_sortProgress = &progress;
    // Reading the keys inside Compare would fetch a row's value again for each comparison it takes
    // part in. The map is emptied after the sort because its keys fit only this sort column and it
    // does not own the events it is keyed by.
    m_sortKeys.clear();
    m_sortKeys.reserve(static_cast<std::size_t>(m_list.GetItemCount()));
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        if (ITavexEvent* event = RowEvent(row))
            m_sortKeys.emplace(event, MakeSortKey(event));
    m_list.SortItems(CompareRows, reinterpret_cast<DWORD_PTR>(this));
    m_sortKeys.clear();
    m_sortProgress = nullptr;
    m_sortComparisons = 0;
    m_sortEstimate = 0;
}

// A click on the current sort column turns the direction round, while a click on another column
// keeps the direction in force.
void CResultTabPageBase::OnColumnClick(int column)
{
    const int id = GetListColumnId(column);
    if (id == m_sortColumnId)
        m_sortDescending = !m_sortDescending;
    else
        m_sortColumnId = id;
    SortByColumn(column);
}

// Counts and times are taken afresh from the list, so no earlier state matters. Selected rows at
// 500, 200 and 900 give first 200, last 900 and span 700; a single row gives first equal to last
// and span 0. Until the list has a window the counts are 0.
void CResultTabPageBase::UpdateSelectionStats()
{
    m_selectionFirst = m_selectionLast = m_selectionSpan = 0;
    m_itemCount = m_list.GetWidget() ? m_list.GetItemCount() : 0;
    m_selectedCount = m_list.GetWidget() ? m_list.GetSelectedCount() : 0;
    if (m_selectedCount == 1) {
        const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
        LONGLONG time = 0;
        RECT rect;
        CComPtr<ITavexSearchableEvent> searchable = Searchable(RowEvent(row));
        if (searchable && GetEventRectAndTime(searchable, time, rect))
            m_selectionFirst = m_selectionLast = time;
    } else if (m_selectedCount > 1) {
        // These start values are not results, so a separate flag records whether a time was read
        // at all.
        LONGLONG first = std::numeric_limits<LONGLONG>::max();
        LONGLONG last = 0;
        bool any = false;
        for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list.GetNextItem(row, LVNI_SELECTED)) {
            LONGLONG time = 0;
            RECT rect;
            CComPtr<ITavexSearchableEvent> searchable = Searchable(RowEvent(row));
            if (!searchable || !GetEventRectAndTime(searchable, time, rect))
                continue;
            any = true;
            first = std::min(first, time);
            last = std::max(last, time);
        }
        // Hits without a readable time make no span.
        if (any) {
            m_selectionFirst = first;
            m_selectionLast = last;
            m_selectionSpan = last - first;
        }
    }
    // The figures above are kept even without a dialog window; only the labels need one.
    if (!GetWidget())
        return;
    CString duration;
    QVXCtrl::FormatRelativeTime(duration, static_cast<DWORD>(m_selectionSpan / 10000), QVXCtrl::RT_MASK_HMS_MS);
    SetDlgItemText(IDC_RESULT_DURATION, duration);
    CString number;
    number.Format(u"%d", m_itemCount);
    SetDlgItemText(IDC_RESULT_TOTAL, number);
    number.Format(u"%d", m_selectedCount);
    SetDlgItemText(IDC_RESULT_SELECTED, number);
}

// False means that the row has no usable event or no readable time. Without a host the result is
// still true, so it speaks of the hit and not of whether a player showed it.
bool CResultTabPageBase::ShowRow(int row, bool play)
{
    CComPtr<ITavexSearchableEvent> searchable = Searchable(RowEvent(row));
    LONGLONG time = 0;
    RECT rect{0, 0, 0, 0};
    if (!searchable || !GetEventRectAndTime(searchable, time, rect))
        return false;
    if (m_host)
        m_host->ShowHitInPlayer(&time, &rect, 1, play);
    return true;
}

// The list reports state changes row by row. Only a row that goes from unselected to selected, and
// is then the sole selection, is shown in the player. Otherwise a held Shift key means that a
// range is changing, and just the figures follow. Remaining cases, such as adding a row with Ctrl,
// are picked up by OnListClick.
void CResultTabPageBase::OnItemChanged(const NMLISTVIEW* change)
{
    if (!m_session || !(change->uChanged & LVIF_STATE))
        return;
    const bool nowSelected = (change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED);
    if (nowSelected && m_list.GetSelectedCount() == 1) {
        UpdateSelectionStats();
        if (ShowRow(change->iItem, false)) {
            m_list.EnsureVisible(change->iItem, TRUE);
            // repaint draws at once, where update would wait for the event loop.
            if (m_list.GetWidget())
                m_list.GetWidget()->repaint();
        }
    } else if (ModifierDown(Qt::ShiftModifier)) {
        UpdateSelectionStats();
    }
}

void CResultTabPageBase::OnListClick()
{
    if (m_list.GetSelectedCount() == 2 && ModifierDown(Qt::ControlModifier) && ModifierDown(Qt::AltModifier))
        SelectElapsedRange();
    else
        UpdateSelectionStats();
}

// Extends a selection of two rows to the rows whose elapsed time lies between theirs, both ends
// included. With 4000 and 1500 selected, lo is 1500 and hi is 4000: a row at 2000 is added and one
// at 4500 is left alone. Times are compared and not positions, so it works under any sort order.
void CResultTabPageBase::SelectElapsedRange()
{
    const int first = m_list.GetNextItem(-1, LVNI_SELECTED);
    const int second = m_list.GetNextItem(first, LVNI_SELECTED);
    int a = 0, b = 0;
    if (first < 0 || second < 0 || !GetEventElapsedText(RowEvent(first), a) ||
        !GetEventElapsedText(RowEvent(second), b))
        return;
    const int lo = std::min(a, b), hi = std::max(a, b);
    // Two rows are already selected, so notifications raised by SetItemState find a count above 1,
    // and OnItemChanged does not send these rows to the player.
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        int ms = 0;
        if (GetEventElapsedText(RowEvent(row), ms) && ms >= lo && ms <= hi)
            m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
    UpdateSelectionStats();
}

void CResultTabPageBase::OnListDoubleClick(int row)
{
    // A double click outside the rows arrives here as -1.
    if (row >= 0)
        ShowRow(row, true);
}

// Looks for the first row with the same date and event type, so a different object that describes
// the same event is found too. The dates must be exactly equal. If the event cannot be read or no
// row matches, the selection stays as it was.
void CResultTabPageBase::SelectEvent(ITavexEvent* event)
{
    if (!event)
        return;
    VARIANT elapsed, date;
    VariantInit(&elapsed);
    VariantInit(&date);
    GUID type = GUID_NULL;
    const bool ok =
        SUCCEEDED(event->GetTime(&elapsed, &date)) && date.vt == VT_DATE && SUCCEEDED(event->GetEventTypeID(&type));
    // The date is read before VariantClear, which resets the variant.
    const double when = date.vt == VT_DATE ? date.date : 0;
    VariantClear(&elapsed);
    VariantClear(&date);
    if (!ok)
        return;
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        ITavexEvent* candidate = RowEvent(row);
        if (!candidate)
            continue;
        VARIANT e2, d2;
        VariantInit(&e2);
        VariantInit(&d2);
        GUID otherType = GUID_NULL;
        const bool same = SUCCEEDED(candidate->GetTime(&e2, &d2)) && d2.vt == VT_DATE && d2.date == when &&
                          SUCCEEDED(candidate->GetEventTypeID(&otherType)) && otherType == type;
        VariantClear(&e2);
        VariantClear(&d2);
        if (!same)
            continue;
        // The other rows are deselected first, so that the count is 1 when the found row becomes
        // selected and OnItemChanged treats it as the sole selection.
        for (int other = m_list.GetNextItem(-1, LVNI_SELECTED); other >= 0;
             other = m_list.GetNextItem(other, LVNI_SELECTED))
            if (other != row)
                m_list.SetItemState(other, 0, LVIS_SELECTED);
        // Clearing the row first makes the next call a real change from unselected to selected. A
        // row that was already selected would otherwise not count as newly selected in
        // OnItemChanged, and its hit would not be shown.
        m_list.SetItemState(row, 0, LVIS_SELECTED);
        m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        return;
    }
}

// NMHDR is the first part of the larger notification structures, so the code must be known before
// lParam is cast to one of them. Other controls and codes go to CDialog.
BOOL CResultTabPageBase::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header || static_cast<int>(wParam) != IDC_RESULT_LIST)
        return CDialog::OnNotify(wParam, lParam, result);
    switch (header->code) {
    case LVN_GETDISPINFO:
        OnDispInfo(reinterpret_cast<NMLVDISPINFO*>(lParam));
        return TRUE;
    case LVN_ITEMCHANGED:
        OnItemChanged(reinterpret_cast<NMLISTVIEW*>(lParam));
        return TRUE;
    case NM_CLICK:
        if (reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem >= 0)
            OnListClick();
        return TRUE;
    case NM_DBLCLK:
        OnListDoubleClick(reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem);
        return TRUE;
    case LVN_COLUMNCLICK:
        // A click on a column header carries the column in iSubItem, with iItem at -1.
        if (reinterpret_cast<NMLISTVIEW*>(lParam)->iItem == -1)
            OnColumnClick(reinterpret_cast<NMLISTVIEW*>(lParam)->iSubItem);
        return TRUE;
    default:
        return CDialog::OnNotify(wParam, lParam, result);
    }
}
