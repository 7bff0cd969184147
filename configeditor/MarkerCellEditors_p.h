// The marker list's type drop-down list and colour button over a cell
// (MarkerCellEditors.cpp); its Definition editor is the shared text editor
// with the marker rules.
#pragma once

#include <configeditor/DefinitionLists.h>

#include <QColor>

class QFrame;

// The colour cell's text ("0x%08X") read as hexadecimal.
bool ReadMarkerColor(const CString& text, COLORREF& color);

inline CString ColorText(COLORREF color)
{
    CString text;
    text.Format(u"0x%08X", static_cast<unsigned>(color));
    return text;
}

inline QColor ToQColor(COLORREF color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

class CMarkerListCtrl::CInPlaceComboBox : public CInPlaceEditorBase
{
public:
    explicit CInPlaceComboBox(CMarkerListCtrl* list) : CInPlaceEditorBase(list), m_markers(list) {}
    bool BeginEdit(const CRect& rect, const CString& text, int row, int column);
    bool OnKeyDown(int virtualKey, bool shift) override;
    void OnFocusOut() override;
    bool Owns(QWidget* widget) const override;
    QComboBox* Combo() const;

private:
    CMarkerListCtrl* m_markers;
    CString m_start;
};

class CMarkerListCtrl::CInPlaceColorButton : public CInPlaceEditorBase
{
public:
    static constexpr int kColumns = 5;
    explicit CInPlaceColorButton(CMarkerListCtrl* list) : CInPlaceEditorBase(list), m_markers(list) {}
    bool BeginEdit(const CRect& rect, COLORREF color, int row, int column);
    bool OnKeyDown(int virtualKey, bool shift) override;
    void OnFocusOut() override;
    bool Owns(QWidget* widget) const override;
    // Ends the edit (a colour picked, Enter, Escape, a scroll).
    void EndEdit();
    // The palette: opened by a click on the button.
    void OpenPalette();
    void Pick(COLORREF color);
    void PickCustom();
    QFrame* Palette() const { return m_palette.data(); }
    COLORREF GetColor() const { return m_color; }

private:
    CMarkerListCtrl* m_markers;
    COLORREF m_start = 0x80FF;
    COLORREF m_color = 0x80FF;
    bool m_chosen = false;
    QPointer<QFrame> m_palette;
};
