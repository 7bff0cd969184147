/*
 * Routes interface queries to the seeking or the streaming base, and restarts a running streaming
 * thread after a seek.
 */
#include <platform/dshow/testing/SeekableSourceStream.h>

namespace tavex::dshow::testing {

CSeekableSourceStream::CSeekableSourceStream(LPCWSTR name, LPCWSTR seekingName, HRESULT* phr, CSource* filter,
                                             LPCWSTR pinName)
    : CSourceStream(name, phr, filter, pinName), CSourceSeeking(seekingName, static_cast<IPin*>(this), phr, &m_shared)
{
}

STDMETHODIMP CSeekableSourceStream::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == __uuidof(IMediaSeeking))
        return CSourceSeeking::NonDelegatingQueryInterface(riid, ppv);
    return CSourceStream::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CSeekableSourceStream::ChangeStart()
{
    if (ThreadExists()) {
        // The flush begins first so that a delivery blocked downstream returns and Stop can end
        // the thread; it ends before Run sends new samples.
        DeliverBeginFlush();
        Stop();
        DeliverEndFlush();
        Run();
    }
    return S_OK;
}

} // namespace tavex::dshow::testing
