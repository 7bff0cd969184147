// CImageSource: plays a still picture file (path, or path + ".QVXImg4") as
// a 15 frames-a-second video stream, scaled down once to the library
// profile's maximum size. Tests: tests/test_image_source.cpp.
#pragma once

#include <interfaces/FilterIds.h>
#include <filters/StillSourceStream_p.h>
#include <platform/dshow/Interfaces.h>
#include <platform/dshow/Source.h>
#include <platform/dshow/SourceSeeking.h>
#include <platform/win/CString.h>
#include <platform/win/ui/GdiPlus.h>

#include <memory>

class CImageSource;

class CImageSourceStream : public CStillSourceStream
{
public:
    CImageSourceStream(HRESULT* phr, CImageSource* filter);

    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override;
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;
    HRESULT FillBuffer(IMediaSample* pSample) override;
    STDMETHODIMP GetDuration(LONGLONG* pDuration) override;

    void SetPicture(const Gdiplus::Bitmap* picture);
    void SetDuration(REFERENCE_TIME duration);

private:
    const Gdiplus::Bitmap* m_pPicture = nullptr;
};

class CImageSource : public CSource, public IFileSourceFilter
{
public:
    CImageSource(LPUNKNOWN pUnk, HRESULT* phr);
    ~CImageSource() override;
    static CUnknown* CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // E_FAIL for a picture that cannot be read (the stream then has none).
    STDMETHODIMP Load(LPCOLESTR pszFileName, const AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP GetCurFile(LPOLESTR* ppszFileName, AM_MEDIA_TYPE* pmt) override;

    CImageSourceStream* Stream() { return m_pStream; }
    const Gdiplus::Bitmap* Picture() const { return m_pPicture.get(); }

    // The library profile's "MaxImageWidth" and "MaxImageHeight" (1600, 1200).
    static SIZE MaxImageSize();

private:
    CImageSourceStream* m_pStream = nullptr;
    CString m_strName;
    CMediaType m_mt;
    std::unique_ptr<Gdiplus::Bitmap> m_pPicture;
};
