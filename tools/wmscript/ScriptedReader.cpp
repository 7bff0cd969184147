// The scripted reader plays its samples on a thread of its own, one run per
// Start, from the last clean point at or before the start time.
#include "ScriptedReader.h"

#include <platform/dshow/MediaGuids.h>

#include <condition_variable>
#include <cstring>
#include <map>
#include <set>
#include <thread>

namespace tavex::tools {

namespace {

// A COM object that counts its own references. The count starts at one, which belongs to whoever
// called new, so a new object is handed out without a further AddRef.
template <class... Faces> class Counted : public Faces...
{
public:
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release() override
    {
        // The new count is kept in a local because m_refs is gone once delete has run.
        const ULONG left = --m_refs;
        if (!left)
            delete this;
        return left;
    }

protected:
    virtual ~Counted() = default;
    std::atomic<ULONG> m_refs{1};
};

// Sample memory handed to the callback. It owns its bytes, so the pointer from GetBuffer holds
// good as long as a reference is kept.
class Buffer : public Counted<INSSBuffer>
{
public:
    explicit Buffer(std::vector<BYTE> bytes) : m_bytes(std::move(bytes)) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid != IID_IUnknown && riid != __uuidof(INSSBuffer)) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        *ppv = static_cast<INSSBuffer*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP GetLength(DWORD* n) override
    {
        *n = static_cast<DWORD>(m_bytes.size());
        return S_OK;
    }
    STDMETHODIMP SetLength(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetMaxLength(DWORD* n) override { return GetLength(n); }
    STDMETHODIMP GetBuffer(BYTE** b) override
    {
        *b = m_bytes.data();
        return S_OK;
    }
    STDMETHODIMP GetBufferAndLength(BYTE** b, DWORD* n) override
    {
        *b = m_bytes.data();
        return GetLength(n);
    }

private:
    std::vector<BYTE> m_bytes;
};

// One stream of the script, seen as a profile stream and as its media type. It copies its
// ScriptedStream, so it stays usable after the reader that made it is gone.
class Config : public Counted<IWMStreamConfig, IWMMediaProps>
{
public:
    Config(WORD number, const ScriptedStream& stream) : m_number(number), m_stream(stream) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        // Both faces derive from IUnknown, so one of them has to stand for it. Giving the same one
        // each time keeps COM identity comparisons true.
        if (riid == IID_IUnknown || riid == __uuidof(IWMStreamConfig))
            *ppv = static_cast<IWMStreamConfig*>(this);
        else if (riid == __uuidof(IWMMediaProps))
            *ppv = static_cast<IWMMediaProps*>(this);
        else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return Counted::AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return Counted::Release(); }
    STDMETHODIMP GetStreamType(GUID* type) override { return GetType(type); }
    STDMETHODIMP GetStreamNumber(WORD* n) override
    {
        *n = m_number;
        return S_OK;
    }
    STDMETHODIMP SetStreamNumber(WORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetStreamName(WCHAR* name, WORD* length) override
    {
        // The length counts the terminating zero: the name "Video" needs 6. A null name asks only
        // for that number; a short buffer is refused with *length left as it was.
        const WORD needed = static_cast<WORD>(m_stream.name.size() + 1);
        if (name) {
            if (*length < needed)
                return E_INVALIDARG;
            std::copy(m_stream.name.begin(), m_stream.name.end(), name);
            name[m_stream.name.size()] = 0;
        }
        *length = needed;
        return S_OK;
    }
    STDMETHODIMP GetConnectionName(WCHAR* name, WORD* length) override
    {
        if (name && *length)
            name[0] = 0;
        *length = 1;
        return S_OK;
    }
    STDMETHODIMP GetBitrate(DWORD* b) override
    {
        *b = 0;
        return S_OK;
    }
    STDMETHODIMP GetBufferWindow(DWORD* w) override
    {
        *w = 0;
        return S_OK;
    }
    STDMETHODIMP GetType(GUID* type) override
    {
        *type = m_stream.video ? WMMEDIATYPE_Video : WMMEDIATYPE_Audio;
        return S_OK;
    }
    // Header and format share one block of the caller's: a call with a null type gives its size, a
    // second call fills it.
    STDMETHODIMP GetMediaType(WM_MEDIA_TYPE* type, DWORD* size) override
    {
        const DWORD block = m_stream.video ? sizeof(VIDEOINFOHEADER) : sizeof(WAVEFORMATEX);
        const DWORD needed = sizeof(WM_MEDIA_TYPE) + block;
        if (!type) {
            *size = needed;
            return S_OK;
        }
        if (*size < needed)
            return E_INVALIDARG;
        std::memset(type, 0, needed);
        // The format starts straight behind the header and pbFormat points there, so whoever
        // copies the block elsewhere has to set pbFormat anew.
        auto* format = reinterpret_cast<BYTE*>(type + 1);
        type->majortype = m_stream.video ? WMMEDIATYPE_Video : WMMEDIATYPE_Audio;
        type->cbFormat = block;
        type->pbFormat = format;
        if (m_stream.video) {
            type->subtype = WMMEDIASUBTYPE_WMV2;
            type->formattype = WMFORMAT_VideoInfo;
            type->bTemporalCompression = TRUE;
            auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(format);
            // Frame time in units of 100 ns: 25 frames a second give 10000000 / 25 = 400000. The
            // rate must not be zero.
            vih->AvgTimePerFrame = static_cast<REFERENCE_TIME>(10000000 / m_stream.fps);
            vih->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            vih->bmiHeader.biWidth = 8;
            vih->bmiHeader.biHeight = 4;
            vih->bmiHeader.biCompression = 0x32564D57;
        } else {
            type->subtype = WMMEDIASUBTYPE_WMAudioV2;
            type->formattype = WMFORMAT_WaveFormatEx;
            type->bFixedSizeSamples = TRUE;
            auto* wfx = reinterpret_cast<WAVEFORMATEX*>(format);
            wfx->wFormatTag = WAVE_FORMAT_WMAUDIO2;
            wfx->nChannels = 1;
            wfx->nSamplesPerSec = 8000;
            wfx->nAvgBytesPerSec = 2000;
            wfx->nBlockAlign = 100;
            wfx->wBitsPerSample = 16;
        }
        *size = needed;
        return S_OK;
    }
    STDMETHODIMP SetMediaType(WM_MEDIA_TYPE*) override { return E_NOTIMPL; }

private:
    WORD m_number;
    ScriptedStream m_stream;
};

// A reader whose callbacks come from one thread, started by OpenStream and ended by Close. Start,
// Stop and DeliverTime change state under m_lock and wake that thread through m_wake. m_lock and
// the log's lock are never nested, and callbacks are made with neither held, so a callback may
// itself call Start, Stop or DeliverTime.
class Reader : public Counted<IWMReader, IWMReaderAdvanced2, IWMProfile, IWMHeaderInfo>
{
public:
    Reader(ReaderScript script, std::shared_ptr<ReaderLog> log) : m_script(std::move(script)), m_log(std::move(log)) {}
    ~Reader() override { Close(); }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == __uuidof(IWMReader))
            *ppv = static_cast<IWMReader*>(this);
        else if (riid == __uuidof(IWMReaderAdvanced) || riid == __uuidof(IWMReaderAdvanced2))
            *ppv = static_cast<IWMReaderAdvanced2*>(this);
        else if (riid == __uuidof(IWMProfile))
            *ppv = static_cast<IWMProfile*>(this);
        else if (riid == __uuidof(IWMHeaderInfo))
            *ppv = static_cast<IWMHeaderInfo*>(this);
        else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return Counted::AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return Counted::Release(); }

