/*
 * Keeps the result columns in display order in m_columns, each with id, visibility and width, and
 * carries them between the registry, the query and the list control. An id is an index into
 * m_catalogue, built from the event readers' attribute names, or one of the LISTCOL constants. The
 * catalogue therefore has to be built before saved titles or queries are turned into ids.
 * ApplyToList rebuilds the control from m_columns; CaptureFromList reads the user's order and
 * widths back, which has to happen before SaveColumnInfo if they are to be stored.
 */
#include <search/ui/ResultListColumnManager.h>

#include <resources/manager/results_ids.h>
#include <search/QueryArray.h>
#include <search/SearchHost.h>
#include <search/SearchListManager.h>

#include <interfaces/TavexEventReaderLib.h>
#include <platform/com/Bstr.h>
#include <platform/win/ui/Controls.h>
#include <utility/RegKeyEx.h>

#include <QDebug>

#include <algorithm>

namespace {

constexpr LPCWSTR kFilterKey = u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager\\Settings\\Filter";
// Attribute names are requested in US English, the language of the names in kLegacyColumns, which
// are looked up among them.
constexpr ULONG kEnglish = 0x0409;

// The columns of older versions' "ColumnOrdering", by number from 1.
const char16_t* const kLegacyColumns[] = {
    u"Elapsed Time", u"Event",      u"URL",         u"Page Title",   u"Window Title", u"Focus/Move", u"Clicks",
    u"Key",          u"Modifier",   u"Screen Text", u"Search Depth", u"Name",         u"Notes",      u"Creator",
    u"Marker Type",  u"Definition", u"Created In",  u"Parent",       u"Application",  u"Time/Date",
};

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

CResultListColumnManager::~CResultListColumnManager() = default;

bool CResultListColumnManager::SetListCtrl(CListCtrl* list)
{
    // One list at a time: a second is refused until ReleaseListCtrl. The pointer is only borrowed
    // and is not deleted here.
    if (m_list)
        return false;
    m_list = list;
    return true;
}

bool CResultListColumnManager::ReleaseListCtrl()
{
    if (!m_list)
        return false;
    m_list = nullptr;
    return true;
}

// Appends elapsed time, the catalogue's columns and time/date to m_columns, so it expects that
// list to be empty. Returns the resulting number of columns, or -1 when memory runs out.
int CResultListColumnManager::ResetToDefaults()
{
    try {
        AddColumn(LISTCOL_ELAPSED_TIME);
        BuildColumnCatalogue();
        for (std::size_t i = 0; i < m_catalogue.size(); ++i)
            AddColumn(static_cast<int>(i));
        AddColumn(LISTCOL_TIME_DATE);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return static_cast<int>(m_columns.size());
}

// Merges attributes that share a name, ignoring case, into one entry that lists the streams
// offering it. Two readers that both have "Application" give one column with two streams. The
// first spelling met is the one kept.
bool CResultListColumnManager::BuildColumnCatalogue()
{
    EventReaderList readers;
    tavex::search::EnumEventReaders(readers);
    for (const auto& reader : readers) {
        if (!reader)
            continue;
        int count = 0;
        GUID stream = GUID_NULL;
        // A reader that cannot answer is passed over, so the others still supply their columns.
        if (FAILED(reader->GetItemAttributeCount(&count)) || FAILED(reader->GetEventStreamID(&stream)))
            continue;
        // Attribute indexes run from 1 to count inclusive.
        for (int index = 1; index <= count; ++index) {
            BSTR raw = nullptr;
            if (FAILED(reader->GetItemAttributeName(kEnglish, index, &raw)) || !raw) {
                SysFreeString(raw);
                continue;
            }
            const CString name = CStringFromBSTR(raw);
            SysFreeString(raw);
            auto entry = std::find_if(m_catalogue.begin(), m_catalogue.end(),
                                      [&](const _SEARCH_COL_IDS& e) { return e.name.CompareNoCase(name) == 0; });
            if (entry == m_catalogue.end()) {
                m_catalogue.push_back({name, {}});
                // push_back may move the vector's storage, so the iterator is taken afresh.
                entry = m_catalogue.end() - 1;
            }
            if (std::find(entry->streams.begin(), entry->streams.end(), stream) == entry->streams.end())
                entry->streams.push_back(stream);
        }
    }
    return true;
}

bool CResultListColumnManager::GetColumnTitle(int id, CString& text) const
{
    if (id == LISTCOL_ELAPSED_TIME)
        text = LoadText(IDS_COLUMN_ELAPSED_TIME);
    else if (id == LISTCOL_TIME_DATE)
        text = LoadText(IDS_COLUMN_TIME_DATE);
    else if (id >= 0 && id < static_cast<int>(m_catalogue.size()))
        text = m_catalogue[static_cast<std::size_t>(id)].name;
    else
        return false;
    return true;
}

// The reverse of GetColumnTitle, ignoring case. Catalogue names are tried first, so one equal to a
// fixed title wins over it.
int CResultListColumnManager::FindColumnIdByName(const CString& name) const
{
    for (std::size_t i = 0; i < m_catalogue.size(); ++i)
        if (m_catalogue[i].name.CompareNoCase(name) == 0)
            return static_cast<int>(i);
    if (name.CompareNoCase(LoadText(IDS_COLUMN_ELAPSED_TIME)) == 0)
        return LISTCOL_ELAPSED_TIME;
    if (name.CompareNoCase(LoadText(IDS_COLUMN_TIME_DATE)) == 0)
        return LISTCOL_TIME_DATE;
    return LISTCOL_NONE;
}

// Reads up to the first part that is no number: "3,120,80," gives 3, 120, 80, while "3,x,5" gives
// only 3 and sets malformed. The return value says whether there is at least one number, even if
// malformed is set.
bool CResultListColumnManager::ReadNumbers(const CString& text, std::vector<int>& numbers, bool& malformed) const
{
    // Each number is followed by one comma, whatever its digits.
    numbers.clear();
    malformed = false;
    const QString all = text.qt();
    int at = 0;
    while (at < all.size()) {
        const int comma = all.indexOf(QLatin1Char(','), at);
        const QString part = all.mid(at, comma < 0 ? -1 : comma - at);
        bool ok = false;
        const int value = part.trimmed().toInt(&ok);
        if (!ok) {
            malformed = true;
            return !numbers.empty();
        }
        numbers.push_back(value);
        if (comma < 0)
            break;
        at = comma + 1;
    }
    return !numbers.empty();
}

// Restores the order from saved titles or, failing those, from the older numbered list, and then
// the widths. False does not mean that nothing changed: when the widths are missing, the new order
// is already in m_columns with default widths.
bool CResultListColumnManager::LoadColumnInfo()
{
    CRegKeyEx key;
    if (key.Open(HKEY_CURRENT_USER, kFilterKey, KEY_READ) != ERROR_SUCCESS)
        return false;
    // The id of each saved slot, LISTCOL_NONE where its title or number is no
    // longer known: the widths go by slot, so a dropped title takes its width
    // with it and the later widths stay on their columns.
    std::vector<int> savedIds;
    CStringArray titles;
    if (key.QueryStringArrayValue(u"SearchColOrder", titles) == ERROR_SUCCESS) {
        for (int i = 0; i < titles.GetSize(); ++i)
            savedIds.push_back(FindColumnIdByName(titles[i]));
    } else {
        CString ordering;
        if (key.QueryStringValue(u"ColumnOrdering", &ordering) != ERROR_SUCCESS)
            return true;
        std::vector<int> numbers;
        bool malformed = false;
        ReadNumbers(ordering, numbers, malformed);
        if (numbers.empty())
            return false; // no count
        // The first number is the count and the rest are places in kLegacyColumns: "2,5,3," means
        // Window Title, then URL. The loop also stops at the numbers really present, should the
        // count promise more.
        const int count = numbers[0];
        for (int i = 1; i <= count && i < static_cast<int>(numbers.size()); ++i) {
            const int legacy = numbers[static_cast<std::size_t>(i)];
            const bool known = legacy >= 1 && legacy <= static_cast<int>(std::size(kLegacyColumns));
            savedIds.push_back(known ? FindColumnIdByName(CString(kLegacyColumns[legacy - 1])) : LISTCOL_NONE);
        }
    }
    // The entry each slot became, or none (unknown, or an id seen before).
    std::vector<std::size_t> entries(savedIds.size(), SIZE_MAX);
    try {
        std::vector<int> ids;
        for (std::size_t slot = 0; slot < savedIds.size(); ++slot) {
            const int id = savedIds[slot];
            if (id == LISTCOL_NONE || std::find(ids.begin(), ids.end(), id) != ids.end())
                continue;
            // The index the column will have in m_columns, since that list is cleared and refilled
            // in the order of ids.
            entries[slot] = ids.size();
            ids.push_back(id);
        }
        // Nothing saved is known any more; returning before the clear keeps the current columns.
        if (ids.empty())
            return true;
        m_columns.clear();
        for (int id : ids)
            AddColumn(id);
    } catch (const std::bad_alloc&) {
        return false;
    }
    CString widths;
    if (key.QueryStringValue(u"ColumnWidths", &widths) != ERROR_SUCCESS)
        return false;
    std::vector<int> numbers;
    bool malformed = false;
    ReadNumbers(widths, numbers, malformed);
    if (numbers.empty())
        return false;
    // A negative count is raised to 0 before it becomes unsigned, where it would turn into a huge
    // number.
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(numbers[0], 0)), savedIds.size());
    for (std::size_t slot = 0; slot < n; ++slot) {
        if (slot + 1 >= numbers.size())
            return false; // a number that does not parse (or none)
        // Slot widths start at numbers[1]. With saved titles A, an unknown one and B, entries
        // holds 0, none, 1, and "3,100,50,80," gives A 100 and B 80 while 50 is dropped.
        if (entries[slot] != SIZE_MAX)
            m_columns[entries[slot]]->width = numbers[slot + 1];
    }
    return true;
}

