/*
 * Shows the joined HTML of a list of content providers in a text browser inside a modal dialog.
 * Opening the dialog only prepares the document and starts a timer; once the browser is visible,
 * the timer calls Refresh, which collects the content, writes the page and then lets the providers
 * attach click handlers by element id. A click can lead back into Refresh or RemoveProvider while
 * the dialog runs. Providers are held as bare pointers, and attached handlers are noted in a hook
 * list so that they can be taken off when their provider leaves or the window goes.
 */
#include <shell/web/IEDisplayDlg.h>

#include <resources/manager/web_ids.h>

#include <utility/WindowHelpers.h>

#include <platform/win/ui/WindowTimers.h>
#include <platform/win/ui/Windowing.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTextBrowser>

#include <algorithm>

namespace QVXNet {
namespace {

constexpr UINT_PTR kStartTimer = 7;
constexpr char16_t kBrowserClass[] = u"{8856F961-340A-11D0-A96B-00C04FD705A2}";

const DialogTemplate kDisplayTemplate{
    IDD_WEB_DISPLAY,
    u"Web Display",
    u"MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | DS_MODALFRAME,
    367,
    238,
    {
        {static_cast<int>(IDC_WEB_BROWSER), kBrowserClass, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 367, 238},
    },
};

// Registers the template during static initialisation, before any dialog object needs it. It must
// stay below kDisplayTemplate, since objects of one source are initialised from top to bottom.
const bool kRegistered = [] {
    RegisterDialogTemplate(&kDisplayTemplate);
    return true;
}();

} // namespace

CIEDisplayDlg::CIEDisplayDlg(const CString& title, CWnd* parent, bool closable)
    : CDialog(IDD_WEB_DISPLAY, parent), m_title(title), m_closable(closable), m_systemMenu(closable)
{
}

CIEDisplayDlg::~CIEDisplayDlg()
{
    m_uiHandler.Install(nullptr);
}

QWidget* CIEDisplayDlg::CreateTemplateControl(const DialogItemTemplate& item, QWidget* parent)
{
    if (item.id == static_cast<int>(IDC_WEB_BROWSER))
        return new QTextBrowser(parent);
    return CDialog::CreateTemplateControl(item, parent);
}

QTextBrowser* CIEDisplayDlg::GetBrowser() const
{
    return qobject_cast<QTextBrowser*>(GetDlgItemWidget(IDC_WEB_BROWSER));
}

void CIEDisplayDlg::SetSystemMenu(bool show)
{
    // Before the window exists only the flag is kept; OnInitDialog turns it into the style.
    m_systemMenu = show;
    if (GetWidget())
        ModifyStyle(show ? 0 : WS_SYSMENU, show ? WS_SYSMENU : 0);
}

void CIEDisplayDlg::PlaceForContent()
{
    QWidget* window = GetWidget();
    QTextBrowser* browser = GetBrowser();
    // A size still at its default of -1 leaves the window as the template made it.
    if (!window || m_contentWidth < 0 || m_contentHeight < 0)
        return;
    // Our window's size is its client area; the frame is the window manager's.
    window->setFixedSize(m_contentWidth, m_contentHeight);
    QRect reference;
    CWnd* parent = GetParent();
    QWidget* owner = parent ? parent->GetWidget() : nullptr;
    if (owner && owner->isVisible() && !owner->isMinimized())
        reference = owner->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        reference = screen->geometry();
    // An owner at left 100 and 800 wide has its centre at 500; content 472 wide then starts at 500
    // - 236 = 264. A hidden or minimised owner is passed over for the primary screen.
    const QPoint centre(reference.left() + reference.width() / 2, reference.top() + reference.height() / 2);
    POINT topLeft{centre.x() - m_contentWidth / 2, centre.y() - m_contentHeight / 2};
    KeepWindowOnMonitor(window, topLeft);
    window->move(topLeft.x, topLeft.y);
    if (browser)
        browser->setGeometry(0, 0, m_contentWidth, m_contentHeight);
}

BOOL CIEDisplayDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ModifyStyle(m_systemMenu ? 0 : WS_SYSMENU, m_systemMenu ? WS_SYSMENU : 0);
    SetWindowText(m_title);
    PlaceForContent();
    if (QTextBrowser* browser = GetBrowser()) {
        m_document = std::make_unique<CHtmlDocument>(browser);
        // m_linkHandler is read at the click, so it may be set or replaced after this point.
        m_document->SetLinkHandler([this](const CString& link) {
            if (m_linkHandler)
                m_linkHandler(link);
        });
        m_uiHandler.Install(browser);
    }
    m_timer = SetTimer(GetSafeHwnd(), kStartTimer, 100, nullptr);
    return TRUE;
}

