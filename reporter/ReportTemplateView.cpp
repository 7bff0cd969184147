/*
 * Shows the templates pane and turns clicks, menu commands and events into calls on the template
 * list and the host. Default templates are read at the initial update, the user's when the list is
 * filled, at the latest on the first paint. A row carries its template's command id, which
 * OnCommand looks up in m_templates, so rows and templates must be refilled together. Deleting
 * goes from the context menu through the selected row to the registry and then refills the list.
 */
#include <reporter/FillItems_p.h>
#include <reporter/ReportTemplateView.h>

#include <platform/win/MessageBox.h>
#include <platform/win/ui/ChildControl.h>
#include <platform/win/ui/Menu.h>
#include <platform/win/ui/Windowing.h>

#include <QContextMenuEvent>
#include <QCursor>
#include <QPainter>
#include <QPushButton>

using tavex::reporter::LoadText;

namespace {
constexpr int kButtonLeft = 8, kButtonWidth = 155, kButtonHeight = 30 + 10, kIconSide = 25;
} // namespace

CReportTemplateView::CReportTemplateView()
    : m_background(QVXCtrl::QVXGDI::ColorSpec::FromSysColorScaled(COLOR_WINDOW, 0, 0.6))
{
}

CReportTemplateView::~CReportTemplateView() = default;

void CReportTemplateView::OnInitialUpdate()
{
    CReportTemplateViewBase::OnInitialUpdate();
    SetWindowText(LoadText(IDS_TEMPLATES_TITLE).GetString());
    // The controls are created once; a repeated initial update only reads the default templates
    // again.
    if (!m_newGraphButton.GetSafeHwnd() && GetWidget()) {
        const int top = GetTitleHeight() + GetSystemMetrics(SM_CYBORDER);
        auto* button = new QPushButton(GetWidget());
        button->setObjectName(QString::number(ID_TEMPLATE_NEW_GRAPH));
        tavex::win::CreateChildControl(m_newGraphButton, button, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                                       CRect(kButtonLeft, top, kButtonLeft + kButtonWidth, top + kButtonHeight),
                                       ID_TEMPLATE_NEW_GRAPH);
        m_newGraphButton.SetWindowText(LoadText(IDS_TEMPLATES_NEW_GRAPH).GetString());
        // The icon on the left, the text beside it.
        m_newGraphButton.SetIconMargins(6, 0, 0, 0);
        m_newGraphButton.SetIcon(IDI_TEMPLATES_NEW_GRAPH, kIconSide, kIconSide,
                                 QVXCtrl::ICON_ALIGN_LEFT | QVXCtrl::ICON_ALIGN_VCENTER, true, true);
        QObject::connect(button, &QPushButton::clicked, button, [this] { OnNewGraph(); });
        // Disabled until EnableNewGraphButton is called with TRUE.
        m_newGraphButton.EnableWindow(FALSE);

        m_list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(0, top + kButtonHeight, 100, 100), GetWidget(),
                      IDC_TEMPLATES_LIST);
        m_list.GetWidget()->setObjectName(QString::number(IDC_TEMPLATES_LIST));
        m_list.SetLinkColor(0x800000, m_list.GetPressedColor(), FALSE);
        // Clicked links are handled in OnCommand, where the id is the value given to the item in
        // FillTemplateList.
        m_list.SetNotifyByCommand(TRUE);
        m_list.SetMargins(RECT{10, 2, 2, 2});
        m_list.SetImageGap(10);
        m_list.SetItemSpacing(0);
        m_list.SetIndent(20);
        m_list.SetBackgroundColor(GetPaneColor());
        m_list.GetWidget()->setFont(GetWidget()->font());
        LayoutControls();
    }
    LoadDefaultTemplates();
}

// Replaces the templates in m_templates but not the rows on screen. User templates are dropped
// there too, so FillTemplateList has to follow before user commands can be found again.
void CReportTemplateView::LoadDefaultTemplates()
{
    CString folder = m_folder;
    // A folder given through SetDefaultFolder is used as it is, even when empty. If the program's
    // own folder can't be had, the empty name leads to a list without default templates.
    if (!m_folderSet && !GetDefaultTemplateFolder(folder))
        folder.Empty();
    m_templates.LoadDefaultTemplates(folder);
}

