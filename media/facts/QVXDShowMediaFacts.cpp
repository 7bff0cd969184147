/*
 * Answers questions about a media file (which streams it has, their length, picture size, rate and
 * format) by opening it in a DirectShow media detector and walking its output streams. The steps
 * run in a fixed order: system filters registered, detector created, file name set, streams
 * counted, then each stream selected with put_CurrentStream before its type, length or format is
 * read, since those getters describe the selected stream. GetMediaInformation gathers everything
 * into one record and stores it in a cache shared by the whole process, which GetStreamLength also
 * consults; the other queries open the file on each call. Lengths are returned in 100-ns units.
 */
#include <media/facts/QVXDShowFacts.h>

#include <media/facts/MediaNames.h>

#include <platform/com/ComPtr.h>
#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/MediaType.h>
#include <platform/dshow/ffmpeg/MediaDet.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <utility/Diagnostics.h>

#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Guards g_cache. FindCached and Store hold it just for their search and copy, not while a file is
// probed, so two threads may probe the same file at once and the later Store wins.
std::mutex g_cacheLock;
// One record per file name, compared without regard to case. Records are never dropped, only
// replaced when the same name is probed again.
std::vector<QVXDShowFacts::tagMediaInformation> g_cache;

void Report(const char* file, int line, const CString& text)
{
    VerifyImplBase record(file, line, text);
    VerifyImplBase::Trace(record, text);
}
// A macro, so that __FILE__ and __LINE__ are those of the reporting line. The shared helpers below
// report from one place for several callers, which is why their texts also carry the caller's
// function name.
#define MEDIA_REPORT(text) Report(__FILE__, __LINE__, CString(text))

// A format with every byte 0xFF, meaning "not known". GetMediaInformation recognises it by
// nSamplesPerSec being 0xFFFFFFFF, so an all-zero format would not do in its place.
WAVEFORMATEX Unset()
{
    WAVEFORMATEX wfx;
    std::memset(&wfx, 0xFF, sizeof wfx);
    return wfx;
}

// The detector on the name: S_OK, or a failure (creation failures reported
// with the function's name; refused names silently).
HRESULT OpenDetector(LPCWSTR name, const char16_t* function, CComPtr<IMediaDet>& det)
{
    tavex::dshow::RegisterSystemFilters();
    HRESULT hr =
        tavex::dshow::CreateInstance(CLSID_MediaDet, nullptr, __uuidof(IMediaDet), reinterpret_cast<void**>(&det));
    if (FAILED(hr)) {
        CString text;
        text.Format(u"CoCreateInstance() failed for CLSID_MediaDet in %s()", function);
        MEDIA_REPORT(text);
        return hr;
    }
    return PutMediaDetFilename(det, SysAllocString(name));
}

HRESULT StreamCount(IMediaDet* det, const char16_t* function, LONG* count)
{
    *count = 0;
    const HRESULT hr = det->get_OutputStreams(count);
    if (FAILED(hr)) {
        CString text;
        text.Format(u"get_OutputStreams() failed for pMediaDet in %s()", function);
        MEDIA_REPORT(text);
    }
    return hr;
}

