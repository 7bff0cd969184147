/*
 * Muxes video and audio streams into an AVI byte stream with FFmpeg's avi muxer. Samples arrive on
 * the input pins, become packets in Write, and the muxer's output comes back through WritePacket
 * and Seek, to be delivered downstream as samples whose times are byte offsets. Pausing from
 * stopped opens the muxer and writes the header, the trailer goes out when the last connected
 * input ends, and stopping frees the muxer. The mux lock guards the muxer and the file position.
 * Where both locks are held, the filter lock is taken first.
 */
#include <platform/dshow/ffmpeg/Writers.h>

#include <platform/dshow/Errors.h>
#include <platform/dshow/InputPin.h>
#include <platform/dshow/MuxInterfaces.h>
#include <platform/dshow/OutputPin.h>
#include <platform/dshow/PosPassThru.h>
#include <platform/dshow/ffmpeg/FFmpegCommon_p.h>

#include <platform/com/Bstr.h>
#include <platform/com/ComVariant.h>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/opt.h>
}

#include <QString>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace tavex::dshow {

namespace {

using namespace ffmpeg;

const AMOVIESETUP_MEDIATYPE kInTypes[] = {{&MEDIATYPE_Video, &GUID_NULL}, {&MEDIATYPE_Audio, &GUID_NULL}};
const AMOVIESETUP_MEDIATYPE kOutType = {&MEDIATYPE_Stream, &MEDIASUBTYPE_Avi};
const AMOVIESETUP_PIN kPins[] = {
    {u"Input 01", FALSE, FALSE, FALSE, TRUE, &CLSID_NULL, nullptr, 2, kInTypes},
    {u"AVI Out", FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, nullptr, 1, &kOutType},
};
// Placed by its owner, never between two pins.
AMOVIESETUP_FILTER kSetup = {&CLSID_AviDest, u"AVI Mux", MERIT_DO_NOT_USE, 2, kPins};

constexpr int kIoBuffer = 64 * 1024;

class CAviMux;

// One stream of the file. The fields below belong to a single run: OpenMuxer prepares them, and
// Write and Ended change them under the mux lock.
class CMuxInputPin final : public CBaseInputPin
{
public:
    CMuxInputPin(CAviMux* mux, CCritSec* lock, HRESULT* phr, const QString& name);
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT CompleteConnect(IPin* pReceivePin) override;
    STDMETHODIMP Receive(IMediaSample* pSample) override;
    STDMETHODIMP EndOfStream() override;

