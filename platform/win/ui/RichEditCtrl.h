// The rich edit control of the class library over a text edit: one or many
// lines, read-only or not, plain text in and out, the selection and its
// replacement, the background colour. Tests: tests/test_rich_edit.cpp.
#pragma once

#include <platform/win/ui/Wnd.h>

class QTextEdit;

constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_WANTRETURN = 0x1000;

class CRichEditCtrl : public CWnd
{
public:
    BOOL Create(DWORD style, const RECT& rect, QWidget* parent, UINT id);
    QTextEdit* GetTextEdit() const;

    BOOL SetReadOnly(BOOL readOnly = TRUE);
    void GetSel(long& start, long& end) const;
    void SetSel(long start, long end);
    void ReplaceSel(const CString& text, BOOL canUndo = FALSE);
    CString GetSelText() const;
    long GetTextLength() const;
    int GetLineCount() const;
    COLORREF SetBackgroundColor(BOOL useSystem, COLORREF colour);
    void LimitText(long maximum = 0);
    void PreSubclassWindow() override;

private:
    void ApplyStyle();
    long m_limit = 0;
};