// Width, height and bit depth from a video type's bitmap header.
void PictureFacts(const AM_MEDIA_TYPE& mt, int* width, int* height, int* bits, int dvBits)
{
    *width = *height = *bits = 0;
    // Without a format block the three results stay zero, as they do for a format type not handled
    // below.
    if (!mt.pbFormat || mt.cbFormat == 0)
        return;
    // A DV format block holds no bitmap header, so the size is fixed at 720 x 480 and the depth is
    // whatever the caller passes in dvBits.
    if (mt.formattype == FORMAT_DvInfo) {
        *width = 720;
        *height = 480;
        *bits = dvBits;
        return;
    }
    // The MPEG-1 and MPEG-2 blocks begin with a VIDEOINFOHEADER and a VIDEOINFOHEADER2, so each
    // shares the offset of its plain counterpart.
    ULONG offset = 0;
    if (mt.formattype == FORMAT_VideoInfo || mt.formattype == FORMAT_MPEGVideo)
        offset = offsetof(VIDEOINFOHEADER, bmiHeader);
    else if (mt.formattype == FORMAT_VideoInfo2 || mt.formattype == FORMAT_MPEG2Video)
        offset = offsetof(VIDEOINFOHEADER2, bmiHeader);
    else
        return;
    // The block must reach to the end of the bitmap header, or the copy below would read past it.
    // For FORMAT_VideoInfo that is 48 + 40 = 88 bytes.
    if (mt.cbFormat < offset + sizeof(BITMAPINFOHEADER))
        return;
    BITMAPINFOHEADER bih;
    // Copied out instead of read through a cast pointer, so the block's alignment does not matter.
    // A top-down picture has a negative biHeight, hence the abs below: -480 is reported as 480.
    std::memcpy(&bih, mt.pbFormat + offset, sizeof bih);
    *width = bih.biWidth;
    *height = std::abs(bih.biHeight);
    *bits = bih.biBitCount;
}

// Copies the record out under the lock, because a reference into the vector could dangle once
// another thread's Store makes it grow. On a miss *record is left untouched.
bool FindCached(LPCWSTR name, QVXDShowFacts::tagMediaInformation* record)
{
    std::lock_guard lock(g_cacheLock);
    for (const auto& entry : g_cache) {
        if (entry.fileName.CompareNoCase(name) == 0) {
            *record = entry;
            return true;
        }
    }
    return false;
}

void Store(const QVXDShowFacts::tagMediaInformation& record)
{
    std::lock_guard lock(g_cacheLock);
    for (auto& entry : g_cache) {
        if (entry.fileName.CompareNoCase(record.fileName) == 0) {
            // Overwriting in place keeps names unique; a second entry would never be found, as
            // FindCached stops at the first match.
            entry = record;
            return;
        }
    }
    g_cache.push_back(record);
}

} // namespace

// Picks the rate by the first upper bound that the source stays below, so the order of the tests
// matters: 12000 fails the first, passes the second and gives 11025. The bounds themselves are
// excluded: 9511 gives 8000, 9512 gives 11025. Higher rates such as 96000 come down to 48000.
DWORD QVXDShowFacts::SnapRate(DWORD rate)
{
    if (rate < 9512)
        return 8000;
    if (rate < 13512)
        return 11025;
    if (rate < 27025)
        return 22050;
    if (rate < 38050)
        return 32000;
    if (rate < 46050)
        return 44100;
    if (rate > 46050)
        return 48000;
    return rate;
}

// Cuts to whole milliseconds before scaling to 100-ns units: 1.2345 s becomes 1234 ms and then
// 12,340,000. Lengths compared with these results must be cut the same way.
LONGLONG QVXDShowFacts::SecondsToLength(double seconds)
{
    const auto milliseconds = static_cast<DWORD>(static_cast<LONGLONG>(seconds * 1000.0));
    return static_cast<LONGLONG>(milliseconds) * 10000;
}

LONGLONG QVXDShowFacts::GetStreamLength(LPCWSTR name)
{
    tagMediaInformation cached;
    // The cached answer is the longer of video and audio, to agree with the loop below.
    // GetMediaInformation prefers the video length instead: with 2 s of video and 3 s of audio it
    // gives 20,000,000 and this method 30,000,000.
    if (FindCached(name, &cached))
        return std::max(cached.videoLength, cached.audioLength);
    CComPtr<IMediaDet> det;
    if (FAILED(OpenDetector(name, u"GetStreamLength", det)))
        return 0;
    LONG count = 0;
    if (FAILED(StreamCount(det, u"GetStreamLength", &count)))
        return 0;
    LONGLONG longest = 0;
    for (LONG i = 0; i < count; ++i) {
        if (FAILED(det->put_CurrentStream(i)))
            return 0;
        double seconds = 0;
        // A stream whose length can't be read is reported and skipped, so the others still count;
        // a stream that can't be selected ends the query with 0.
        if (FAILED(det->get_StreamLength(&seconds))) {
            MEDIA_REPORT(u"get_StreamLength() failed for pMediaDet in GetStreamLength()");
            continue;
        }
        longest = std::max(longest, SecondsToLength(seconds));
    }
    return longest;
}

