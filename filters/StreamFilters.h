// The sample-flow filters: the six ForceColor filters that pin one RGB
// format, Time Adjust (gap-free re-stamping), Frame Skip (a drop switch)
// and Perf Skip (drops alternate short samples while the smoothed CPU load
// is above a limit). Tests: tests/test_stream_filters.cpp.
#pragma once

#include <interfaces/StreamInterfaces.h>

#include <platform/dshow/DShow.h>

#include <QString>

#include <atomic>

namespace tavex::filters {

// Accepts only FORMAT_VideoInfo video of its one subtype and passes every
// sample through untouched.
class CForceColor : public CTransInPlaceFilter
{
public:
    CForceColor(LPCWSTR name, LPUNKNOWN pUnk, REFCLSID clsid, REFGUID subtype, HRESULT* phr);
    HRESULT CheckInputType(const CMediaType* mtIn) override;
    HRESULT Transform(IMediaSample*) override { return S_OK; }

private:
    const GUID m_subtype;
};

class CTimeAdjust : public CTransInPlaceFilter, public ITimeAdjust
{
public:
    CTimeAdjust(LPUNKNOWN pUnk, HRESULT* phr);
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    HRESULT CheckInputType(const CMediaType*) override { return S_OK; }
    HRESULT Transform(IMediaSample* pSample) override;

    STDMETHODIMP ResetOffset() override;
    STDMETHODIMP SetOffset(REFERENCE_TIME rtOffset) override;
    STDMETHODIMP GetOffset(REFERENCE_TIME* prtOffset) override;

private:
    // Polled by the host while the streaming thread writes it.
    std::atomic<REFERENCE_TIME> m_rtOffset{0};
};

class CFrameSkipFilter : public CTransInPlaceFilter, public IFrameSkip
{
public:
    CFrameSkipFilter(LPUNKNOWN pUnk, HRESULT* phr);
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    HRESULT CheckInputType(const CMediaType*) override { return S_OK; }
    HRESULT Transform(IMediaSample*) override { return m_bSkip.load() ? S_FALSE : S_OK; }
    STDMETHODIMP SetSkip(int bSkip) override;

private:
    std::atomic<int> m_bSkip{0};
};

class CPerfSkipFilter : public CTransInPlaceFilter, public IPerfSkip
{
public:
    CPerfSkipFilter(LPUNKNOWN pUnk, HRESULT* phr);
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    HRESULT CheckInputType(const CMediaType*) override { return S_OK; }
    HRESULT Transform(IMediaSample* pSample) override;
    STDMETHODIMP SetMaxCpu(int nMaxCpu) override;

    int AverageCpu() const { return m_nAverageCpu.load(); }

private:
    std::atomic<int> m_nAverageCpu{0};
    std::atomic<int> m_nMaxCpu{90};
};

// The process-wide load meter of Perf Skip, over the "cpu" line of
// /proc/stat: the busy share since the previous reading in percent, 0 for
// the first reading, -1 when the counters cannot be read. Nothing is
// written anywhere.
class CCpuUsage
{
public:
    int ReadLoadPercent();

    static CCpuUsage& Shared();
    // Tests read a canned file; an empty path restores /proc/stat. The
    // meter starts anew.
    static void SetStatPathForTesting(const QString& path);
    // The over-limit counter shared by all Perf Skip filters.
    static std::atomic<int>& OverLimitCount();

private:
    bool m_bFirstRead = true;
    long long m_llLastIdle = 0;
    long long m_llLastTotal = 0;
};

} // namespace tavex::filters
