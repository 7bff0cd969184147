/*
 * Shows a study's markers as a three-column grid of colour, type and definition, and lets the user
 * edit them in place. LoadFromMarkerMap turns the map into rows and SaveToMarkerMap rebuilds the
 * map from the cell texts, so between the two the grid holds the working data. A blank entry row
 * is kept at the bottom while there is room. The types in use are tracked beside the rows, so code
 * that adds or removes a row has to keep both in step. The study mode and the number of recorded
 * rows decide what may be changed.
 */
#include <configeditor/DefinitionLists.h>
#include <configeditor/MarkerCellEditors_p.h>

#include <configeditor/PageControls_p.h>
#include <configeditor/StudyDetailsSheet.h>

#include <config/MarkerMap.h>
#include <resources/manager/configeditor_ids.h>

#include <platform/win/MessageBox.h>
#include <platform/win/Registry.h>
#include <platform/win/ui/Menu.h>

#include <QPainter>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>
#include <tuple>

using tavex::configeditor::Text;

namespace {

// The constructor reads and the destructor writes under this path, so the two share one set of
// value names.
const char16_t kSettingsKey[] = u"Software\\Plindorex\\Tavex\\1.0\\Tavex Recorder";
// A COLORREF holds red in its low byte: 0x80FF is red 255, green 128, blue 0, an orange.
constexpr COLORREF kNewMarkerColor = 0x80FF;
// Marks text the user cannot edit: recorded types and the task markers' definitions.
constexpr COLORREF kGreyText = 0xA0A0A0;

// A task marker is recognised purely by its definition matching the string-table text exactly; no
// flag or type is consulted.
bool IsTaskMarkerDefinition(const CString& text)
{
    return text == Text(IDS_MARKER_START_TASK) || text == Text(IDS_MARKER_END_TASK);
}

} // namespace

// Reads hexadecimal with or without a 0x prefix, so "0x80FF" and " 80ff " both give 33023. On
// failure color keeps the value the caller put in, which lets callers preset a default.
bool ReadMarkerColor(const CString& text, COLORREF& color)
{
    QString digits = text.qt().trimmed();
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits = digits.mid(2);
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    if (ok)
        color = static_cast<COLORREF>(value);
    return ok && !digits.isEmpty();
}

// The palette is a function-local static, so it is shared by the lists in the process and outlives
// them. Its size must match the loops to 16 in the constructor and destructor.
COLORREF* CMarkerListCtrl::CustomColors()
{
    static COLORREF colors[16] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                  0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    return colors;
}

CMarkerListCtrl::CMarkerListCtrl()
    : m_definitionEditor(this), m_typeEditor(std::make_unique<CInPlaceComboBox>(this)),
      m_colorEditor(std::make_unique<CInPlaceColorButton>(this))
{
    // The definition editor is a plain member while the other two editors are created on the heap,
    // which is why Editors() treats it differently.
    m_definitionEditor.m_cancelOnCancelButton = true;
    // Returning true refuses the text. The comparison is exact, so other texts, including an empty
    // one, get message 0 and pass.
    m_definitionEditor.m_refuse = [](const QString& text) {
        // Only the study's own two task markers may carry these definitions.
        const UINT message = text == Text(IDS_MARKER_START_TASK).qt() ? IDS_ONE_START_MARKER
                             : text == Text(IDS_MARKER_END_TASK).qt() ? IDS_ONE_END_MARKER
                                                                      : 0;
        if (!message)
            return false;
        MessageBoxW(nullptr, Text(message), Text(IDS_MARKER_CONFIG_ERROR), MB_OK);
        return true;
    };
    CRegKey key;
    // If the key or a value is missing, the defaults stay: the preset definition length and white
    // custom colours.
    if (key.Open(HKEY_CURRENT_USER, kSettingsKey, KEY_READ) == ERROR_SUCCESS) {
        DWORD value = 0;
        if (key.QueryDWORDValue(u"MarkerDefinitionLength", value) == ERROR_SUCCESS)
            m_definitionLength = static_cast<int>(value);
        for (int i = 0; i < 16; ++i) {
            CString name;
            name.Format(u"CustomColor-%d", i);
            if (key.QueryDWORDValue(name, value) == ERROR_SUCCESS)
                CustomColors()[i] = value;
        }
    }
}

