#include <filters/StillSourceStream_p.h>

CStillSourceStream::CStillSourceStream(LPCWSTR name, HRESULT* phr, CSource* filter, LPCWSTR pinName)
    : CSourceStream(name, phr, filter, pinName), CSourceSeeking(name, static_cast<IPin*>(this), phr, &m_lock)
{
    m_rtDuration = 0;
    m_rtStart = 0;
    m_rtStop = 0;
    m_dwSeekingCaps = 0x33;
}

STDMETHODIMP CStillSourceStream::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == __uuidof(IMediaSeeking))
        return CSourceSeeking::NonDelegatingQueryInterface(riid, ppv);
    return CSourceStream::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CStillSourceStream::OnThreadStartPlay()
{
    REFERENCE_TIME start, stop;
    {
        CAutoLock lock(&m_lock);
        start = m_rtStart;
        stop = m_rtStop;
    }
    return DeliverNewSegment(start, stop, 1.0);
}

void CStillSourceStream::Restart()
{
    {
        CAutoLock lock(&m_lock);
        m_nFrame = 0;
    }
    if (ThreadExists()) {
        DeliverBeginFlush();
        Stop();
        DeliverEndFlush();
        Run();
    }
}

HRESULT CStillSourceStream::ChangeStart()
{
    Restart();
    return S_OK;
}

HRESULT CStillSourceStream::ChangeStop()
{
    Restart();
    return S_OK;
}

HRESULT CStillSourceStream::ChangeRate()
{
    Restart();
    return S_OK;
}
