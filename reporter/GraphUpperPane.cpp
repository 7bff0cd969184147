/*
 * Hosts the set-up view under a title and keeps it filling the space below. CreatePane makes the
 * pane first and then the view inside it; after that WM_SIZE and the Qt resize event both end in
 * LayoutSetupView, which reads the title height afresh each time.
 */
#include <reporter/FillItems_p.h>
#include <reporter/GraphUpperPane.h>

#include <QEvent>

using tavex::reporter::LoadText;

namespace {
constexpr UINT IDS_GRAPH_CONFIGURATION = 1072, IDS_GRAPH_CONFIGURATION_NAMED = 1073;
}

CGraphUpperPane::~CGraphUpperPane() = default;

BOOL CGraphUpperPane::CreatePane(CWnd* parent, UINT id)
{
    if (!Create(nullptr, u"MANAGER_GRAPH_SETUP", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, id))
        return FALSE;
    GetWidget()->setObjectName(QStringLiteral("MANAGER_GRAPH_SETUP"));
    m_setupView = std::make_unique<CReportSetupView>();
    CRect client;
    GetClientRect(&client);
    if (!m_setupView->Create(nullptr, u"", WS_CHILD | WS_VISIBLE, client, this, 0)) {
        // Dropped so that GetSetupView returns null after a failed creation.
        m_setupView.reset();
        return FALSE;
    }
    // On the pane itself, below the title, not in its scrolled contents.
    m_setupView->GetWidget()->setParent(GetWidget());
    // QWidget::setParent hides the widget, so it has to be shown again.
    m_setupView->GetWidget()->show();
    LayoutSetupView();
    return TRUE;
}

void CGraphUpperPane::SetPaneTitle(LPCWSTR name)
{
    CString title;
    if (name && *name)
        title.Format(LoadText(IDS_GRAPH_CONFIGURATION_NAMED), name);
    else
        title = LoadText(IDS_GRAPH_CONFIGURATION);
    SetWindowText(title);
    if (GetWidget())
        GetWidget()->update(0, 0, GetWidget()->width(), GetTitleHeight());
}

void CGraphUpperPane::LayoutSetupView()
{
    // A size can arrive before CreatePane has made the view.
    if (!m_setupView || !m_setupView->GetWidget() || !GetWidget())
        return;
    CRect client;
    GetClientRect(&client);
    const int top = GetTitleHeight();
    // With a title 20 high and a client bottom of 300 the view gets 280; with a bottom of 10 it
    // gets 0 instead of -10.
    m_setupView->MoveWindow(client.left, top, client.Width(), std::max<int>(client.bottom - top, 0), FALSE);
}

LRESULT CGraphUpperPane::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Reports the background as already erased, without passing the message to the base class.
    if (message == WM_ERASEBKGND)
        return 1;
    const LRESULT result = CGraphUpperPaneBase::WindowProc(message, wParam, lParam);
    if (message == WM_SIZE)
        LayoutSetupView();
    return result;
}

bool CGraphUpperPane::OnEvent(QEvent* event)
{
    const bool handled = CGraphUpperPaneBase::OnEvent(event);
    if (event->type() == QEvent::Resize)
        LayoutSetupView();
    return handled;
}
