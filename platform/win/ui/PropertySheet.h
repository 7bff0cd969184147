// Property sheets of the class library: pages are dialog templates shown
// one at a time, either as a wizard (Back, Next, Finish, Cancel, Help; the
// wizard-97 look with a header bitmap when PSH_WIZARD97 is asked for) or as
// tabs (OK, Cancel, Apply 12321 unless PSH_NOAPPLYNOW, Help). A page hears
// OnSetActive when it shows and OnKillActive before it is left (FALSE keeps
// it); Apply stays disabled until a page calls SetModified.
// Tests: tests/test_property_sheet.cpp.
#pragma once

#include <platform/win/ui/Dialog.h>

#include <vector>

class CPropertySheet;
class QDialog;
class QPushButton;
class QTabBar;

constexpr DWORD PSH_HASHELP = 0x00000200;
constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;
constexpr DWORD PSH_WIZARD = 0x00000020;
constexpr DWORD PSH_WIZARD97 = 0x01000000;
constexpr DWORD PSH_HEADER = 0x00080000;
constexpr DWORD PSH_WATERMARK = 0x00008000;
constexpr DWORD PSWIZB_BACK = 0x1;
constexpr DWORD PSWIZB_NEXT = 0x2;
constexpr DWORD PSWIZB_FINISH = 0x4;
constexpr DWORD PSWIZB_DISABLEDFINISH = 0x8;
constexpr int ID_APPLY_NOW = 0x3021; // 12321
constexpr int ID_WIZBACK = 0x3023;
constexpr int ID_WIZNEXT = 0x3024;
constexpr int ID_WIZFINISH = 0x3025;
constexpr int IDHELP = 9;
constexpr int ID_PSRESTARTWINDOWS = 2;

struct PROPSHEETHEADER {
    DWORD dwFlags = 0;
    HINSTANCE hInstance = nullptr;
    UINT pszbmHeader = 0; // the header bitmap's resource number
    UINT pszbmWatermark = 0;
    UINT nStartPage = 0;
};

class CPropertyPage : public CDialog
{
public:
    explicit CPropertyPage(UINT templateId, UINT captionId = 0);
    // A page may go before its sheet (a sheet's member pages do): it leaves
    // the sheet's list, so the sheet never reaches it afterwards.
    ~CPropertyPage() override;
    // TRUE lets the page show.
    virtual BOOL OnSetActive();
    // FALSE keeps the page (a check failed); the base saves its data.
    virtual BOOL OnKillActive();
    virtual void OnOK() override {}
    virtual void OnCancel() override {}
    // Enter and Escape in a tabbed sheet's page press the sheet's OK and Cancel.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    virtual BOOL OnApply();
    // 0 the next page in order, -1 stay, else the template id of the page to go to.
    virtual LRESULT OnWizardNext() { return 0; }
    virtual LRESULT OnWizardBack() { return 0; }
    // TRUE ends the wizard with ID_WIZFINISH.
    virtual BOOL OnWizardFinish() { return TRUE; }
    void SetModified(BOOL changed = TRUE);
    BOOL IsModified() const { return m_modified; }
    CPropertySheet* GetSheet() const { return m_sheet; }
    // The page's window inside the sheet's page area.
    BOOL CreatePage(QWidget* host);

    CString m_strHeaderTitle;
    CString m_strHeaderSubTitle;

private:
    friend class CPropertySheet;
    CPropertySheet* m_sheet = nullptr;
    bool m_modified = false;
};

class CPropertySheet : public CWnd
{
public:
    CPropertySheet(LPCWSTR caption, CWnd* parent = nullptr, UINT startPage = 0);
    ~CPropertySheet() override;
    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    CPropertyPage* GetActivePage() const { return GetPage(m_active); }
    int GetActiveIndex() const { return m_active; }
    // Leaving the active page may be refused by its OnKillActive.
    BOOL SetActivePage(int index);
    void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
    bool IsWizard() const { return (m_psh.dwFlags & (PSH_WIZARD | PSH_WIZARD97)) != 0; }
    void SetWizardButtons(DWORD flags);
    DWORD GetWizardButtons() const { return m_wizardButtons; }
    // The sheet's window without a modal run (tests, modeless use).
    BOOL Create(CWnd* parent = nullptr);
    INT_PTR DoModal();
    void EndDialog(int result);
    // A button of the sheet by its id, null when the sheet has none.
    QPushButton* GetButton(int id) const;
    QTabBar* GetTabBar() const { return m_tabs; }
    // Presses a button (as a click does).
    void PressButton(int id);

    PROPSHEETHEADER m_psh;
    CString m_strCaption;

protected:
    // A button of the sheet pressed: its default handling (a sheet may add
    // to it, as Apply's follow-up).
    virtual void OnButton(int id);

private:
    void Build(QWidget* parent);
    void UpdateApply();
    void ShowPage(int index);
    int IndexOfTemplate(UINT id) const;
    friend class CPropertyPage;
    std::vector<CPropertyPage*> m_pages;
    CWnd* m_parent;
    int m_active = -1;
    DWORD m_wizardButtons = PSWIZB_BACK | PSWIZB_NEXT;
    int m_result = IDCANCEL;
    QWidget* m_pageHost = nullptr;
    QTabBar* m_tabs = nullptr;
    bool m_ended = false;
};
