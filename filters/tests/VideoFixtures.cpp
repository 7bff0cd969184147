/*
 * Supplies the media types, source filter, samples and frames that the filter tests feed to the
 * code under test. CFixedTypeSource stores one type, and its pin both offers that type and refuses
 * others, so a connection either uses it or fails. TestSample lays a media sample over bytes it
 * owns. The frame helpers pass their work to picturegen.
 */
#include "VideoFixtures.h"

#include <tools/picturegen/PictureFixtures.h>

#include <cstring>

namespace tavex::filtertest {

CMediaType VideoType(REFGUID subtype, int bits, LONG width, LONG height)
{
    CMediaType mt;
    mt.SetType(&MEDIATYPE_Video);
    mt.SetSubtype(&subtype);
    mt.SetFormatType(&FORMAT_VideoInfo);
    VIDEOINFOHEADER vih{};
    vih.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    vih.bmiHeader.biWidth = width;
    vih.bmiHeader.biHeight = height;
    vih.bmiHeader.biPlanes = 1;
    vih.bmiHeader.biBitCount = static_cast<WORD>(bits);
    // Rows are padded to 4 bytes: 5 pixels of 24 bits take 15 bytes, and (15 + 3) & ~3 gives 16.
    // The sign of a top-down height is dropped so that the size stays positive.
    vih.bmiHeader.biSizeImage = static_cast<DWORD>(((width * bits / 8 + 3) & ~3) * (height < 0 ? -height : height));
    // In units of 100 ns this is 40 ms a frame, or 25 frames a second.
    vih.AvgTimePerFrame = 400000;
    mt.SetFormat(reinterpret_cast<const BYTE*>(&vih), sizeof(vih));
    mt.SetSampleSize(vih.bmiHeader.biSizeImage);
    return mt;
}

class CFixedTypeSource::OutPin : public CBaseOutputPin
{
public:
    OutPin(CFixedTypeSource* filter, HRESULT* phr)
        : CBaseOutputPin(u"fixed type out", filter, &filter->m_lock, phr, u"Out"), m_owner(filter)
    {
    }
    HRESULT CheckMediaType(const CMediaType* pmt) override { return *pmt == m_owner->m_type ? S_OK : E_FAIL; }
    HRESULT GetMediaType(int i, CMediaType* pmt) override
    {
        if (i < 0)
            return E_INVALIDARG;
        if (i > 0)
            return VFW_S_NO_MORE_ITEMS;
        *pmt = m_owner->m_type;
        return S_OK;
    }
    HRESULT DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES* request) override
    {
        request->cBuffers = 1;
        // A type with a sample size of 0 still gets a buffer of one byte.
        request->cbBuffer = std::max<LONG>(1, m_owner->m_type.lSampleSize);
        ALLOCATOR_PROPERTIES actual{};
        return alloc->SetProperties(request, &actual);
    }

private:
    CFixedTypeSource* m_owner;
};

CFixedTypeSource::CFixedTypeSource(const CMediaType& type)
    : CBaseFilter(u"fixed type source", nullptr, &m_lock, GUID_NULL), m_type(type)
{
    HRESULT hr = S_OK;
    m_pin = std::make_unique<OutPin>(this, &hr);
}

CFixedTypeSource::~CFixedTypeSource() = default;

CBasePin* CFixedTypeSource::GetPin(int n)
{
    return n == 0 ? m_pin.get() : nullptr;
}

IPin* CFixedTypeSource::Pin()
{
    return m_pin.get();
}

TestSample::TestSample(std::vector<uint8_t> bytes, REFERENCE_TIME start, REFERENCE_TIME stop)
    : m_bytes(std::move(bytes))
{
    HRESULT hr = S_OK;
    // The sample points into m_bytes, which is declared before it and so is built first and
    // destroyed last.
    m_sample =
        std::make_unique<CMediaSample>(u"test sample", nullptr, &hr, m_bytes.data(), static_cast<LONG>(m_bytes.size()));
    m_sample->SetActualDataLength(static_cast<LONG>(m_bytes.size()));
    // A negative start leaves the sample without time stamps.
    if (start >= 0)
        m_sample->SetTime(&start, &stop);
}

std::vector<uint8_t> FlatFrame(int width, int height, int bytesPerPixel, uint32_t colour)
{
    return picturegen::BlockFrame(width, height, bytesPerPixel, 1, 1, [colour](int, int) { return colour; });
}

uint32_t PixelAt(const std::vector<uint8_t>& frame, int width, int height, int x, int y)
{
    return picturegen::BlockFramePixel(frame, width, height, 4, x, y);
}

} // namespace tavex::filtertest