// Create makes the key when it does not exist yet. If that fails, the settings are dropped without
// a message.
CMarkerListCtrl::~CMarkerListCtrl()
{
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, kSettingsKey) != ERROR_SUCCESS)
        return;
    key.SetDWORDValue(u"MarkerDefinitionLength", static_cast<DWORD>(m_definitionLength));
    for (int i = 0; i < 16; ++i) {
        CString name;
        name.Format(u"CustomColor-%d", i);
        key.SetDWORDValue(name, CustomColors()[i]);
    }
}

std::vector<CInPlaceEditorBase*> CMarkerListCtrl::Editors() const
{
    // The const_cast is needed because this method is const and the definition editor is held by
    // value; get() on the other two already yields non-const pointers.
    return {m_colorEditor.get(), m_typeEditor.get(), const_cast<CInPlaceEditCtrl*>(&m_definitionEditor)};
}

// Null when the parent is not a marker page, so callers test the result before using it.
CStudyDetailsMarkerPage* CMarkerListCtrl::Page() const
{
    return dynamic_cast<CStudyDetailsMarkerPage*>(GetParent());
}

void CMarkerListCtrl::InitColumns()
{
    const UINT titles[] = {IDS_MARKER_COLUMN_COLOR, IDS_MARKER_COLUMN_TYPE, IDS_SCORE_COLUMN_DEFINITION};
    const int widths[] = {40, 45, 385};
    for (int c = 0; c < 3; ++c)
        InsertColumn(c, Text(titles[c]), 0, widths[c]);
    for (int c = 0; c < 3; ++c) {
        const int title = GetStringWidth(Text(titles[c]));
        // Widens a column whose heading would be cramped: a 35 pixel title in the 45 pixel column
        // fails 45 >= 50 and gets 55, while a 30 pixel title leaves it at 45.
        if (GetColumnWidth(c) < title + 15)
            SetColumnWidth(c, title + 20);
    }
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
}

void CMarkerListCtrl::SizeDefinitionColumn()
{
    // With the Win32 list view, this value on the last column makes it take up the remaining
    // width, so it is requested again after rows or definitions change.
    SetColumnWidth(2, LVSCW_AUTOSIZE_USEHEADER);
}

// The colour is left out on purpose of the test: a row with just a colour still counts as unfilled
// here, but not in IsEntryRow.
bool CMarkerListCtrl::HasTypeOrDefinition(int row) const
{
    return !GetItemText(row, 1).IsEmpty() || !GetItemText(row, 2).IsEmpty();
}

// Needs the last row with all three cells empty. A row of -1 gives false, so an empty list has no
// entry row.
bool CMarkerListCtrl::IsEntryRow(int row) const
{
    return row >= 0 && row == GetItemCount() - 1 && GetItemText(row, 0).IsEmpty() && GetItemText(row, 1).IsEmpty() &&
           GetItemText(row, 2).IsEmpty();
}

// Works by position: loading puts the recorded markers first, so with a count of 3 they are rows 0
// to 2. Moving a new marker in among them would break this.
bool CMarkerListCtrl::IsRecordedRow(int row) const
{
    return m_mode == StudyDetailsMode::ProjectStudy && row >= 0 && row < m_recordedCount;
}

// Adds at most one row, and none while the last row is still unfilled or the list is at kCapacity.
// Calling it again is therefore harmless.
void CMarkerListCtrl::AppendEntryRowIfNeeded()
{
    const int rows = GetItemCount();
    if (rows < kCapacity && (rows == 0 || HasTypeOrDefinition(rows - 1))) {
        InsertItem(rows, CString());
        SetItemText(rows, 1, CString());
        SetItemText(rows, 2, CString());
        SizeDefinitionColumn();
    }
}