// Writes hidden columns too, so their place and width survive. Widths are stored behind their
// count, as in "2,120,80,". Registry failures do not change the result; only an empty column list
// returns false.
bool CResultListColumnManager::SaveColumnInfo()
{
    if (m_columns.empty())
        return false;
    // A width for each title written, so that each saved width stays paired
    // with its title.
    CString numbers;
    CStringArray titles;
    for (const auto& column : m_columns) {
        CString title;
        // A column without a usable title is left out of both values, as it could not be found by
        // name on loading.
        if (!GetColumnTitle(column->id, title) || title.IsEmpty())
            continue;
        titles.Add(title);
        CString number;
        number.Format(u"%d,", column->width);
        numbers += number;
    }
    CString widths;
    widths.Format(u"%d,", static_cast<int>(titles.GetSize()));
    widths += numbers;
    CRegKeyEx key;
    if (key.Create(HKEY_CURRENT_USER, kFilterKey) != ERROR_SUCCESS)
        return true;
    if (key.SetStringArrayValue(u"SearchColOrder", titles) != ERROR_SUCCESS)
        qWarning("search results: the column order could not be written");
    if (key.SetStringValue(u"ColumnWidths", widths) != ERROR_SUCCESS)
        qWarning("search results: the column widths could not be written");
    return true;
}