bool CReportTemplateView::FillTemplateList(bool reloadDefaults)
{
    if (reloadDefaults)
        LoadDefaultTemplates();
    // On failure the rows stay as they were and m_listFilled is not set, so a first fill is tried
    // again at the next paint.
    if (!m_templates.FillTemplateList())
        return false;
    m_listFilled = true;
    if (!m_list.GetSafeHwnd())
        return true;
    m_list.ResetContent();
    for (const CReportTemplateList::Item& entry : m_templates.GetItems()) {
        std::unique_ptr<QVXCtrl::CLinkListItem> item =
            std::make_unique<QVXCtrl::QVXHyperlinkListBox::Item>(entry.text, entry.command);
        m_list.InsertItem(-1, item);
    }
    return true;
}

void CReportTemplateView::EnableNewGraphButton(BOOL enable)
{
    if (m_newGraphButton.GetSafeHwnd())
        m_newGraphButton.EnableWindow(enable);
}

// Runs for the button's click and for the same id arriving in OnCommand. The host's window must
// not be this pane, or the message would come back here without end.
void CReportTemplateView::OnNewGraph()
{
    CWnd* target = m_host ? m_host->GetTemplateCommandWindow() : nullptr;
    if (target)
        target->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TEMPLATE_NEW_GRAPH, BN_CLICKED),
                            reinterpret_cast<LPARAM>(m_newGraphButton.GetWidget()));
}

// Headers and spacers are inserted with command 0, so selecting one gives the same answer as
// selecting nothing.
UINT CReportTemplateView::SelectedCommand() const
{
    const int row = m_list.GetSafeHwnd() ? m_list.GetCurSel() : -1;
    const QVXCtrl::CLinkListItem* item = row >= 0 ? m_list.GetItem(row) : nullptr;
    return item ? static_cast<UINT>(item->m_value) : 0;
}

void CReportTemplateView::OnContextMenu(POINT screen)
{
    QWidget* widget = GetWidget();
    QWidget* viewport = m_list.GetSafeHwnd() ? m_list.GetViewport() : nullptr;
    if (!widget || !viewport)
        return;
    if (screen.x == -1 && screen.y == -1) {
        // From the keyboard there is no point to go by, so the cursor's is taken, but only while
        // it lies over the pane.
        const QPoint cursor = QCursor::pos();
        if (!QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()).contains(cursor))
            return;
        screen = POINT{cursor.x(), cursor.y()};
    }
    // Rows are found in viewport coordinates, while the menu below needs the screen point.
    const QPoint local = viewport->mapFromGlobal(QPoint(screen.x, screen.y));
    BOOL outside = TRUE;
    const UINT row = m_list.ItemFromPoint(POINT{local.x(), local.y()}, outside);
    if (outside)
        return;
    // Selecting the row first matters: both the state of Delete and DeleteSelectedTemplate go by
    // the selection, not by the point clicked.
    m_list.SetCurSel(static_cast<int>(row));
    CMenu menu;
    if (!menu.LoadMenu(IDR_REPORT_TEMPLATES_MENU))
        return;
    if (CMenu* popup = menu.GetSubMenu(0))
        popup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

void CReportTemplateView::DeleteSelectedTemplate()
{
    const UINT command = SelectedCommand();
    // This check also guarantees that FindByCommand below returns a template, so its result is
    // used without a null test.
    if (!m_templates.IsUserTemplateCommand(command))
        return;
    // The name is taken before the refill, which destroys the template it came from.
    const CString name = m_templates.FindByCommand(command)->GetReportName();
    CString question;
    question.Format(LoadText(IDS_TEMPLATE_DELETE_QUESTION), name.GetString());
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // DeleteUserTemplate tells the user of a failure itself. The list is refilled either way and
    // so shows what the registry holds; the defaults are unchanged and not read again.
    DeleteUserTemplate(name);
    FillTemplateList(false);
}

