// A Windows Media file from another machine, opened by the ASF reader as
// splitting a combined recording opens one: its header's attributes, codec
// entries and streams are read, then every stream's samples up to the end,
// on the caller's clock.
#include <platform/com/ComPtr.h>
#include <platform/testing/FuzzSupport.h>
#include <platform/wmf/Wmf.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

// Drives one reader through open, header, start and end of file: calls go out from the entry point
// and results come back through the callback. OnStatus records each status under the lock, and
// WaitFor blocks the entry point until the wanted one, a failure or the time limit. ReadHeader
// runs between opening and starting, as it also switches the streams to compressed delivery. After
// the start, OnTime keeps the caller's clock moving, so samples go on arriving.
class Callback : public IWMReaderCallback, public IWMReaderCallbackAdvanced
{
public:
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        // Both bases carry their own IUnknown, so a cast has to choose one. IUnknown is answered
        // through IWMReaderCallback each time, since COM expects one identity per object.
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IWMReaderCallback))
            *ppv = static_cast<IWMReaderCallback*>(this);
        else if (riid == __uuidof(IWMReaderCallbackAdvanced))
            *ppv = static_cast<IWMReaderCallbackAdvanced*>(this);
        else
            return E_NOINTERFACE;
        return S_OK;
    }
    // The counts are constants and nothing is deleted here, because the object lives on the entry
    // point's stack.
    STDMETHOD_(ULONG, AddRef)() override { return 2; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    STDMETHOD(OnStatus)(WMT_STATUS status, HRESULT hr, WMT_ATTR_DATATYPE, BYTE*, void*) override
    {
        std::lock_guard<std::mutex> hold(lock);
        statuses.push_back({status, hr});
        wake.notify_all();
        return S_OK;
    }
    STDMETHOD(OnSample)(DWORD, QWORD, QWORD, DWORD, INSSBuffer*, void*) override { return S_OK; }
    STDMETHOD(OnStreamSample)(WORD, QWORD, QWORD, DWORD, INSSBuffer* sample, void*) override
    {
        BYTE* bytes = nullptr;
        DWORD length = 0;
        // Reading the first and last byte checks that the reported length is really there. An
        // empty sample has neither, and length - 1 would wrap; a one-byte sample adds its byte
        // twice.
        if (SUCCEEDED(sample->GetBufferAndLength(&bytes, &length)) && length)
            checksum += bytes[0] + bytes[length - 1];
        return S_OK;
    }
    STDMETHOD(OnTime)(QWORD time, void*) override
    {
        // Each time reached releases the next 10 seconds (100000000 units of 100 ns): 10 s leads
        // to 20 s, then 30 s. Without it the reader would wait at the last time delivered.
        if (advanced)
            advanced->DeliverTime(time + 100000000);
        return S_OK;
    }
    STDMETHOD(OnStreamSelection)(WORD, WORD*, WMT_STREAM_SELECTION*, void*) override { return S_OK; }
    STDMETHOD(OnOutputPropsChanged)(DWORD, WM_MEDIA_TYPE*, void*) override { return S_OK; }
    STDMETHOD(AllocateForStream)(WORD, DWORD, INSSBuffer**, void*) override { return E_NOTIMPL; }
    STDMETHOD(AllocateForOutput)(DWORD, DWORD, INSSBuffer**, void*) override { return E_NOTIMPL; }

    // The status's result, a failure's, or E_ABORT after the wait.
    HRESULT WaitFor(WMT_STATUS wanted, std::chrono::milliseconds wait)
    {
        std::unique_lock<std::mutex> hold(lock);
        // The deadline is fixed once, so other statuses that wake the loop cannot lengthen the
        // wait.
        const auto until = std::chrono::steady_clock::now() + wait;
        for (;;) {
            // Statuses are kept and searched from the oldest, so one that arrived before the wait
            // began still counts. A failure under another status ends the wait too.
            for (const auto& [status, hr] : statuses)
                if (status == wanted || FAILED(hr))
                    return hr;
            if (wake.wait_until(hold, until) == std::cv_status::timeout)
                return E_ABORT;
        }
    }

    std::mutex lock;
    std::condition_variable wake;
    std::vector<std::pair<WMT_STATUS, HRESULT>> statuses;
    IWMReaderAdvanced* advanced = nullptr;
    unsigned checksum = 0;
};