    // ---- IWMReader ----
    STDMETHODIMP Open(LPCWSTR, IWMReaderCallback*, void*) override { return E_NOTIMPL; }
    // The stream is ignored, since the samples come from the script. The result is S_OK in any
    // case; the scripted answer follows through OnStatus. Call it once per reader, as a
    // std::thread that is still joinable must not be assigned to.
    STDMETHODIMP OpenStream(IStream*, IWMReaderCallback* callback, void* context) override
    {
        m_callback = callback;
        // A callback without the advanced interface gets status calls, but neither samples nor
        // OnTime.
        callback->QueryInterface(__uuidof(IWMReaderCallbackAdvanced), reinterpret_cast<void**>(&m_advanced));
        m_context = context;
        // The thread comes last, because Run uses the callback and the context at once.
        m_thread = std::thread([this] { Run(); });
        return S_OK;
    }
    // Wakes the thread and waits until Run has returned, so no callback comes later. It may be
    // called again, as the destructor does, but not from a callback, where the thread would have
    // to join itself.
    STDMETHODIMP Close() override
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_closing = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        // Released only after the join, since the thread calls through these pointers until it
        // ends.
        m_callback.Release();
        m_advanced.Release();
        return S_OK;
    }
    STDMETHODIMP Start(QWORD start, QWORD, float, void* context) override
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_context = context;
            m_startAt = start;
            m_started = true;
            // Time granted to the last run does not count for this one. The asked mark gets a
            // value other than the zero grant, so that WaitFor asks even at zero.
            m_granted = 0;
            m_askedAt = ~QWORD(0);
            // The new number makes a Play still busy with an earlier start give up at its next
            // WaitFor.
            ++m_run;
        }
        {
            std::lock_guard<std::mutex> hold(m_log->lock);
            ++m_log->starts;
            m_log->startTimes.push_back(start);
        }
        m_wake.notify_all();
        return S_OK;
    }
    // Ends the run by changing its number as well. It does not wait for the thread, so a callback
    // under way may finish after Stop has returned.
    STDMETHODIMP Stop() override
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_started = false;
            ++m_run;
        }
        m_wake.notify_all();
        return S_OK;
    }
    // Pause and Resume are only counted; samples go on as far as the granted time allows.
    STDMETHODIMP Pause() override
    {
        std::lock_guard<std::mutex> hold(m_log->lock);
        ++m_log->pauses;
        return S_OK;
    }
    STDMETHODIMP Resume() override
    {
        std::lock_guard<std::mutex> hold(m_log->lock);
        ++m_log->resumes;
        return S_OK;
    }

    // ---- IWMReaderAdvanced2 ----
    STDMETHODIMP SetUserProvidedClock(BOOL) override { return S_OK; }
    STDMETHODIMP DeliverTime(QWORD time) override
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            // A grant never shrinks within a run: 500 after 900 leaves 900, though the log keeps
            // both.
            m_granted = std::max(m_granted, time);
        }
        {
            std::lock_guard<std::mutex> hold(m_log->lock);
            m_log->delivered.push_back(time);
        }
        m_wake.notify_all();
        return S_OK;
    }
    STDMETHODIMP SetManualStreamSelection(BOOL) override { return S_OK; }
    STDMETHODIMP SetReceiveStreamSamples(WORD number, BOOL receive) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (receive)
            m_compressed.insert(number);
        else
            m_compressed.erase(number);
        return S_OK;
    }
    STDMETHODIMP GetMaxOutputSampleSize(DWORD, DWORD* max) override
    {
        *max = 4096;
        return S_OK;
    }
    STDMETHODIMP SetStreamsSelected(WORD count, WORD* numbers, WMT_STREAM_SELECTION* selections) override
    {
        std::vector<WMT_STREAM_SELECTION> seen(selections, selections + count);
        {
            std::lock_guard<std::mutex> hold(m_lock);
            for (WORD i = 0; i < count; ++i) {
                // Any state but WMT_OFF selects the stream. Streams not named keep their state,
                // also across Stop and Start.
                if (selections[i] == WMT_OFF)
                    m_selected.erase(numbers[i]);
                else
                    m_selected.insert(numbers[i]);
            }
        }
        std::lock_guard<std::mutex> hold(m_log->lock);
        m_log->selections.push_back(std::move(seen));
        return S_OK;
    }

    // ---- IWMProfile ----
    STDMETHODIMP GetVersion(WMT_VERSION* v) override
    {
        *v = WMT_VER_9_0;
        return S_OK;
    }
    STDMETHODIMP GetStreamCount(DWORD* n) override
    {
        *n = static_cast<DWORD>(m_script.streams.size());
        return S_OK;
    }
    STDMETHODIMP GetStream(DWORD index, IWMStreamConfig** config) override
    {
        if (index >= m_script.streams.size())
            return E_INVALIDARG;
        *config = new Config(static_cast<WORD>(index + 1), m_script.streams[index]);
        return S_OK;
    }
    STDMETHODIMP GetStreamByNumber(WORD number, IWMStreamConfig** config) override
    {
        // Number 0 wraps to 0xFFFFFFFF and is refused by the range check in GetStream.
        return GetStream(static_cast<DWORD>(number) - 1, config);
    }
    STDMETHODIMP AddStream(IWMStreamConfig*) override { return E_NOTIMPL; }
    STDMETHODIMP GetName(WCHAR*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP GetDescription(WCHAR*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP ReconfigStream(IWMStreamConfig*) override { return E_NOTIMPL; }

    // ---- IWMHeaderInfo: only the file's "Duration" ----
    STDMETHODIMP GetAttributeCount(WORD, WORD*) override { return E_NOTIMPL; }
    STDMETHODIMP GetAttributeByIndex(WORD, WORD*, WCHAR*, WORD*, WMT_ATTR_DATATYPE*, BYTE*, WORD*) override
    {
        return E_NOTIMPL;
    }
    STDMETHODIMP GetAttributeByName(WORD* stream, LPCWSTR name, WMT_ATTR_DATATYPE* type, BYTE* value,
                                    WORD* length) override
    {
        // Stream 0 stands for the file as a whole.
        if (!stream || *stream != 0 || std::u16string(name) != u"Duration")
            return static_cast<HRESULT>(0xC00D07F0u); // not found
        *type = WMT_TYPE_QWORD;
        if (value && *length >= 8)
            std::memcpy(value, &m_script.fileDuration, 8);
        *length = 8;
        return S_OK;
    }
    STDMETHODIMP SetAttribute(WORD, LPCWSTR, WMT_ATTR_DATATYPE, const BYTE*, WORD) override { return E_NOTIMPL; }

private:
    void Status(WMT_STATUS status, HRESULT hr) { m_callback->OnStatus(status, hr, WMT_TYPE_DWORD, nullptr, m_context); }
    void Answer(tools::Answer answer, WMT_STATUS status)
    {
        // Silence matches neither test, so the callback hears nothing.
        if (answer == tools::Answer::Report)
            Status(status, S_OK);
        else if (answer == tools::Answer::Error)
            Status(WMT_ERROR, E_FAIL);
    }

    // Answers the open, then plays one run per Start until Close. An open answered with Error or
    // Silence does not end the loop; a later Start is still taken.
    void Run()
    {
        Answer(m_script.open, WMT_OPENED);
        for (;;) {
            unsigned run;
            QWORD from;
            {
                std::unique_lock<std::mutex> hold(m_lock);
                // The flag counts, not the notification, so a Start made before the thread gets
                // here is not lost.
                m_wake.wait(hold, [&] { return m_closing || m_started; });
                if (m_closing)
                    return;
                // Number and start time are copied under one lock so that they belong to the same
                // Start.
                run = m_run;
                from = m_startAt;
            }
            Answer(m_script.start, WMT_STARTED);
            if (m_script.start == tools::Answer::Report)
                Play(run, from);
            std::unique_lock<std::mutex> hold(m_lock);
            // A Start that came in during Play has changed m_run and needs m_started left true, or
            // its run would not be played.
            if (m_run == run)
                m_started = false;
        }
    }

    // Each stream from its last clean point at or before the start.
    void Play(unsigned run, QWORD from)
    {
        // Samples are in time order, so the last clean point found wins. With clean points at 0
        // and 800000 and a start at 1000000 the entry is 800000, and a sample at 400000 is left
        // out.
        std::map<WORD, QWORD> firstOf;
        for (const ScriptedSample& s : m_script.samples)
            if ((s.flags & WM_SF_CLEANPOINT) && s.time <= from)
                firstOf[s.stream] = s.time;
        for (const ScriptedSample& s : m_script.samples) {
            // A stream with no clean point up to the start gets zero from operator[] and plays
            // from its first sample.
            if (s.time < firstOf[s.stream])
                continue;
            // The wait comes before the selection test, so samples of unselected streams hold the
            // run back too.
            if (!WaitFor(s.time, run))
                return;
            bool wanted;
            {
                std::lock_guard<std::mutex> hold(m_lock);
                // Looked up for each sample, so a changed selection takes hold in the middle of a
                // run.
                wanted = m_selected.count(s.stream) && m_compressed.count(s.stream);
            }
            if (wanted && m_advanced) {
                CComPtr<INSSBuffer> buffer;
                // Attach takes over the reference the buffer was created with; plain assignment
                // would add a second one and leak the buffer.
                buffer.Attach(new Buffer(s.bytes));
                m_advanced->OnStreamSample(s.stream, s.time, s.duration, s.flags, buffer, m_context);
            }
        }
        // A run broken off in WaitFor does not get here and reports no end of file.
        if (m_script.endOfFile)
            Status(WMT_EOF, S_OK);
    }

    // Blocks until the time is granted; false means the run is over. With a grant of 0 and a
    // sample at 400000, OnTime(0) is called; if the callback delivers 1000000, the wait ends. A
    // sample at 1400000 then brings OnTime(1000000).
    bool WaitFor(QWORD time, unsigned run)
    {
        std::unique_lock<std::mutex> hold(m_lock);
        while (time > m_granted && !m_closing && m_run == run) {
            if (m_askedAt != m_granted) {
                // Marked before the lock is let go, so that a Start made inside OnTime can reset
                // the mark without being overwritten.
                m_askedAt = m_granted;
                const QWORD granted = m_granted;
                // The callback may call DeliverTime, which takes m_lock; holding it here would
                // deadlock.
                hold.unlock();
                if (m_advanced)
                    m_advanced->OnTime(granted, m_context);
                hold.lock();
                // The state may have changed while the lock was open, so the conditions are tested
                // again before sleeping.
                continue;
            }
            const QWORD granted = m_granted;
            // This grant was asked about already, so only a new grant, a new run or Close ends the
            // sleep; delivering an earlier time does not.
            m_wake.wait(hold, [&] { return m_closing || m_run != run || m_granted != granted; });
        }
        return !m_closing && m_run == run;
    }

    ReaderScript m_script;
    std::shared_ptr<ReaderLog> m_log;
    CComPtr<IWMReaderCallback> m_callback;
    CComPtr<IWMReaderCallbackAdvanced> m_advanced;
    void* m_context = nullptr;
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_closing = false;
    bool m_started = false;
    unsigned m_run = 0;
    QWORD m_startAt = 0;
    QWORD m_granted = 0;
    QWORD m_askedAt = ~QWORD(0);
    std::set<WORD> m_selected;
    std::set<WORD> m_compressed;
};

} // namespace

// The reader keeps its own copy of the script. A null log is replaced by a private one, so the
// methods write to m_log without a test. The caller gets the only reference.
HRESULT CreateScriptedReader(const ReaderScript& script, std::shared_ptr<ReaderLog> log, IWMReader** reader)
{
    if (!reader)
        return E_POINTER;
    *reader = new Reader(script, log ? std::move(log) : std::make_shared<ReaderLog>());
    return S_OK;
}

} // namespace tavex::tools
