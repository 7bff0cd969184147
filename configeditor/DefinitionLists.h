// The marker and task definition lists of the study details sheet: report
// lists whose cells are edited in place, one editor window over one cell at
// a time, an empty entry row at the end for typing a new definition, and
// column widths the user cannot change. An edit ends when its editor loses
// the focus; the cell setter is the one place every edit lands.
// Tests: tests/test_marker_list.cpp, tests/test_task_list.cpp.
#pragma once

#include <configeditor/StudyDetailsMode.h>
#include <controls/ListControls.h>

#include <platform/win/CString.h>
#include <platform/win/Archive.h>

#include <QPointer>

#include <functional>

class CMarkerMap;
class CMenu;
class QComboBox;
class QLineEdit;
class QToolButton;
class CDefinitionListCtrl;
class CInPlaceColorWindow;

// The header of a definition list: no sizing cursor, no double-click sizing
// (the list refuses the drag itself).
class CDefinitionListHeader : public CHeaderCtrl
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnEvent(QEvent* event) override;
};

// The parts of an in-place edit every editor shares: the cell, the starting
// text and the window over the cell.
class CInPlaceEditorBase
{
public:
    explicit CInPlaceEditorBase(CDefinitionListCtrl* list) : m_list(list) {}
    virtual ~CInPlaceEditorBase();
    bool IsOpen() const { return !m_window.isNull(); }
    QWidget* Window() const { return m_window.data(); }
    int Row() const { return m_row; }
    int Column() const { return m_column; }
    // Keys while the editor has the focus; true when taken.
    virtual bool OnKeyDown(int virtualKey, bool shift) = 0;
    // The editor's window lost the focus.
    virtual void OnFocusOut() = 0;
    // True when the widget belongs to the editor (its pop-ups too).
    virtual bool Owns(QWidget* widget) const;
    // A click elsewhere took the focus: that click opens nothing.
    void LostToClick();

protected:
    void Opened(QWidget* window, int row, int column);
    // Last edited column, the window hidden and gone after this message.
    void Close();
    CDefinitionListCtrl* m_list;
    QPointer<QWidget> m_window;
    int m_row = -1;
    int m_column = -1;
    bool m_cancelled = false;
    bool m_ending = false;
};

// The text editor of a cell (identifier 14).
class CInPlaceEditCtrl : public CInPlaceEditorBase
{
public:
    using CInPlaceEditorBase::CInPlaceEditorBase;
    bool BeginEdit(const CRect& rect, const CString& text, int row, int column, int limit);
    bool OnKeyDown(int virtualKey, bool shift) override;
    void OnFocusOut() override;
    QLineEdit* Edit() const;
    // Marker rules: a refusal (message shown) keeps the editor open; a
    // focus moving to the Cancel button cancels.
    std::function<bool(const QString&)> m_refuse;
    bool m_cancelOnCancelButton = false;

private:
    CString m_start;
};

class CDefinitionListCtrl : public CDrawGridListCtrl
{
public:
    CDefinitionListCtrl();
    void SetChangedFlag(bool* flag)
    {
        if (flag)
            m_changedFlag = flag;
    }
    void SetMode(StudyDetailsMode mode);
    StudyDetailsMode GetMode() const { return m_mode; }
    bool IsListEnabled() const { return m_enabled; }
    int GetLastEditedColumn() const { return m_lastEditedColumn; }
    void SetLastEditedColumn(int column) { m_lastEditedColumn = column; }
    void SetTabLeaves() { m_tabLeaves = true; }

    // The first selected row, -1 for none.
    int GetSelectedRow() const;
    // The row as the only selected one, focused, marked and in view.
    void SelectOnly(int row);
    void ShowRow(int row);
    void DeselectAll();
    // The rectangle an editor opens in (viewport coordinates); false when
    // the cell is out of sight.
    bool GetCellRect(int row, int column, CRect& rect) const;
    // The editor open now, or null.
    CInPlaceEditorBase* OpenEditor() const;
    bool EditorHasFocus() const;
    // Ends the open edit by giving the list the focus.
    void TakeFocus();
    // The next press on the list (coming now) ends an edit and opens nothing.
    void SwallowClick();
    virtual void SetCellText(int row, int column, const CString& text) = 0;
    virtual int BeginEdit(int row, int column) = 0;
    virtual void DeleteAll() = 0;
    virtual void MoveSelectedUp() = 0;
    virtual void MoveSelectedDown() = 0;

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;

protected:
    bool OnEvent(QEvent* event) override;
    virtual std::vector<CInPlaceEditorBase*> Editors() const = 0;
    // The list's own Tab (and the editors' Tab passed on); true when taken.
    virtual bool OnTabKey(bool shift) = 0;
    virtual void OnCellClick(int row, int column) = 0;
    virtual void OnContextMenu(const QPoint& global) = 0;
    virtual void OnMenuCommand(UINT id) = 0;
    virtual void OnDeleteKey() = 0;
    virtual bool CanMoveByKey(bool up) const = 0;
    virtual void OnFocusIn();
    // The shared end of a change: the host's flag and the page's Modified.
    void MarkChanged();
    // The menu template's first popup, shown at the point; the chosen command.
    UINT TrackMenu(UINT menuId, const QPoint& global, const std::function<void(CMenu&)>& prepare);
    // A keyboard menu (no point) opens at the mouse pointer, only over the list.
    bool MenuPoint(const QPoint& asked, bool keyboard, QPoint& global) const;
    // The row under a screen point, -1 for none.
    int RowAt(const QPoint& global) const;
    // A menu on no row: the selection goes and only the first and the last
    // items stay.
    void KeepFirstAndLast(CMenu& menu);
    bool IsParentButtonEnabled(int id) const;
    // The row a move acts on: the selected one, else the mark; -1 (and
    // 10009 shown) for none.
    int RowToMove();
    // The edit, move and delete commands both lists share; true when taken.
    bool OnRowCommand(UINT id, int editFirstColumn);
    virtual void DeleteSelectedRow() = 0;

