// Opening an AVI's streams, the frame lookup by time with the built-in QVXC
// decoding chain from key frames, palettes of 8-bit video, and sound reads.

#include <standaloneplayer/QVXAviFile.h>

#include <resources/player/player_ids.h>

#include <utility/Dib.h>

#include <platform/win/MessageBox.h>

#include <algorithm>
#include <cstring>

namespace {

// Streams with this compression code are decoded by the built-in decoder set up in Open; the
// others go through AVIStreamGetFrame.
constexpr DWORD kQvxc = mmioFOURCC('q', 'v', 'x', 'c');
// Decoded images above this, or with a side longer than any screen's, are
// taken for damaged formats (a narrow picture millions of lines high is no
// screen, and would cost half a gigabyte for every reader).
constexpr std::uint64_t kMaxImage = std::uint64_t(1) << 30;
constexpr std::int64_t kMaxScreenSide = 16384;

CString Text(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}

} // namespace

QVXAviFile::QVXAviFile()
{
    AVIFileInit();
}

QVXAviFile::~QVXAviFile()
{
    // Streams and file must be released before AVIFileExit gives up this object's hold on the
    // library.
    Close();
    AVIFileExit();
}

// Shows the path and the code in hex, with a reason for the codes listed. HRESULT is signed, so it
// is converted to DWORD to match the case values.
void QVXAviFile::ShowOpenError(LPCWSTR path, HRESULT hr)
{
    CString text = Text(IDS_PLAYER_UNABLE_TO_OPEN);
    text.AppendFormat(u" %s (%lx)\n", path, static_cast<unsigned long>(DWORD(hr)));
    UINT reason = 0;
    switch (DWORD(hr)) {
    case 0x80040154:
        reason = IDS_PLAYER_CLASS_NOT_REGISTERED;
        break;
    case 0x80044066:
        reason = IDS_PLAYER_AVIERR_BADFORMAT;
        break;
    case 0x80044067:
        reason = IDS_PLAYER_AVIERR_MEMORY;
        break;
    case 0x8004406D:
        reason = IDS_PLAYER_AVIERR_FILEREAD;
        break;
    case 0x8004406F:
        reason = IDS_PLAYER_AVIERR_FILEOPEN;
        break;
    default:
        break;
    }
    if (reason)
        text += Text(reason);
    AfxMessageBox(text, MB_OK);
}