// Brings m_columns in line with what the header shows. Header items are matched by lParam, read as
// the column id; a column with no item becomes hidden but keeps its width. If the order cannot be
// read, visibility and widths have already been updated.
bool CResultListColumnManager::CaptureFromList()
{
    CHeaderCtrl* header = m_list ? m_list->GetHeaderCtrl() : nullptr;
    if (!header)
        return false;
    const int items = header->GetItemCount();
    auto idOf = [&](int item, int& id) {
        HDITEM record{};
        record.mask = HDI_LPARAM | HDI_WIDTH;
        if (!header->GetItem(item, &record))
            return false;
        id = static_cast<int>(record.lParam);
        return true;
    };
    for (auto& column : m_columns) {
        column->visible = FALSE;
        for (int item = 0; item < items; ++item) {
            HDITEM record{};
            record.mask = HDI_LPARAM | HDI_WIDTH;
            if (header->GetItem(item, &record) && static_cast<int>(record.lParam) == column->id) {
                column->visible = TRUE;
                column->width = record.cxy;
                break;
            }
        }
    }
    // The order array gives, for each position on screen, the index of the header item there,
    // which differs from the position once columns are dragged.
    std::vector<int> order(static_cast<std::size_t>(items));
    if (items > 0 && !header->GetOrderArray(order.data(), items))
        return false;
    std::size_t j = 0;
    for (int position = 0; position < items; ++position) {
        int shown = 0;
        if (!idOf(order[static_cast<std::size_t>(position)], shown))
            return false;
        // j walks the visible columns in step with the header; hidden ones have no position on
        // screen and are skipped.
        while (j < m_columns.size() && !m_columns[j]->visible)
            ++j;
        if (j >= m_columns.size())
            break;
        // With A, B, C stored and C, A, B on screen, the first step moves C before A and puts A
        // back right behind C. The next two positions then already match.
        if (m_columns[j]->id != shown) {
            const int displaced = m_columns[j]->id;
            MoveColumn(shown, static_cast<int>(j));
            ReinsertColumn(displaced, FindColumn(displaced) + 1);
            j = static_cast<std::size_t>(FindColumn(shown));
        }
        ++j;
    }
    return true;
}

// position is an insertion point counted before the entry is taken out. Moving A to 2 in A, B, C,
// D gives B, A, C, D: A lands before C, whose index dropped by one on removal. An entry already at
// that place, or directly before it, is left alone.
void CResultListColumnManager::MoveColumn(int id, int position)
{
    const int from = FindColumn(id);
    if (from < 0 || from == position || from + 1 == position)
        return;
    std::unique_ptr<ColumnInfo> entry = std::move(m_columns[static_cast<std::size_t>(from)]);
    m_columns.erase(m_columns.begin() + from);
    // Before the entry that was at position.
    int target = from < position ? position - 1 : position;
    target = std::clamp(target, 0, static_cast<int>(m_columns.size()));
    m_columns.insert(m_columns.begin() + target, std::move(entry));
}