// Skipping duplicates means one RemoveUsedType is enough to free a type.
void CMarkerListCtrl::AddUsedType(const CString& type)
{
    if (!type.IsEmpty() && !IsUsedType(type))
        m_usedTypes.Add(type);
}

void CMarkerListCtrl::RemoveUsedType(const CString& type)
{
    for (INT_PTR i = 0; i < m_usedTypes.GetSize(); ++i) {
        if (m_usedTypes[i] == type) {
            m_usedTypes.RemoveAt(i);
            return;
        }
    }
}

bool CMarkerListCtrl::IsUsedType(const CString& type) const
{
    for (INT_PTR i = 0; i < m_usedTypes.GetSize(); ++i)
        if (m_usedTypes[i] == type)
            return true;
    return false;
}

// Without a map the existing rows stay, but an enabled list still gets its entry row.
void CMarkerListCtrl::LoadFromMarkerMap()
{
    if (m_map) {
        const int n = static_cast<int>(m_map->GetCount());
        m_recordedCount = n;
        m_usedTypes.RemoveAll();
        DeleteAllItems();
        // Positions out of range or held twice would lose markers: every
        // marker gets a row, in position order, then type order.
        std::vector<std::tuple<LONG, DWORD, _MARKER>> markers;
        // GetNextAssoc moves position on and sets it to null after the last entry. A map has no
        // useful order, hence the sort below.
        CMarkerMap::POSITION position = m_map->GetStartPosition();
        while (position) {
            DWORD type = 0;
            _MARKER marker;
            m_map->GetNextAssoc(position, type, marker);
            markers.emplace_back(marker.ListCtrlPosition, type, marker);
        }
        // Type breaks ties in position: (2, type 3), (0, type 5), (2, type 1) become rows 0 to 2
        // with types 5, 1, 3. Rows are then numbered by place in this order, so gaps and repeats
        // in the stored positions disappear.
        std::stable_sort(markers.begin(), markers.end(), [](const auto& a, const auto& b) {
            return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
        });
        // CanDeleteRow searches these types later, so they are recorded here apart from the cell
        // texts, which can be edited.
        m_recordedTypes.assign(static_cast<size_t>(n), 0);
        for (int p = 0; p < n && p < static_cast<int>(markers.size()); ++p) {
            const auto& [listPosition, type, marker] = markers[static_cast<size_t>(p)];
            (void)listPosition;
            m_recordedTypes[static_cast<size_t>(p)] = static_cast<int>(type);
            InsertMarkerRow(p, MarkerTypeName(type), marker.Definition, marker.ColorRef);
        }
    }
    if (m_enabled) {
        const int rows = GetItemCount();
        if (rows == 0 || (HasTypeOrDefinition(rows - 1) && rows <= kCapacity - 1))
            AppendEntryRowIfNeeded();
    }
    SizeDefinitionColumn();
}

// Takes the lowest free type: with 1 and 2 in use the name of type 3 is returned. When all 26 are
// taken it returns false and leaves name alone.
bool CMarkerListCtrl::GetFreeTypeName(CString& name) const
{
    for (DWORD type = 1; type <= 26; ++type) {
        const CString letter = MarkerTypeName(type);
        if (!IsUsedType(letter)) {
            name = letter;
            return true;
        }
    }
    return false;
}

// Also registers the type as used, so callers need not do so. The index InsertItem returns is the
// one the other two cells are written to.
void CMarkerListCtrl::InsertMarkerRow(int row, const CString& type, const CString& definition, COLORREF color)
{
    AddUsedType(type);
    row = InsertItem(row, ColorText(color));
    SetItemText(row, 1, type);
    SetItemText(row, 2, definition);
}

