#include <platform/web/HtmlDocument.h>

#include <QKeyEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>

namespace QVXNet {

namespace {
constexpr char16_t kUnchecked = u'\u2610';
constexpr char16_t kChecked = u'\u2611';
} // namespace

CHtmlElement::CHtmlElement(CHtmlDocument* document, const CString& id, const CString& tag, bool checkBox, bool checked)
    : m_document(document), m_id(id), m_tag(tag), m_checkBox(checkBox), m_checked(checked)
{
}

CHtmlElement::~CHtmlElement()
{
    if (m_onclick)
        m_onclick->Release();
}

HRESULT CHtmlElement::put_onclick(const VARIANT& handler)
{
    if (handler.vt != VT_DISPATCH && handler.vt != VT_NULL && handler.vt != VT_EMPTY)
        return E_INVALIDARG;
    IDispatch* next = handler.vt == VT_DISPATCH ? handler.pdispVal : nullptr;
    if (next)
        next->AddRef();
    if (m_onclick)
        m_onclick->Release();
    m_onclick = next;
    return S_OK;
}

HRESULT CHtmlElement::get_checked(VARIANT_BOOL* checked) const
{
    if (!checked)
        return E_POINTER;
    if (!m_checkBox)
        return E_NOINTERFACE;
    *checked = m_checked ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CHtmlElement::put_checked(VARIANT_BOOL checked)
{
    if (!m_checkBox)
        return E_NOINTERFACE;
    m_checked = checked != VARIANT_FALSE;
    m_document->Render();
    return S_OK;
}

void CHtmlElement::click()
{
    if (m_checkBox) {
        m_checked = !m_checked;
        m_document->Render();
    }
    // The handler may replace the page, and this element with it.
    IDispatch* handler = m_onclick;
    if (!handler)
        return;
    handler->AddRef();
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT result{};
    handler->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr);
    handler->Release();
}

CHtmlDocument::CHtmlDocument(QTextBrowser* view) : m_view(view)
{
    if (m_view) {
        m_view->setOpenLinks(false);
        m_view->setOpenExternalLinks(false);
        QObject::connect(m_view, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { FollowLink(url); });
    }
}

CHtmlDocument::~CHtmlDocument() = default;

void CHtmlDocument::Clear()
{
    m_elements.clear();
    m_text.Empty();
    m_closed = false;
}

void CHtmlDocument::write(const CString& text)
{
    if (m_closed)
        Clear();
    m_text += text;
    ScanElements(m_text.qt());
    Render();
}

void CHtmlDocument::close()
{
    m_closed = true;
}

void CHtmlDocument::ScanElements(const QString& text)
{
    // Elements already known keep their handler and state.
    static const QRegularExpression tag(QStringLiteral(R"re(<([A-Za-z][A-Za-z0-9]*)\b([^>]*)>)re"));
    static const QRegularExpression idAttr(QStringLiteral(R"re(\b(?:id|name)\s*=\s*["']?([^"'\s>]+))re"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression roleAttr(QStringLiteral(R"re(\brole\s*=\s*["']?checkbox)re"),
                                             QRegularExpression::CaseInsensitiveOption);
    auto it = tag.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QRegularExpressionMatch id = idAttr.match(m.captured(2));
        if (!id.hasMatch() || getElementById(CString(id.captured(1))))
            continue;
        const bool checkBox = roleAttr.match(m.captured(2)).hasMatch();
        const qsizetype after = m.capturedEnd(0);
        const bool checked = checkBox && after < text.size() && text[after] == QChar(kChecked);
        m_elements.push_back(std::unique_ptr<CHtmlElement>(
            new CHtmlElement(this, CString(id.captured(1)), CString(m.captured(1).toLower()), checkBox, checked)));
    }
}

void CHtmlDocument::Render()
{
    if (!m_view)
        return;
    QString html = m_text.qt();
    for (const auto& element : m_elements) {
        if (!element->m_checkBox)
            continue;
        const QRegularExpression box(QStringLiteral(R"re((<[A-Za-z]+\b[^>]*\bid\s*=\s*["']?%1["'\s>][^>]*>)[%2%3])re")
                                         .arg(QRegularExpression::escape(element->m_id.qt()))
                                         .arg(QChar(kUnchecked))
                                         .arg(QChar(kChecked)));
        html.replace(box, QStringLiteral("\\1") + QChar(element->m_checked ? kChecked : kUnchecked));
    }
    const int scroll = m_view->verticalScrollBar() ? m_view->verticalScrollBar()->value() : 0;
    m_view->setHtml(html);
    if (m_view->verticalScrollBar())
        m_view->verticalScrollBar()->setValue(scroll);
}

CHtmlElement* CHtmlDocument::getElementById(const CString& id) const
{
    for (const auto& element : m_elements)
        if (element->m_id == id)
            return element.get();
    return nullptr;
}

void CHtmlDocument::FollowLink(const QUrl& link)
{
    if (link.scheme().isEmpty() && link.path().isEmpty() && link.hasFragment()) {
        if (CHtmlElement* element = getElementById(CString(link.fragment())))
            element->click();
        return;
    }
    const QString scheme = link.scheme().toLower();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && m_linkHandler)
        m_linkHandler(CString(link.toString(QUrl::FullyEncoded)));
}

HRESULT CUIHandler::GetHostInfo(DOCHOSTUIINFO* info) const
{
    if (!info)
        return E_POINTER;
    info->dwFlags = DOCHOSTUIFLAG_NO3DBORDER;
    info->dwDoubleClick = 0;
    return S_OK;
}

HRESULT CUIHandler::TranslateAccelerator(const MSG* msg) const
{
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_KEYUP))
        return E_NOTIMPL;
    switch (msg->wParam) {
    case VK_TAB:
    case 0x73: // F4
    case VK_ESCAPE:
    case VK_SPACE:
    case VK_RETURN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
        return E_NOTIMPL;
    default:
        return S_OK;
    }
}

void CUIHandler::Install(QTextBrowser* view)
{
    if (m_view)
        m_view->removeEventFilter(this);
    m_view = view;
    if (!view)
        return;
    view->setFrameShape(QFrame::NoFrame);
    view->setContextMenuPolicy(Qt::NoContextMenu);
    view->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    view->installEventFilter(this);
}

bool CUIHandler::eventFilter(QObject* watched, QEvent* event)
{
    // Only key events reach the view here; the type test comes first, as a
    // view being destroyed is no QTextBrowser any more.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched == m_view) {
        auto* key = static_cast<QKeyEvent*>(event);
        MSG msg{};
        msg.message = event->type() == QEvent::KeyRelease ? WM_KEYUP : WM_KEYDOWN;
        msg.wParam = static_cast<WPARAM>(VirtualKeyFromQt(key->key(), key->modifiers()));
        // With Control, only the modifier itself passes: no browser shortcuts.
        const bool control = key->modifiers() & Qt::ControlModifier && key->key() != Qt::Key_Control;
        if (control || TranslateAccelerator(&msg) == S_OK) {
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace QVXNet
