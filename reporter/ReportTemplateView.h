// The templates pane over the Graph mode's project tree: a "Create new graph"
// button over the list of user-defined and default templates as links; a
// link starts a graph from its template, the context menu deletes user
// templates. Tests: tests/test_report_template_view.cpp.
#pragma once

#include <reporter/ReportTemplates.h>

#include <controls/HyperlinkListBox.h>
#include <controls/QVXButton.h>
#include <controls/QVXGDI.h>
#include <controls/WndThatPasses.h>
#include <controls/WndWithTitle.h>

#include <platform/win/ui/CmdTarget.h>
#include <platform/win/ui/View.h>

constexpr UINT IDR_REPORT_TEMPLATES_MENU = 1062;
constexpr UINT ID_TEMPLATE_DELETE = 33124;
constexpr UINT ID_TEMPLATE_NEW_GRAPH = 33010;
constexpr UINT IDS_TEMPLATES_TITLE = 1410;
constexpr UINT IDS_TEMPLATES_NEW_GRAPH = 1161;
constexpr UINT IDI_TEMPLATES_NEW_GRAPH = 1069;
constexpr UINT IDC_TEMPLATES_LIST = 1063;

// What the pane asks of the Graph mode's frame.
class IReportTemplateHost
{
public:
    virtual ~IReportTemplateHost() = default;
    // Hands the template to the set-up view; false when it was not taken.
    virtual bool OpenTemplate(const CReportClip& graphTemplate) = 0;
    // Where "Create new graph" is sent as WM_COMMAND.
    virtual CWnd* GetTemplateCommandWindow() = 0;
};

using CReportTemplateViewBase = QVXUtl::CWndThatPassesMenuAccelerators<QVXCtrl::CWndWithTitle<CView>>;

// A command target too, so that its context menu asks it for Delete's state.
class CReportTemplateView : public CReportTemplateViewBase, public CCmdTarget
{
public:
    CReportTemplateView();
    ~CReportTemplateView() override;

    void SetHost(IReportTemplateHost* host) { m_host = host; }
    // Where the default templates are read from (the program's
    // "DefRptTemplates" unless set).
    void SetDefaultFolder(const CString& folder)
    {
        m_folder = folder;
        m_folderSet = true;
    }

    void OnInitialUpdate() override;
    // Refills the list (the defaults read again first when asked); false
    // when the user templates could not be listed.
    bool FillTemplateList(bool reloadDefaults);
    void LoadDefaultTemplates();
    void EnableNewGraphButton(BOOL enable);

    const CReportTemplateList& GetTemplates() const { return m_templates; }
    QVXCtrl::QVXHyperlinkListBox& GetList() { return m_list; }
    QVXCtrl::QVXIconButton& GetNewGraphButton() { return m_newGraphButton; }
    COLORREF GetPaneColor() const { return m_background.Resolve(); }
    bool IsListFilled() const { return m_listFilled; }

    // WM_CONTEXTMENU at a screen point ((-1, -1): the cursor's).
    void OnContextMenu(POINT screen);
    // The selected row's template, when it is a user one, after asking.
    void DeleteSelectedTemplate();
    // "Create new graph": on to the frame with the button as the sender.
    void OnNewGraph();

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDraw(QPainter* dc) override;

protected:
    bool OnEvent(QEvent* event) override;

private:
    void LayoutControls();
    // The command of the selected row (0 for a header, spacer or none).
    UINT SelectedCommand() const;

    QVXCtrl::QVXGDI::ColorSpec m_background;
    CReportTemplateList m_templates;
    QVXCtrl::QVXIconButton m_newGraphButton;
    QVXCtrl::QVXHyperlinkListBox m_list;
    bool m_listFilled = false;
    IReportTemplateHost* m_host = nullptr;
    CString m_folder;
    bool m_folderSet = false;
};