// Gives the length of the first stream of that type whose length can be read. It reports no
// failures and does not use the cache, so 0 stands for a failure as well as for no such stream.
LONGLONG QVXDShowFacts::GetMajorTypeLength(LPCWSTR name, REFGUID majorType)
{
    tavex::dshow::RegisterSystemFilters();
    CComPtr<IMediaDet> det;
    if (FAILED(tavex::dshow::CreateInstance(CLSID_MediaDet, nullptr, __uuidof(IMediaDet),
                                            reinterpret_cast<void**>(&det))) ||
        FAILED(PutMediaDetFilename(det, SysAllocString(name))))
        return 0;
    LONG count = 0;
    if (FAILED(det->get_OutputStreams(&count)))
        return 0;
    for (LONG i = 0; i < count; ++i) {
        GUID type = GUID_NULL;
        double seconds = 0;
        if (FAILED(det->put_CurrentStream(i)) || FAILED(det->get_StreamType(&type)) || type != majorType)
            continue;
        if (SUCCEEDED(det->get_StreamLength(&seconds)))
            return SecondsToLength(seconds);
    }
    return 0;
}

namespace {

// A stream that can't be selected or typed is passed over, so one bad stream does not hide a later
// match. False therefore covers failures too.
bool HasStreamOf(LPCWSTR name, REFGUID major, const char16_t* function)
{
    CComPtr<IMediaDet> det;
    if (FAILED(OpenDetector(name, function, det)))
        return false;
    LONG count = 0;
    if (FAILED(StreamCount(det, function, &count)))
        return false;
    for (LONG i = 0; i < count; ++i) {
        GUID type = GUID_NULL;
        if (FAILED(det->put_CurrentStream(i)))
            continue;
        if (FAILED(det->get_StreamType(&type))) {
            CString text;
            text.Format(u"get_StreamType() failed for pMediaDet in %s()", function);
            MEDIA_REPORT(text);
            continue;
        }
        if (type == major)
            return true;
    }
    return false;
}

// The first video stream's detector, selected; false when there is none.
bool FirstVideoStream(LPCWSTR name, const char16_t* function, CComPtr<IMediaDet>& det)
{
    if (FAILED(OpenDetector(name, function, det)))
        return false;
    LONG count = 0;
    if (FAILED(StreamCount(det, function, &count)))
        return false;
    for (LONG i = 0; i < count; ++i) {
        GUID type = GUID_NULL;
        if (FAILED(det->put_CurrentStream(i)))
            continue;
        if (FAILED(det->get_StreamType(&type))) {
            CString text;
            text.Format(u"get_StreamType() failed for pMediaDet in %s()", function);
            MEDIA_REPORT(text);
            continue;
        }
        // Returns with this stream still selected, so the caller can go straight on to read its
        // rate and format.
        if (type == MEDIATYPE_Video)
            return true;
    }
    return false;
}

} // namespace

bool QVXDShowFacts::HasVideoStream(LPCWSTR name)
{
    // Names containing this text count as video without being opened. The match may be anywhere in
    // the name, and its case matters.
    if (name && CString(name).Find(u".QVXImg4") >= 0)
        return true;
    return HasStreamOf(name, MEDIATYPE_Video, u"HasVideoStream");
}

bool QVXDShowFacts::HasAudioStream(LPCWSTR name)
{
    return HasStreamOf(name, MEDIATYPE_Audio, u"HasAudioStream");
}

