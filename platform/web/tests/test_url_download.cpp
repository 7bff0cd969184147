// Downloads to a file: only from where they may come, only as much as they
// may be, and never half written.
#include <platform/web/UrlDownload.h>

#include <platform/testing/LoopbackHttpServer.h>
#include <platform/testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTcpServer>

namespace {

using tavex::testing::LoopbackHttpServer;

// A file that cannot be opened reads as empty, so comparing with "<Root/>" also proves that the
// file is there.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

HRESULT Download(const QString& url, const QString& path)
{
    return URLDownloadToFileW(nullptr, reinterpret_cast<LPCWSTR>(url.utf16()), reinterpret_cast<LPCWSTR>(path.utf16()),
                              0, nullptr);
}

TEST(UrlDownload, OnlyHttpsOrLoopbackHttpIsFetched)
{
    struct Case {
        const char* url;
        bool allowed;
    };
    // Over https a foreign host is accepted, over plain http only the loopback. The host counts as
    // a whole: 127.0.0.1.example.org merely begins like a loopback address. Other schemes are
    // refused even when they point to the loopback.
    const Case cases[] = {
        {"https://updates.example.org/m.xml", true},
        {"http://127.0.0.1:8/m.xml", true},
        {"http://localhost/m.xml", true},
        {"http://[::1]/m.xml", true},
        {"http://example.org/m.xml", false},
        {"http://127.0.0.1.example.org/", false},
        {"ftp://127.0.0.1/m.xml", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tavex::web::IsAllowedDownloadUrl(QUrl(QString::fromLatin1(c.url))), c.allowed) << c.url;
    const QString path = tavex::testing::Home() + "/m.xml";
    EXPECT_EQ(Download("http://example.org/m.xml", path), INET_E_INVALID_URL);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(UrlDownload, TheBodyLandsInTheFileAndFailuresKeepTheOldFile)
{
    LoopbackHttpServer server;
    server.Set("/m.xml", {200, "<Root/>", {}});
    // One byte more than 1 MiB, so the case needs a limit in force that is no higher than that.
    server.Set("/big", {200, QByteArray(1024 * 1024 + 1, 'x'), {}});
    server.Set("/away", {302, "", "Location: http://example.org/m.xml\r\n"});
    server.Set("/hop", {302, "", "Location: /m.xml\r\n"});
    // The calls below share this target: the first success writes "<Root/>", and each failure must
    // leave it there.
    const QString path = tavex::testing::Home() + "/m.xml";
    ASSERT_EQ(Download(server.Base() + "/m.xml", path), S_OK);
    EXPECT_EQ(Read(path), "<Root/>");

    struct Case {
        const char* path;
        HRESULT result;
    };
    const Case failures[] = {
        {"/missing", INET_E_OBJECT_NOT_FOUND},
        {"/big", INET_E_DOWNLOAD_TOO_LARGE},
        {"/away", INET_E_INVALID_URL}, // a redirect off the loopback over plain http
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Download(server.Base() + c.path, path), c.result);
        EXPECT_EQ(Read(path), "<Root/>") << "the file of the last good download stays";
    }
    EXPECT_EQ(Download(server.Base() + "/hop", path), S_OK) << "a redirect within the loopback is followed";

    // Nobody listening.
    EXPECT_EQ(Download(QStringLiteral("http://127.0.0.1:1/m.xml"), path), INET_E_CANNOT_CONNECT);
    // A place taken by a folder.
    const QString folder = tavex::testing::Home() + "/folder";
    QDir().mkpath(folder);
    // The server does deliver this body; it is the storing that fails, which is why the result is
    // no network code.
    EXPECT_EQ(Download(server.Base() + "/m.xml", folder), E_FAIL);
}

TEST(UrlDownload, AServerThatNeverAnswersTimesOut)
{
    // The system completes connections to a listening socket by itself, so connecting works and
    // only the time limit ends the wait. Port 0 picks a free port, which serverPort() tells.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    // The old limits are put back after the download, so that later tests do not run with the
    // short wait.
    const auto old = tavex::web::SetDownloadLimits({1024 * 1024, 300});
    const QString path = tavex::testing::Home() + "/late.xml";
    EXPECT_EQ(Download(QStringLiteral("http://127.0.0.1:%1/m.xml").arg(silent.serverPort()), path),
              INET_E_DATA_NOT_AVAILABLE);
    tavex::web::SetDownloadLimits(old);
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
