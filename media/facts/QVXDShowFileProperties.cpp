// The file properties report of the details pane.
#include <media/facts/QVXDShowFacts.h>

#include <media/facts/MediaNames.h>

#include <platform/com/ComPtr.h>
#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/MediaType.h>
#include <platform/dshow/ffmpeg/MediaDet.h>
#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/vfw/Compressors.h>
#include <platform/vfw/Vfw.h>
#include <platform/win/FileSystem.h>
#include <platform/win/MessageBox.h>
#include <platform/win/Time.h>
#include <resources/manager/media_ids.h>
#include <utility/Diagnostics.h>
#include <utility/PathUtils.h>
#include <utility/StructuredStorage.h>

#include <cmath>
#include <cstring>

namespace {

// Goes through a VerifyImplBase record that carries the file, line and text, then traces it. It
// has no result, so each caller still decides whether to skip the stream, go on or give up.
void Report(const char* file, int line, LPCWSTR text)
{
    VerifyImplBase record(file, line, text);
    VerifyImplBase::Trace(record, text);
}
// Has to be a macro: __FILE__ and __LINE__ then name the place of the failed call and not this
// helper.
#define MEDIA_REPORT(text) Report(__FILE__, __LINE__, text)

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// Looks a wave format tag up among the registered audio compressors. The first entry with that tag
// wins; without a match the result is false and *name keeps its old value. The category is
// enumerated anew on each call.
bool AudioCodecName(WORD tag, CString* name)
{
    std::vector<tavex::vfw::CompressorEntryRef> entries;
    tavex::vfw::EnumerateCompressorCategory(tavex::vfw::kAudioCompressorCategory, entries);
    for (const auto& entry : entries) {
        // Entries without an ACM id are passed over before acmId is compared.
        if (entry->hasAcmId && entry->acmId == tag) {
            *name = entry->friendlyName;
            return true;
        }
    }
    return false;
}

// Turns a video code into a readable name: aliases first, then the uncompressed case, then the
// installed codec's own description, and fixed names only when no codec answers.
CString VideoFormatName(DWORD fcc)
{
    // The bitmap compression values 1 and 2 (RLE8 and RLE4) are not four-character codes, so both
    // become 'mrle' before the codec lookup; 'CRAM' likewise becomes 'msvc'.
    if (fcc == 1 || fcc == 2)
        fcc = mmioFOURCC('m', 'r', 'l', 'e');
    else if (fcc == mmioFOURCC('C', 'R', 'A', 'M'))
        fcc = mmioFOURCC('m', 's', 'v', 'c');
    if (fcc == mmioFOURCC('D', 'I', 'B', ' '))
        return LoadText(IDS_MEDIA_FULL_FRAMES);
    if (HIC hic = ICOpen(ICTYPE_VIDEO, fcc, ICMODE_QUERY)) {
        ICINFO info{};
        info.dwSize = sizeof info;
        // ICGetInfo returns the number of bytes copied, 0 on failure. The handle is closed before
        // the result is tested, so both outcomes release it.
        const LRESULT got = ICGetInfo(hic, &info, sizeof info);
        ICClose(hic);
        if (got > 0)
            return CString(info.szDescription);
    }
    if (fcc == mmioFOURCC('M', 'P', 'E', 'G') || fcc == mmioFOURCC('M', 'P', '4', '2'))
        return CString(u"Mpeg");
    if (fcc == mmioFOURCC('d', 'v', 's', 'd'))
        return CString(u"DV-Avi");
    return CString(u"Unknown");
}

// Reads frame size and colour depth out of the format block. All three outputs are zeroed first,
// so an unknown or too short block yields zeros.
void PictureFacts(const AM_MEDIA_TYPE& mt, int* width, int* height, int* bits)
{
    *width = *height = *bits = 0;
    // A DV format block holds no BITMAPINFOHEADER, so fixed figures are given instead.
    if (mt.formattype == FORMAT_DvInfo) {
        *width = 720;
        *height = 480;
        *bits = 32;
        return;
    }
    // The bitmap header sits at a different offset in the two header families; the MPEG formats
    // begin with the same structures and share those offsets.
    ULONG offset = 0;
    if (mt.formattype == FORMAT_VideoInfo || mt.formattype == FORMAT_MPEGVideo)
        offset = offsetof(VIDEOINFOHEADER, bmiHeader);
    else if (mt.formattype == FORMAT_VideoInfo2 || mt.formattype == FORMAT_MPEG2Video)
        offset = offsetof(VIDEOINFOHEADER2, bmiHeader);
    else
        return;
    if (mt.cbFormat < offset + sizeof(BITMAPINFOHEADER))
        return;
    // Copied only after the size check above, and into a local, so the block needs no particular
    // alignment. A top-down picture has a negative height: -480 is reported as 480.
    BITMAPINFOHEADER bih;
    std::memcpy(&bih, mt.pbFormat + offset, sizeof bih);
    *width = bih.biWidth;
    *height = std::abs(bih.biHeight);
    *bits = bih.biBitCount;
}

// The audio part; E_FAIL ends the report.
HRESULT AudioText(IMediaDet* det, LONG count, LONGLONG* audioLength, CString* text)
{
    // The detector's getters answer for the selected stream, so put_CurrentStream must come first.
    // The first audio stream ends the search; with none, text and length stay as the caller set
    // them and the result is S_OK.
    for (LONG i = 0; i < count; ++i) {
        if (FAILED(det->put_CurrentStream(i)))
            return E_FAIL;
        GUID type = GUID_NULL;
        if (FAILED(det->get_StreamType(&type))) {
            MEDIA_REPORT(u"get_StreamType(audio) failed for pMediaDet in GetFileProperties()");
            continue;
        }
        if (type != MEDIATYPE_Audio)
            continue;
        // Zeroed so that FreeMediaType has nothing to release if the call below fails. Every path
        // out from here frees the format block once.
        AM_MEDIA_TYPE mt{};
        if (FAILED(det->get_StreamMediaType(&mt)) || mt.cbFormat == 0) {
            FreeMediaType(mt);
            *text = LoadText(IDS_MEDIA_FORMAT_UNKNOWN);
            return S_OK;
        }
        double seconds = 0;
        if (FAILED(det->get_StreamLength(&seconds)))
            MEDIA_REPORT(u"get_StreamLength(audio) failed for pMediaDet in GetFileProperties()");
        *audioLength = QVXDShowFacts::SecondsToLength(seconds);
        if (!mt.pbFormat || mt.cbFormat < sizeof(WAVEFORMATEX)) {
            MEDIA_REPORT(u"mt.pbFormat (lpwf) was null for pMediaDet in GetFileProperties()");
            FreeMediaType(mt);
            return E_FAIL;
        }
        // Works on a copy, which lets the media type be freed before the text is built.
        WAVEFORMATEX wfx;
        std::memcpy(&wfx, mt.pbFormat, sizeof wfx);
        FreeMediaType(mt);
        CString line;
        *text = LoadText(IDS_MEDIA_AUDIO_FORMAT);
        // Shown in kilohertz: 44100 becomes 44.1.
        line.Format(LoadText(IDS_MEDIA_AUDIO_RATE), double(wfx.nSamplesPerSec) / 1000.0);
        *text += line;
        line.Format(LoadText(IDS_MEDIA_AUDIO_SAMPLE), int(wfx.wBitsPerSample));
        *text += line;
        const CString channels = LoadText(wfx.nChannels == 1 ? IDS_MEDIA_MONO : IDS_MEDIA_STEREO);
        line.Format(LoadText(IDS_MEDIA_AUDIO_CHANNELS), static_cast<LPCWSTR>(channels));
        *text += line;
        CString name;
        if (wfx.wFormatTag == WAVE_FORMAT_PCM) {
            line.Format(LoadText(IDS_MEDIA_FORMAT), u"PCM");
        } else if (AudioCodecName(wfx.wFormatTag, &name)) {
            line.Format(LoadText(IDS_MEDIA_FORMAT), static_cast<LPCWSTR>(name));
        } else {
            line = LoadText(IDS_MEDIA_FORMAT_UNKNOWN);
        }
        *text += line;
        return S_OK;
    }
    return S_OK;
}

// Same walk as AudioText, but a missing format block gives the "unknown format" text instead of
// failing the report.
HRESULT VideoText(IMediaDet* det, LONG count, LONGLONG* videoLength, CString* text)
{
    for (LONG i = 0; i < count; ++i) {
        if (FAILED(det->put_CurrentStream(i)))
            return E_FAIL;
        GUID type = GUID_NULL;
        if (FAILED(det->get_StreamType(&type))) {
            MEDIA_REPORT(u"get_StreamType(video) failed for pMediaDet in GetFileProperties()");
            continue;
        }
        if (type != MEDIATYPE_Video)
            continue;
        AM_MEDIA_TYPE mt{};
        if (FAILED(det->get_StreamMediaType(&mt)) || mt.cbFormat == 0 || !mt.pbFormat) {
            FreeMediaType(mt);
            *text = LoadText(IDS_MEDIA_FORMAT_UNKNOWN);
            return S_OK;
        }
        // Stays 0 if the rate cannot be read, which makes the frame count below 0 as well.
        double fps = 0;
        det->get_FrameRate(&fps);
        double seconds = 0;
        // Without a length this stream is dropped and the next video stream is tried; AudioText
        // keeps its stream with length 0.
        if (FAILED(det->get_StreamLength(&seconds))) {
            MEDIA_REPORT(u"get_StreamLength(video) failed for pMediaDet in GetFileProperties()");
            FreeMediaType(mt);
            continue;
        }
        *videoLength = QVXDShowFacts::SecondsToLength(seconds);
        int width = 0;
        int height = 0;
        int bits = 0;
        // Must run before FreeMediaType, because it reads the format block.
        PictureFacts(mt, &width, &height, &bits);
        const CString format = VideoFormatName(mt.subtype.Data1);
        FreeMediaType(mt);
        CString line;
        *text = LoadText(IDS_MEDIA_VIDEO_FORMAT);
        line.Format(LoadText(IDS_MEDIA_VIDEO_WIDTH), width);
        *text += line;
        line.Format(LoadText(IDS_MEDIA_VIDEO_HEIGHT), height);
        *text += line;
        // Below 24 bits the number of colours is computed: 8 bits give 1 << 8 = 256. 24 and 32
        // bits have texts of their own, and other depths add nothing.
        if (bits < 24) {
            line.Format(LoadText(IDS_MEDIA_COLORS), 1 << std::max(bits, 0));
            *text += line;
        } else if (bits == 24) {
            *text += LoadText(IDS_MEDIA_COLORS_16M);
        } else if (bits == 32) {
            *text += LoadText(IDS_MEDIA_COLORS_TRUE);
        }
        // The length is in 100-ns units and the product is truncated: 100000000 units are 10
        // seconds, and at 29.97 frames per second 299.7 becomes 299.
        line.Format(LoadText(IDS_MEDIA_FRAMES), int(fps * (double(*videoLength) / 1e7)));
        *text += line;
        line.Format(LoadText(IDS_MEDIA_FRAME_RATE), fps);
        *text += line;
        line.Format(LoadText(IDS_MEDIA_FORMAT), static_cast<LPCWSTR>(format));
        *text += line;
        return S_OK;
    }
    return S_OK;
}

} // namespace