// Looks for the first row that is incomplete: type without definition, definition without type, a
// definition of blanks, or an unfilled row above the last. The result goes into m_firstInvalidRow.
// The return value does not mean "no invalid row"; with editorOpening false it is true regardless.
bool CMarkerListCtrl::Validate(bool editorOpening)
{
    m_firstInvalidRow = -1;
    const int rows = GetItemCount();
    for (int row = 0; row < rows && m_firstInvalidRow < 0; ++row) {
        const bool type = !GetItemText(row, 1).IsEmpty();
        const CString definition = GetItemText(row, 2);
        const bool defined = !definition.IsEmpty();
        if (type != defined || (!type && row != rows - 1) || (type && definition.qt().trimmed().isEmpty()))
            m_firstInvalidRow = row;
    }
    if (!editorOpening || m_firstInvalidRow < 0)
        return true;
    // An editor is blocked just when the selection is the unfilled last row while another row is
    // incomplete. With a different row selected the user can still open an editor and repair the
    // list.
    const int selected = GetSelectedRow();
    return !(selected == rows - 1 && GetItemText(selected, 1).IsEmpty() && GetItemText(selected, 2).IsEmpty());
}

// On refusal the user is told and taken straight to the cell that needs filling, using the row
// Validate stored.
bool CMarkerListCtrl::CheckBeforeEditor()
{
    if (Validate(true))
        return true;
    AfxMessageBox(IDS_MARKER_INCOMPLETE, MB_OK | MB_ICONEXCLAMATION);
    EditInvalidRow();
    return false;
}

void CMarkerListCtrl::EditInvalidRow()
{
    const int row = m_firstInvalidRow;
    if (row < 0 || row >= GetItemCount())
        return;
    if (!GetWidget()->hasFocus())
        GetWidget()->setFocus();
    // Selecting the row must come before BeginEdit. Opening column 2 runs CheckBeforeEditor again,
    // and it passes because the selection is no longer the unfilled last row; otherwise the
    // message would repeat.
    SelectOnly(row);
    const CString definition = GetItemText(row, 2);
    // A definition of blanks is handled first, since it is not empty and the later tests would
    // miss it.
    if (!definition.IsEmpty() && definition.qt().trimmed().isEmpty())
        BeginEdit(row, 2);
    else if (GetItemText(row, 1).IsEmpty())
        BeginEdit(row, 1);
    else if (definition.IsEmpty())
        BeginEdit(row, 2);
    else if (GetItemText(row, 0).IsEmpty())
        BeginEdit(row, 0);
}

// Returns 1 for a bad row, a bad column or a cell without a rectangle, otherwise 0. For column 2
// the result is 0 even if OpenDefinitionEditor declines, so it does not prove that an editor is
// open.
int CMarkerListCtrl::BeginEdit(int row, int column)
{
    QTableWidget* table = GetTable();
    if (!table || row < 0 || row >= GetItemCount())
        return 1;
    // Scrolling has to happen before the cell is measured, because the editor is placed at the
    // measured rectangle.
    ShowRow(row);
    if (column == 1 && table->horizontalScrollBar()->value() != table->horizontalScrollBar()->minimum())
        table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->minimum());
    CRect rect;
    if (!GetCellRect(row, column, rect))
        return 1;
    switch (column) {
    case 0: {
        // A row without a readable colour, such as the entry row, starts from the new-marker
        // colour.
        COLORREF color = kNewMarkerColor;
        if (!ReadMarkerColor(GetItemText(row, 0), color))
            color = kNewMarkerColor;
        m_colorEditor->BeginEdit(rect, color, row, column);
        break;
    }
    case 1:
        m_typeEditor->BeginEdit(rect, GetItemText(row, 1), row, column);
        break;
    case 2:
        OpenDefinitionEditor(row, rect);
        break;
    default:
        return 1;
    }
    return 0;
}

bool CMarkerListCtrl::OpenDefinitionEditor(int row, const CRect& rect)
{
    // The open check comes first, so a second request while the editor is up returns without a
    // message.
    if (m_definitionEditor.IsOpen() || !CheckBeforeEditor())
        return false;
    if (IsTaskMarkerDefinition(GetItemText(row, 2))) {
        AfxMessageBox(IDS_TASK_MARKER_NO_EDIT, MB_OK);
        // Recording column 2 as if it had been edited lets Tab go on from there to the next row
        // instead of returning to this definition.
        m_lastEditedColumn = 2;
        SelectOnly(row);
        return false;
    }
    return m_definitionEditor.BeginEdit(rect, GetItemText(row, 2), row, 2, m_definitionLength);
}

