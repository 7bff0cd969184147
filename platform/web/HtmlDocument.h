// The document object of the HTML display: the page written into a text
// browser view (no script runs there), its elements found by id, an
// element's onclick handler (an IDispatch called with DISPID_VALUE) and the
// checked state of a check-box anchor; the UI handler's answers as the
// view's flags and key filter. Page buttons are anchors whose href is
// "#" and their id; a check box is such an anchor with role="checkbox",
// whose first character shows its state (U+2610 or U+2611); other links
// go to the link handler. Tests: tests/test_html_document.cpp.
#pragma once

#include <platform/com/Dispatch.h>
#include <platform/win/CString.h>
#include <platform/win/ui/Windowing.h>

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QTextBrowser;
class QUrl;

namespace QVXNet {

class CHtmlDocument;

class CHtmlElement
{
public:
    const CString& GetId() const { return m_id; }
    const CString& GetTagName() const { return m_tag; }
    // VT_DISPATCH sets the handler (one reference held), VT_NULL or VT_EMPTY
    // drops it; other types give E_INVALIDARG.
    HRESULT put_onclick(const VARIANT& handler);
    bool HasClickHandler() const { return m_onclick != nullptr; }
    // E_NOINTERFACE unless the element is a check box.
    HRESULT get_checked(VARIANT_BOOL* checked) const;
    HRESULT put_checked(VARIANT_BOOL checked);
    // A check box turns over first; then the handler runs.
    void click();

    ~CHtmlElement();

private:
    friend class CHtmlDocument;
    CHtmlElement(CHtmlDocument* document, const CString& id, const CString& tag, bool checkBox, bool checked);
    CHtmlDocument* m_document;
    CString m_id;
    CString m_tag;
    bool m_checkBox;
    bool m_checked;
    IDispatch* m_onclick = nullptr;
};

class CHtmlDocument : public QObject
{
public:
    explicit CHtmlDocument(QTextBrowser* view);
    ~CHtmlDocument() override;

    // Appends to the page and shows it. An empty text after close starts a
    // new page: the elements of the old one, and their handlers, go.
    void write(const CString& text);
    void close();
    const CString& GetText() const { return m_text; }
    // The first element whose id (or name) is the text; borrowed, null when none.
    CHtmlElement* getElementById(const CString& id) const;
    // Follows an anchor of the page as a click would.
    void FollowLink(const QUrl& link);

    // Where links of the page other than buttons go.
    using LinkHandler = std::function<void(const CString& link)>;
    void SetLinkHandler(LinkHandler handler) { m_linkHandler = std::move(handler); }

private:
    friend class CHtmlElement;
    void Clear();
    void Render();
    void ScanElements(const QString& text);

    QPointer<QTextBrowser> m_view;
    CString m_text;
    bool m_closed = false;
    std::vector<std::unique_ptr<CHtmlElement>> m_elements;
    LinkHandler m_linkHandler;
};

constexpr DWORD DOCHOSTUIFLAG_NO3DBORDER = 0x4;
struct DOCHOSTUIINFO {
    ULONG cbSize;
    DWORD dwFlags;
    DWORD dwDoubleClick;
};

// The browser's UI handler: no context menu, no 3-D border, and only Tab,
// F4, Escape, Space, Return, the arrows, Shift, Control and Alt reach the page.
class CUIHandler : public QObject
{
public:
    HRESULT ShowContextMenu() const { return S_OK; }
    HRESULT GetHostInfo(DOCHOSTUIINFO* info) const;
    // E_NOTIMPL: the page handles the key; S_OK: the key is consumed.
    HRESULT TranslateAccelerator(const MSG* msg) const;
    // Applies the answers to the view: its frame, context menu and keys;
    // null takes them away.
    void Install(QTextBrowser* view);
    // True for a key the page must not see.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QTextBrowser> m_view;
};

} // namespace QVXNet