    // Stays -1 for an input that is not connected, and Write refuses samples on such a pin.
    int stream = -1; // the muxer's stream while writing
    bool ended = false;
    REFERENCE_TIME frameTime = 0;
    REFERENCE_TIME writtenTo = 0; // the end of the latest sample handed to the muxer

private:
    CAviMux* m_mux;
};

// Answers IMediaSeeking and IMediaPosition for the file writer behind it,
// which passes the graph's position questions upstream.
class CMuxOutputPin final : public CBaseOutputPin
{
public:
    CMuxOutputPin(CAviMux* mux, CCritSec* lock, HRESULT* phr);
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    HRESULT CheckMediaType(const CMediaType* pmt) override
    {
        return pmt->majortype == MEDIATYPE_Stream && (pmt->subtype == MEDIASUBTYPE_Avi || pmt->subtype == GUID_NULL)
                   ? S_OK
                   : S_FALSE;
    }
    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override
    {
        if (iPosition < 0)
            return E_INVALIDARG;
        if (iPosition > 0)
            return VFW_S_NO_MORE_ITEMS;
        pmt->InitMediaType();
        pmt->SetType(&MEDIATYPE_Stream);
        pmt->SetSubtype(&MEDIASUBTYPE_Avi);
        return S_OK;
    }
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override
    {
        // The other side's wishes are only raised, never lowered. A request for 0 buffers of 0
        // bytes becomes 2 buffers of 65536, enough for one full FFmpeg write buffer per sample.
        pRequest->cBuffers = std::max<LONG>(pRequest->cBuffers, 2);
        pRequest->cbBuffer = std::max<LONG>(pRequest->cbBuffer, kIoBuffer);
        pRequest->cbAlign = std::max<LONG>(pRequest->cbAlign, 1);
        ALLOCATOR_PROPERTIES actual{};
        return pAlloc->SetProperties(pRequest, &actual);
    }

private:
    CAviMux* m_mux;
};

// Writes the file's RIFF INFO tags from "INFO/xxxx" texts of a media
// property bag, and keeps its interleaving: none writes each sample as it
// comes, the other modes interleave the streams. Its position is the time
// up to which every stream has been written.
class CAviMux final : public CBaseFilter, public IConfigInterleaving, public IPersistMediaPropertyBag
{
public:
    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == __uuidof(IConfigInterleaving))
            return GetInterface(static_cast<IConfigInterleaving*>(this), ppv);
        if (riid == __uuidof(IPersistMediaPropertyBag))
            return GetInterface(static_cast<IPersistMediaPropertyBag*>(this), ppv);
        return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
    }
    // Both bases inherit IPersist, so GetClassID needs one override here to answer for the two of
    // them.
    STDMETHODIMP GetClassID(CLSID* pClsID) override { return CBaseFilter::GetClassID(pClsID); }

    // IConfigInterleaving
    STDMETHODIMP put_Mode(InterleavingMode mode) override
    {
        // The range test relies on INTERLEAVE_NONE being the first mode and
        // INTERLEAVE_NONE_BUFFERED the last. Write reads the mode for each packet, so a change
        // made while running applies from the next sample.
        if (mode < INTERLEAVE_NONE || mode > INTERLEAVE_NONE_BUFFERED)
            return E_INVALIDARG;
        std::lock_guard mux(m_muxLock);
        m_interleaveMode = mode;
        return S_OK;
    }
    STDMETHODIMP get_Mode(InterleavingMode* pMode) override
    {
        if (!pMode)
            return E_POINTER;
        std::lock_guard mux(m_muxLock);
        *pMode = m_interleaveMode;
        return S_OK;
    }
    STDMETHODIMP put_Interleaving(const REFERENCE_TIME* prtInterleave, const REFERENCE_TIME* prtPreroll) override
    {
        // Both values are checked before either is stored, so a bad one leaves the pair as it was.
        // A null pointer keeps the stored value.
        if ((prtInterleave && *prtInterleave < 0) || (prtPreroll && *prtPreroll < 0))
            return E_INVALIDARG;
        std::lock_guard mux(m_muxLock);
        if (prtInterleave)
            m_rtInterleave = *prtInterleave;
        if (prtPreroll)
            m_rtPreroll = *prtPreroll;
        return S_OK;
    }
    STDMETHODIMP get_Interleaving(REFERENCE_TIME* prtInterleave, REFERENCE_TIME* prtPreroll) override
    {
        std::lock_guard mux(m_muxLock);
        if (prtInterleave)
            *prtInterleave = m_rtInterleave;
        if (prtPreroll)
            *prtPreroll = m_rtPreroll;
        return S_OK;
    }

    // IPersistMediaPropertyBag
    STDMETHODIMP InitNew() override
    {
        std::lock_guard mux(m_muxLock);
        m_info.clear();
        return S_OK;
    }
    STDMETHODIMP Load(IMediaPropertyBag* pPropBag, IErrorLog*) override
    {
        if (!pPropBag)
            return E_POINTER;
        std::vector<std::pair<QByteArray, QByteArray>> info;
        for (ULONG i = 0;; ++i) {
            CComVariant name, value;
            if (pPropBag->EnumProperty(i, &name, &value) != S_OK)
                break;
            if (name.vt != VT_BSTR || value.vt != VT_BSTR || !name.bstrVal)
                continue;
            const QString key = QString::fromUtf16(name.bstrVal);
            // Only four-character INFO tags reach the file.
            if (!key.startsWith(QStringLiteral("INFO/")) || key.size() != 9)
                continue;
            // "INFO/INAM" has nine characters and gives the tag "INAM". The text is kept as UTF-8,
            // the encoding FFmpeg expects for metadata, and a null string becomes an empty text.
            info.emplace_back(key.mid(5).toLatin1(), QString::fromUtf16(value.bstrVal ? value.bstrVal : u"").toUtf8());
        }
        std::lock_guard mux(m_muxLock);
        // The tags go into the file's header when the muxer opens, so a change after that would
        // not reach the file and is refused until the muxer has been freed.
        if (m_fmt)
            return VFW_E_WRONG_STATE;
        // Tags are merged: one already known gets the new text in its old place, others are
        // appended. If the bag names a tag twice, the later text wins.
        for (auto& entry : info) {
            auto same =
                std::find_if(m_info.begin(), m_info.end(), [&](const auto& e) { return e.first == entry.first; });
            if (same != m_info.end())
                same->second = entry.second;
            else
                m_info.push_back(entry);
        }
        return S_OK;
    }
    STDMETHODIMP Save(IMediaPropertyBag* pPropBag, BOOL, BOOL) override
    {
        if (!pPropBag)
            return E_POINTER;
        std::vector<std::pair<QByteArray, QByteArray>> info;
        {
            std::lock_guard mux(m_muxLock);
            info = m_info;
        }
        for (const auto& entry : info) {
            const QString name = QStringLiteral("INFO/") + QString::fromLatin1(entry.first);
            CComVariant value;
            value.vt = VT_BSTR;
            value.bstrVal = SysAllocString(reinterpret_cast<LPCOLESTR>(QString::fromUtf8(entry.second).utf16()));
            const HRESULT hr = pPropBag->Write(reinterpret_cast<LPCOLESTR>(name.utf16()), &value);
            if (FAILED(hr))
                return hr;
        }
        return S_OK;
    }

    CAviMux(LPUNKNOWN pUnk, HRESULT* phr)
        : CBaseFilter(u"AVI Mux", pUnk, &m_filterLock, CLSID_AviDest, phr), m_output(this, &m_filterLock, phr)
    {
        AddInput();
    }
    ~CAviMux() override
    {
        CloseMuxer();
        if (m_seeking)
            m_seeking.load()->NonDelegatingRelease();
    }

    // Creates the position object on the first request and reuses it later. The filter holds it by
    // one non-delegating reference, which the destructor drops. Position questions go upstream
    // through the first input, which stays in place because inputs are never removed.
    HRESULT QuerySeeking(REFIID riid, void** ppv)
    {
        CAutoLock lock(&m_filterLock);
        if (!m_seeking) {
            HRESULT hr = S_OK;
            auto* seeking = new CRendererPosPassThru(u"AVI Mux Position", GetOwner(), &hr, m_inputs.front().get());
            seeking->NonDelegatingAddRef();
            if (FAILED(hr)) {
                seeking->NonDelegatingRelease();
                return hr;
            }
            m_seeking = seeking;
            // Asked first mid-write: what is written already counts.
            std::lock_guard mux(m_muxLock);
            RegisterWrittenLocked();
        }
        return m_seeking.load()->NonDelegatingQueryInterface(riid, ppv);
    }

    int GetPinCount() override
    {
        CAutoLock lock(&m_filterLock);
        return int(m_inputs.size()) + 1;
    }
    CBasePin* GetPin(int n) override
    {
        CAutoLock lock(&m_filterLock);
        if (n >= 0 && n < int(m_inputs.size()))
            return m_inputs[size_t(n)].get();
        // The output comes after the inputs: with two inputs it is pin 2, and it moves to 3 when
        // another input is added.
        return n == int(m_inputs.size()) ? &m_output : nullptr;
    }
    LPAMOVIESETUP_FILTER GetSetupData() override { return &kSetup; }

    // Only the step from stopped opens a file; pausing a running graph keeps the one being
    // written. The base class goes first because writing the header can already deliver samples,
    // and that needs the output pin active with its allocator committed. If opening fails, the
    // base class is stopped again, so the filter is not left paused without a muxer.
    STDMETHODIMP Pause() override
    {
        CAutoLock lock(&m_filterLock);
        const bool wasStopped = m_State == State_Stopped;
        HRESULT hr = CBaseFilter::Pause();
        if (SUCCEEDED(hr) && wasStopped) {
            hr = OpenMuxer();
            if (FAILED(hr))
                CBaseFilter::Stop();
        }
        return hr;
    }
    STDMETHODIMP Stop() override
    {
        {
            // From here on Write turns samples away. The flag has its own short lock, so the mux
            // lock is not held while the base class stops the pins; the muxer is freed only after
            // that.
            std::lock_guard mux(m_muxLock);
            m_stopping = true;
        }
        const HRESULT hr = CBaseFilter::Stop();
        CloseMuxer();
        return hr;
    }

    // A connected input leaves one free input behind it.
    void AddInputIfNoneFree()
    {
        CAutoLock lock(&m_filterLock);
        for (auto& pin : m_inputs)
            if (!pin->IsConnected())
                return;
        AddInput();
    }

    // Turns one media sample into one packet. The mux lock is held throughout, so packets from
    // different upstream threads reach the muxer one at a time, and the delivery in WritePacket
    // runs under it too.
    HRESULT Write(CMuxInputPin* pin, IMediaSample* sample)
    {
        std::lock_guard mux(m_muxLock);
        if (!m_fmt || m_stopping || pin->stream < 0)
            return VFW_E_WRONG_STATE;
        AVStream* st = m_fmt->streams[pin->stream];
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        const LONG size = sample->GetActualDataLength();
        PacketPtr pkt(av_packet_alloc());
        if (!pkt || av_new_packet(pkt.get(), size) < 0)
            return E_OUTOFMEMORY;
        if (size > 0)
            std::memcpy(pkt->data, data, size_t(size));
        pkt->stream_index = pin->stream;
        REFERENCE_TIME start = 0;
        REFERENCE_TIME stop = 0;
        // Media time counts 100 ns units. With a time base of 1/25, a start of 1200000 gives frame
        // 3, and 1210000 rounds to 3 as well. The time base is read from the stream here because
        // avformat_write_header may have changed it. A sample without a time leaves pts and dts
        // unset.
        if (SUCCEEDED(sample->GetTime(&start, &stop))) {
            // Frames keep their places: the muxer fills gaps with empty frames.
            pkt->pts = av_rescale_q_rnd(start, AVRational{1, 10000000}, st->time_base,
                                        AVRounding(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
            pkt->dts = pkt->pts;
            if (stop > start)
                pkt->duration = av_rescale_q(stop - start, AVRational{1, 10000000}, st->time_base);
        }
        // Audio packets count as key frames whether or not the source marked them; video relies on
        // the sample's sync point.
        if (sample->IsSyncPoint() == S_OK || st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            pkt->flags |= AV_PKT_FLAG_KEY;
        // av_interleaved_write_frame may hold a packet back until the other streams catch up in
        // time, while av_write_frame passes it straight to the AVI muxer. Both can end in
        // WritePacket on this thread.
        const int err = m_interleaveMode == INTERLEAVE_NONE ? av_write_frame(m_fmt.get(), pkt.get())
                                                            : av_interleaved_write_frame(m_fmt.get(), pkt.get());
        if (err < 0)
            return m_stopping ? S_OK : E_FAIL;
        // The maximum keeps the position from going back when a sample starts earlier than the one
        // before, or has no time and leaves start and stop at 0.
        pin->writtenTo = std::max(pin->writtenTo, stop > start ? stop : start);
        RegisterWrittenLocked();
        return S_OK;
    }

    // Marks one input as ended. The trailer waits until each connected input has ended, and
    // m_finished keeps a repeated call from writing it twice. The end of stream goes downstream
    // after the last bytes are flushed and the lock is released.
    HRESULT Ended(CMuxInputPin* pin)
    {
        bool all = true;
        {
            std::lock_guard mux(m_muxLock);
            pin->ended = true;
            RegisterWrittenLocked();
            for (auto& in : m_inputs)
                if (in->IsConnected() && !in->ended)
                    all = false;
            if (!all || !m_fmt || m_finished)
                return S_OK;
            m_finished = true;
            av_write_trailer(m_fmt.get());
            avio_flush(m_fmt->pb);
        }
        return m_output.DeliverEndOfStream();
    }

private:
    // Under the mux lock.
    void RegisterWrittenLocked()
    {
        // Callers hold the mux lock but not necessarily the filter lock under which this pointer
        // is set, hence the atomic. Until someone asks for the position there is nothing to
        // update.
        CRendererPosPassThru* seeking = m_seeking;
        if (!seeking || !m_fmt)
            return;
        CWrittenTime written;
        // Inputs without a stream are left out, so the free input does not hold the position at 0.
        for (const auto& pin : m_inputs)
            if (pin->stream >= 0)
                written.Add(pin->writtenTo, pin->ended);
        const LONGLONG at = written.Position();
        seeking->RegisterMediaTime(at, at);
    }

    void AddInput()
    {
        HRESULT hr = S_OK;
        const QString name = QStringLiteral("Input %1").arg(int(m_inputs.size()) + 1, 2, 10, QLatin1Char('0'));
        m_inputs.push_back(std::make_unique<CMuxInputPin>(this, &m_filterLock, &hr, name));
        // Tells open pin enumerators that their list is out of date.
        IncrementPinVersion();
    }

    // FFmpeg's write callback. It splits the buffer over as many output samples as it needs. Its
    // callers, Write, Ended and OpenMuxer, hold the mux lock, which covers the position and length
    // changed here.
    static int WritePacket(void* opaque, uint8_t* buf, int size)
    {
        auto* mux = static_cast<CAviMux*>(opaque);
        while (size > 0) {
            IMediaSample* sample = nullptr;
            if (FAILED(mux->m_output.GetDeliveryBuffer(&sample, nullptr, nullptr, 0)) || !sample)
                return AVERROR(EIO);
            const int n = std::min<int>(size, sample->GetSize());
            BYTE* data = nullptr;
            sample->GetPointer(&data);
            std::memcpy(data, buf, size_t(n));
            sample->SetActualDataLength(n);
            // Byte offsets, as the File Writer reads them.
            REFERENCE_TIME start = mux->m_position;
            // 65536 bytes written at position 131072 carry the times 131072 to 196608.
            REFERENCE_TIME stop = mux->m_position + n;
            sample->SetTime(&start, &stop);
            const HRESULT hr = mux->m_output.Deliver(sample);
            sample->Release();
            if (FAILED(hr))
                return AVERROR(EIO);
            mux->m_position += n;
            // Rewriting earlier bytes moves the position but must not shrink the length.
            mux->m_length = std::max(mux->m_length, mux->m_position);
            buf += n;
            size -= n;
        }
        return 0;
    }
    // FFmpeg's seek callback, which the AVI muxer uses to go back and fill in sizes it could not
    // know when it wrote the header. Nothing is sent downstream here: the next WritePacket carries
    // the new offset in its sample times. AVSEEK_SIZE only asks for the length and leaves the
    // position alone.
    static int64_t Seek(void* opaque, int64_t offset, int whence)
    {
        auto* mux = static_cast<CAviMux*>(opaque);
        switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return mux->m_length;
        case SEEK_SET:
            mux->m_position = offset;
            break;
        case SEEK_CUR:
            mux->m_position += offset;
            break;
        case SEEK_END:
            mux->m_position = mux->m_length + offset;
            break;
        default:
            return -1;
        }
        return mux->m_position;
    }

    bool StreamParameters(const CMediaType& mt, AVStream* st, REFERENCE_TIME* frameTime)
    {
        AVCodecParameters* par = st->codecpar;
        if (mt.majortype == MEDIATYPE_Video) {
            const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat);
            const BITMAPINFOHEADER& bih = vih->bmiHeader;
            // Raw RGB is described by hand: no codec tag, and a positive height even for a
            // top-down DIB, whose header has it negative.
            if (bih.biCompression == BI_RGB) {
                par->codec_type = AVMEDIA_TYPE_VIDEO;
                par->codec_id = AV_CODEC_ID_RAWVIDEO;
                par->codec_tag = 0;
                par->width = bih.biWidth;
                par->height = std::abs(bih.biHeight);
                par->bits_per_coded_sample = bih.biBitCount;
            } else {
                MediaTypeToParameters(mt, par); // a codec FFmpeg lacks keeps its tag and facts
                if (par->codec_type != AVMEDIA_TYPE_VIDEO)
                    return false;
            }
            *frameTime = vih->AvgTimePerFrame > 0 ? vih->AvgTimePerFrame : UNITS / 25;
            // A frame time of 400000, also the fallback when the type gives none, becomes the time
            // base 1/25 and a rate of 25/1. One tick is then one frame.
            av_reduce(&st->time_base.num, &st->time_base.den, *frameTime, UNITS, INT_MAX);
            st->avg_frame_rate = av_inv_q(st->time_base);
            return true;
        }
        if (!MediaTypeToParameters(mt, par))
            return false;
        st->time_base = AVRational{1, par->sample_rate};
        return true;
    }

    // Starts a new file at byte 0. The order matters: the I/O comes first, because the header is
    // written through it, then streams and tags, because the header describes them. Each failure
    // frees the muxer, and Write then refuses samples.
    HRESULT OpenMuxer()
    {
        std::lock_guard mux(m_muxLock);
        m_stopping = false;
        m_finished = false;
        m_position = 0;
        m_length = 0;
        AVFormatContext* fmt = nullptr;
        if (avformat_alloc_output_context2(&fmt, nullptr, "avi", nullptr) < 0 || !fmt)
            return E_OUTOFMEMORY;
        m_fmt.reset(fmt);
        auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBuffer));
        AVIOContext* pb = buffer ? avio_alloc_context(buffer, kIoBuffer, 1, this, nullptr, WritePacket, Seek) : nullptr;
        if (!pb) {
            // The format context does not hold the buffer yet, so it is freed here by hand;
            // av_free accepts null.
            av_free(buffer);
            m_fmt.reset();
            return E_OUTOFMEMORY;
        }
        pb->seekable = AVIO_SEEKABLE_NORMAL;
        fmt->pb = pb;
        fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
        // An encoder's priming samples come with negative times; shifting
        // every stream for them would open gaps of empty video frames.
        fmt->avoid_negative_ts = AVFMT_AVOID_NEG_TS_DISABLED;
        if (CRendererPosPassThru* seeking = m_seeking)
            seeking->ResetMediaTime();
        int count = 0;
        bool bottomUpRgb = false;
        for (auto& pin : m_inputs) {
            pin->stream = -1;
            pin->ended = false;
            pin->writtenTo = 0;
            if (!pin->IsConnected())
                continue;
            AVStream* st = avformat_new_stream(fmt, nullptr);
            if (!st || !StreamParameters(pin->CurrentMediaType(), st, &pin->frameTime)) {
                CloseMuxerLocked();
                return VFW_E_TYPE_NOT_ACCEPTED;
            }
            pin->stream = st->index;
            ++count;
            const CMediaType& mt = pin->CurrentMediaType();
            if (mt.majortype == MEDIATYPE_Video) {
                const BITMAPINFOHEADER& bih = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat)->bmiHeader;
                bottomUpRgb = bottomUpRgb || (bih.biCompression == BI_RGB && bih.biHeight > 0);
            }
        }
        // Uncompressed frames are written as they come; a bottom-up DIB's
        // rows must be announced so (a positive height), or readers show the
        // picture upside down.
        if (bottomUpRgb)
            av_opt_set_int(fmt->priv_data, "flipped_raw_rgb", 1, 0);
        for (const auto& [tag, text] : m_info)
            av_dict_set(&fmt->metadata, tag.constData(), text.constData(), 0);
        if (count == 0 || avformat_write_header(fmt, nullptr) < 0) {
            CloseMuxerLocked();
            return count == 0 ? VFW_E_NOT_CONNECTED : E_FAIL;
        }
        return S_OK;
    }

    void CloseMuxer()
    {
        std::lock_guard mux(m_muxLock);
        CloseMuxerLocked();
    }
    void CloseMuxerLocked()
    {
        m_fmt.reset(); // the deleter frees the custom I/O
    }

    // The buffer is taken from the I/O context, since FFmpeg may have replaced the one it was
    // given, and avio_context_free does not free it. A muxer whose setup failed early has no pb.
    struct MuxDeleter {
        void operator()(AVFormatContext* fmt) const
        {
            if (fmt->pb) {
                av_freep(&fmt->pb->buffer);
                avio_context_free(&fmt->pb);
            }
            avformat_free_context(fmt);
        }
    };

    CCritSec m_filterLock;
    std::vector<std::unique_ptr<CMuxInputPin>> m_inputs;
    CMuxOutputPin m_output;
    std::mutex m_muxLock;
    std::unique_ptr<AVFormatContext, MuxDeleter> m_fmt;
    bool m_stopping = false;
    bool m_finished = false;
    InterleavingMode m_interleaveMode = INTERLEAVE_FULL;
    REFERENCE_TIME m_rtInterleave = 10000000;
    REFERENCE_TIME m_rtPreroll = 0;
    std::vector<std::pair<QByteArray, QByteArray>> m_info; // tag, UTF-8 text
    int64_t m_position = 0;
    int64_t m_length = 0;
    std::atomic<CRendererPosPassThru*> m_seeking{nullptr};
};