void CMarkerListCtrl::SaveToMarkerMap()
{
    if (!m_map)
        return;
    // Starting from an empty map is what makes deleted rows and changed types disappear from it.
    m_map->RemoveAll();
    for (int row = 0; row < GetItemCount(); ++row) {
        const DWORD type = MarkerTypeFromName(GetItemText(row, 1));
        // A type number above 26 ends the loop rather than skipping the row, so rows below it are
        // not stored.
        if (type > 26)
            break;
        _MARKER marker;
        // The row number becomes the stored position, which is what LoadFromMarkerMap sorts by to
        // restore this order.
        marker.ListCtrlPosition = row;
        marker.Definition = GetItemText(row, 2);
        // Zero, black, is stored when the colour text cannot be read.
        COLORREF color = 0;
        ReadMarkerColor(GetItemText(row, 0), color);
        marker.ColorRef = color;
        // The map is keyed by type, so if two rows had the same type the lower one would replace
        // the upper.
        m_map->SetAt(type, marker);
    }
}

// Outside Setup and ViewOnly the test goes by type, not by row: a marker whose type was recorded
// cannot be deleted wherever it stands.
bool CMarkerListCtrl::CanDeleteRow(int row) const
{
    if (m_mode == StudyDetailsMode::Setup)
        return true;
    if (m_mode == StudyDetailsMode::ViewOnly)
        return false;
    const int type = static_cast<int>(MarkerTypeFromName(GetItemText(row, 1)));
    return std::find(m_recordedTypes.begin(), m_recordedTypes.end(), type) == m_recordedTypes.end();
}

void CMarkerListCtrl::SetCellText(int row, int column, const CString& text)
{
    MarkChanged();
    if (CStudyDetailsMarkerPage* page = Page())
        page->SetMarkersAddedOrDeleted();
    SetItemText(row, column, text);
    if (column == 2)
        SizeDefinitionColumn();
    // In Setup, clearing both type and definition removes the row, unless it is the last, which
    // serves as the entry row. In the other modes the emptied row stays.
    if (m_mode == StudyDetailsMode::Setup && GetItemText(row, 1).IsEmpty() && GetItemText(row, 2).IsEmpty() &&
        row != GetItemCount() - 1) {
        DeleteItem(row);
        // The same index now holds the row that followed; it exists because the deleted row was
        // not the last.
        SelectOnly(row);
    }
    // Counted afresh, since the row may just have been deleted. Filling the last row is what
    // brings up a new entry row.
    const int rows = GetItemCount();
    if (rows > 0 && HasTypeOrDefinition(rows - 1) && rows < kCapacity)
        AppendEntryRowIfNeeded();
}

// Moves pass false, as they change the order but not the set of markers.
void CMarkerListCtrl::AfterRowChange(bool addedOrDeleted)
{
    MarkChanged();
    if (CStudyDetailsMarkerPage* page = Page()) {
        if (addedOrDeleted)
            page->SetMarkersAddedOrDeleted();
        page->SetDefinitionsChanged();
        page->UpdateButtons();
    }
}

void CMarkerListCtrl::MoveSelectedUp()
{
    const int row = RowToMove();
    if (row < 0)
        return;
    // The unfilled last row has to stay at the bottom, so it cannot be moved up.
    const bool lastWithoutType = row == GetItemCount() - 1 && GetItemText(row, 1).IsEmpty();
    if (row == 0 || lastWithoutType) {
        ShowRow(row);
        return;
    }
    GetWidget()->setFocus();
    // The texts are copied first because DeleteItem discards them. The used types need no update,
    // since the type comes straight back.
    const CString color = GetItemText(row, 0), type = GetItemText(row, 1), definition = GetItemText(row, 2);
    DeleteItem(row);
    // Moving row 3 up: row 3 is deleted, its texts go in at 2, and the old row 2 is pushed down to
    // 3.
    InsertItem(row - 1, color);
    SetItemText(row - 1, 1, type);
    SetItemText(row - 1, 2, definition);
    SelectOnly(row - 1);
    AfterRowChange(false);
}