// Opens the file, collects its streams, then reads every format before any playback. Failures
// after the file is open go through Close, so a false result leaves the object empty. Decoders for
// other codecs are not opened here but in PrepareVideo.
bool QVXAviFile::Open(LPCWSTR path)
{
    Close();
    HRESULT hr = AVIFileOpenW(&m_pFile, path, m_nOpenMode, nullptr);
    if (FAILED(hr)) {
        m_pFile = nullptr;
        ShowOpenError(path, hr);
        return false;
    }
    // A failure here is not fatal: m_bAllKeyFrames stays false, and DecodeBuiltIn then looks for
    // key frames.
    if (AVIFileInfoA(m_pFile, &m_info, sizeof m_info) == AVIERR_OK)
        m_bAllKeyFrames = (m_info.dwCaps & AVIFILECAPS_ALLKEYFRAMES) != 0;
    // Streams are added in order up to the first miss, so an index into m_sound or m_video is also
    // the stream's number within its type, as passed to m_large. The lists own the references,
    // which Close releases.
    for (DWORD type : {streamtypeAUDIO, streamtypeVIDEO})
        for (LONG n = 0; n < kMaxStreams; ++n) {
            PAVISTREAM stream = nullptr;
            if (AVIFileGetStream(m_pFile, &stream, type, n) != AVIERR_OK)
                break;
            if (type == streamtypeAUDIO)
                m_sound.push_back(Sound{stream});
            else
                m_video.push_back(Video{stream});
        }
    for (Sound& s : m_sound) {
        LONG size = 0;
        if (AVIStreamReadFormat(s.stream, AVIStreamStart(s.stream), nullptr, &size) != AVIERR_OK || size <= 0) {
            Close();
            return false;
        }
        // Zero-filled and at least as long as WAVEFORMATEX, so a short format can be read through
        // the full structure: 14 bytes from the file still give 18 here.
        s.format.assign(std::size_t(std::max<LONG>(size, sizeof(WAVEFORMATEX))), 0);
        if (AVIStreamReadFormat(s.stream, AVIStreamStart(s.stream), s.format.data(), &size) != AVIERR_OK ||
            AVIStreamInfoA(s.stream, &s.info, sizeof s.info) != AVIERR_OK) {
            Close();
            return false;
        }
        // A 14-byte format has no bits per sample, a 16-byte one no extra size.
        auto* wf = reinterpret_cast<WAVEFORMATEX*>(s.format.data());
        if (size < 16)
            wf->wBitsPerSample = 0;
        if (size < 18)
            wf->cbSize = 0;
        // The time of the sample just after the last one, which makes it the end and not the start
        // of the last sample.
        s.endTime = AVIStreamSampleToTime(s.stream, LONG(s.info.dwStart + s.info.dwLength));
    }
    for (Video& v : m_video) {
        LONG size = 0;
        if (AVIStreamReadFormat(v.stream, AVIStreamStart(v.stream), nullptr, &size) != AVIERR_OK ||
            size < LONG(sizeof(BITMAPINFOHEADER))) {
            Close();
            return false;
        }
        v.format.assign(std::size_t(size), 0);
        if (AVIStreamReadFormat(v.stream, AVIStreamStart(v.stream), v.format.data(), &size) != AVIERR_OK ||
            AVIStreamInfoA(v.stream, &v.info, sizeof v.info) != AVIERR_OK) {
            Close();
            return false;
        }
        BITMAPINFOHEADER in{};
        std::memcpy(&in, v.format.data(), sizeof in);
        if (in.biCompression != kQvxc)
            continue;
        // The image size is computed in 64 bits; a size no screen has is a
        // damaged format.
        const std::uint64_t stride =
            (std::uint64_t(in.biBitCount) * std::uint64_t(std::uint32_t(in.biWidth)) + 31) / 32 * 4;
        // Lines are padded to 4 bytes: 321 pixels of 24 bits are 7704 bits, giving 964 bytes a
        // line. A negative height means a top-down picture and counts by its size; widening it
        // first keeps abs from overflowing on the lowest 32-bit value.
        std::uint64_t image = stride * std::uint64_t(std::abs(std::int64_t(in.biHeight)));
        if (in.biPlanes >= 2)
            image *= in.biPlanes;
        // With both sides at most 16384 the 64-bit product cannot wrap, and larger sides are
        // refused on their own. The limit on image also makes it fit the DWORD stored in
        // biSizeImage.
        if (in.biWidth <= 0 || in.biHeight == 0 || image == 0 || image > kMaxImage || in.biWidth > kMaxScreenSide ||
            std::abs(std::int64_t(in.biHeight)) > kMaxScreenSide) {
            Close();
            ShowOpenError(path, AVIERR_BADFORMAT);
            return false;
        }
        // The output format keeps the source's header and palette but asks for uncompressed
        // pixels. The input is a separate copy because DecodeOne writes each frame's compressed
        // size into it, while v.format stays as read.
        v.output = v.format;
        auto* out = reinterpret_cast<BITMAPINFOHEADER*>(v.output.data());
        out->biCompression = BI_RGB;
        out->biSizeImage = DWORD(image);
        v.input = v.format;
        v.decoder = QvxcOpen();
        if (!v.decoder ||
            QvxcDecompressBegin(v.decoder, reinterpret_cast<BITMAPINFOHEADER*>(v.input.data()), out) != ICERR_OK) {
            Close();
            return false;
        }
    }
    if (m_video.empty() && m_sound.empty()) {
        CString text;
        text.Format(Text(IDS_PLAYER_NO_STREAM), path);
        text += u"\r\n\r\n";
        text += Text(IDS_PLAYER_DV_NOTE);
        AfxMessageBox(text, MB_OK);
        Close();
        return false;
    }
    m_large.Open(path);
    return true;
}

// Also used by Open, at its start and on failure, so it has to cope with empty or half-filled
// lists. Frame getters and decoders go before their stream, and streams before the file.
void QVXAviFile::Close()
{
    for (Sound& s : m_sound)
        AVIStreamRelease(s.stream);
    for (std::size_t n = 0; n < m_video.size(); ++n) {
        EndVideo(int(n));
        if (m_video[n].decoder) {
            QvxcDecompressEnd(m_video[n].decoder);
            QvxcClose(m_video[n].decoder);
        }
        AVIStreamRelease(m_video[n].stream);
    }
    m_sound.clear();
    m_video.clear();
    if (m_pFile)
        AVIFileRelease(m_pFile);
    m_pFile = nullptr;
    m_info = {};
    m_bAllKeyFrames = false;
    m_readBuffer.clear();
    m_readBuffer.shrink_to_fit();
    // Emptying the image matters beyond memory: DecodeOne allocates it only when empty, so the
    // next file gets one of its own size.
    m_imageBuffer.clear();
    m_imageBuffer.shrink_to_fit();
    // No palette counts as applied, so the next file's first one is copied even if it sits at the
    // same sample.
    m_nFormatSample = -1;
    m_large.Reset();
}

