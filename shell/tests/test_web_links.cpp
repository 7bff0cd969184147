// Web links: the query each builder makes, what an empty key or a missing
// service address does, the launch and its refusal, and values that stay
// one value on the way to the server.
#include "ShellFixture.h"

#include <shell/ManagerApp.h>
#include <shell/frame/CMainFrame.h>
#include <shell/web/WebLinks.h>

#include <platform/testing/LoopbackHttpServer.h>
#include <platform/web/UrlDownload.h>
#include <platform/win/ShellExecute.h>

#include <QUrlQuery>

namespace {

using tavex::shell_test::ShellTest;
using tavex::testing::LoopbackHttpServer;

// Points the redirect service at a local server through the registry and answers each launch with
// a recording handler, so the tests can read the links without a browser.
class WebLinks : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        SetService(server.Base() + "/go");
        tavex::win::SetShellExecuteHandler([this](LPCWSTR, LPCWSTR file, LPCWSTR) -> INT_PTR {
            launched << QString::fromUtf16(file);
            return launchAnswer;
        });
    }
    void TearDown() override
    {
        // The handler holds a pointer to this fixture, so it has to be taken out before the
        // fixture is destroyed.
        tavex::win::SetShellExecuteHandler({});
        ShellTest::TearDown();
    }
    void SetService(const QString& address)
    {
        CRegKey machine;
        ASSERT_EQ(machine.Create(HKEY_LOCAL_MACHINE, u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager"), ERROR_SUCCESS);
        machine.SetStringValue(u"RedirectService", CString(address));
    }
    // Drops the server's base address and the four characters of "/go?", which leaves the bare
    // query. It fits only links built on the address that SetUp stored.
    QString Query(const CString& link) const { return link.qt().mid(server.Base().size() + 4); }

    LoopbackHttpServer server;
    QStringList launched;
    // A shell launch reports success with a value above 32, so 42 stands for an opened browser.
    INT_PTR launchAnswer = 42;
};

TEST_F(WebLinks, TheBuildersDescribeTheAskingProduct)
{
    const QVXUrlInfo app(u"tavexmanager", u"enu", u"2.0.1", u"1", u"");
    const QVXUrlInfo noBuild(u"tavexmanager", u"enu", u"2.0.1", u"", u"K1");
    QVXUrlInfo2Record record{CString(u"Manager"), QVXUtl::QVXLanguage(QVXUtl::QVXLanguage::English),
                             CVersionNumber(2, 0, 1), CString()};
    const QVXUrlInfo2 installed(record);
    struct Case {
        CString link;
        const char* query;
    };
    const Case cases[] = {
        {BuildRedirectUrl(u"tavexhome", &app), "target=tavexhome&product=tavexmanager&lang=enu&ver=2.0.1.1&code=none"},
        {BuildRedirectUrl(u"tavexhome", &noBuild),
         "target=tavexhome&product=tavexmanager&lang=enu&ver=2.0.1.0&code=K1"},
        {BuildRedirectUrl(u"tavexhome", nullptr), "target=tavexhome&lang=enu"},
        {BuildRedirectUrl2(u"get", u"p", nullptr), "target=get&targetparam=p&lang=enu"},
        {BuildRedirectUrl2(u"get", u"", &installed), "target=get&product=Manager&lang=enu&verinst=2.0.1&code=none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Query(c.link), QString::fromLatin1(c.query));
    // An empty key gives an empty link even when an info object is passed.
    EXPECT_TRUE(BuildRedirectUrl(u"", &app).IsEmpty());
    EXPECT_TRUE(BuildRedirectUrl2(u"", u"p", &installed).IsEmpty());
}

TEST_F(WebLinks, AValueWithReservedCharactersArrivesAsOneValue)
{
    server.Set("/go", {200, "ok", {}});
    // A raw & would start a second item named x, and a raw # would start a fragment, which a
    // client does not send to the server.
    const CString link = BuildRedirectUrl2(u"get", u"a b&x=1#c", nullptr);
    const QString path = tavex::testing::Home() + "/page";
    ASSERT_EQ(URLDownloadToFileW(nullptr, link, CString(path), 0, nullptr), S_OK);
    ASSERT_EQ(server.Requests().size(), 1);
    const QUrlQuery query(server.Requests()[0].section(u'?', 1));
    EXPECT_EQ(query.queryItemValue("targetparam", QUrl::FullyDecoded), "a b&x=1#c");
    EXPECT_FALSE(query.hasQueryItem("x"));
    // The language follows the value in the link, so its arrival shows that the query was not cut
    // at the #.
    EXPECT_EQ(query.queryItemValue("lang"), "enu");
}

TEST_F(WebLinks, LaunchesRefusalsAndTheMissingServiceAddress)
{
    const QVXUrlInfo app(u"tavexmanager", u"enu", u"2.0.1", u"1", u"");
    EXPECT_FALSE(OpenWebLink(u"", &app));
    EXPECT_TRUE(boxes.isEmpty() && launched.isEmpty()) << "an empty key is silent";

    EXPECT_TRUE(OpenWebLink(u"tavexhome", &app));
    ASSERT_EQ(launched.size(), 1);
    EXPECT_TRUE(launched[0].startsWith(server.Base() + "/go?target=tavexhome&"));

    // 31 lies outside the success range, so the launch counts as refused and its number ends up in
    // the message.
    launchAnswer = 31;
    EXPECT_FALSE(OpenWebLink(u"tavexhome", &app));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], "Unable to launch browser: 31");

    SetService("");
    // The refused launch was recorded too, because the handler notes the link before it answers.
    // The boxes are not cleared, so the next message is at index 1.
    launched.clear();
    EXPECT_FALSE(OpenWebLink(u"tavexhome", &app));
    EXPECT_TRUE(launched.isEmpty()) << "no address, nothing launched";
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[1], "Unable to launch browser: 2");
}