    bool* m_changedFlag = nullptr;
    StudyDetailsMode m_mode = StudyDetailsMode::Setup;
    bool m_enabled = true;
    int m_rememberedSelection = -1;
    int m_lastEditedColumn = -1;
    bool m_tabLeaves = false;

private:
    void EnableList(bool enable);
    bool m_swallowPress = false;
    bool m_swallowRelease = false;
    CDefinitionListHeader m_header;
};

class CStudyDetailsMarkerPage;
class CStudyDetailsTaskPage;

class CMarkerListCtrl : public CDefinitionListCtrl
{
public:
    static constexpr int kCapacity = 26;
    class CInPlaceComboBox;
    class CInPlaceColorButton;

    CMarkerListCtrl();
    ~CMarkerListCtrl() override;

    void SetMarkerMap(CMarkerMap* map)
    {
        if (map)
            m_map = map;
    }
    void InitColumns();
    void LoadFromMarkerMap();
    bool GetFreeTypeName(CString& name) const;
    void InsertMarkerRow(int row, const CString& type, const CString& definition, COLORREF color);
    int BeginEdit(int row, int column) override;
    bool Validate(bool editorOpening);
    void EditInvalidRow();
    void SaveToMarkerMap();
    void DeleteSelectedMarker();
    void MoveSelectedUp() override;
    void MoveSelectedDown() override;
    void DeleteAll() override;
    bool CanDeleteRow(int row) const;
    int GetFirstInvalidRow() const { return m_firstInvalidRow; }
    int GetRecordedCount() const { return m_recordedCount; }
    int GetDefinitionLength() const { return m_definitionLength; }
    const CStringArray& GetUsedTypes() const { return m_usedTypes; }
    void SetCellText(int row, int column, const CString& text) override;
    void DrawItem(DRAWITEMSTRUCT* item) override;
    // Rows 0 to the recorded count keep their types in mode 1.
    bool IsRecordedRow(int row) const;
    bool IsEntryRow(int row) const;
    void SizeDefinitionColumn();

    // The process's sixteen custom colours (settings "CustomColor-%d").
    static COLORREF* CustomColors();

    // For the editors.
    void AddUsedType(const CString& type);
    void RemoveUsedType(const CString& type);
    bool IsUsedType(const CString& type) const;
    CInPlaceComboBox& TypeEditor() { return *m_typeEditor; }
    CInPlaceColorButton& ColorEditor() { return *m_colorEditor; }
    CInPlaceEditCtrl& DefinitionEditor() { return m_definitionEditor; }
    // Checks before an editor opens; false (10065 shown, the invalid row
    // opened) when it may not.
    bool CheckBeforeEditor();

protected:
    std::vector<CInPlaceEditorBase*> Editors() const override;
    bool OnTabKey(bool shift) override;
    void OnCellClick(int row, int column) override;
    void OnContextMenu(const QPoint& global) override;
    void OnMenuCommand(UINT id) override;
    void OnDeleteKey() override;
    bool CanMoveByKey(bool up) const override;
    void DeleteSelectedRow() override { DeleteSelectedMarker(); }

private:
    CStudyDetailsMarkerPage* Page() const;
    void AppendEntryRowIfNeeded();
    bool HasTypeOrDefinition(int row) const;
    void AfterRowChange(bool addedOrDeleted);
    bool OpenDefinitionEditor(int row, const CRect& rect);

    CInPlaceEditCtrl m_definitionEditor;
    std::unique_ptr<CInPlaceComboBox> m_typeEditor;
    std::unique_ptr<CInPlaceColorButton> m_colorEditor;
    std::vector<int> m_recordedTypes;
    int m_definitionLength = 125;
    int m_firstInvalidRow = -1;
    CMarkerMap* m_map = nullptr;
    CStringArray m_usedTypes;
    int m_recordedCount = 0;
};

class CTaskListCtrl : public CDefinitionListCtrl
{
public:
    static constexpr int kTextLimit = 256;
    // Item data of a task added since the list was filled.
    static constexpr DWORD_PTR kNewTask = static_cast<DWORD_PTR>(-1);

    CTaskListCtrl();
    void InitColumns();
    int InsertTaskRow(int row, const CString& name);
    void DeleteTaskRow(int row);
    int BeginEdit(int row, int column) override;
    void MoveSelectedUp() override;
    void MoveSelectedDown() override;
    void DeleteSelectedTask();
    void DeleteAll() override;
    void SetCellText(int row, int column, const CString& text) override;
    bool IsEntryRow(int row) const;
    void AppendEntryRowIfNeeded();
    void SizeDescriptionColumn();
    CInPlaceEditCtrl& NameEditor() { return m_nameEditor; }
    CInPlaceEditCtrl& DescriptionEditor() { return m_descriptionEditor; }

protected:
    std::vector<CInPlaceEditorBase*> Editors() const override;
    bool OnTabKey(bool shift) override;
    void OnCellClick(int row, int column) override;
    void OnContextMenu(const QPoint& global) override;
    void OnMenuCommand(UINT id) override;
    void OnDeleteKey() override;
    bool CanMoveByKey(bool) const override { return true; }
    void OnFocusIn() override;
    void DeleteSelectedRow() override { DeleteSelectedTask(); }

private:
    CStudyDetailsTaskPage* Page() const;
    bool HasText(int row) const;
    void Exchange(int row, int other);
    void AfterChange(bool newIdentity);

    CInPlaceEditCtrl m_nameEditor;
    CInPlaceEditCtrl m_descriptionEditor;
};
