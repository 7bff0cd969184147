#include <filters/FilterFactories.h>
#include <interfaces/FilterIds.h>
#include <filters/StreamFilters.h>

#include <QFile>

#include <mutex>
#include <new>

namespace tavex::filters {

namespace {

constexpr REFERENCE_TIME kLongSample = 4000000; // 0.4 s

std::mutex s_meterLock;
QString s_statPath = QStringLiteral("/proc/stat");

template <class T> CUnknown* Make(LPUNKNOWN pUnk, HRESULT* phr)
{
    return new (std::nothrow) T(pUnk, phr);
}

CUnknown* MakeForceColor(LPCWSTR name, LPUNKNOWN pUnk, REFCLSID clsid, REFGUID subtype, HRESULT* phr)
{
    return new (std::nothrow) CForceColor(name, pUnk, clsid, subtype, phr);
}

} // namespace

// ---- ForceColor ----

CForceColor::CForceColor(LPCWSTR name, LPUNKNOWN pUnk, REFCLSID clsid, REFGUID subtype, HRESULT* phr)
    : CTransInPlaceFilter(name, pUnk, clsid, phr, true), m_subtype(subtype)
{
}

HRESULT CForceColor::CheckInputType(const CMediaType* mtIn)
{
    CheckPointer(mtIn, E_POINTER);
    if (*mtIn->FormatType() != FORMAT_VideoInfo)
        return E_INVALIDARG;
    if (*mtIn->Type() != MEDIATYPE_Video)
        return E_INVALIDARG;
    if (*mtIn->Subtype() != m_subtype)
        return E_INVALIDARG;
    return S_OK;
}

CUnknown* CreateForceColor8(LPUNKNOWN pUnk, HRESULT* phr)
{
    return MakeForceColor(u"Plindorex ForceColor 8", pUnk, CLSID_ForceColor8, MEDIASUBTYPE_RGB8, phr);
}
// C0 pins RGB555, as the timeline's 16-bit chains expect.
CUnknown* CreateForceColor555(LPUNKNOWN pUnk, HRESULT* phr)
{
    return MakeForceColor(u"Plindorex ForceColor 555", pUnk, CLSID_ForceColor555, MEDIASUBTYPE_RGB555, phr);
}
CUnknown* CreateForceColor565(LPUNKNOWN pUnk, HRESULT* phr)
{
    return MakeForceColor(u"Plindorex ForceColor 565", pUnk, CLSID_ForceColor565, MEDIASUBTYPE_RGB565, phr);
}
CUnknown* CreateForceColor24(LPUNKNOWN pUnk, HRESULT* phr)
{
    return MakeForceColor(u"Plindorex ForceColor 24", pUnk, CLSID_ForceColor24, MEDIASUBTYPE_RGB24, phr);
}
CUnknown* CreateForceColor32(LPUNKNOWN pUnk, HRESULT* phr)
{
    return MakeForceColor(u"Plindorex ForceColor 32", pUnk, CLSID_ForceColor32, MEDIASUBTYPE_RGB32, phr);
}
CUnknown* CreateForceColor32a(LPUNKNOWN pUnk, HRESULT* phr)
{
    return MakeForceColor(u"Plindorex Force Color32A", pUnk, CLSID_ForceColor32a, MEDIASUBTYPE_ARGB32, phr);
}

// ---- Time Adjust ----

CTimeAdjust::CTimeAdjust(LPUNKNOWN pUnk, HRESULT* phr)
    : CTransInPlaceFilter(u"Plindorex Time Adjust", pUnk, CLSID_TimeAdjust, phr, true)
{
}

STDMETHODIMP CTimeAdjust::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    if (riid == __uuidof(ITimeAdjust))
        return GetInterface(static_cast<ITimeAdjust*>(this), ppv);
    return CTransInPlaceFilter::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CTimeAdjust::Transform(IMediaSample* pSample)
{
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
    // A sample without times passes unchanged.
    if (FAILED(pSample->GetTime(&start, &stop)))
        return S_OK;
    REFERENCE_TIME offset = m_rtOffset.load();
    REFERENCE_TIME duration = 0;
    if (start <= stop) {
        duration = stop - start;
    } else if (start >= offset) {
        offset = start;
    }
    REFERENCE_TIME newStart = offset;
    REFERENCE_TIME newStop = offset + duration;
    pSample->SetTime(&newStart, &newStop);
    m_rtOffset = newStop;
    return S_OK;
}

STDMETHODIMP CTimeAdjust::ResetOffset()
{
    m_rtOffset = 0;
    return S_OK;
}

STDMETHODIMP CTimeAdjust::SetOffset(REFERENCE_TIME rtOffset)
{
    m_rtOffset = rtOffset;
    return S_OK;
}

STDMETHODIMP CTimeAdjust::GetOffset(REFERENCE_TIME* prtOffset)
{
    CheckPointer(prtOffset, E_POINTER);
    *prtOffset = m_rtOffset.load();
    return S_OK;
}

CUnknown* CreateTimeAdjust(LPUNKNOWN pUnk, HRESULT* phr)
{
    return Make<CTimeAdjust>(pUnk, phr);
}

// ---- Frame Skip ----

CFrameSkipFilter::CFrameSkipFilter(LPUNKNOWN pUnk, HRESULT* phr)
    : CTransInPlaceFilter(u"Plindorex Frame Skip Filter", pUnk, CLSID_FrameSkipFilter, phr, true)
{
}

STDMETHODIMP CFrameSkipFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    if (riid == __uuidof(IFrameSkip))
        return GetInterface(static_cast<IFrameSkip*>(this), ppv);
    return CTransInPlaceFilter::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CFrameSkipFilter::SetSkip(int bSkip)
{
    m_bSkip = bSkip;
    return S_OK;
}

CUnknown* CreateFrameSkipFilter(LPUNKNOWN pUnk, HRESULT* phr)
{
    return Make<CFrameSkipFilter>(pUnk, phr);
}

// ---- Perf Skip ----

CPerfSkipFilter::CPerfSkipFilter(LPUNKNOWN pUnk, HRESULT* phr)
    : CTransInPlaceFilter(u"Plindorex Perf Skip Filter", pUnk, CLSID_PerfSkipFilter, phr, true)
{
}

STDMETHODIMP CPerfSkipFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    if (riid == __uuidof(IPerfSkip))
        return GetInterface(static_cast<IPerfSkip*>(this), ppv);
    return CTransInPlaceFilter::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CPerfSkipFilter::SetMaxCpu(int nMaxCpu)
{
    if (static_cast<unsigned>(nMaxCpu) > 100u)
        return E_INVALIDARG;
    m_nMaxCpu = nMaxCpu;
    return S_OK;
}

HRESULT CPerfSkipFilter::Transform(IMediaSample* pSample)
{
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
    const HRESULT hr = pSample->GetTime(&start, &stop);
    if (FAILED(hr))
        return hr;
    if (stop - start > kLongSample)
        return S_OK;
    const int load = CCpuUsage::Shared().ReadLoadPercent();
    const int average = (load + 20 * m_nAverageCpu.load()) / 21;
    m_nAverageCpu = average;
    if (average <= m_nMaxCpu.load())
        return S_OK;
    const int count = ++CCpuUsage::OverLimitCount();
    return count % 2 == 0 ? S_FALSE : S_OK;
}

CUnknown* CreatePerfSkipFilter(LPUNKNOWN pUnk, HRESULT* phr)
{
    return Make<CPerfSkipFilter>(pUnk, phr);
}

// ---- load meter ----

CCpuUsage& CCpuUsage::Shared()
{
    static CCpuUsage meter;
    return meter;
}

std::atomic<int>& CCpuUsage::OverLimitCount()
{
    static std::atomic<int> count{0};
    return count;
}

void CCpuUsage::SetStatPathForTesting(const QString& path)
{
    std::lock_guard lock(s_meterLock);
    s_statPath = path.isEmpty() ? QStringLiteral("/proc/stat") : path;
    Shared() = CCpuUsage();
}

int CCpuUsage::ReadLoadPercent()
{
    std::lock_guard lock(s_meterLock);
    QFile stat(s_statPath);
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // "cpu  user nice system idle iowait irq softirq steal ..."
    const QList<QByteArray> fields = stat.readLine().simplified().split(' ');
    if (fields.size() < 5 || fields[0] != "cpu")
        return -1;
    long long total = 0;
    long long idle = 0;
    for (int i = 1; i < fields.size() && i <= 8; ++i) {
        const long long value = fields[i].toLongLong();
        total += value;
        if (i == 4 || i == 5) // idle and waiting for input
            idle += value;
    }
    if (m_bFirstRead) {
        m_bFirstRead = false;
        m_llLastIdle = idle;
        m_llLastTotal = total;
        return 0;
    }
    const long long elapsed = total - m_llLastTotal;
    const long long idled = idle - m_llLastIdle;
    m_llLastIdle = idle;
    m_llLastTotal = total;
    if (elapsed <= 0)
        return 0;
    const int load = static_cast<int>((1.0 - double(idled) / double(elapsed)) * 100.0 + 0.5);
    return load < 0 ? 0 : load;
}

} // namespace tavex::filters