HRESULT QVXDShowFacts::GetVideoDimensions(LPCWSTR name, int* width, int* height, double* frameRate, int* bitDepth)
{
    if (!width || !height || !frameRate || !bitDepth)
        return E_FAIL;
    *width = *height = *bitDepth = 0;
    *frameRate = 0.0;
    // This check opens the file with a detector of its own, and FirstVideoStream opens it again. A
    // name that HasVideoStream accepts by its text alone must still have a real video stream to
    // get further.
    if (!HasVideoStream(name))
        return E_FAIL;
    CComPtr<IMediaDet> det;
    if (!FirstVideoStream(name, u"GetVideoDimensions", det))
        return E_FAIL;
    // The rate and format reads are optional: S_OK says that a video stream was found, and values
    // that could not be read stay zero.
    det->get_FrameRate(frameRate);
    AM_MEDIA_TYPE mt{};
    if (SUCCEEDED(det->get_StreamMediaType(&mt))) {
        PictureFacts(mt, width, height, bitDepth, 0);
        // get_StreamMediaType hands the format block to the caller, so it is freed here once
        // PictureFacts has copied what it needs.
        FreeMediaType(mt);
    }
    return S_OK;
}

HRESULT QVXDShowFacts::GetVideoFCCHandler(LPCWSTR name, DWORD* fourcc)
{
    if (!fourcc)
        return E_FAIL;
    CComPtr<IMediaDet> det;
    if (!FirstVideoStream(name, u"GetVideoFCCHandler", det))
        return E_FAIL;
    AM_MEDIA_TYPE mt{};
    if (FAILED(det->get_StreamMediaType(&mt)))
        return E_FAIL;
    // Subtypes made from a FOURCC carry it in the first 32 bits of the GUID: MJPG reads as
    // 0x47504A4D. Without a format block *fourcc keeps the caller's value.
    if (mt.pbFormat && mt.cbFormat > 0)
        *fourcc = mt.subtype.Data1;
    FreeMediaType(mt);
    return S_OK;
}