CMuxOutputPin::CMuxOutputPin(CAviMux* mux, CCritSec* lock, HRESULT* phr)
    : CBaseOutputPin(u"AVI Out", mux, lock, phr, u"AVI Out"), m_mux(mux)
{
}

STDMETHODIMP CMuxOutputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == __uuidof(IMediaSeeking) || riid == __uuidof(IMediaPosition)) {
        CheckPointer(ppv, E_POINTER);
        return m_mux->QuerySeeking(riid, ppv);
    }
    return CBaseOutputPin::NonDelegatingQueryInterface(riid, ppv);
}

CMuxInputPin::CMuxInputPin(CAviMux* mux, CCritSec* lock, HRESULT* phr, const QString& name)
    : CBaseInputPin(u"Mux input", mux, lock, phr, reinterpret_cast<LPCWSTR>(name.utf16())), m_mux(mux)
{
}

// Only the major type and the format block are checked; whether the codec can be described is
// decided in OpenMuxer. The size checks are what let later code cast pbFormat without testing it
// again.
HRESULT CMuxInputPin::CheckMediaType(const CMediaType* pmt)
{
    if (pmt->majortype == MEDIATYPE_Video)
        return pmt->formattype == FORMAT_VideoInfo && pmt->pbFormat && pmt->cbFormat >= sizeof(VIDEOINFOHEADER)
                   ? S_OK
                   : S_FALSE;
    if (pmt->majortype == MEDIATYPE_Audio)
        return pmt->formattype == FORMAT_WaveFormatEx && pmt->pbFormat && pmt->cbFormat >= sizeof(WAVEFORMATEX)
                   ? S_OK
                   : S_FALSE;
    return S_FALSE;
}