// Must succeed before FindSampleAtTime is used on the stream, which needs the frame getter and the
// end time set here. A built-in stream already has its decoder and only gets the end time.
// Repeated calls reuse an open frame getter.
bool QVXAviFile::PrepareVideo(int video)
{
    if (video < 0 || video >= VideoCount())
        return false;
    Video& v = m_video[std::size_t(video)];
    if (!v.decoder && !v.getFrame) {
        v.getFrame = AVIStreamGetFrameOpen(v.stream, nullptr);
        if (!v.getFrame) {
            CString text = Text(IDS_PLAYER_NO_VIDEO_CODEC);
            char type[5] = {}, handler[5] = {};
            std::memcpy(type, &v.info.fccType, 4);
            std::memcpy(handler, &v.info.fccHandler, 4);
            // Zero bytes become spaces so that the codes print at full width: type vids with a
            // zero handler shows as vids, a colon and four spaces.
            for (char* p : {type, handler})
                for (int n = 0; n < 4; ++n)
                    if (p[n] == 0)
                        p[n] = ' ';
            text += CString(QString(" (%1:%2) ").arg(QString::fromLatin1(type, 4), QString::fromLatin1(handler, 4)));
            text += Text(IDS_PLAYER_NO_VIDEO_CODEC_TAIL);
            AfxMessageBox(text, MB_OK);
            return false;
        }
    }
    v.endTime = AVIStreamSampleToTime(v.stream, LONG(v.info.dwStart + v.info.dwLength));
    return true;
}

// Closes the frame getter only; a built-in decoder lives until Close. A second call changes
// nothing.
bool QVXAviFile::EndVideo(int video)
{
    if (video < 0 || video >= VideoCount())
        return false;
    Video& v = m_video[std::size_t(video)];
    if (v.getFrame)
        AVIStreamGetFrameClose(v.getFrame);
    v.getFrame = nullptr;
    return true;
}

// AVI files store palette changes as format changes. This finds the one in force at the sample and
// copies its colours into the frame's header, returning true only when colours were copied.
// m_nFormatSample remembers the last one used, so frames under the same palette skip the copy.
bool QVXAviFile::ApplyPalette(Video& v, LONG sample, BITMAPINFOHEADER* header)
{
    LONG change = AVIStreamFindSample(v.stream, sample, FIND_PREV | FIND_FORMAT);
    // No change at or before the sample: if the first one comes later, the format at sample 0
    // applies; if there is none at all, the frame keeps its own colours.
    if (change < 0) {
        const LONG first = AVIStreamFindSample(v.stream, 0, FIND_NEXT | FIND_FORMAT);
        if (first < 0 || first <= sample)
            return false;
        change = 0;
    }
    if (change == m_nFormatSample)
        return false;
    LONG size = 0;
    if (AVIStreamReadFormat(v.stream, change, nullptr, &size) != AVIERR_OK || size > 5340 ||
        size < LONG(sizeof(BITMAPINFOHEADER)))
        return false;
    size = sizeof m_formatArea;
    if (FAILED(AVIStreamReadFormat(v.stream, change, m_formatArea, &size)))
        return false;
    m_nFormatSample = change;
    const DWORD table = QvDIB::GetColorTableEntries(header);
    // The number of 4-byte colours after the header: 1064 bytes hold (1064 - 40) / 4 = 256.
    // Copying the smaller of the two counts stays within both tables.
    const DWORD entries = DWORD(size - LONG(sizeof(BITMAPINFOHEADER))) / 4;
    std::memcpy(reinterpret_cast<BYTE*>(header) + header->biSize, m_formatArea + sizeof(BITMAPINFOHEADER),
                std::size_t(std::min(table, entries)) * 4);
    return true;
}