TEST_F(WebLinks, TheHelpMenuLinksReachTheServiceWithTheProgramsInformation)
{
    tavex::shell_test::InstallPlugins();
    SetService(server.Base() + "/go");
    server.Set("/go", {200, "page", {}});
    // The desktop's opener stands in as a fetch of the link.
    tavex::win::SetShellExecuteHandler([this](LPCWSTR, LPCWSTR file, LPCWSTR) -> INT_PTR {
        // A failed fetch answers 2, which counts as a refusal and would show up as a message box
        // in the last check.
        launched << QString::fromUtf16(file);
        const QString page = tavex::testing::Home() + "/opened";
        return URLDownloadToFileW(nullptr, file, CString(page), 0, nullptr) == S_OK ? 42 : 2;
    });
    CManagerApp app;
    app.SetArguments({});
    ASSERT_TRUE(app.InitInstance());
    // Requests are matched to this table by position, so the commands have to be sent in its
    // order.
    const struct {
        UINT command;
        const char* target;
    } commands[] = {{32835, "tavexhome"},
                    {32836, "tavexfeedback"},
                    {32943, "tavextellafriend"},
                    {32834, "plindorexhome"},
                    {32873, "plindorexproducts"}};
    for (const auto& c : commands)
        app.GetMainFrame()->SendCommand(c.command);
    // The program is shut down before the ASSERT on the request count, which would otherwise leave
    // the test with it still running.
    app.ExitInstance();
    ASSERT_EQ(server.Requests().size(), 5);
    for (int i = 0; i < 5; ++i) {
        const QUrlQuery query(server.Requests()[i].section(u'?', 1));
        EXPECT_EQ(query.queryItemValue("target"), commands[i].target);
        EXPECT_EQ(query.queryItemValue("product"), "tavexmanager");
        EXPECT_EQ(query.queryItemValue("ver"), "2.0.1.1");
    }
    EXPECT_TRUE(boxes.isEmpty());
}

} // namespace