BOOL CReportTemplateView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    if (id >= ID_TEMPLATE_FIRST && id <= ID_TEMPLATE_LAST) {
        // Copied: the set-up view may refill the list while it takes it.
        if (const CReportClip* graphTemplate = m_templates.FindByCommand(id); graphTemplate && m_host) {
            const CReportClip copy(*graphTemplate);
            m_host->OpenTemplate(copy);
        }
        return TRUE;
    }
    if (id == ID_TEMPLATE_NEW_GRAPH) {
        OnNewGraph();
        return TRUE;
    }
    if (id == ID_TEMPLATE_DELETE) {
        DeleteSelectedTemplate();
        return TRUE;
    }
    return CReportTemplateViewBase::OnCommand(wParam, lParam);
}

// Answers for Delete in the context menu: it is enabled only while a user template's row is
// selected, so headers and default templates leave it grey.
BOOL CReportTemplateView::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    if (id == ID_TEMPLATE_DELETE) {
        if (code == CN_UPDATE_COMMAND_UI && extra) {
            static_cast<CCmdUI*>(extra)->Enable(m_templates.IsUserTemplateCommand(SelectedCommand()));
            return TRUE;
        }
        // With handlerInfo the caller only asks whether a handler exists, so nothing is deleted
        // here; the deletion itself runs from OnCommand.
        if (code == CN_COMMAND && handlerInfo)
            return TRUE;
    }
    return CCmdTarget::OnCmdMsg(id, code, extra, handlerInfo);
}

void CReportTemplateView::LayoutControls()
{
    if (!m_newGraphButton.GetSafeHwnd() || !m_list.GetSafeHwnd() || !GetWidget())
        return;
    const int border = GetSystemMetrics(SM_CYBORDER), title = GetTitleHeight();
    const QRect client = GetWidget()->rect();
    const int buttonHeight = m_newGraphButton.GetWidget()->height();
    m_newGraphButton.MoveWindow(kButtonLeft, title + border, kButtonWidth, buttonHeight);
    // With a title of 20, a border of 1 and a button 40 high, the button starts at 21 and the list
    // at 20 + 1 + 40 + 2 = 63.
    const int listTop = title + border + buttonHeight + 2 * border;
    m_list.MoveWindow(0, listTop, client.width(), std::max(client.height() - buttonHeight - title, 0));
}

void CReportTemplateView::OnDraw(QPainter* dc)
{
    if (!dc || !GetWidget())
        return;
    const COLORREF colour = GetPaneColor();
    dc->fillRect(GetWidget()->rect(), QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
}

LRESULT CReportTemplateView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Returning 1 reports the background as erased, which avoids a flash before OnDraw fills the
    // whole pane.
    if (message == WM_ERASEBKGND)
        return 1; // painting fills the pane
    // The first fill waits until the pane is painted and comes before the base class handles the
    // message, so the rows are there for that paint.
    if (message == WM_PAINT && !m_listFilled)
        FillTemplateList(false);
    const LRESULT result = CReportTemplateViewBase::WindowProc(message, wParam, lParam);
    if (message == WM_SIZE)
        LayoutControls();
    return result;
}

bool CReportTemplateView::OnEvent(QEvent* event)
{
    if (event->type() == QEvent::ContextMenu) {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        // The keyboard is passed on as (-1, -1), the value OnContextMenu replaces with the
        // cursor's position.
        if (menu->reason() == QContextMenuEvent::Keyboard)
            OnContextMenu(POINT{-1, -1});
        else
            OnContextMenu(POINT{menu->globalPos().x(), menu->globalPos().y()});
        event->accept();
        return true;
    }
    const bool handled = CReportTemplateViewBase::OnEvent(event);
    // Layout follows the base class's handling, here as for WM_SIZE; running it twice for one
    // change does no harm, as it only sets positions from the current sizes.
    if (event->type() == QEvent::Resize)
        LayoutControls();
    return handled;
}