// Decodes one sample onto the picture in m_imageBuffer. Delta frames change only part of the
// picture, so that buffer must still hold the preceding frame, and it is not cleared between
// calls.
bool QVXAviFile::DecodeOne(Video& v, int video, LONG sample)
{
    LONG size = 0;
    if (m_large.ReadVideo(v.stream, video, sample, 1, nullptr, 0, &size, nullptr) != AVIERR_OK || size < 0)
        return false;
    // The read buffer only grows while a file is open, and has at least one byte so that its data
    // pointer can be passed on.
    if (m_readBuffer.size() < std::size_t(size) || m_readBuffer.empty())
        m_readBuffer.resize(std::max<std::size_t>(std::size_t(size), 1));
    LONG bytes = 0;
    if (size > 0 &&
        m_large.ReadVideo(v.stream, video, sample, 1, m_readBuffer.data(), size, &bytes, nullptr) != AVIERR_OK)
        return false;
    auto* out = reinterpret_cast<BITMAPINFOHEADER*>(v.output.data());
    if (m_imageBuffer.empty())
        m_imageBuffer.assign(out->biSizeImage, 0);
    auto* in = reinterpret_cast<BITMAPINFOHEADER*>(v.input.data());
    in->biSizeImage = DWORD(bytes);
    ICDECOMPRESS icd{0, in, m_readBuffer.data(), out, m_imageBuffer.data(), 0};
    return QvxcDecompress(v.decoder, &icd) == ICERR_OK;
}

// Brings the image to the target sample. Frame means there is a picture to show, Same that a
// dropped frame leaves the shown one standing, Nothing that there is none to give.
QVXAviFile::Built QVXAviFile::DecodeBuiltIn(Video& v, int video, LONG target, LONG current)
{
    bool rebuilt = false;
    // The first sample, the next one in order and files made of key frames only need no run-up.
    // Otherwise decoding starts at the key frame: for target 25 with key frame 20, samples 20 to
    // 24 are decoded first. If the key frame is 5 and the current sample 10, it starts at 10 and
    // saves the samples before.
    if (target != 0 && target != current + 1 && !m_bAllKeyFrames) {
        LONG start = m_large.FindKeyFrame(v.stream, video, target);
        if (start >= 0) {
            if (target > current && current > start)
                start = current;
            for (LONG s = start; s < target; ++s) {
                // Samples without data are dropped frames, which leave the picture as it is.
                LONG size = 0;
                if (m_large.ReadVideo(v.stream, video, s, 1, nullptr, 0, &size, nullptr) == AVIERR_OK && size == 0)
                    continue;
                if (!DecodeOne(v, video, s))
                    return Built::Nothing;
            }
            // False when the target is itself the key frame, as nothing was decoded ahead of it.
            rebuilt = start < target;
        }
    }
    LONG size = 0;
    if (m_large.ReadVideo(v.stream, video, target, 1, nullptr, 0, &size, nullptr) != AVIERR_OK)
        return Built::Nothing;
    if (size == 0) {
        // A dropped frame shows the frame before it: the image holds that
        // picture after a rebuild or a step forward, and the current sample
        // must follow, or the next delta is drawn on the wrong base.
        if (rebuilt)
            return Built::Frame;
        return target == current + 1 ? Built::Same : Built::Nothing;
    }
    return DecodeOne(v, video, target) ? Built::Frame : Built::Nothing;
}

// The result says whether the palette changed, not whether a frame was found: a new frame is shown
// by header being non-null. Both pointers refer to memory owned by this object or its frame
// getter, so they are to be used before the next decode or Close. current is the caller's record
// of the sample last reached.
bool QVXAviFile::FindSampleAtTime(int video, LONG time, LONG& current, bool fast, const BITMAPINFOHEADER*& header,
                                  const BYTE*& pixels)
{
    header = nullptr;
    pixels = nullptr;
    if (video < 0 || video >= VideoCount())
        return false;
    Video& v = m_video[std::size_t(video)];
    if (time > v.endTime)
        return false;
    // The end time belongs to the sample after the last, so it is moved back a millisecond to land
    // on a frame.
    LONG sample = AVIStreamTimeToSample(v.stream, time == v.endTime ? time - 1 : time);
    if (sample == current)
        return false;
    // Fast mode goes to key frames to avoid long run-ups. With key frames 0, 25 and 50 and current
    // 30, a request for 40 keeps the picture, as key frame 25 is already behind; 55 shows 50, and
    // going back to 20 shows 0.
    if (fast && sample != current + 1) {
        const LONG key = m_large.FindKeyFrame(v.stream, video, sample);
        if (key >= 0) {
            if (sample <= current)
                sample = key;
            else if (current > key || key == sample)
                return false;
            else
                sample = key;
        }
    }
    bool palette = false;
    if (v.decoder) {
        const Built built = DecodeBuiltIn(v, video, sample, current);
        if (built != Built::Frame) {
            // The position moves on without a new picture, so the following sample still counts as
            // a single step.
            if (built == Built::Same)
                current = sample;
            return false;
        }
        header = reinterpret_cast<const BITMAPINFOHEADER*>(v.output.data());
        pixels = m_imageBuffer.data();
    } else {
        if (!v.getFrame)
            return false;
        auto* dib = static_cast<BITMAPINFOHEADER*>(AVIStreamGetFrame(v.getFrame, sample));
        if (!dib)
            return false;
        if (dib->biBitCount == 8)
            palette = ApplyPalette(v, sample, dib);
        header = dib;
        // In a packed DIB the pixels follow the header and its 4-byte colours: a 40-byte header
        // with 256 colours puts them at byte 1064.
        pixels = reinterpret_cast<const BYTE*>(dib) + dib->biSize + QvDIB::GetColorTableEntries(dib) * 4;
    }
    current = sample;
    return palette;
}