void CMarkerListCtrl::MoveSelectedDown()
{
    const int row = RowToMove();
    const int rows = GetItemCount();
    if (row < 0)
        return;
    // Stops at the bottom, or just above a last row without a type: with 5 rows, row 3 stays put
    // if row 4 has none.
    if (row == rows - 1 || (row == rows - 2 && GetItemText(rows - 1, 1).IsEmpty())) {
        ShowRow(row);
        return;
    }
    GetWidget()->setFocus();
    const CString color = GetItemText(row, 0), type = GetItemText(row, 1), definition = GetItemText(row, 2);
    DeleteItem(row);
    // After the deletion the next row has slid up into this index, so inserting at row + 1 lands
    // behind it: for row 1, old row 2 becomes 1 and the moved one 2.
    InsertItem(row + 1, color);
    SetItemText(row + 1, 1, type);
    SetItemText(row + 1, 2, definition);
    SelectOnly(row + 1);
    AfterRowChange(false);
}

void CMarkerListCtrl::DeleteSelectedMarker()
{
    const int row = GetSelectedRow();
    if (row < 0) {
        AfxMessageBox(IDS_SELECT_ITEM, MB_OK);
        return;
    }
    if (IsTaskMarkerDefinition(GetItemText(row, 2))) {
        AfxMessageBox(IDS_TASK_MARKER_NO_DELETE, MB_OK);
        return;
    }
    if (IsEntryRow(row))
        return;
    // The type must be released while the row still exists, as its name is read from the cell.
    RemoveUsedType(GetItemText(row, 1));
    // Worked out before the deletion changes the count. Deleting row 4 of 5 selects row 3;
    // deleting row 2 selects the row that moved up into 2.
    const bool wasLast = row == GetItemCount() - 1;
    DeleteItem(row);
    if (GetItemCount() > 0) {
        SelectOnly(wasLast ? row - 1 : row);
        GetWidget()->setFocus();
    }
    // Deleting from a full list makes room again, so the entry row may have to return here.
    const int rows = GetItemCount();
    if (rows < kCapacity && (rows == 0 || HasTypeOrDefinition(rows - 1)))
        AppendEntryRowIfNeeded();
    AfterRowChange(true);
    SizeDefinitionColumn();
}

