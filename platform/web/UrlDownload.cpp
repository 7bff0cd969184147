#include <platform/web/UrlDownload.h>

#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTimer>

#include <memory>
#include <mutex>

namespace tavex::web {
namespace {

std::mutex g_lock;
DownloadLimits g_limits;

DownloadLimits Limits()
{
    std::lock_guard lock(g_lock);
    return g_limits;
}

bool IsLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

bool IsAllowedDownloadUrl(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && IsLoopbackHost(url.host());
}

DownloadLimits SetDownloadLimits(const DownloadLimits& limits)
{
    std::lock_guard lock(g_lock);
    return std::exchange(g_limits, limits);
}

} // namespace tavex::web

HRESULT URLDownloadToFileW(IUnknown*, LPCWSTR url, LPCWSTR fileName, DWORD, void* callback)
{
    if (!url || !fileName || !*fileName || callback)
        return E_INVALIDARG;
    const QUrl address(QString::fromUtf16(url), QUrl::StrictMode);
    if (!tavex::web::IsAllowedDownloadUrl(address))
        return INET_E_INVALID_URL;
    const tavex::web::DownloadLimits limits = tavex::web::Limits();

    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    // Each hop of a redirect is held to the same rule as the first address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(limits.timeoutMs);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QByteArray bytes;
    bool tooLarge = false, refusedRedirect = false;
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::redirected, reply.get(), [&](const QUrl& next) {
        if (tavex::web::IsAllowedDownloadUrl(next)) {
            emit reply->redirectAllowed();
        } else {
            refusedRedirect = true;
            reply->abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] {
        bytes += reply->readAll();
        if (bytes.size() > limits.maxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(limits.timeoutMs);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!reply->isFinished()) {
        reply->abort();
        return INET_E_DATA_NOT_AVAILABLE;
    }
    if (tooLarge)
        return INET_E_DOWNLOAD_TOO_LARGE;
    if (refusedRedirect)
        return INET_E_INVALID_URL;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::ConnectionRefusedError || reply->error() == QNetworkReply::HostNotFoundError)
        return INET_E_CANNOT_CONNECT;
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300)
        return INET_E_OBJECT_NOT_FOUND;
    bytes += reply->readAll();
    if (bytes.size() > limits.maxBytes)
        return INET_E_DOWNLOAD_TOO_LARGE;

    QSaveFile file(QString::fromUtf16(fileName));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return E_FAIL;
    return S_OK;
}
