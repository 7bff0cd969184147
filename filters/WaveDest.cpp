/*
 * Writes audio downstream as a WAVE file whose header is added last. StartStreaming reserves room
 * for the header and zeroes the byte count, Transform copies samples and stamps them with byte
 * offsets in place of times, and StopStreaming writes the header at offset 0 through the
 * downstream pin's IStream, once the data size is known. The byte count links these steps: Receive
 * rolls it back when a sample is not accepted, so offsets and header agree with what was
 * delivered.
 */
#include <filters/FilterFactories.h>
#include <filters/WaveDest.h>

#include <platform/com/Storage.h>

#include <QByteArray>
#include <QtEndian>

#include <cstring>
#include <limits>
#include <new>

namespace tavex::filters {

namespace {

class CWaveDestOutputPin final : public CTransformOutputPin
{
public:
    CWaveDestOutputPin(CTransformFilter* filter, HRESULT* phr)
        : CTransformOutputPin(u"Wave Dest output", filter, phr, u"Out")
    {
    }
    HRESULT CheckMediaType(const CMediaType* pmt) override
    {
        CheckPointer(pmt, E_POINTER);
        return (pmt->majortype == MEDIATYPE_Stream && pmt->subtype == MEDIASUBTYPE_WAVE) ? S_OK : S_FALSE;
    }
    // The header goes through the downstream IStream: a pin without one
    // cannot take this stream.
    HRESULT CompleteConnect(IPin* pReceivePin) override
    {
        IStream* stream = nullptr;
        if (FAILED(pReceivePin->QueryInterface(__uuidof(IStream), reinterpret_cast<void**>(&stream))) || !stream)
            return VFW_E_NO_TRANSPORT;
        // Only the presence of the interface matters here, so the reference is dropped at once;
        // StopStreaming asks for it again.
        stream->Release();
        return CTransformOutputPin::CompleteConnect(pReceivePin);
    }
    STDMETHODIMP QueryId(LPWSTR* Id) override { return AMGetWideString(u"Out", Id); }
};

void Put32(QByteArray& b, quint32 v)
{
    char bytes[4];
    // RIFF sizes are little-endian whatever the byte order of the machine.
    qToLittleEndian(v, bytes);
    b.append(bytes, 4);
}

} // namespace

CWaveDestFilter::CWaveDestFilter(LPUNKNOWN pUnk, HRESULT*)
    : CTransformFilter(u"Plindorex Wave Dest", pUnk, CLSID_WaveDest)
{
}

CTransformInputPin* CWaveDestFilter::CreateInputPin(HRESULT* phr)
{
    return new (std::nothrow) CTransformInputPin(u"Wave Dest input", this, phr, u"In");
}

CTransformOutputPin* CWaveDestFilter::CreateOutputPin(HRESULT* phr)
{
    return new (std::nothrow) CWaveDestOutputPin(this, phr);
}

STDMETHODIMP CWaveDestFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    if (riid == __uuidof(IWaveDestPosition))
        return GetInterface(static_cast<IWaveDestPosition*>(this), ppv);
    return CTransformFilter::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CWaveDestFilter::GetPosition(REFERENCE_TIME* pPosition)
{
    CheckPointer(pPosition, E_POINTER);
    *pPosition = m_rtLastStart.load();
    return S_OK;
}

HRESULT CWaveDestFilter::CheckInputType(const CMediaType* mtIn)
{
    CheckPointer(mtIn, E_POINTER);
    // Only the format block's kind is tested, since that block is copied unchanged into the
    // header; a mismatch is S_FALSE, which is not a failure code.
    return *mtIn->FormatType() == FORMAT_WaveFormatEx ? S_OK : S_FALSE;
}

HRESULT CWaveDestFilter::CheckTransform(const CMediaType* mtIn, const CMediaType*)
{
    const HRESULT hr = CheckInputType(mtIn);
    return FAILED(hr) ? hr : S_OK;
}

HRESULT CWaveDestFilter::GetMediaType(int iPosition, CMediaType* pMediaType)
{
    if (iPosition < 0)
        return E_INVALIDARG;
    // A single type is offered. The end of the list is a success code, so callers cannot detect it
    // with FAILED.
    if (iPosition > 0)
        return VFW_S_NO_MORE_ITEMS;
    CheckPointer(pMediaType, E_POINTER);
    pMediaType->InitMediaType();
    pMediaType->SetType(&MEDIATYPE_Stream);
    pMediaType->SetSubtype(&MEDIASUBTYPE_WAVE);
    return S_OK;
}

HRESULT CWaveDestFilter::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pProp)
{
    // The output buffer size is taken from the input's allocator, so the input has to be connected
    // first.
    if (!m_pInput->IsConnected())
        return E_UNEXPECTED;
    CheckPointer(pAlloc, E_POINTER);
    CheckPointer(pProp, E_POINTER);
    IMemAllocator* inputAllocator = nullptr;
    HRESULT hr = m_pInput->GetAllocator(&inputAllocator);
    if (FAILED(hr))
        return hr;
    ALLOCATOR_PROPERTIES input{};
    hr = inputAllocator->GetProperties(&input);
    inputAllocator->Release();
    if (FAILED(hr))
        return hr;
    pProp->cBuffers = 1;
    pProp->cbAlign = 1;
    pProp->cbBuffer = input.cbBuffer;
    ALLOCATOR_PROPERTIES actual{};
    hr = pAlloc->SetProperties(pProp, &actual);
    if (FAILED(hr))
        return hr;
    // An allocator may succeed and still grant less than requested. Smaller buffers would make
    // Transform refuse full-sized samples.
    return (actual.cBuffers < pProp->cBuffers || actual.cbBuffer < pProp->cbBuffer) ? E_FAIL : S_OK;
}

