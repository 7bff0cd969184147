// The upgrade check: its settings record, the manifest from a loopback
// server, the HTML display with its providers, the upgrader's pages and the
// settings dialog.
#include "ShellFixture.h"

#include <shell/web/IEDisplayDlg.h>
#include <shell/web/TavexUpgrader.h>
#include <shell/web/UpgraderDlg.h>

#include <resources/manager/web_ids.h>

#include <platform/testing/LoopbackHttpServer.h>
#include <platform/web/HtmlText.h>
#include <platform/web/UrlDownload.h>
#include <platform/win/ShellExecute.h>
#include <platform/win/ui/Wnd.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include <ctime>

namespace {

using tavex::shell_test::ShellTest;
using tavex::testing::LoopbackHttpServer;

// Tests the upgrade check from its stored record to its dialogs, with a loopback server answering
// as the web service. The RedirectService value points the updater at the server's /go path, the
// manifest found there is turned into a message for the installed version, and the display dialog
// shows it through content providers. Results are read back from the registry record, the page
// text and the addresses passed to the shell. Settings live in the registry, so each fixture test
// begins by removing the record. Dialogs are worked from modal hooks, which have to close them or
// DoModal would not return.
CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// Shared base for the tests below: a loopback server, no stored record, and a shell handler that
// notes addresses instead of opening them. The hook and the handler refer to the test and its
// locals, so TearDown clears both before the object is destroyed.
class UpgradeTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Start from no record at all.
        CRegKey root;
        // When the parent key does not exist there is no record either, so a failed Open needs no
        // handling.
        if (root.Open(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\1.0\\Updater") == ERROR_SUCCESS)
            root.RecurseDeleteKey(u"Manager");
        SetService(server.Base() + "/go");
        tavex::win::SetShellExecuteHandler([this](LPCWSTR, LPCWSTR file, LPCWSTR) -> INT_PTR {
            launched << QString::fromUtf16(file);
            // ShellExecute reports success with a value above 32, so 42 tells the caller that the
            // link was opened.
            return 42;
        });
    }
    void TearDown() override
    {
        CDialog::SetModalHook(nullptr);
        tavex::win::SetShellExecuteHandler({});
        ShellTest::TearDown();
    }
    // Writes the machine-wide value from which a check takes its address. SetUp writes it again
    // for each test, so a test may change it without putting it back.
    void SetService(const QString& address)
    {
        CRegKey machine;
        ASSERT_EQ(machine.Create(HKEY_LOCAL_MACHINE, u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager"), ERROR_SUCCESS);
        machine.SetStringValue(u"RedirectService", CString(address));
    }
    // Creates the key when it is missing, so merely calling this makes RecordExists true.
    CRegKey Record()
    {
        CRegKey key;
        key.Create(HKEY_CURRENT_USER, UpdaterSettings::KeyPath());
        return key;
    }
    bool RecordExists()
    {
        CRegKey key;
        return key.Open(HKEY_CURRENT_USER, UpdaterSettings::KeyPath(), KEY_READ) == ERROR_SUCCESS;
    }
    // Handles pending events in short slices so that work queued by the dialog, such as rendering,
    // can go on. The condition is tested once more at the end, so a change in the last slice still
    // counts.
    static bool WaitFor(const std::function<bool()>& condition, int ms = 3000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }

    LoopbackHttpServer server;
    QStringList launched;
};

// ---- the settings record ----

TEST_F(UpgradeTest, TheRecordIsReadBySizeAndItsDueRule)
{
    UpdaterSettings settings;
    EXPECT_FALSE(settings.Load()) << "no key: defaults";
    EXPECT_TRUE(settings.GetPromptToCheck());
    EXPECT_EQ(settings.GetDaysBetween(), 30);
    EXPECT_TRUE(settings.IsDue()) << "never checked";

    // A text in the place of the DWORD: its first bytes are read as the number, 49 for the
    // character 1, and 49 does not count as on.
    Record().SetStringValue(u"PromptToCheck", u"1");
    ASSERT_TRUE(settings.Load());
    EXPECT_FALSE(settings.GetPromptToCheck()) << "the text's first unit reads 49, not 1";

    const std::int64_t now = std::time(nullptr);
    struct Case {
        std::int64_t lastCheck;
        int days;
        bool due;
    };
    // The rows follow one comparison: due when now minus LastCheck is at least DaysBetween times
    // 86400 seconds. 29 days against 30 is not due, exactly 30 is, and a last check 5 seconds
    // ahead with -1 day is due because -5 is above -86400.
    const Case cases[] = {
        {now + 86400 * 10, 30, false}, // the clock was set back
        {now - 86400 * 29, 30, false}, {now - 86400 * 30, 30, true}, {now, 0, true}, {now + 5, -1, true},
    };
    for (const Case& c : cases) {
        CRegKey key = Record();
        key.SetQWORDValue(u"LastCheck", static_cast<ULONGLONG>(c.lastCheck));
        key.SetDWORDValue(u"DaysBetween", static_cast<DWORD>(c.days));
        key.SetDWORDValue(u"AllowDateBasedCheck", 1);
        UpdaterSettings s;
        EXPECT_EQ(s.CheckDue(), c.due) << c.lastCheck - now << " " << c.days;
        EXPECT_EQ(s.GetDaysBetween(), c.days) << "stored unchanged";
    }
    // The last row left a record that is due, so the flag alone turns this check down.
    Record().SetDWORDValue(u"AllowDateBasedCheck", 0);
    EXPECT_FALSE(settings.CheckDue()) << "automatic checks off";
    // The setter replaces a value out of range with 30, while loading keeps what is stored, such
    // as the -1 above.
    settings.SetDaysBetween(500);
    EXPECT_EQ(settings.GetDaysBetween(), 30);
}

// ---- the manifest ----

QByteArray Manifest(const QByteArray& applications)
{
    return "<?xml version=\"1.0\"?>\n<Manifest>\n" + applications + "\n</Manifest>\n";
}

QByteArray App(const QByteArray& name, const QByteArray& language, const QByteArray& version, const QByteArray& infos)
{
    return "<Application Name=\"" + name + "\" Language=\"" + language + "\" Version=\"" + version + "\">" + infos +
           "</Application>";
}

class ManifestTest : public UpgradeTest
{
protected:
    // Makes a new updater for each call, because one updater downloads only once and would go on
    // with its first manifest. The manifest data is kept in last for tests that look past the
    // message.
    CString Check(const QByteArray& body, int status = 200)
    {
        server.Set("/go", {status, body, {}});
        QVXNet::CUpdater updater;
        updater.SetInfo(u"Manager", QVXUtl::QVXLanguage(QVXUtl::QVXLanguage::English), CVersionNumber(2, 0, 1));
        const CString text = updater.CheckForUpgrade();
        last = updater.GetManifestData();
        return text;
    }
    QVXNet::UpgradeManifestData last;
};

TEST_F(ManifestTest, TheEntryAndTheMessageForTheInstalledVersion)
{
    // One ordinary target and one with an empty name. If the empty name were searched for in the
    // text, it would match everywhere, so the row using it expects the message unchanged.
    const QByteArray links = "<URLList><URLTarget Name=\"%DL%\" Target=\"download\" TargetParam=\"p 1\"/>"
                             "<URLTarget Name=\"\" Target=\"x\"/></URLList>";
    struct Case {
        const char* what;
        QByteArray manifest;
        QString expected;
    };
    // An entry no newer than the installed 2.0.1 makes that the latest version, and the message
    // needs LatestVersion true or absent. For 2.1 the installed one is outdated, so the message
    // marked false is taken: Get 2.1.
    const Case cases[] = {
        {"two languages",
         Manifest(App("Manager", "deu", "2.0.1", "<UpgradeInfo><DisplayText>German</DisplayText></UpgradeInfo>") +
                  App("Manager", "enu", "2.0.1", "<UpgradeInfo><DisplayText>English</DisplayText></UpgradeInfo>")),
         "English"},
        {"latest version absent, installed is the latest",
         Manifest(App("Manager", "enu", "2.0.1", "<UpgradeInfo><DisplayText>Up to date</DisplayText></UpgradeInfo>")),
         "Up to date"},
        {"TRUE in capitals",
         Manifest(App("Manager", "enu", "2.0.0",
                      "<UpgradeInfo><DisplayText LatestVersion=\"TRUE\">yes</DisplayText></UpgradeInfo>")),
         "yes"},
        {"false for the latest is not chosen",
         Manifest(App("Manager", "enu", "2.0.1",
                      "<UpgradeInfo><DisplayText LatestVersion=\"false\">old</DisplayText></UpgradeInfo>")),
         ""},
        {"2.1 takes false",
         Manifest(App("Manager", "enu", "2.1",
                      "<UpgradeInfo><DisplayText>new</DisplayText><DisplayText LatestVersion=\"false\">Get "
                      "2.1</DisplayText></UpgradeInfo>")),
         "Get 2.1"},
        {"an empty-name target changes nothing",
         Manifest(App("Manager", "enu", "2.0.1",
                      "<UpgradeInfo>" + links + "<DisplayText>plain</DisplayText></UpgradeInfo>")),
         "plain"},
        {"a URL list after the chosen message is not read",
         Manifest(App("Manager", "enu", "2.0.1",
                      "<UpgradeInfo><DisplayText>%LATE%</DisplayText><URLList><URLTarget Name=\"%LATE%\" "
                      "Target=\"t\"/></URLList></UpgradeInfo>")),
         "%LATE%"},
        {"a later match wins",
         Manifest(App("Manager", "enu", "2.0.1",
                      "<UpgradeInfo><DisplayText>first</DisplayText></UpgradeInfo><UpgradeInfo><DisplayText>second"
                      "</DisplayText></UpgradeInfo>")),
         "second"},
        {"escaped text and CDATA",
         Manifest(App("Manager", "enu", "2.0.1",
                      "<UpgradeInfo><DisplayText>&lt;b&gt;New&lt;/b&gt; &amp;amp; <![CDATA[<i>more</i>]]>"
                      "</DisplayText></UpgradeInfo>")),
         "<b>New</b> &amp; <i>more</i>"},
        {"script, javascript: and onclick go",
         Manifest(App("Manager", "enu", "2.0.1",
                      "<UpgradeInfo><DisplayText><![CDATA[<p onclick=\"x()\">a<script>evil()</script><a "
                      "href=\"javascript:evil()\">b</a></p>]]></DisplayText></UpgradeInfo>")),
         "<p>ab</a></p>"},
    };
    // The expected text is what remains after one round of XML unescaping and the removal of
    // active content. In the script row the opening tag of the link goes with its javascript
    // address, while its closing tag stays.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Check(c.manifest).qt(), c.expected);
    }
}

TEST_F(ManifestTest, LinksArePutInEverywhereWithTheManifestsLanguage)
{
    const QByteArray infos = "<UpgradeInfo><URLList><URLTarget Name=\"%DL%\" Target=\"download\" "
                             "TargetParam=\"p 1\"/></URLList><DisplayText><![CDATA[<a href=\"%DL%\">1</a> <a "
                             "href=\"%DL%\">2</a> <a href=\"%DL%\">3</a>]]></DisplayText></UpgradeInfo>";
    const QString text = Check(Manifest(App("Manager", "enu", "2.0.1", infos))).qt();
    // The space in p 1 is percent-encoded for the address, then the ampersands are escaped because
    // the address stands in an HTML attribute. The product and language come from the manifest
    // entry, verinst from the installed version.
    const QString link = (server.Base() + "/go?target=download&targetparam=p%201&product=Manager&lang=enu&verinst="
                                          "2.0.1&code=none")
                             .toHtmlEscaped();
    EXPECT_EQ(text.count(link), 3) << text.toStdString();
    EXPECT_EQ(last.targets.size(), 1u);
    EXPECT_EQ(last.targets[0].GetTargetParam(), CString(u"p 1"));

    // Name and language match whatever their case; the links then carry
    // the language the table does not know by that code.
    const QString upper = Check(Manifest(App("MANAGER", "ENU", "2.0.1", infos))).qt();
    EXPECT_TRUE(upper.contains("lang=UNKNOWN")) << upper.toStdString();
    EXPECT_TRUE(upper.contains("product=MANAGER"));
}

TEST_F(ManifestTest, OneDownloadPerUpdaterAndEveryFailureGivesNothing)
{
    server.Set(
        "/go",
        {200, Manifest(App("Manager", "enu", "2.0.1", "<UpgradeInfo><DisplayText>x</DisplayText></UpgradeInfo>")), {}});
    QVXNet::CUpdater updater;
    updater.SetInfo(u"Manager", QVXUtl::QVXLanguage(QVXUtl::QVXLanguage::English), CVersionNumber(2, 0, 1));
    EXPECT_EQ(updater.CheckForUpgrade(), CString(u"x"));
    EXPECT_EQ(updater.CheckForUpgrade(), CString(u"x"));
    EXPECT_EQ(server.Requests().size(), 1);
    EXPECT_TRUE(server.Requests()[0].startsWith("/go?target=updatemanifest&targetparam=manager&lang=enu"));

    const QByteArray good =
        Manifest(App("Manager", "enu", "2.0.1", "<UpgradeInfo><DisplayText>x</DisplayText></UpgradeInfo>"));
    struct Case {
        const char* what;
        QByteArray body;
        int status;
    };
    // Each row fails for one reason. The oversized body is good XML followed by 1 MiB of blanks,
    // which are allowed after the root element, so only its length rules it out; the 404 carries a
    // good manifest, so only its status does.
    const Case cases[] = {
        {"404", good, 404},
        {"over 1 MiB", good + QByteArray(1024 * 1024, ' '), 200},
        {"malformed", good.left(good.size() / 2), 200},
        {"a declared entity",
         "<?xml version=\"1.0\"?><!DOCTYPE M [<!ENTITY e \"x\">]><M><Application Name=\"Manager\" "
         "Language=\"enu\" Version=\"2.0.1\"><UpgradeInfo><DisplayText>&e;</DisplayText></UpgradeInfo>"
         "</Application></M>",
         200},
        {"no entry for this application", Manifest(App("Recorder", "enu", "2.0.1", "")), 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(Check(c.body, c.status).IsEmpty());
    }
    // Nothing is expected to listen on port 1, so the connection itself fails. Check still sets up
    // the loopback answer, which must not be reached.
    SetService("http://127.0.0.1:1/go");
    EXPECT_TRUE(Check(good).IsEmpty()) << "no server";
    SetService("");
    EXPECT_TRUE(Check(good).IsEmpty()) << "no service address";
}

TEST_F(ManifestTest, DamagedManifestsReadCleanly)
{
    // Truncations and random byte changes of a full manifest: each reads to
    // an answer or to nothing, never out of bounds (the sanitizer suites watch).
    const QByteArray good = Manifest(
        App("Manager", "enu", "2.1",
            "<UpgradeInfo><URLList><URLTarget Name=\"%DL%\" Target=\"d\" TargetParam=\"q\"/></URLList><DisplayText "
            "LatestVersion=\"false\"><![CDATA[<p class=\"bodytext\"><a href=\"%DL%\">Get</a> &amp; <b>go</b></p>]]>"
            "</DisplayText></UpgradeInfo>"));
    const QString path = tavex::testing::Home() + "/damaged.xml";
    for (int i = 0; i < 200; ++i) {
        // A fresh copy each time keeps the damage from adding up. The first 100 rounds keep i
        // percent of the bytes, from none to 99 percent; the others overwrite bytes in four steps.
        QByteArray bytes = good;
        if (i < 100) {
            bytes.truncate(bytes.size() * i / 100);
        } else {
            // Positions and values come from the counters alone, so a failing round can be
            // repeated exactly. For i = 100 and k = 0 the value is 3100 & 0xFF = 28, at offset
            // 791900 modulo the size.
            for (int k = 0; k < 4; ++k)
                bytes[(i * 7919 + k * 104729) % bytes.size()] = static_cast<char>((i * 31 + k * 17) & 0xFF);
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // A damaged file may give no root, and both results are accepted; the loop expects nothing
        // of the content.
        auto root = QVXNet::ReadManifestFile(CString(path));
        if (root)
            (void)QVXNet::SanitizeHtmlFragment(root->name);
    }
}

// ---- the display ----

class FakeProvider : public QVXNet::IHtmlContentProvider
{
public:
    explicit FakeProvider(QString html) : html(std::move(html)) {}
    // With removeItself set, the provider leaves while the display is still collecting content
    // from its providers, and its text is returned all the same. The removal is skipped while
    // m_displayer is null.
    CString GetContent() override
    {
        ++contents;
        if (removeItself && m_displayer)
            m_displayer->RemoveProvider(this);
        return CString(html);
    }
    void SetDisplayer(QVXNet::IHtmlContentDisplayer* displayer, CWnd* host) override
    {
        ++displayerSets;
        QVXNet::IHtmlContentProvider::SetDisplayer(displayer, host);
    }
    void OnContentWritten() override { ++written; }
    QString html;
    bool removeItself = false;
    int contents = 0, displayerSets = 0, written = 0;
};

// The template id is checked before the cast, as the hook gets a plain CDialog. The result is null
// for a dialog made from another template.
QVXNet::CIEDisplayDlg* AsDisplay(CDialog* dialog)
{
    return dialog->GetTemplateId() == IDD_WEB_DISPLAY ? static_cast<QVXNet::CIEDisplayDlg*>(dialog) : nullptr;
}

TEST_F(UpgradeTest, TheDisplayJoinsItsProvidersAndTheLastToLeaveClosesIt)
{
    FakeProvider a("<p>A</p>"), b("<p>B</p>"), c("<p>C</p>");
    QVXNet::CIEDisplayDlg dialog(u"Two", nullptr, true);
    // The display receives the addresses of providers owned by the test. They are declared before
    // the dialog so that they outlive it, and the order of adding is the order on the page.
    dialog.AddProvider(&a);
    dialog.AddProvider(&b);
    QString page;
    CDialog::SetModalHook([&](CDialog* d) {
        auto* display = AsDisplay(d);
        ASSERT_TRUE(WaitFor([&] { return display->IsRendered(); }));
        page = display->GetDocument()->GetText().qt();
        Shot(display->GetWidget(), "web_display_two_providers");
        display->RemoveProvider(&a);
        EXPECT_EQ(display->GetProviders().size(), 1u);
        display->RemoveProvider(&b);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL) << "the last provider's leaving closes it";
    EXPECT_EQ(page, "<p>A</p><hr><p>B</p>");

    // One provider: no separator; one that leaves while its page is built
    // gets no displayer.
    QVXNet::CIEDisplayDlg single(u"One", nullptr, true);
    single.AddProvider(&c);
    c.removeItself = false;
    FakeProvider leaving("<p>gone</p>");
    leaving.removeItself = true;
    CDialog::SetModalHook([&](CDialog* d) {
        auto* display = AsDisplay(d);
        ASSERT_TRUE(WaitFor([&] { return display->IsRendered(); }));
        page = display->GetDocument()->GetText().qt();
        display->AddProvider(&leaving);
        // Sets the displayer by hand so that GetContent can remove the provider from within
        // Refresh. The counter is then reset, so that it shows only calls made from the refresh
        // onwards.
        leaving.SetDisplayer(display, display);
        leaving.displayerSets = 0;
        display->Refresh();
        page += "|" + display->GetDocument()->GetText().qt();
        display->RemoveProvider(&c);
    });
    single.DoModal();
    EXPECT_EQ(page, "<p>C</p>|<p>C</p>");
    EXPECT_EQ(leaving.displayerSets, 0);
    EXPECT_EQ(leaving.written, 0);
}

TEST_F(UpgradeTest, TheDisplaySizesToItsContentAndANotClosableOneStays)
{
    QWidget ownerWidget;
    ownerWidget.setGeometry(100, 120, 800, 600);
    ownerWidget.show();
    CWnd owner;
    owner.Attach(&ownerWidget);
    FakeProvider page("<p>x</p>");
    QVXNet::CIEDisplayDlg dialog(u"Sized", &owner, false);
    dialog.SetContentSize(472, 340);
    dialog.AddProvider(&page);
    QRect geometry, browser;
    int escapeResult = 0;
    CDialog::SetModalHook([&](CDialog* d) {
        auto* display = AsDisplay(d);
        geometry = display->GetWidget()->geometry();
        browser = display->GetBrowser()->geometry();
        // Escape and Enter do not end a dialog that is not closable.
        QTest::keyClick(display->GetWidget(), Qt::Key_Escape);
        QTest::keyClick(display->GetWidget(), Qt::Key_Return);
        // Lets a close that the keys may have queued happen before the visibility is read.
        QCoreApplication::processEvents();
        escapeResult = display->GetWidget()->isVisible() ? 1 : 0;
        // Close works even on a dialog that the user's keys cannot end, and it is what makes
        // DoModal return here.
        display->Close();
    });
    dialog.DoModal();
    owner.Detach();
    EXPECT_EQ(escapeResult, 1);
    EXPECT_EQ(geometry.size(), QSize(472, 340));
    EXPECT_EQ(browser, QRect(0, 0, 472, 340));
    const QRect owned = ownerWidget.frameGeometry();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Centring is checked only when the owner lies wholly on the screen, since a dialog may be
    // moved to stay visible. 236 and 170 are half of 472 and 340: an owner at 100 that is 800 wide
    // gives 100 + 400 - 236 = 264.
    if (area.contains(owned)) {
        EXPECT_EQ(geometry.left(), owned.left() + owned.width() / 2 - 236);
        EXPECT_EQ(geometry.top(), owned.top() + owned.height() / 2 - 170);
    }
    EXPECT_TRUE(area.contains(geometry.topLeft()));

    // Without a content size the template's 367 x 238 units stay.
    QVXNet::CIEDisplayDlg plain(u"Plain", nullptr, true);
    FakeProvider other("<p>y</p>");
    plain.AddProvider(&other);
    QSize templateSize;
    CDialog::SetModalHook([&](CDialog* d) {
        templateSize = d->GetWidget()->size();
        d->EndDialog(IDOK);
    });
    plain.DoModal();
    EXPECT_GT(templateSize.width(), 367) << "dialog units are wider than pixels";
    EXPECT_NE(templateSize, QSize(472, 340));
}

// ---- the upgrader ----

class UpgraderFlow : public UpgradeTest
{
protected:
    // The owner must be visible, or RunUpgradeCheck returns false without opening a dialog. The
    // manifest offers 2.1 against the installed 2.0.1, so its message marked false is shown.
    void SetUp() override
    {
        UpgradeTest::SetUp();
        ownerWidget.setGeometry(50, 50, 900, 700);
        ownerWidget.show();
        owner.Attach(&ownerWidget);
        server.Set("/go", {200,
                           Manifest(App("Manager", "enu", "2.1",
                                        "<UpgradeInfo><URLList><URLTarget Name=\"%DL%\" Target=\"download\"/>"
                                        "</URLList><DisplayText LatestVersion=\"false\"><![CDATA[<p "
                                        "class=\"bodytext\">Version 2.1 is out. <a href=\"%DL%\">Get it</a></p>]]>"
                                        "</DisplayText></UpgradeInfo>")),
                           {}});
    }
    void TearDown() override
    {
        owner.Detach();
        UpgradeTest::TearDown();
    }
    bool Run(bool forced) { return RunUpgradeCheck(CVersionNumber(2, 0, 1), &owner, forced); }
    // Loads into a new object, so it gives what was stored and not what a running check holds in
    // memory.
    std::int64_t LastCheck()
    {
        UpdaterSettings s;
        s.Load();
        return s.GetLastCheck();
    }

    QWidget ownerWidget;
    CWnd owner;
};

TEST_F(UpgraderFlow, AskPageYesShowsTheResultAndCloseWindowCountsAsACheck)
{
    // A due start-up check with prompting on opens on the ask page; Check
    // Now (forced) goes straight to the result.
    QString ask, result;
    CDialog::SetModalHook([&](CDialog* d) {
        auto* display = AsDisplay(d);
        ASSERT_NE(display, nullptr);
        ASSERT_TRUE(WaitFor([&] { return display->IsRendered(); }));
        ask = display->GetBrowser()->toPlainText();
        Shot(display->GetWidget(), "upgrade_ask_page");
        display->GetDocument()->FollowLink(QUrl("#UpdateYes"));
        result = display->GetBrowser()->toPlainText();
        Shot(display->GetWidget(), "upgrade_result_page");
        // The result's link opens in the browser with the installed version.
        display->GetDocument()->FollowLink(QUrl(server.Base() + "/go?target=download&verinst=2.0.1"));
        display->GetDocument()->FollowLink(QUrl("#UpdateClose"));
    });
    // The lower bound for LastCheck, so it must be read before the check starts.
    const std::int64_t before = std::time(nullptr);
    EXPECT_TRUE(Run(false));
    EXPECT_TRUE(ask.contains("Do you want to continue?"));
    EXPECT_TRUE(ask.contains(QChar(0x2611)));
    EXPECT_TRUE(result.contains("Version 2.1 is out.")) << result.toStdString();
    // The two links that begin with # are handled by the page itself; just the download link
    // reaches the shell.
    EXPECT_EQ(launched.size(), 1);
    EXPECT_GE(LastCheck(), before);
}

TEST_F(UpgraderFlow, NoWithTheBoxUntickedStoresPromptOffAndTheNextCheckOpensOnTheResult)
{
    CDialog::SetModalHook([&](CDialog* d) {
        auto* display = AsDisplay(d);
        ASSERT_TRUE(WaitFor([&] { return display->IsRendered(); }));
        display->GetDocument()->FollowLink(QUrl("#UpdatePrompt"));
        display->GetDocument()->FollowLink(QUrl("#UpdateNo"));
    });
    EXPECT_TRUE(Run(false)) << "the first check of a fresh record is due";
    UpdaterSettings settings;
    settings.Load();
    EXPECT_FALSE(settings.GetPromptToCheck());
    // 9 is neither off nor on, so a failed query cannot pass for a stored 0.
    DWORD stored = 9;
    Record().QueryDWORDValue(u"PromptToCheck", stored);
    EXPECT_EQ(stored, 0u);

    // Due again; prompting off: the result page comes first.
    Record().SetQWORDValue(u"LastCheck", 0);
    QString first;
    CDialog::SetModalHook([&](CDialog* d) {
        auto* display = AsDisplay(d);
        ASSERT_TRUE(WaitFor([&] { return display->IsRendered(); }));
        first = display->GetBrowser()->toPlainText();
        display->Close();
    });
    EXPECT_TRUE(Run(false));
    EXPECT_TRUE(first.contains("Version 2.1 is out."));
}

TEST_F(UpgraderFlow, WhenNothingIsShownOrTheDialogFailsNothingIsWritten)
{
    bool shown = false;
    CDialog::SetModalHook([&](CDialog* d) {
        shown = true;
        d->EndDialog(IDCANCEL);
    });
    // A hidden or minimised owner: false, no record.
    ownerWidget.hide();
    EXPECT_FALSE(Run(true));
    ownerWidget.showMinimized();
    QCoreApplication::processEvents();
    // Not every platform honours the request to minimise, so the case runs only where it did.
    if (ownerWidget.isMinimized())
        EXPECT_FALSE(Run(true));
    EXPECT_FALSE(RunUpgradeCheck(CVersionNumber(2, 0, 1), nullptr, true));
    EXPECT_FALSE(shown);
    EXPECT_FALSE(RecordExists());
    ownerWidget.showNormal();

    // Not due and not forced: true, nothing shown.
    const std::int64_t recent = std::time(nullptr) - 60;
    // 60 seconds ago against the default of 30 days is not due. The distance also lets the last
    // check of this test see a clearly newer time.
    Record().SetQWORDValue(u"LastCheck", static_cast<ULONGLONG>(recent));
    EXPECT_TRUE(Run(false));
    EXPECT_FALSE(shown);

    // Results -1 and 3: false, LastCheck kept.
    for (int result : {-1, 3}) {
        // Not every dialog result counts as a completed check: with -1 and 3 the stored time
        // stays, while the IDCANCEL used further down updates it.
        CDialog::SetModalHook([result](CDialog* d) { d->EndDialog(result); });
        EXPECT_FALSE(Run(true)) << result;
        EXPECT_EQ(LastCheck(), recent);
    }

    // Check Now with automatic checks off still checks and records it.
    Record().SetDWORDValue(u"AllowDateBasedCheck", 0);
    CDialog::SetModalHook([](CDialog* d) { d->EndDialog(IDCANCEL); });
    EXPECT_TRUE(Run(true));
    EXPECT_GT(LastCheck(), recent);
}

TEST_F(UpgraderFlow, WithoutContactTheResultPageSaysSo)
{
    SetService("");
    QString result;
    CDialog::SetModalHook([&](CDialog* d) {
        auto* display = AsDisplay(d);
        ASSERT_TRUE(WaitFor([&] { return display->IsRendered(); }));
        result = display->GetDocument()->GetText().qt();
        display->Close();
    });
    EXPECT_TRUE(Run(true));
    EXPECT_TRUE(result.contains(Text(IDS_UPGRADE_NO_CONTACT).qt()));
    EXPECT_FALSE(result.contains(QChar(0xFEFF)));
    EXPECT_TRUE(result.contains("file:///")) << "the pictures' folder as a file link";
    EXPECT_FALSE(result.contains("%IMAGEPATH%"));
}

// ---- the settings dialog ----

class SettingsDialog : public UpgradeTest
{
protected:
    template <class T> T* Control(CDialog* d, UINT id) { return qobject_cast<T*>(d->GetDlgItemWidget(int(id))); }
};

TEST_F(SettingsDialog, DaysOutOfRangeAreRefusedOnlyWithAutomaticChecks)
{
    // Written straight into the record, since SetDaysBetween would turn 500 into 30 before the
    // dialog saw it.
    Record().SetDWORDValue(u"DaysBetween", 500);
    Record().SetQWORDValue(u"LastCheck", 1234);
    QString shown;
    CDialog::SetModalHook([&](CDialog* d) {
        shown = Control<QLineEdit>(d, IDC_UPGRADE_DAYS)->text();
        Shot(d->GetWidget(), "upgrade_settings");
        // The first OK is refused, as 500 is out of range while automatic checks are on. Switching
        // them off also disables the days field, and the second OK goes through.
        Control<QAbstractButton>(d, IDOK)->click();
        EXPECT_TRUE(d->GetWidget()->isVisible()) << "10071 keeps it open";
        Control<QAbstractButton>(d, IDC_UPGRADE_ENABLE)->click();
        EXPECT_FALSE(Control<QWidget>(d, IDC_UPGRADE_DAYS)->isEnabled());
        Control<QAbstractButton>(d, IDOK)->click();
    });
    TavexUpgradeChecking::CTavexUpgraderDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown, "500");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], Text(IDS_UPGRADE_DAYS_RANGE).qt());
    UpdaterSettings s;
    s.Load();
    EXPECT_EQ(s.GetDaysBetween(), 30) << "unchecked: out of range becomes 30 without a message";
    EXPECT_FALSE(s.GetAllowDateBasedCheck());
    // OK leaves the time of the last check alone here; the next test shows it reset after Restore
    // Default.
    EXPECT_EQ(s.GetLastCheck(), 1234);
}

TEST_F(SettingsDialog, RestoreDefaultWritesOnlyWithOk)
{
    Record().SetDWORDValue(u"DaysBetween", 7);
    Record().SetQWORDValue(u"LastCheck", 1234);
    Record().SetDWORDValue(u"PromptToCheck", 0);
    // Cancel has to come first: OK overwrites the record whose values the Cancel round expects
    // unchanged.
    for (UINT button : {UINT(IDCANCEL), UINT(IDOK)}) {
        CDialog::SetModalHook([&](CDialog* d) {
            Control<QAbstractButton>(d, IDC_UPGRADE_RESTORE)->click();
            EXPECT_EQ(Control<QLineEdit>(d, IDC_UPGRADE_DAYS)->text(), "30");
            EXPECT_TRUE(Control<QCheckBox>(d, IDC_UPGRADE_PROMPT)->isChecked());
            Control<QAbstractButton>(d, int(button))->click();
        });
        TavexUpgradeChecking::CTavexUpgraderDlg dialog;
        dialog.DoModal();
        UpdaterSettings s;
        s.Load();
        if (button == IDCANCEL) {
            EXPECT_EQ(s.GetLastCheck(), 1234) << "Cancel writes nothing";
            EXPECT_EQ(s.GetDaysBetween(), 7);
        } else {
            EXPECT_EQ(s.GetLastCheck(), 0) << "the next start-up check is due at once";
            EXPECT_EQ(s.GetDaysBetween(), 30);
            EXPECT_TRUE(s.GetPromptToCheck());
        }
    }
}

} // namespace