void ReadHeader(IWMReader* reader)
{
    CComQIPtr<IWMHeaderInfo3> header(reader);
    if (header) {
        // Stream 0 stands for the file as a whole; 1 to 3 are single streams. The caps here and
        // below bound the work per input.
        for (WORD stream = 0; stream < 4; ++stream) {
            WORD count = 0;
            if (FAILED(header->GetAttributeCount(stream, &count)))
                continue;
            for (WORD i = 0; i < count && i < 64; ++i) {
                WORD number = stream, nameLength = 0, valueLength = 0;
                WMT_ATTR_DATATYPE type = WMT_TYPE_DWORD;
                if (FAILED(header->GetAttributeByIndex(i, &number, nullptr, &nameLength, &type, nullptr, &valueLength)))
                    continue;
                // The first call gave the lengths, the second fills the buffers. The extra element
                // keeps data() from being null at length 0, which would ask for the length again.
                std::vector<WCHAR> name(nameLength + 1u);
                std::vector<BYTE> value(valueLength + 1u);
                header->GetAttributeByIndex(i, &number, name.data(), &nameLength, &type, value.data(), &valueLength);
            }
        }
        DWORD codecs = 0;
        if (SUCCEEDED(header->GetCodecInfoCount(&codecs)))
            for (DWORD i = 0; i < codecs && i < 16; ++i) {
                WORD nameLength = 0, descriptionLength = 0, infoLength = 0;
                WMT_CODEC_INFO_TYPE type = WMT_CODECINFO_UNKNOWN;
                if (FAILED(header->GetCodecInfo(i, &nameLength, nullptr, &descriptionLength, nullptr, &type,
                                                &infoLength, nullptr)))
                    continue;
                std::vector<WCHAR> name(nameLength + 1u), description(descriptionLength + 1u);
                std::vector<BYTE> info(infoLength + 1u);
                header->GetCodecInfo(i, &nameLength, name.data(), &descriptionLength, description.data(), &type,
                                     &infoLength, info.data());
            }
    }
    CComQIPtr<IWMProfile> profile(reader);
    CComQIPtr<IWMReaderAdvanced> advanced(reader);
    DWORD streams = 0;
    if (!profile || FAILED(profile->GetStreamCount(&streams)))
        return;
    for (DWORD i = 0; i < streams; ++i) {
        CComPtr<IWMStreamConfig> config;
        if (FAILED(profile->GetStream(i, &config)) || !config)
            continue;
        WORD number = 0;
        config->GetStreamNumber(&number);
        CComQIPtr<IWMMediaProps> props(config.p);
        if (props) {
            GUID major = GUID_NULL;
            props->GetType(&major);
            DWORD bytes = 0;
            // The size covers the structure and the format block behind it, so the buffer is made
            // of bytes rather than of one WM_MEDIA_TYPE.
            if (SUCCEEDED(props->GetMediaType(nullptr, &bytes)) && bytes) {
                std::vector<BYTE> type(bytes);
                props->GetMediaType(reinterpret_cast<WM_MEDIA_TYPE*>(type.data()), &bytes);
            }
        }
        // Compressed samples then go to OnStreamSample instead of OnSample.
        if (advanced)
            advanced->SetReceiveStreamSamples(number, TRUE);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tavex::fuzzing::Prepare();
    const QString path = tavex::fuzzing::InputFile(data, size, QStringLiteral("input.wmv"));
    // Declared before the reader and so destroyed after it, as the reader's references do not keep
    // it alive.
    Callback callback;
    CComPtr<IWMReader> reader;
    if (FAILED(WMCreateReader(nullptr, 0, &reader)))
        return 0;
    // Open only begins the work; whether the file could be read comes later with WMT_OPENED.
    if (SUCCEEDED(reader->Open(reinterpret_cast<LPCWSTR>(path.utf16()), &callback, nullptr)) &&
        callback.WaitFor(WMT_OPENED, std::chrono::milliseconds(1500)) == S_OK) {
        ReadHeader(reader);
        CComQIPtr<IWMReaderAdvanced> advanced(reader.p);
        // The clock has to be chosen before Start, and OnTime needs the pointer by then.
        if (advanced && SUCCEEDED(advanced->SetUserProvidedClock(TRUE))) {
            callback.advanced = advanced;
            if (SUCCEEDED(reader->Start(0, 0, 1.0f, nullptr))) {
                // The first 10 seconds are delivered by hand; OnTime carries on from there.
                advanced->DeliverTime(100000000);
                callback.WaitFor(WMT_EOF, std::chrono::milliseconds(1500));
            }
        }
    }
    reader->Close();
    return 0;
}
