// The about box: the program's icon, its product name in a large bold
// face, the version line, the maker's link and, when there are any, the
// Credits button with its acknowledgements. Tests: tests/test_about_dlg.cpp.
#pragma once

#include <controls/HyperLink.h>

#include <platform/win/ui/Dialog.h>
#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/Static.h>

#include <vector>

class CCommonAboutDlg : public CDialog
{
public:
    explicit CCommonAboutDlg(CWnd* parent = nullptr);
    ~CCommonAboutDlg() override;

    void SetIconId(int id) { m_iconId = id; }
    // An id of 0, or one without a string, leaves the name empty.
    void SetProductName(UINT stringId);
    void SetCredits(const std::vector<UINT>& ids) { m_credits = ids; }

    const CString& GetProductName() const { return m_productName; }
    // The Credits text: each loaded text but the last-placed one followed by
    // "\n\n"; ids without a string are skipped.
    CString BuildCreditsText() const;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnCredits();

    int m_iconId = 0;
    CString m_productName;
    std::vector<UINT> m_credits;
    HICON m_icon = nullptr;
    CFont m_titleFont;
    CStatic m_picture;
    QVXCtrl::CHyperLink m_siteLink;
};
