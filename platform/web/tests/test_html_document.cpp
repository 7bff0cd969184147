// The display's document: written pages, elements by id, click handlers
// with their references, check-box anchors, links and the keys that reach
// the page.
#include <platform/web/HtmlDocument.h>

#include <platform/win/ui/Windowing.h>

#include <gtest/gtest.h>

#include <QTest>
#include <QTextBrowser>
#include <QUrl>

namespace {

// Counts its calls and references.
class CountingHandler : public IDispatch
{
public:
    ULONG refs = 1;
    int calls = 0;
    DISPID lastMember = -1;
    std::function<void()> onCall;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override
    {
        *out = this;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override
    {
        ++calls;
        lastMember = member;
        if (onCall)
            onCall();
        return S_OK;
    }
};

VARIANT Dispatch(IDispatch* d)
{
    VARIANT v{};
    v.vt = VT_DISPATCH;
    v.pdispVal = d;
    return v;
}

const CString kPage(u"<p>Text <a id=\"UpdateYes\" href=\"#UpdateYes\">Yes</a> "
                    u"<a id=\"UpdatePrompt\" href=\"#UpdatePrompt\" role=\"checkbox\">\u2611 Ask</a> "
                    u"<a href=\"https://x.example/get\">get</a> <a href=\"file:///etc\">f</a></p>");

TEST(HtmlDocument, ButtonsCallTheirHandlerAndANewPageReleasesIt)
{
    QTextBrowser view;
    QVXNet::CHtmlDocument document(&view);
    document.write(kPage);
    QVXNet::CHtmlElement* yes = document.getElementById(u"UpdateYes");
    ASSERT_NE(yes, nullptr);
    EXPECT_EQ(yes->GetTagName(), CString(u"a"));
    EXPECT_EQ(document.getElementById(u"Nothing"), nullptr);
    CountingHandler handler;
    ASSERT_EQ(yes->put_onclick(Dispatch(&handler)), S_OK);
    EXPECT_EQ(handler.refs, 2u) << "the element holds one reference";
    document.FollowLink(QUrl(QStringLiteral("#UpdateYes")));
    EXPECT_EQ(handler.calls, 1);
    EXPECT_EQ(handler.lastMember, DISPID_VALUE);

    VARIANT null{};
    null.vt = VT_NULL;
    yes->put_onclick(null);
    EXPECT_EQ(handler.refs, 1u);
    yes->put_onclick(Dispatch(&handler));
    VARIANT number{};
    number.vt = VT_I4;
    EXPECT_EQ(yes->put_onclick(number), E_INVALIDARG);

    // A handler that replaces the page while it runs.
    handler.onCall = [&] {
        document.write(CString());
        document.close();
        document.write(CString(u"<p>result</p>"));
    };
    document.close();
    document.FollowLink(QUrl(QStringLiteral("#UpdateYes")));
    EXPECT_EQ(handler.refs, 1u) << "the replaced page's elements let their handlers go";
    EXPECT_EQ(document.getElementById(u"UpdateYes"), nullptr);
    EXPECT_TRUE(view.toPlainText().contains("result"));
}

TEST(HtmlDocument, ACheckBoxAnchorTurnsOverBeforeItsHandlerRuns)
{
    QTextBrowser view;
    QVXNet::CHtmlDocument document(&view);
    document.write(kPage);
    QVXNet::CHtmlElement* box = document.getElementById(u"UpdatePrompt");
    ASSERT_NE(box, nullptr);
    VARIANT_BOOL checked = VARIANT_FALSE;
    ASSERT_EQ(box->get_checked(&checked), S_OK);
    EXPECT_EQ(checked, VARIANT_TRUE) << "checked at load";
    CountingHandler handler;
    VARIANT_BOOL seen = VARIANT_TRUE;
    handler.onCall = [&] { box->get_checked(&seen); };
    box->put_onclick(Dispatch(&handler));
    document.FollowLink(QUrl(QStringLiteral("#UpdatePrompt")));
    EXPECT_EQ(seen, VARIANT_FALSE);
    EXPECT_TRUE(view.toPlainText().contains(QChar(0x2610)));
    EXPECT_EQ(document.getElementById(u"UpdateYes")->get_checked(&seen), E_NOINTERFACE);
    box->put_onclick(VARIANT{});
}

TEST(HtmlDocument, WebLinksGoToTheHandlerAndOthersNowhere)
{
    QTextBrowser view;
    QVXNet::CHtmlDocument document(&view);
    QStringList opened;
    document.SetLinkHandler([&](const CString& link) { opened << link.qt(); });
    document.write(kPage);
    document.FollowLink(QUrl(QStringLiteral("https://x.example/get")));
    document.FollowLink(QUrl(QStringLiteral("file:///etc")));
    document.FollowLink(QUrl(QStringLiteral("javascript:alert(1)")));
    EXPECT_EQ(opened, QStringList{"https://x.example/get"});
    // A click on the view's anchor follows it too.
    emit view.anchorClicked(QUrl(QStringLiteral("https://x.example/get")));
    EXPECT_EQ(opened.size(), 2);
}

TEST(HtmlDocument, TheUiHandlerLetsOnlyNavigationKeysReachThePage)
{
    QVXNet::CUIHandler handler;
    struct Case {
        int vk;
        HRESULT answer;
    };
    const Case cases[] = {
        {VK_TAB, E_NOTIMPL},
        {0x73, E_NOTIMPL},
        {VK_ESCAPE, E_NOTIMPL},
        {VK_SPACE, E_NOTIMPL},
        {VK_RETURN, E_NOTIMPL},
        {VK_LEFT, E_NOTIMPL},
        {VK_DOWN, E_NOTIMPL},
        {VK_CONTROL, E_NOTIMPL},
        {0x74, S_OK},
        {VK_BACK, S_OK},
        {'P', S_OK},
        {'N', S_OK},
    };
    for (const Case& c : cases) {
        MSG down{};
        down.message = WM_KEYDOWN;
        down.wParam = static_cast<WPARAM>(c.vk);
        EXPECT_EQ(handler.TranslateAccelerator(&down), c.answer) << c.vk;
    }
    MSG character{};
    character.message = WM_CHAR;
    EXPECT_EQ(handler.TranslateAccelerator(&character), E_NOTIMPL);
    EXPECT_EQ(handler.TranslateAccelerator(nullptr), E_NOTIMPL);
    QVXNet::DOCHOSTUIINFO info{};
    ASSERT_EQ(handler.GetHostInfo(&info), S_OK);
    EXPECT_EQ(info.dwFlags, QVXNet::DOCHOSTUIFLAG_NO3DBORDER);

    // On the view: F5, Backspace and Control with a letter never reach it.
    QTextBrowser view;
    handler.Install(&view);
    EXPECT_EQ(view.frameShape(), QFrame::NoFrame);
    EXPECT_EQ(view.contextMenuPolicy(), Qt::NoContextMenu);
    struct Key {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool reaches;
    };
    const Key keys[] = {
        {Qt::Key_F5, Qt::NoModifier, false},     {Qt::Key_Backspace, Qt::NoModifier, false},
        {Qt::Key_A, Qt::ControlModifier, false}, {Qt::Key_Tab, Qt::NoModifier, true},
        {Qt::Key_Down, Qt::NoModifier, true},    {Qt::Key_Space, Qt::NoModifier, true},
        {Qt::Key_Return, Qt::NoModifier, true},
    };
    for (const Key& k : keys) {
        QKeyEvent event(QEvent::KeyPress, k.key, k.modifiers);
        EXPECT_EQ(handler.eventFilter(&view, &event), !k.reaches) << k.key;
    }
}

} // namespace
