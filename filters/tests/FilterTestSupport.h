// What the filter tests share: filters made from the library's class table
// in this process, pin counts, and the built library registered in a fresh
// machine store for tests that go through the component runtime.
#pragma once

#include <filters/FactoryTable.h>

#include <platform/com/ComPtr.h>
#include <platform/dshow/DShow.h>

#include <QString>
#include <QtEndian>

#include <chrono>
#include <functional>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace tavex::filters::testing {

// Records the times and flags of what it receives, and its ends of
// stream, on the caller's thread; it never blocks and takes any type.
class CTimesSink : public CBaseFilter
{
public:
    explicit CTimesSink(HRESULT* phr)
        : CBaseFilter(u"Times sink", nullptr, &m_lock, GUID_NULL, phr), m_pin(this, &m_lock, phr)
    {
    }
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override { return n == 0 ? &m_pin : nullptr; }

    struct Times {
        REFERENCE_TIME start, stop;
        LONG length;
        bool sync, preroll;
    };
    std::vector<Times> Received()
    {
        std::lock_guard<std::mutex> hold(m_samplesLock);
        return m_samples;
    }
    bool WaitFor(size_t n, int seconds = 10)
    {
        std::unique_lock<std::mutex> hold(m_samplesLock);
        return m_changed.wait_for(hold, std::chrono::seconds(seconds), [&] { return m_samples.size() >= n; });
    }
    // Waits for the end of the stream; the number of ends seen.
    int WaitForEnd(int seconds = 10)
    {
        std::unique_lock<std::mutex> hold(m_samplesLock);
        m_changed.wait_for(hold, std::chrono::seconds(seconds), [&] { return m_ends > 0; });
        return m_ends;
    }

private:
    class Pin : public CBaseInputPin
    {
    public:
        Pin(CTimesSink* f, CCritSec* lock, HRESULT* phr) : CBaseInputPin(u"Times", f, lock, phr, u"In"), m_owner(f) {}
        HRESULT CheckMediaType(const CMediaType*) override { return S_OK; }
        STDMETHODIMP Receive(IMediaSample* sample) override
        {
            REFERENCE_TIME start = 0, stop = 0;
            sample->GetTime(&start, &stop);
            std::lock_guard<std::mutex> hold(m_owner->m_samplesLock);
            m_owner->m_samples.push_back({start, stop, sample->GetActualDataLength(), sample->IsSyncPoint() == S_OK,
                                          sample->IsPreroll() == S_OK});
            m_owner->m_changed.notify_all();
            return S_OK;
        }
        STDMETHODIMP ReceiveCanBlock() override { return S_FALSE; }
        STDMETHODIMP EndOfStream() override
        {
            std::lock_guard<std::mutex> hold(m_owner->m_samplesLock);
            ++m_owner->m_ends;
            m_owner->m_changed.notify_all();
            return S_OK;
        }

    private:
        CTimesSink* m_owner;
    };
    CCritSec m_lock;
    Pin m_pin;
    std::mutex m_samplesLock;
    std::condition_variable m_changed;
    std::vector<Times> m_samples;
    int m_ends = 0;
};

// A new filter of a class of the table (its creation function), or null.
CComPtr<IBaseFilter> NewFilter(REFCLSID clsid, HRESULT* phr = nullptr);
int PinCount(IBaseFilter* filter);
// 16-bit PCM in buffers of `bytes`, a ramp of values; `buffers` of them
// (-1: endless). Optionally with a format block of another length.
class CToneStream : public CSourceStream
{
public:
    CToneStream(HRESULT* phr, CSource* filter, int buffers, LONG bytes, int rate, WORD channels, bool withFormat)
        : CSourceStream(u"Tone", phr, filter, u"Out"), m_buffers(buffers), m_bytes(bytes), m_rate(rate),
          m_channels(channels), m_withFormat(withFormat)
    {
    }
    // A format block of the caller's in place of the PCM one.
    std::vector<BYTE> m_format;
    HRESULT GetMediaType(CMediaType* pmt) override
    {
        pmt->InitMediaType();
        pmt->SetType(&MEDIATYPE_Audio);
        pmt->SetSubtype(&MEDIASUBTYPE_PCM);
        if (!m_withFormat)
            return S_OK;
        pmt->SetFormatType(&FORMAT_WaveFormatEx);
        if (!m_format.empty()) {
            pmt->SetSubtype(&MEDIASUBTYPE_MP3);
            pmt->SetFormat(m_format.data(), ULONG(m_format.size()));
            return S_OK;
        }
        auto* wfx = reinterpret_cast<WAVEFORMATEX*>(pmt->AllocFormatBuffer(sizeof(WAVEFORMATEX)));
        *wfx = WAVEFORMATEX{};
        wfx->wFormatTag = 1;
        wfx->nChannels = m_channels;
        wfx->nSamplesPerSec = DWORD(m_rate);
        wfx->wBitsPerSample = 16;
        wfx->nBlockAlign = WORD(2 * m_channels);
        wfx->nAvgBytesPerSec = wfx->nSamplesPerSec * wfx->nBlockAlign;
        return S_OK;
    }
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override
    {
        pRequest->cBuffers = 4;
        pRequest->cbBuffer = m_bytes;
        ALLOCATOR_PROPERTIES actual{};
        return pAlloc->SetProperties(pRequest, &actual);
    }
    HRESULT FillBuffer(IMediaSample* pSample) override
    {
        if (m_buffers >= 0 && m_sent >= m_buffers)
            return S_FALSE;
        BYTE* data = nullptr;
        pSample->GetPointer(&data);
        for (LONG i = 0; i < m_bytes / 2; ++i)
            qToLittleEndian<qint16>(qint16((m_sent * 7 + i) % 2000 - 1000), data + 2 * i);
        pSample->SetActualDataLength(m_bytes);
        const REFERENCE_TIME perBuffer = REFERENCE_TIME(m_bytes) * 10000000 / (2 * m_channels * m_rate);
        REFERENCE_TIME start = m_sent * perBuffer;
        REFERENCE_TIME stop = start + perBuffer;
        pSample->SetTime(&start, &stop);
        ++m_sent;
        return S_OK;
    }
    std::atomic<int> m_sent{0};

private:
    int m_buffers;
    LONG m_bytes;
    int m_rate;
    WORD m_channels;
    bool m_withFormat;
};

class CToneSource : public CSource
{
public:
    CToneSource(HRESULT* phr, int buffers, LONG bytes = 4410, bool withFormat = true)
        : CSource(u"Tone source", nullptr, GUID_NULL, phr),
          m_stream(new CToneStream(phr, this, buffers, bytes, 22050, 1, withFormat))
    {
    }
    CToneStream* m_stream;
};

// Every truncation of the bytes, then 3,000 copies with one to four bytes
// changed at random (a fixed seed), each handed to attempt.
void ForEachDamage(const QByteArray& original, const std::function<void(const QByteArray&)>& attempt);

// Writes the bytes as the file, then a new File Source loads the name (a
// stream of that file); the load's result in *hr.
CComPtr<IBaseFilter> LoadDamaged(const QString& file, const QByteArray& bytes, const std::u16string& name, HRESULT* hr);

// Runs the graph until it completes (or aborts, or 20 s pass), then stops
// it; true when it completed.
bool RunToEnd(IGraphBuilder* graph);

// Registers the built TavexFilters into a fresh store that the runtime
// reads while the object lives; the system filters are registered too.
class RegisteredLibrary
{
public:
    RegisteredLibrary();
    ~RegisteredLibrary();
    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
};

} // namespace tavex::filters::testing