HRESULT CMuxInputPin::CompleteConnect(IPin* pReceivePin)
{
    const HRESULT hr = CBaseInputPin::CompleteConnect(pReceivePin);
    if (SUCCEEDED(hr))
        m_mux->AddInputIfNoneFree();
    return hr;
}

STDMETHODIMP CMuxInputPin::Receive(IMediaSample* pSample)
{
    // The base class checks the pin's state first. S_FALSE, given while flushing, goes back to the
    // sender and the sample is not written.
    const HRESULT hr = CBaseInputPin::Receive(pSample);
    if (hr != S_OK)
        return hr;
    return m_mux->Write(this, pSample);
}

STDMETHODIMP CMuxInputPin::EndOfStream()
{
    const HRESULT hr = CheckStreaming();
    if (hr != S_OK)
        return hr;
    return m_mux->Ended(this);
}

} // namespace

CUnknown* CreateAviMuxInstance(LPUNKNOWN pUnk, HRESULT* phr)
{
    auto* filter = new (std::nothrow) CAviMux(pUnk, phr);
    if (!filter && phr)
        *phr = E_OUTOFMEMORY;
    return filter;
}

const AMOVIESETUP_FILTER* AviMuxSetup()
{
    return &kSetup;
}

} // namespace tavex::dshow
