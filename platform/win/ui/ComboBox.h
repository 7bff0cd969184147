// The combo box over QComboBox in its three styles: CBS_SIMPLE and
// CBS_DROPDOWN with an edit field, CBS_DROPDOWNLIST without; CBS_SORT keeps
// the strings in order; a 32-bit datum per item; CBN_SELCHANGE and
// CBN_EDITCHANGE go to the parent as WM_COMMAND. Tests: tests/test_common_controls.cpp.
#pragma once

#include <platform/win/ui/Wnd.h>

class QComboBox;

constexpr DWORD CBS_SIMPLE = 0x0001;
constexpr DWORD CBS_DROPDOWN = 0x0002;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr DWORD CBS_SORT = 0x0100;
constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_EDITCHANGE = 5;
constexpr int CB_ERR = -1;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_SETCURSEL = 0x014E;

class CComboBox : public CWnd
{
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void PreSubclassWindow() override;

    // The index the string went to (sorted place with CBS_SORT), CB_ERR on failure.
    int AddString(LPCWSTR text);
    int InsertString(int index, LPCWSTR text);
    // The count left, CB_ERR for an index out of range.
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    // CB_ERR when the index is out of range (the selection is cleared then).
    int SetCurSel(int index);
    int GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const;
    // The first item from after the start (-1 for the whole list) that
    // equals the text without regard to case; CB_ERR for none.
    int FindStringExact(int startAfter, LPCWSTR text) const;
    // The first item that begins with the text, selected; CB_ERR for none.
    int SelectString(int startAfter, LPCWSTR text);
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    QComboBox* GetComboWidget() const;

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Connect();
    int FindFrom(int startAfter, LPCWSTR text, bool whole) const;
    bool m_connected = false;
};