// Builds the report in a local text and assigns *report only at the end, so every failing return
// leaves the caller's text untouched.
HRESULT QVXDShowFacts::GetFileProperties(LPCWSTR name, CString* report, BOOL noVideo, BOOL noAudio)
{
    if (!name || !report)
        return E_POINTER;
    if (!CheckMediaPath(name)) {
        CString text;
        text.Format(LoadText(IDS_MEDIA_FILE_MISSING), name);
        AfxMessageBox(text, MB_OK | MB_ICONERROR);
        return E_FAIL;
    }
    tavex::dshow::RegisterSystemFilters();
    CComPtr<IMediaDet> det;
    if (FAILED(tavex::dshow::CreateInstance(CLSID_MediaDet, nullptr, __uuidof(IMediaDet),
                                            reinterpret_cast<void**>(&det)))) {
        MEDIA_REPORT(u"CoCreateInstance() failed for CLSID_MediaDet in GetFileProperties()");
        return E_FAIL;
    }
    LONG count = 0;
    // If the file name is refused, count stays 0 and the stream loops below do not run, leaving
    // empty texts and zero lengths.
    if (SUCCEEDED(PutMediaDetFilename(det, SysAllocString(name))) && FAILED(det->get_OutputStreams(&count))) {
        MEDIA_REPORT(u"get_OutputStreams() failed for pMediaDet in GetFileProperties()");
        count = 0;
    }
    LONGLONG audioLength = 0;
    LONGLONG videoLength = 0;
    CString audioText;
    CString videoText;
    // Both parts are read even when one is left out of the report: the
    // length line counts the longer of the two.
    if (!HasAudioStream(name))
        audioText = LoadText(IDS_MEDIA_NO_AUDIO);
    else if (FAILED(AudioText(det, count, &audioLength, &audioText)))
        return E_FAIL;
    if (!HasVideoStream(name))
        videoText = LoadText(IDS_MEDIA_NO_VIDEO);
    else if (FAILED(VideoText(det, count, &videoLength, &videoText)))
        return E_FAIL;

    CString container;
    CString stream;
    const bool plain = SplitCaptureName(name, &container, &stream) == 1;
    // The split works on a lower-case copy; the file is opened as spelled.
    const CString spelledName(name);
    // Only the length of the split container is used, to cut the same stretch from the original
    // spelling, after "://" if there is one. The stream name is what follows the last '!'.
    container = plain ? spelledName
                      : spelledName.Mid(spelledName.Find(u"://") >= 0 ? spelledName.Find(u"://") + 3 : 0,
                                        container.GetLength());
    if (!plain)
        stream = spelledName.Mid(spelledName.ReverseFind(u'!') + 1);
    ULONGLONG size = 0;
    CString modified;
    WIN32_FIND_DATAW find{};
    HANDLE h = FindFirstFileW(container, &find);
    if (h != INVALID_HANDLE_VALUE) {
        FindClose(h);
        // The high half is widened before the shift; a high part of 1 and a low part of 0 give
        // 4294967296 bytes.
        size = (ULONGLONG(find.nFileSizeHigh) << 32) | find.nFileSizeLow;
        const CTime written(find.ftLastWriteTime);
        modified = written.Format(u"%x") + u" " + written.Format(u"%X");
        if (!plain) {
            // The size found so far is the container's. It is cleared so that a stream that cannot
            // be opened shows 0, while the modified date remains the container's.
            size = 0;
            StructuredStorage storage;
            CComPtr<IStream> data;
            if (storage.Open(container, STGM_READ | STGM_SHARE_DENY_WRITE) &&
                storage.OpenStream(&data, stream, STGM_READ | STGM_SHARE_EXCLUSIVE)) {
                STATSTG stat{};
                if (SUCCEEDED(data->Stat(&stat, STATFLAG_NONAME)))
                    size = stat.cbSize.QuadPart;
            }
        }
    }

    const double seconds = double(std::max(audioLength, videoLength)) / 1e7;
    CString length;
    // Hours, minutes, seconds: 3725.5 seconds give "1:02:05.50".
    length.Format(u"%01u:%02u:%05.2f", unsigned(seconds / 3600), unsigned(unsigned(seconds / 60) % 60),
                  std::fmod(seconds, 60.0));
    CString text = plain ? container + u"\n\n" : stream + u"\n";
    CString line;
    line.Format(LoadText(IDS_MEDIA_LENGTH), static_cast<LPCWSTR>(length));
    text += line;
    text += LoadText(IDS_MEDIA_SIZE) + FormatByteSize(size, FALSE);
    text += LoadText(IDS_MEDIA_MODIFIED) + modified;
    // The two flags only leave out text; the length line above has already counted both streams.
    if (!noAudio)
        text += audioText;
    if (!noVideo)
        text += videoText;
    *report = text;
    return S_OK;
}