LONG QVXAviFile::TimeToSoundSample(int sound, LONG time)
{
    if (sound < 0 || sound >= SoundCount())
        return 0;
    return AVIStreamTimeToSample(m_sound[std::size_t(sound)].stream, time);
}

// size goes in as the buffer's capacity and comes out as the bytes read. The stream picks a
// convenient number of samples, and position advances by that number only on success, so a failed
// read is repeated from the same place.
bool QVXAviFile::ReadSound(int sound, LONG& position, void* buffer, LONG& size)
{
    if (sound < 0 || sound >= SoundCount()) {
        size = 0;
        return false;
    }
    LONG bytes = 0, samples = 0;
    const HRESULT hr = m_large.ReadSound(m_sound[std::size_t(sound)].stream, sound, position, AVISTREAMREAD_CONVENIENT,
                                         buffer, size, &bytes, &samples);
    size = bytes;
    if (hr != AVIERR_OK)
        return false;
    position += samples;
    return true;
}

// With no buffer given, the read only reports how many bytes a convenient block takes. QVXAviAudio
// sizes its buffers by this and falls back to the default on 0.
LONG QVXAviFile::SoundBufferSize(int sound)
{
    if (sound < 0 || sound >= SoundCount())
        return 0;
    LONG bytes = 0;
    const Sound& s = m_sound[std::size_t(sound)];
    if (AVIStreamRead(s.stream, AVIStreamStart(s.stream), AVISTREAMREAD_CONVENIENT, nullptr, 0, &bytes, nullptr) !=
        AVIERR_OK)
        return 0;
    return bytes;
}

// Points into the stream's entry, so it lasts only until Close; QVXAviAudio takes its own copy.
const WAVEFORMATEX* QVXAviFile::SoundFormat(int sound) const
{
    return sound >= 0 && sound < SoundCount()
               ? reinterpret_cast<const WAVEFORMATEX*>(m_sound[std::size_t(sound)].format.data())
               : nullptr;
}

// At least sizeof(WAVEFORMATEX) for a valid index, because Open pads short formats; OpenSource
// relies on this when it subtracts that size.
std::size_t QVXAviFile::SoundFormatSize(int sound) const
{
    return sound >= 0 && sound < SoundCount() ? m_sound[std::size_t(sound)].format.size() : 0;
}

LONG QVXAviFile::SoundEndTime(int sound) const
{
    return sound >= 0 && sound < SoundCount() ? m_sound[std::size_t(sound)].endTime : 0;
}

const AVISTREAMINFOA* QVXAviFile::VideoInfo(int video) const
{
    return video >= 0 && video < VideoCount() ? &m_video[std::size_t(video)].info : nullptr;
}

const BITMAPINFOHEADER* QVXAviFile::VideoFormat(int video) const
{
    return video >= 0 && video < VideoCount()
               ? reinterpret_cast<const BITMAPINFOHEADER*>(m_video[std::size_t(video)].format.data())
               : nullptr;
}

// Filled in by PrepareVideo, unlike the sound end time, which Open sets.
LONG QVXAviFile::VideoEndTime(int video) const
{
    return video >= 0 && video < VideoCount() ? m_video[std::size_t(video)].endTime : 0;
}

// The decoder is chosen in Open, so the answer stays the same until Close.
bool QVXAviFile::UsesBuiltInDecoder(int video) const
{
    return video >= 0 && video < VideoCount() && m_video[std::size_t(video)].decoder != nullptr;
}