HRESULT CWaveDestFilter::StartStreaming()
{
    // 28 is the fixed part of what Header builds: 4+4 for RIFF and its size, 8+4 for the format
    // tag and its length, 4+4 for data and its size. An 18-byte format gives 46. Both must change
    // together, or the header would overlap the first sample or leave a gap before it.
    m_cbHeaderSize = 28 + m_pInput->CurrentMediaType().FormatLength();
    m_cbData = 0;
    return S_OK;
}

HRESULT CWaveDestFilter::Transform(IMediaSample* pIn, IMediaSample* pOut)
{
    CheckPointer(pIn, E_POINTER);
    CheckPointer(pOut, E_POINTER);
    BYTE* source = nullptr;
    BYTE* target = nullptr;
    pIn->GetPointer(&source);
    pOut->GetPointer(&target);
    const LONG length = pIn->GetActualDataLength();
    // The output buffers are as large as the input's; a larger sample from
    // another allocator is refused rather than cut.
    if (length < 0 || length > pOut->GetSize())
        return E_FAIL;
    std::memcpy(target, source, size_t(length));
    pOut->SetActualDataLength(length);
    // Summed in 64 bits because the byte count and the size fields of the header hold only 32; a
    // sample that would take the file beyond that range is refused before it is counted.
    const unsigned long long end = 0ull + m_cbHeaderSize + m_cbData + ULONG(length);
    if (end > std::numeric_limits<ULONG>::max())
        return E_FAIL;
    // The sample times carry the byte range in the file. With a 46-byte header, a first sample of
    // 1000 bytes gets 46 to 1046 and the next one starts at 1046.
    REFERENCE_TIME start = REFERENCE_TIME(m_cbHeaderSize) + m_cbData;
    REFERENCE_TIME stop = start + length;
    pOut->SetTime(&start, &stop);
    m_cbData += ULONG(length);
    return S_OK;
}

HRESULT CWaveDestFilter::Receive(IMediaSample* pSample)
{
    // Transform counts the bytes before the base class delivers them, so the earlier count is kept
    // to undo that if delivery does not return S_OK. The next sample then reuses the same offsets.
    const ULONG before = m_cbData;
    const HRESULT hr = CTransformFilter::Receive(pSample);
    if (hr != S_OK) {
        m_cbData = before; // a refused sample does not count
        return hr;
    }
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
    // Taken from the input sample, so GetPosition reports media time and not the byte offset set
    // on the output. A sample without a time keeps the previous value.
    if (SUCCEEDED(pSample->GetTime(&start, &stop)))
        m_rtLastStart = start;
    return hr;
}

QByteArray CWaveDestFilter::Header(const BYTE* format, ULONG formatLength, ULONG dataSize)
{
    QByteArray header;
    header.append("RIFF", 4);
    // The RIFF size leaves out its own 8 bytes of tag and size: 1000 data bytes with an 18-byte
    // format give 1038 for a 1046-byte file.
    Put32(header, dataSize + 28 + formatLength - 8);
    header.append("WAVEfmt ", 8);
    Put32(header, formatLength);
    header.append(reinterpret_cast<const char*>(format), qsizetype(formatLength));
    header.append("data", 4);
    Put32(header, dataSize);
    return header;
}

HRESULT CWaveDestFilter::StopStreaming()
{
    IPin* connected = m_pOutput->GetConnected();
    if (!connected)
        return E_FAIL;
    IStream* stream = nullptr;
    // Without a stream there is nowhere to put the header, and stopping still counts as a success;
    // a missing connection, in contrast, is an error.
    if (FAILED(connected->QueryInterface(__uuidof(IStream), reinterpret_cast<void**>(&stream))) || !stream)
        return S_OK;
    const CMediaType& type = m_pInput->CurrentMediaType();
    const QByteArray header = Header(type.Format(), type.FormatLength(), m_cbData);
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    // Samples were placed from the end of the header onward, so going back to the start fills the
    // reserved room without touching audio data.
    HRESULT hr = stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    if (SUCCEEDED(hr)) {
        ULONG written = 0;
        hr = stream->Write(header.constData(), ULONG(header.size()), &written);
        if (SUCCEEDED(hr) && written != ULONG(header.size()))
            hr = STG_E_WRITEFAULT; // a short write is a failure
    }
    stream->Release();
    return FAILED(hr) ? hr : S_OK;
}

CUnknown* CreateWaveDestFilter(LPUNKNOWN pUnk, HRESULT* phr)
{
    return new (std::nothrow) CWaveDestFilter(pUnk, phr);
}

} // namespace tavex::filters