HRESULT QVXDShowFacts::GetMediaInformation(LPCWSTR name, int* hasVideo, int* hasAudio, LONGLONG* length, int* width,
                                      int* height, double* frameRate, int* bitDepth, WAVEFORMATEX* pcmFormat,
                                      BOOL skipCacheLookup, WAVEFORMATEX* sourceFormat)
{
    if (!name || !hasVideo || !hasAudio || !length || !width || !height || !frameRate || !bitDepth)
        return E_FAIL;
    // The two formats are optional outputs. They are marked unknown before anything can fail, so a
    // caller can test them after an error as well.
    if (pcmFormat)
        *pcmFormat = Unset();
    if (sourceFormat)
        *sourceFormat = Unset();
    tagMediaInformation record;
    if (!skipCacheLookup && FindCached(name, &record)) {
        *hasVideo = record.hasVideo;
        *hasAudio = record.hasAudio;
        *length = record.videoLength != 0 ? record.videoLength : record.audioLength;
        *width = record.width;
        *height = record.height;
        *frameRate = record.frameRate;
        *bitDepth = record.bitDepth;
        if (pcmFormat && record.pcmFormat.nSamplesPerSec != 0xFFFFFFFFu)
            *pcmFormat = record.pcmFormat;
        if (sourceFormat && record.sourceFormat.nSamplesPerSec != 0xFFFFFFFFu)
            *sourceFormat = record.sourceFormat;
        return S_OK;
    }
    *hasVideo = *hasAudio = 0;
    *length = 0;
    *width = *height = *bitDepth = 0;
    *frameRate = 0.0;
    // Starts from an empty record, whose fileName is the key for later lookups.
    record = tagMediaInformation{};
    record.fileName = name;
    record.pcmFormat = Unset();
    record.sourceFormat = Unset();

    CComPtr<IMediaDet> det;
    if (FAILED(OpenDetector(name, u"GetMediaInformation", det)))
        return E_FAIL;
    LONG count = 0;
    if (FAILED(StreamCount(det, u"GetMediaInformation", &count)))
        return E_FAIL;
    double videoSeconds = 0;
    double audioSeconds = 0;
    for (LONG i = 0; i < count; ++i) {
        // A stream that can't be selected or typed ends the whole probe with nothing cached. A
        // length that can't be read only skips the rest of that stream, leaving its has-flag set
        // and its length as it was.
        if (FAILED(det->put_CurrentStream(i)))
            return E_FAIL;
        GUID type = GUID_NULL;
        if (FAILED(det->get_StreamType(&type))) {
            MEDIA_REPORT(u"get_StreamType() failed for pMediaDet in GetMediaInformation()");
            return E_FAIL;
        }
        // With several video streams the later ones overwrite the earlier, whereas
        // GetVideoDimensions takes the first.
        if (type == MEDIATYPE_Video) {
            record.hasVideo = 1;
            det->get_FrameRate(&record.frameRate);
            if (FAILED(det->get_StreamLength(&videoSeconds))) {
                MEDIA_REPORT(u"get_StreamLength( &dVideoLength ) failed for pMediaDet in GetMediaInformation()");
                continue;
            }
            AM_MEDIA_TYPE mt{};
            if (FAILED(det->get_StreamMediaType(&mt)))
                return E_FAIL;
            PictureFacts(mt, &record.width, &record.height, &record.bitDepth, 0);
            FreeMediaType(mt);
        } else if (type == MEDIATYPE_Audio) {
            record.hasAudio = 1;
            if (FAILED(det->get_StreamLength(&audioSeconds))) {
                MEDIA_REPORT(u"get_StreamLength( &dAudioLength ) failed for pMediaDet in GetMediaInformation()");
                continue;
            }
            AM_MEDIA_TYPE mt{};
            if (FAILED(det->get_StreamMediaType(&mt)))
                return E_FAIL;
            // Both the format type and the size are checked before the copy. Only the fixed part
            // is kept, not the extra bytes that cbSize may count.
            if (mt.formattype == FORMAT_WaveFormatEx && mt.pbFormat && mt.cbFormat >= sizeof(WAVEFORMATEX)) {
                std::memcpy(&record.sourceFormat, mt.pbFormat, sizeof(WAVEFORMATEX));
                // The 16-bit PCM counterpart of the source: 11000 Hz mono gives 11025 Hz, block
                // align 2 and 22050 bytes a second. The block align is at least 1, even for a
                // source that claims no channels.
                WAVEFORMATEX& pcm = record.pcmFormat;
                pcm.wFormatTag = WAVE_FORMAT_PCM;
                pcm.nChannels = record.sourceFormat.nChannels;
                pcm.nSamplesPerSec = SnapRate(record.sourceFormat.nSamplesPerSec);
                pcm.wBitsPerSample = 16;
                pcm.nBlockAlign = WORD(std::max(pcm.nChannels * 2, 1));
                pcm.nAvgBytesPerSec = pcm.nSamplesPerSec * pcm.nBlockAlign;
                pcm.cbSize = 0;
            }
            FreeMediaType(mt);
        }
    }
    record.videoLength = SecondsToLength(videoSeconds);
    record.audioLength = SecondsToLength(audioSeconds);
    // Runs also when the lookup was skipped, which is how a caller replaces an outdated record.
    Store(record);
    *hasVideo = record.hasVideo;
    *hasAudio = record.hasAudio;
    *length = record.videoLength != 0 ? record.videoLength : record.audioLength;
    *width = record.width;
    *height = record.height;
    *frameRate = record.frameRate;
    *bitDepth = record.bitDepth;
    if (pcmFormat)
        *pcmFormat = record.pcmFormat;
    if (sourceFormat)
        *sourceFormat = record.sourceFormat;
    return S_OK;
}
