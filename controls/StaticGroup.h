// A group frame with rounded corners whose caption, at the top or the
// bottom, interrupts the frame line; and the property sheet in the
// wizard-97 look with a header bitmap when the common controls allow it.
// Tests: tests/test_static_group.cpp.
#pragma once

#include <controls/QVXGDI.h>

#include <platform/win/ui/PropertySheet.h>
#include <platform/win/ui/Static.h>
#include <platform/win/ui/Wnd.h>

namespace QVXCtrl {

class QVXStaticGroup : public CStatic
{
public:
    void SetCaption(LPCWSTR text) { m_caption = CString(text ? text : u""); }
    const CString& GetCaption() const { return m_caption; }
    void SetFrameColor(DWORD argb) { m_frame = argb; }
    void SetTextColor(DWORD argb) { m_text = argb; }
    // The background and the line that cuts the frame under the caption.
    void SetBackColor(DWORD argb) { m_back = argb; }
    void SetColors(DWORD frame, DWORD text, DWORD back)
    {
        SetFrameColor(frame);
        SetTextColor(text);
        SetBackColor(back);
    }
    // 0 caption at the top, 1 at the bottom.
    void SetCaptionPosition(int position) { m_position = position; }
    virtual void DrawItem(DRAWITEMSTRUCT* item);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CString m_caption;
    DWORD m_frame = 0xFF000000, m_text = 0xFF000000, m_back = 0xFFFFFFFF;
    int m_position = 0;
};

class QVXWizard97 : public CPropertySheet
{
public:
    QVXWizard97(LPCWSTR title, UINT headerBitmap, CWnd* parent = nullptr, UINT firstPage = 0);
    // Common controls 5.80 or later.
    static bool IsWizard97Supported();
};

} // namespace QVXCtrl
