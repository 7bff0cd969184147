// What the still picture and title sources' pins share: a frame counter on
// a seekable output pin that restarts its stream from frame 0 whenever the
// start, stop or rate changes.
#pragma once

#include <platform/dshow/Source.h>
#include <platform/dshow/SourceSeeking.h>

class CStillSourceStream : public CSourceStream, public CSourceSeeking
{
public:
    CStillSourceStream(LPCWSTR name, HRESULT* phr, CSource* filter, LPCWSTR pinName);

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        return CSourceStream::GetOwner()->QueryInterface(riid, ppv);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return CSourceStream::GetOwner()->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return CSourceStream::GetOwner()->Release(); }
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    HRESULT OnThreadStartPlay() override;

protected:
    HRESULT ChangeStart() override;
    HRESULT ChangeStop() override;
    HRESULT ChangeRate() override;
    void Restart();

    CCritSec m_lock;
    int m_nFrame = 0;
    DWORD m_nImageSize = 0;
};