LRESULT CIEDisplayDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == kStartTimer) {
        QTextBrowser* browser = GetBrowser();
        // KillTimer does not take back a WM_TIMER already queued, so m_rendered also guards
        // against a second first rendering. It is set before Refresh, which would otherwise be
        // open to another tick if a provider pumps messages.
        if (!m_rendered && IsWindowVisible() && browser && browser->isVisible()) {
            KillTimer(GetSafeHwnd(), m_timer);
            m_rendered = true;
            Refresh();
        }
        return 0;
    }
    if (message == WM_CLOSE) {
        m_closeRequested = true;
        EndDialog(IDCANCEL);
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CIEDisplayDlg::Refresh()
{
    if (!GetBrowser() || !m_document)
        return;
    m_document->write(CString());
    m_document->close();
    // A provider may leave while the page is built: walk a copy, and skip
    // those no longer listed.
    const std::vector<IHtmlContentProvider*> providers = m_providers;
    auto listed = [this](IHtmlContentProvider* p) {
        return std::find(m_providers.begin(), m_providers.end(), p) != m_providers.end();
    };
    CString page;
    bool first = true;
    for (IHtmlContentProvider* provider : providers) {
        if (!listed(provider))
            continue;
        const CString content = provider->GetContent();
        // GetContent may have called RemoveProvider, as the upgrader does after a "No"; its
        // content and separator are then left out.
        if (!listed(provider))
            continue;
        if (!first)
            page += u"<hr>";
        first = false;
        page += content;
        // The displayer is handed over only after the first GetContent, so a provider has to
        // expect a null one there. It is set by the time OnContentWritten runs.
        provider->SetDisplayer(this, this);
    }
    m_document->write(page);
    for (IHtmlContentProvider* provider : providers)
        if (listed(provider))
            provider->OnContentWritten();
}

BOOL CIEDisplayDlg::RemoveProvider(IHtmlContentProvider* provider)
{
    auto it = std::find(m_providers.begin(), m_providers.end(), provider);
    if (it != m_providers.end())
        m_providers.erase(it);
    // Hooks go even when their element is no longer on the page; DetachHandler then just returns
    // false.
    for (auto hook = m_hooks.begin(); hook != m_hooks.end();) {
        if (hook->provider == provider) {
            DetachHandler(hook->id);
            hook = m_hooks.erase(hook);
        } else {
            ++hook;
        }
    }
    // FALSE is also the normal result while other providers remain. Only the last one to leave
    // gets the result of Close.
    return m_providers.empty() ? Close() : FALSE;
}

BOOL CIEDisplayDlg::Close()
{
    // Posted, not sent, so a click handler that closes the dialog can return before the window and
    // its page are destroyed.
    return PostMessage(WM_CLOSE);
}

bool CIEDisplayDlg::AttachClickHandler(IHtmlContentProvider* provider, const CString& id, const VARIANT& handler)
{
    CHtmlElement* element = nullptr;
    // The element must already be on the page, which is why providers attach from
    // OnContentWritten. A hook is noted only when the handler was accepted.
    if (!GetElement(id, &element) || FAILED(element->put_onclick(handler)))
        return false;
    m_hooks.push_back({provider, id});
    return true;
}

bool CIEDisplayDlg::DetachHandler(const CString& id)
{
    CHtmlElement* element = nullptr;
    if (!GetElement(id, &element))
        return false;
    VARIANT none{};
    none.vt = VT_NULL;
    return SUCCEEDED(element->put_onclick(none));
}

bool CIEDisplayDlg::GetElement(const CString& id, CHtmlElement** element)
{
    if (!element)
        return false;
    *element = m_document ? m_document->getElementById(id) : nullptr;
    return *element != nullptr;
}

BOOL CIEDisplayDlg::PreTranslateMessage(MSG* msg)
{
    if (!m_closable && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE)
        return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

void CIEDisplayDlg::OnOK()
{
    if (m_closable)
        EndDialog(IDOK);
}

void CIEDisplayDlg::OnCancel()
{
    // Without the closable flag only the page's own close ends the dialog.
    if (m_closable || m_closeRequested)
        EndDialog(IDCANCEL);
}

void CIEDisplayDlg::OnDestroy()
{
    // Has to run before m_document is reset, because DetachHandler finds the elements through it.
    for (const CContentHookPair& hook : m_hooks)
        DetachHandler(hook.id);
    m_hooks.clear();
    m_uiHandler.Install(nullptr);
    // The page and its elements go with the window.
    m_document.reset();
    CDialog::OnDestroy();
}

} // namespace QVXNet
