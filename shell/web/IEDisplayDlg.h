// The HTML display dialog: the pages of its content providers, one after
// the other with "<hr>" between them, in a text browser (no script runs);
// providers attach click handlers to page elements by id and leave again,
// the last one leaving closes the dialog. Links of the page other than its
// buttons open through the link handler. Tests: tests/test_ie_display_dlg.cpp.
#pragma once

#include <platform/web/HtmlDocument.h>
#include <platform/win/ui/Dialog.h>

#include <functional>
#include <memory>
#include <vector>

class QTextBrowser;

namespace QVXNet {

class IHtmlContentDisplayer;

class IHtmlContentProvider
{
public:
    virtual ~IHtmlContentProvider() = default;
    virtual CString GetContent() = 0;
    virtual void SetDisplayer(IHtmlContentDisplayer* displayer, CWnd* host)
    {
        m_displayer = displayer;
        m_host = host;
    }
    virtual void OnContentWritten() {}

protected:
    CWnd* m_host = nullptr;
    IHtmlContentDisplayer* m_displayer = nullptr;
};

class IHtmlContentDisplayer
{
public:
    virtual ~IHtmlContentDisplayer() = default;
    virtual void Refresh() = 0;
    // Borrowed; null without a browser.
    virtual CHtmlDocument* GetDocument() = 0;
    virtual void AddProvider(IHtmlContentProvider* provider) = 0;
    virtual BOOL RemoveProvider(IHtmlContentProvider* provider) = 0;
    virtual BOOL Close() = 0;
    virtual bool AttachClickHandler(IHtmlContentProvider* provider, const CString& id, const VARIANT& handler) = 0;
    virtual bool GetElement(const CString& id, CHtmlElement** element) = 0;
};

struct CContentHookPair {
    IHtmlContentProvider* provider;
    CString id;
};

class CIEDisplayDlg : public CDialog, public IHtmlContentDisplayer
{
public:
    // The flag sets both closable and the system menu.
    CIEDisplayDlg(const CString& title, CWnd* parent, bool closable);
    ~CIEDisplayDlg() override;

    void SetContentSize(int width, int height)
    {
        m_contentWidth = width;
        m_contentHeight = height;
    }
    void SetSystemMenu(bool show);
    // Where the page's web links go (the program's default browser).
    void SetLinkHandler(CHtmlDocument::LinkHandler handler) { m_linkHandler = std::move(handler); }
    QTextBrowser* GetBrowser() const;
    const std::vector<IHtmlContentProvider*>& GetProviders() const { return m_providers; }
    const std::vector<CContentHookPair>& GetHooks() const { return m_hooks; }
    bool IsRendered() const { return m_rendered; }

    // IHtmlContentDisplayer
    void Refresh() override;
    CHtmlDocument* GetDocument() override { return m_document.get(); }
    void AddProvider(IHtmlContentProvider* provider) override { m_providers.push_back(provider); }
    BOOL RemoveProvider(IHtmlContentProvider* provider) override;
    BOOL Close() override;
    bool AttachClickHandler(IHtmlContentProvider* provider, const CString& id, const VARIANT& handler) override;
    bool GetElement(const CString& id, CHtmlElement** element) override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    QWidget* CreateTemplateControl(const DialogItemTemplate& item, QWidget* parent) override;

private:
    bool DetachHandler(const CString& id);
    void PlaceForContent();

    CString m_title;
    bool m_rendered = false;
    UINT_PTR m_timer = 0;
    int m_contentWidth = -1, m_contentHeight = -1;
    bool m_closable;
    std::vector<IHtmlContentProvider*> m_providers;
    std::vector<CContentHookPair> m_hooks;
    bool m_systemMenu;
    bool m_closeRequested = false;
    std::unique_ptr<CHtmlDocument> m_document;
    CUIHandler m_uiHandler;
    CHtmlDocument::LinkHandler m_linkHandler;
};

} // namespace QVXNet
