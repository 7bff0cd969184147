// An edit control that shows a relative time (FormatRelativeTime) and edits
// it field by field: digits enter a field from the right, arrows and the
// wheel step it, Tab moves between fields, and whatever would leave the
// field's or the control's range is refused with a beep and a notice to the
// parent. Tests: tests/test_relative_time.cpp.
#pragma once

#include <controls/RelativeTime.h>

#include <platform/win/ui/Controls.h>

// Notices to the parent (WM_NOTIFY).
constexpr UINT RTN_VALUECHANGED = 1690;
constexpr UINT RTN_REFUSED = 1691;
constexpr DWORD RT_REFUSED_BELOW_ZERO = 0x80000000;
constexpr DWORD RT_REFUSED_TOO_LARGE = 0x40000000;

struct NMRELATIVETIME {
    NMHDR hdr;
    DWORD value; // milliseconds
    DWORD field; // the refused field and its marks; 0 for a change
};

class CRelativeTimeEdit : public CEdit
{
public:
    explicit CRelativeTimeEdit(DWORD value = 0, UINT mask = QVXCtrl::RT_MASK_HMS);

    // Set, clamp and rewrite without notifying.
    void SetTimeMs(DWORD milliseconds);
    void SetTime(LONGLONG time100ns) { SetTimeMs(static_cast<DWORD>(time100ns / 10000)); }
    // Clamps, formats, reads back and sets with notification: the value is
    // cut to the mask's precision.
    void Refresh();
    // The value into the window text, keeping the selection.
    void UpdateText();

    // Set directly by the hosting dialogs, then Refresh.
    DWORD m_value;
    DWORD m_minimum = 0;
    DWORD m_maximum = 0xFFFFFFFF;
    UINT m_mask;
    UINT m_firstWidth = 0;
    UINT m_currentField = 0;
    QVXCtrl::RelativeTimeFieldMaxima m_fieldMax;
    int m_mode = -1; // -1 decide, 1 field editing, 0 read-only
    bool m_skipPreCheck = true;
    bool m_beep = true;
    bool m_selectAgain = true;

    // Selects one field (0: none, which takes the typed text as the value).
    void SelectField(UINT field);
    // The field at a character index of the text.
    UINT FieldAt(int index) const;

    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    QString Text() const;
    void SetText(const QString& text);
    bool FieldSpan(UINT field, int& start, int& end) const;
    UINT NextField(UINT field) const;
    UINT PreviousField(UINT field) const;
    bool HasMaximum(UINT field) const;
    bool IsValidNumber(UINT field, quint64 number) const;
    void SetValueNotify(DWORD value);
    LRESULT Refuse(DWORD value, DWORD field, bool notify);
    bool Step(bool up);
    bool OnKey(int key);
    bool DeleteRange(bool backspace);
    bool TypeDigit(int digit);
    void Beep();

    int m_anchor = 0;
    bool m_tracking = false;
};