void CMarkerListCtrl::DeleteAll()
{
    if (AfxMessageBox(IDS_MARKER_DELETE_ALL, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Going from the bottom up keeps the indexes still to be visited valid as rows are deleted.
    // The task markers and the entry row are passed over.
    for (int row = GetItemCount() - 1; row >= 0; --row) {
        if (IsEntryRow(row) || IsTaskMarkerDefinition(GetItemText(row, 2)))
            continue;
        RemoveUsedType(GetItemText(row, 1));
        DeleteItem(row);
    }
    GetWidget()->setFocus();
    if (!IsEntryRow(GetItemCount() - 1))
        AppendEntryRowIfNeeded();
    SelectOnly(GetItemCount() - 1);
    SizeDefinitionColumn();
    AfterRowChange(true);
}

// The type of a recorded marker is fixed, and a click on it says so. Clicks on its colour and
// definition still go on to BeginEdit, while ViewOnly ignores clicks silently.
void CMarkerListCtrl::OnCellClick(int row, int column)
{
    if (m_mode == StudyDetailsMode::ProjectStudy && column == 1 && row < m_recordedCount) {
        AfxMessageBox(IDS_RECORDED_TYPE_FIXED, MB_OK);
        return;
    }
    if (m_mode == StudyDetailsMode::ViewOnly)
        return;
    if (row < GetItemCount())
        BeginEdit(row, column);
}

void CMarkerListCtrl::OnDeleteKey()
{
    DeleteSelectedMarker();
}

// Keyboard moves follow the state of the parent's buttons, so the rules for enabling those apply
// here as well.
bool CMarkerListCtrl::CanMoveByKey(bool up) const
{
    return IsParentButtonEnabled(up ? 11102 : 11103);
}

void CMarkerListCtrl::OnMenuCommand(UINT id)
{
    if (id == ID_MARKER_ADD) {
        if (CStudyDetailsMarkerPage* page = Page())
            page->AddMarker();
        return;
    }
    if (id == ID_MARKER_EDIT_COLOR) {
        const int row = GetSelectedRow();
        if (row < 0)
            AfxMessageBox(IDS_SELECT_ITEM, MB_OK);
        else
            BeginEdit(row, 0);
        return;
    }
    OnRowCommand(id, 1);
}

void CMarkerListCtrl::OnContextMenu(const QPoint& global)
{
    const int hit = RowAt(global);
    const int rows = GetItemCount();
    const UINT chosen = TrackMenu(IDR_MARKER_CONTEXT, global, [&](CMenu& menu) {
        if (!IsParentButtonEnabled(11100) || rows >= kCapacity)
            menu.EnableMenuItem(ID_MARKER_ADD, MF_BYCOMMAND | MF_GRAYED);
        if (hit < 0) {
            KeepFirstAndLast(menu);
        } else {
            // The clicked row is selected first because the chosen command acts on the selection,
            // not on the click position.
            SelectOnly(hit);
            if (IsEntryRow(hit)) {
                for (UINT id : {ID_LIST_MOVE_UP, ID_LIST_MOVE_DOWN, ID_LIST_DELETE_ROW})
                    menu.EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
            } else {
                const bool lastEmpty = GetItemText(rows - 1, 1).IsEmpty() && GetItemText(rows - 1, 2).IsEmpty();
                // Down is greyed for the last filled row, whether an entry row follows it or the
                // list is full. In a project study, with 3 recorded rows, row 2 cannot go down and
                // row 3 cannot go up, which keeps the recorded block at the top.
                if ((hit == rows - 2 && (rows < kCapacity || lastEmpty)) || (hit == rows - 1 && rows == kCapacity) ||
                    (m_mode == StudyDetailsMode::ProjectStudy && hit == m_recordedCount - 1))
                    menu.EnableMenuItem(ID_LIST_MOVE_DOWN, MF_BYCOMMAND | MF_GRAYED);
                if (hit == 0 || (m_mode == StudyDetailsMode::ProjectStudy && hit == m_recordedCount))
                    menu.EnableMenuItem(ID_LIST_MOVE_UP, MF_BYCOMMAND | MF_GRAYED);
            }
        }
        if (rows <= 1)
            menu.EnableMenuItem(ID_LIST_DELETE_ALL, MF_BYCOMMAND | MF_GRAYED);
        if (m_mode != StudyDetailsMode::Setup) {
            menu.EnableMenuItem(ID_LIST_DELETE_ALL, MF_BYCOMMAND | MF_GRAYED);
            if (hit >= 0 && hit < m_recordedCount) {
                menu.EnableMenuItem(ID_LIST_EDIT_FIRST, MF_BYCOMMAND | MF_GRAYED);
                menu.EnableMenuItem(ID_LIST_DELETE_ROW, MF_BYCOMMAND | MF_GRAYED);
            }
        }
    });
    if (chosen)
        OnMenuCommand(chosen);
}

// Returns true when Tab was used to move between cells, false when it was not. It works in two
// parts: leaving an open definition editor, then stepping from the last edited column.
bool CMarkerListCtrl::OnTabKey(bool shift)
{
    // A one-time request: the flag is cleared here, so the next Tab works normally again.
    if (m_tabLeaves) {
        m_tabLeaves = false;
        return false;
    }
    if (!m_enabled || m_mode == StudyDetailsMode::ViewOnly)
        return false;
    if (m_definitionEditor.IsOpen() && EditorHasFocus()) {
        const int current = GetSelectedRow();
        if (current < 0)
            return false;
        if (shift) {
            // A recorded row's type cannot be edited, so going back from its definition skips to
            // the colour.
            BeginEdit(current, IsRecordedRow(current) ? 0 : 1);
            return true;
        }
        TakeFocus();
        // A refused definition keeps its editor.
        if (m_definitionEditor.IsOpen())
            return true;
        if (current + 1 < GetItemCount()) {
            SelectOnly(current + 1);
            BeginEdit(current + 1, 0);
            return true;
        }
        return false;
    }
    const int rows = GetItemCount();
    int row = GetSelectedRow();
    // With nothing selected, editing starts at the colour of the topmost visible row.
    if (row < 0) {
        const int top = GetTopIndex();
        if (top >= rows)
            return false;
        SelectOnly(top);
        BeginEdit(top, 0);
        return true;
    }
    const int c = m_lastEditedColumn;
    const bool recorded = IsRecordedRow(row);
    if (!shift) {
        if (row == rows - 1 && c == 2)
            return false;
        if (c >= -1 && c <= 1) {
            // Column -1 leads to 0, 0 to 1 and 1 to 2. A recorded row skips the type, so 0 leads
            // to 2.
            if (recorded)
                BeginEdit(row, c >= 0 ? 2 : 0);
            else
                BeginEdit(row, c + 1);
            return true;
        }
        if (c == 2) {
            SelectOnly(row + 1);
            BeginEdit(row + 1, 0);
            return true;
        }
        return false;
    }
    if (c > 2)
        return false;
    if (row == 0) {
        if (c <= 0)
            return false;
        BeginEdit(0, recorded ? 0 : c - 1);
        return true;
    }
    // Going back from the colour leads to the definition of the row above; in row 0 the branch
    // before this one returns false instead.
    if (c <= 0) {
        SelectOnly(row - 1);
        BeginEdit(row - 1, 2);
        return true;
    }
    BeginEdit(row, recorded ? 0 : c - 1);
    return true;
}

void CMarkerListCtrl::DrawItem(DRAWITEMSTRUCT* item)
{
    QPainter* painter = item->hDC;
    const int row = static_cast<int>(item->itemID);
    QRect frame(item->rcItem.left, item->rcItem.top, item->rcItem.right - item->rcItem.left,
                item->rcItem.bottom - item->rcItem.top - 1);
    // Both states are needed for the highlight frame; otherwise a white frame is drawn in its
    // place.
    const bool selected = (item->itemState & ODS_SELECTED) && (item->itemState & ODS_FOCUS);
    QTableWidget* table = GetTable();
    painter->setPen(selected ? table->palette().color(QPalette::Highlight) : QColor(Qt::white));
    painter->drawRect(frame.adjusted(0, 0, -1, -1));
    const QColor textColor = table->palette().color(QPalette::Text);
    for (int column = 0; column < 3; ++column) {
        CRect cell;
        if (!GetSubItemRect(row, column, LVIR_BOUNDS, cell))
            continue;
        // In the Win32 list view the bounds of column 0 span the whole row, so the right edge is
        // recomputed from the column width.
        cell.right = cell.left + GetColumnWidth(column);
        const CString text = GetItemText(row, column);
        if (column == 0) {
            COLORREF color = 0;
            // QRect built from two points includes both, so a cell from 0 to 40 gets a swatch from
            // 10 to 29, with 10 pixels free on either side. Unreadable colour text leaves the cell
            // without one.
            if (ReadMarkerColor(text, color))
                painter->fillRect(QRect(QPoint(cell.left + 10, cell.top + 2), QPoint(cell.right - 11, cell.bottom - 4)),
                                  ToQColor(color));
            continue;
        }
        const bool grey = column == 1 ? IsRecordedRow(row) : IsTaskMarkerDefinition(text);
        painter->setPen(grey ? ToQColor(kGreyText) : textColor);
        const QRect textRect(QPoint(cell.left + 5, cell.top), QPoint(cell.right - 1, cell.bottom - 1));
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text.qt());
    }
}