// Puts a column back at start, but behind hidden columns there whose ids are not greater. For ids
// 7, 5, 3, 9 with 3 hidden, reinserting 5 at 2 gives 7, 3, 5, 9.
void CResultListColumnManager::ReinsertColumn(int id, int start)
{
    const int from = FindColumn(id);
    if (from < 0)
        return;
    std::unique_ptr<ColumnInfo> entry = std::move(m_columns[static_cast<std::size_t>(from)]);
    m_columns.erase(m_columns.begin() + from);
    // Taking the entry out shifted everything behind it one place to the left.
    if (start > from)
        --start;
    int at = std::clamp(start, 0, static_cast<int>(m_columns.size()));
    while (at < static_cast<int>(m_columns.size()) && !m_columns[static_cast<std::size_t>(at)]->visible &&
           m_columns[static_cast<std::size_t>(at)]->id <= id)
        ++at;
    m_columns.insert(m_columns.begin() + at, std::move(entry));
}

// Shows the columns the query asks for and hides the others without removing them, so a later
// query finds their order and width intact. A null query shows every column.
bool CResultListColumnManager::ApplyQuery(const CQueryArray* query)
{
    if (!query) {
        for (auto& column : m_columns)
            column->visible = TRUE;
        return true;
    }
    std::vector<int> wanted;
    try {
        if (!query->AddResultColumns(wanted, this))
            return false;
        for (int id : wanted)
            if (FindColumn(id) < 0)
                AddColumn(id);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (auto& column : m_columns)
        column->visible = std::find(wanted.begin(), wanted.end(), column->id) != wanted.end();
    return true;
}

bool CResultListColumnManager::ApplyDefaultQuery()
{
    return ApplyQuery(CSearchListManager::Instance().GetDefaultQuery());
}

// Appends each catalogue column that at least one active criterion's stream can supply, in
// catalogue order. Ids already in the vector are kept and not compared, and the fixed time columns
// are not added here.
bool CResultListColumnManager::AddStreamColumns(const StreamCriteriaList& criteria, std::vector<int>& ids)
{
    try {
        for (std::size_t i = 0; i < m_catalogue.size(); ++i) {
            const auto& streams = m_catalogue[i].streams;
            const bool used = std::any_of(criteria.begin(), criteria.end(), [&](const auto& c) {
                return c && c->m_active && std::find(streams.begin(), streams.end(), c->m_streamId) != streams.end();
            });
            if (used)
                ids.push_back(static_cast<int>(i));
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Replaces all the control's columns with the visible ones, in m_columns order. A failed insertion
// returns at once and leaves the list partly filled.
bool CResultListColumnManager::ApplyToList()
{
    if (!m_list || !m_list->GetHeaderCtrl())
        return false;
    while (m_list->GetHeaderCtrl()->GetItemCount() > 0)
        m_list->DeleteColumn(0);
    int position = 0;
    for (const auto& column : m_columns) {
        if (!column->visible)
            continue;
        CString title;
        if (GetColumnTitle(column->id, title) && !title.IsEmpty()) {
            // The column id is passed as the subitem, so a cell can be traced to its column
            // wherever that stands.
            if (m_list->InsertColumn(position, title, LVCFMT_LEFT, column->width, column->id) < 0)
                return false;
        }
        ++position;
    }
    return true;
}

bool CResultListColumnManager::GetVisibleColumns(std::vector<int>& ids) const
{
    ids.clear();
    try {
        for (const auto& column : m_columns)
            if (column->visible)
                ids.push_back(column->id);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// The catalogue stays, so ids keep their meaning and columns can be added again.
void CResultListColumnManager::RemoveAllColumns()
{
    m_columns.clear();
}

// Does not look for duplicates; that is up to the caller. Each entry is allocated separately, so
// the returned pointer survives growth and reordering of the vector, until the entry itself is
// removed.
CResultListColumnManager::ColumnInfo* CResultListColumnManager::AddColumn(int id)
{
    m_columns.push_back(std::make_unique<ColumnInfo>(ColumnInfo{id, TRUE, kDefaultWidth}));
    return m_columns.back().get();
}

int CResultListColumnManager::FindColumn(int id) const
{
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i]->id == id)
            return static_cast<int>(i);
    return -1;
}

int CResultListColumnManager::GetColumnId(int index) const
{
    // An index out of range yields the elapsed time column, so the caller cannot tell it from a
    // real hit.
    if (index < 0 || index >= static_cast<int>(m_columns.size()))
        return LISTCOL_ELAPSED_TIME;
    return m_columns[static_cast<std::size_t>(index)]->id;
}
