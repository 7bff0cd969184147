#include <platform/com/UrlStream.h>

#include <platform/com/TaskMem.h>

#include <QBuffer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <mutex>

namespace {

std::atomic<int> s_downloadTimeout{30000};

class CReadOnlyStream final : public IStream
{
public:
    explicit CReadOnlyStream(std::unique_ptr<QIODevice> device) : m_device(std::move(device)) {}

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == __uuidof(IUnknown) || riid == __uuidof(ISequentialStream) || riid == __uuidof(IStream)) {
            *ppv = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_ref; }
    STDMETHODIMP_(ULONG) Release() override
    {
        const ULONG left = --m_ref;
        if (left == 0)
            delete this;
        return left;
    }

    STDMETHODIMP Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        if (!pv && cb)
            return STG_E_INVALIDPOINTER;
        std::lock_guard lock(m_lock);
        const qint64 got = cb ? m_device->read(static_cast<char*>(pv), cb) : 0;
        if (got < 0) {
            if (pcbRead)
                *pcbRead = 0;
            return STG_E_READFAULT;
        }
        if (pcbRead)
            *pcbRead = static_cast<ULONG>(got);
        return static_cast<ULONG>(got) == cb ? S_OK : S_FALSE;
    }
    STDMETHODIMP Write(const void*, ULONG, ULONG* pcbWritten) override
    {
        if (pcbWritten)
            *pcbWritten = 0;
        return STG_E_ACCESSDENIED;
    }
    STDMETHODIMP Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override
    {
        std::lock_guard lock(m_lock);
        qint64 base = 0;
        if (dwOrigin == STREAM_SEEK_CUR)
            base = m_device->pos();
        else if (dwOrigin == STREAM_SEEK_END)
            base = m_device->size();
        else if (dwOrigin != STREAM_SEEK_SET)
            return STG_E_INVALIDFUNCTION;
        const qint64 target = base + dlibMove.QuadPart;
        if (target < 0)
            return STG_E_INVALIDFUNCTION;
        // Past the end is allowed; reads there give nothing.
        if (!m_device->seek(std::min<qint64>(target, m_device->size())))
            return STG_E_SEEKERROR;
        if (plibNewPosition)
            plibNewPosition->QuadPart = static_cast<ULONGLONG>(target);
        return S_OK;
    }
    STDMETHODIMP SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
    STDMETHODIMP CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP Commit(DWORD) override { return S_OK; }
    STDMETHODIMP Revert() override { return S_OK; }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHODIMP Stat(STATSTG* pstatstg, DWORD) override
    {
        if (!pstatstg)
            return STG_E_INVALIDPOINTER;
        std::lock_guard lock(m_lock);
        *pstatstg = STATSTG{};
        pstatstg->type = STGTY_STREAM;
        pstatstg->cbSize.QuadPart = static_cast<ULONGLONG>(m_device->size());
        return S_OK;
    }
    STDMETHODIMP Clone(IStream**) override { return E_NOTIMPL; }

private:
    std::atomic<ULONG> m_ref{1};
    std::mutex m_lock;
    std::unique_ptr<QIODevice> m_device;
};

// The whole resource, or an empty array with *hr set.
QByteArray Download(const QUrl& url, HRESULT* hr)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(s_downloadTimeout.load());
    if (!reply->isFinished())
        loop.exec();
    if (!reply->isFinished()) {
        reply->abort();
        *hr = INET_E_DOWNLOAD_FAILURE;
        return QByteArray();
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
        *hr = INET_E_RESOURCE_NOT_FOUND;
        return QByteArray();
    }
    *hr = S_OK;
    return reply->readAll();
}

} // namespace

STDAPI URLOpenBlockingStreamW(LPUNKNOWN, LPCWSTR szURL, IStream** ppStream, DWORD, void* lpfnCB)
{
    if (!ppStream)
        return E_POINTER;
    *ppStream = nullptr;
    if (!szURL || lpfnCB)
        return E_INVALIDARG;
    const QString text = QString::fromUtf16(szURL);
    if (text.isEmpty())
        return INET_E_RESOURCE_NOT_FOUND;
    const QUrl url(text);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        HRESULT hr = S_OK;
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(Download(url, &hr));
        if (FAILED(hr))
            return hr;
        buffer->open(QIODevice::ReadOnly);
        return tavex::com::CreateReadOnlyStream(std::move(buffer), ppStream);
    }
    // A one-letter scheme is a drive, not a URL; anything else unknown is refused.
    QString path = text;
    if (scheme == QLatin1String("file"))
        path = url.toLocalFile();
    else if (scheme.size() > 1 && text.contains(QLatin1String("://")))
        return INET_E_RESOURCE_NOT_FOUND;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly) || file->isSequential())
        return INET_E_RESOURCE_NOT_FOUND;
    return tavex::com::CreateReadOnlyStream(std::move(file), ppStream);
}

namespace tavex::com {

HRESULT CreateReadOnlyStream(std::unique_ptr<QIODevice> device, IStream** ppStream)
{
    if (!ppStream)
        return E_POINTER;
    *ppStream = nullptr;
    if (!device || !device->isOpen())
        return E_INVALIDARG;
    *ppStream = new CReadOnlyStream(std::move(device));
    return S_OK;
}

void SetUrlDownloadTimeout(int milliseconds)
{
    s_downloadTimeout = milliseconds;
}

} // namespace tavex::com
