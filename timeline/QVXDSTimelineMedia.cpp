// What the media on the timeline look like, measured with a media detector
// each time: the largest video size, rate and depth, the largest audio
// format, the size at a time, a file's frame rate and a track's size.
#include <media/facts/QVXDSMovieConfig.h>
#include <timeline/QVXDSTimeline.h>

#include <media/facts/MediaNames.h>

#include <platform/dshow/BuiltInClasses.h>
#include <platform/dshow/MediaType.h>
#include <platform/dshow/ffmpeg/MediaDet.h>

#include <platform/com/Bstr.h>

#include <QDateTime>
#include <QFileInfo>

#include <cstdlib>
#include <set>

// Clips in a composition are measured by opening their files in a fresh IMediaDet and reading the
// stream types. GetMaxProperties, GetMaxAudioFormat and GetResolutionAtTime hand a visitor to
// WalkSources and steer the walk by what it returns; GetVidTrackInfo runs its own loop over one
// track, and GetFrameRate takes a file name and no timeline. The video questions other than
// GetFrameRate share MeasureVideo, which turns the first video stream into a MediaMeasure. Only
// GetMaxProperties keeps results between calls, in m_measuredFiles, checked against the file's
// size and modification time.
#define TIMELINE_REPORT(text) Report(__LINE__, u"" text)

namespace {

const CString kImageMarker = u".QVXImg4";

using Measure = QVXDSTimeline::MediaMeasure;

// The name to open, and whether it is a still image.
CString OpenName(const CString& media, bool* image)
{
    // The search runs on lower-cased copies but the cut is made in the original, so the path keeps
    // its case: "Sea.png.qvximg4" opens as "Sea.png" with image set. Anything after the marker is
    // dropped too.
    CString lower = media;
    lower.MakeLower();
    CString marker = kImageMarker;
    marker.MakeLower();
    const int at = lower.Find(marker);
    *image = at >= 0;
    return at >= 0 ? media.Left(at) : media;
}

// The source's media name to open (an image marker cut off).
CString MediaNameOf(IAMTimelineSrc* src, bool* image)
{
    CComBSTR media;
    src->GetMediaName(&media);
    return OpenName(CStringFromBSTR(media), image);
}

// Answers null when the detector cannot be created; the creation result is dropped, so callers
// have to test the pointer.
CComPtr<IMediaDet> NewDetector()
{
    CComPtr<IMediaDet> det;
    tavex::dshow::CreateInstance(CLSID_MediaDet, nullptr, IID_OF(IMediaDet), reinterpret_cast<void**>(&det));
    return det;
}

bool OpenDetector(IMediaDet* det, const CString& name)
{
    return SUCCEEDED(PutMediaDetFilename(det, SysAllocString(name)));
}

// Reads the size fields of a video type.
void SizeOfType(const AM_MEDIA_TYPE& mt, Measure* m)
{
    if (!mt.pbFormat || mt.cbFormat == 0)
        return;
    if (mt.formattype == FORMAT_DvInfo) {
        m->width = 720;
        m->height = 480;
        m->depth = 0;
    } else if ((mt.formattype == FORMAT_VideoInfo || mt.formattype == FORMAT_MPEGVideo) &&
               mt.cbFormat >= sizeof(VIDEOINFOHEADER)) {
        // The size check before this cast keeps bmiHeader inside the block. biHeight may be
        // negative for a top-down picture; the sign is kept here and removed in MeasureVideo.
        const BITMAPINFOHEADER& h = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat)->bmiHeader;
        m->width = h.biWidth;
        m->height = h.biHeight;
        m->depth = h.biBitCount;
    } else if ((mt.formattype == FORMAT_VideoInfo2 || mt.formattype == FORMAT_MPEG2Video) &&
               mt.cbFormat >= sizeof(VIDEOINFOHEADER2)) {
        const BITMAPINFOHEADER& h = reinterpret_cast<const VIDEOINFOHEADER2*>(mt.pbFormat)->bmiHeader;
        m->width = h.biWidth;
        m->height = h.biHeight;
        m->depth = h.biBitCount;
    } else {
        m->width = m->height = m->depth = 0;
    }
}

// Each source of each track of the composition in time order; the visitor
// goes on with the next source, the next track, or stops the walk.
enum class Walk { Next, NextTrack, Stop };

template <class Visit> void WalkSources(IAMTimelineComp* comp, Visit visit)
{
    long tracks = 0;
    comp->VTrackGetCount(&tracks);
    for (long t = 0; t < tracks; ++t) {
        CComPtr<IAMTimelineObj> trackObj;
        if (FAILED(comp->GetVTrack(&trackObj, t)))
            continue;
        CComQIPtr<IAMTimelineTrack> track(trackObj);
        if (!track)
            continue;
        REFERENCE_TIME at = 0;
        CComPtr<IAMTimelineObj> source;
        // S_OK is compared exactly because the end of the track is answered with S_FALSE, which
        // SUCCEEDED would accept.
        while (track->GetNextSrc(&source, &at) == S_OK && source) {
            // The loop pointer is emptied before the next call writes into it, otherwise the
            // reference it holds would be lost; obj keeps the source alive during the visit.
            CComPtr<IAMTimelineObj> obj = source;
            source = nullptr;
            const Walk next = visit(obj.p);
            if (next == Walk::Stop)
                return;
            if (next == Walk::NextTrack)
                break;
        }
    }
}

} // namespace

// Walks the detector's streams and measures the first video one. E_FAIL
// when its type cannot be read; S_OK also without a video stream.
HRESULT QVXDSTimeline::MeasureVideo(IMediaDet* det, bool image, bool withRate, MediaMeasure* out,
                                    LPCWSTR streamTypeFailure)
{
    // Filled locally and copied out at the end, so an E_FAIL return leaves the caller's measure
    // untouched.
    Measure m;
    LONG streams = 0;
    det->get_OutputStreams(&streams);
    for (LONG i = 0; i < streams; ++i) {
        // The detector answers type, rate and format for its current stream, so the stream has to
        // be chosen first. One that cannot be chosen ends the search, and the call still answers
        // S_OK.
        if (FAILED(det->put_CurrentStream(i)))
            break;
        GUID type{};
        if (FAILED(det->get_StreamType(&type))) {
            if (streamTypeFailure)
                Report(__LINE__, streamTypeFailure);
            continue;
        }
        if (type != MEDIATYPE_Video)
            continue;
        if (withRate) {
            double rate = 0;
            // Rounded to whole frames per second: 29.97 becomes int(30.47) = 30 and 23.976 becomes
            // 24. A rate that cannot be read counts as 0.
            m.fps = det->get_FrameRate(&rate) == S_OK ? double(int(rate + 0.5)) : 0.0;
        }
        AM_MEDIA_TYPE mt{};
        if (FAILED(det->get_StreamMediaType(&mt)))
            return E_FAIL;
        SizeOfType(mt, &m);
        // The header that SizeOfType reads lies in mt's own block, so the block is freed only
        // after the numbers are copied out.
        FreeMediaType(mt);
        if (image && m_pMovieConfig)
            m_pMovieConfig->FitImageSize(m.width, m.height);
        break;
    }
    out->width = m.width;
    out->height = std::abs(m.height);
    out->depth = m.depth;
    out->fps = m.fps;
    return S_OK;
}

// Each output pointer may be null, and its value is then not gathered. The maxima are taken
// separately, so they need not belong to one file: 1920x800 and 1280x1080 together answer
// 1920x1080. The lock is taken before the outputs are cleared, so a call that cannot get it leaves
// them as they were.
HRESULT QVXDSTimeline::GetMaxProperties(int* width, int* height, double* fps, int* bitDepth)
{
    QVXDSTimelineLock lock(this);
    if (!lock.Acquire(TRUE))
        return E_FAIL;
    if (width)
        *width = 0;
    if (height)
        *height = 0;
    if (fps)
        *fps = 0.0;
    if (bitDepth)
        *bitDepth = 0;
    CComPtr<IAMTimelineComp> comp;
    HRESULT hr = GetVideoComp(&comp, GetVideoCompNum());
    if (FAILED(hr))
        return hr;
    // Names already handled in this walk, lower-cased, so a file cut into many clips is measured
    // at most once per call.
    std::set<CString> seen;
    hr = S_OK;
    WalkSources(comp, [&](IAMTimelineObj* source) {
        CComQIPtr<IAMTimelineSrc> src(source);
        if (!src) {
            TIMELINE_REPORT("CComQIPtr(pCurSourceObj) failed for IAMTimelineSrc in GetMaxProperties()");
            return Walk::NextTrack;
        }
        bool image = false;
        const CString name = MediaNameOf(src, &image);
        CString key = name;
        key.MakeLower();
        if (!seen.insert(key).second)
            return Walk::Next;
        // A seek asks for the group's rate, which measures every file: an
        // hour-long recording's index took 80 ms to read each time.
        const QFileInfo file(name.qt());
        // -1 stands for a name with no file behind it; such a source is never stored and so is
        // measured afresh in each call.
        const qint64 size = file.exists() ? file.size() : -1;
        const qint64 modified = file.exists() ? file.lastModified().toMSecsSinceEpoch() : -1;
        MediaMeasure m;
        auto known = m_measuredFiles.find(key);
        // A stored measure is used only when image flag, size and modification time all match, so
        // a file rewritten under the same name is measured again. The image flag belongs to the
        // test because a still's size goes through FitImageSize.
        if (size >= 0 && known != m_measuredFiles.end() && known->second.image == image && known->second.size == size &&
            known->second.modified == modified) {
            m = known->second.measure;
        } else {
            CComPtr<IMediaDet> det = NewDetector();
            if (!det) {
                TIMELINE_REPORT("CoCreateInstance() failed for CLSID_MediaDet in GetMaxProperties()");
                return Walk::Next;
            }
            if (!OpenDetector(det, name))
                return Walk::Next;
            LONG streams = 0;
            if (FAILED(det->get_OutputStreams(&streams))) {
                TIMELINE_REPORT("get_OutputStreams() failed for pMediaDet in GetMaxProperties()");
                return Walk::Next;
            }
            if (FAILED(MeasureVideo(det, image, true, &m,
                                    u"get_StreamType() failed for pMediaDet in GetMaxProperties()"))) {
                // An unreadable video type fails the whole call through hr; the outputs keep the
                // maxima found up to there.
                hr = E_FAIL;
                return Walk::Stop;
            }
            if (size >= 0)
                m_measuredFiles[key] = MeasuredFile{image, size, modified, m};
        }
        if (width && m.width > *width)
            *width = m.width;
        if (height && m.height > *height)
            *height = m.height;
        if (fps && m.fps > *fps)
            *fps = m.fps;
        if (bitDepth && m.depth > *bitDepth)
            *bitDepth = m.depth;
        return Walk::Next;
    });
    return hr;
}

// Gathers the highest channel count and the highest sample rate over the audio compositions, then
// builds one 16-bit PCM format from them. The two are taken separately: a mono file at 48000 and a
// stereo file at 22050 give stereo at 48000. No sample depth or coding is taken from the files.
HRESULT QVXDSTimeline::GetMaxAudioFormat(WAVEFORMATEX* format)
{
    if (!format)
        return E_FAIL;
    QVXDSTimelineLock lock(this);
    if (!lock.Acquire(TRUE))
        return E_FAIL;
    *format = WAVEFORMATEX{};
    format->wFormatTag = WAVE_FORMAT_PCM;
    std::set<CString> seen;
    long comps = 0;
    GetCompositionCount(&comps, 0);
    for (long c = 0; c < comps; ++c) {
        CComPtr<IAMTimelineComp> comp;
        if (FAILED(GetAudioComp(&comp, int(c))))
            continue;
        HRESULT hr = S_OK;
        WalkSources(comp, [&](IAMTimelineObj* source) {
            CComQIPtr<IAMTimelineSrc> src(source);
            if (!src) {
                TIMELINE_REPORT("CComQIPtr(pCurSourceObj) failed for IAMTimelineSrc in GetMaxAudioFormat()");
                return Walk::NextTrack;
            }
            CComBSTR media;
            src->GetMediaName(&media);
            const CString name = CStringFromBSTR(media);
            CString key = name;
            key.MakeLower();
            if (name.IsEmpty() || !seen.insert(key).second)
                return Walk::Next;
            CComPtr<IMediaDet> det = NewDetector();
            if (!det) {
                TIMELINE_REPORT("CoCreateInstance() failed for CLSID_MediaDet in GetMaxAudioFormat()");
                return Walk::Next;
            }
            if (!OpenDetector(det, name))
                return Walk::Next;
            LONG streams = 0;
            det->get_OutputStreams(&streams);
            for (LONG i = 0; i < streams; ++i) {
                if (FAILED(det->put_CurrentStream(i)))
                    break;
                GUID type{};
                if (FAILED(det->get_StreamType(&type))) {
                    TIMELINE_REPORT("get_StreamType() failed in GetMaxAudioFormat()");
                    continue;
                }
                if (type != MEDIATYPE_Audio)
                    continue;
                AM_MEDIA_TYPE mt{};
                if (FAILED(det->get_StreamMediaType(&mt))) {
                    hr = E_FAIL;
                    return Walk::Stop;
                }
                // Both fields read here lie in the first 8 bytes of WAVEFORMATEX, so a block of 14
                // bytes without the later fields is enough.
                if (mt.formattype == FORMAT_WaveFormatEx && mt.pbFormat && mt.cbFormat >= 14) {
                    const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(mt.pbFormat);
                    format->nChannels = std::max(format->nChannels, wfx->nChannels);
                    format->nSamplesPerSec = std::max(format->nSamplesPerSec, wfx->nSamplesPerSec);
                }
                FreeMediaType(mt);
            }
            return Walk::Next;
        });
        if (FAILED(hr))
            return hr;
    }
    format->wBitsPerSample = 16;
    // A rate of 0 means no usable audio format was read, and the answer falls back to mono at
    // 22050: block align 2, 44100 bytes per second.
    if (format->nSamplesPerSec == 0) {
        format->nSamplesPerSec = 22050;
        format->nChannels = 1;
    }
    // Two bytes per sample for each channel: stereo at 44100 gives a block align of 4 and 176400
    // bytes per second. The 1 keeps the block align above zero when a rate was found but no
    // channels.
    format->nBlockAlign = format->nChannels ? WORD(format->nChannels * 2) : 1;
    format->nAvgBytesPerSec = DWORD(format->nBlockAlign) * format->nSamplesPerSec;
    format->cbSize = 0;
    return S_OK;
}

// Answers for the first clip, in track order, that covers the time and can be opened. S_OK does
// not prove there is a picture, since MeasureVideo also succeeds on a file without a video stream.
HRESULT QVXDSTimeline::GetResolutionAtTime(REFERENCE_TIME time, int* width, int* height)
{
    if (width)
        *width = 0;
    if (height)
        *height = 0;
    CComPtr<IAMTimelineComp> comp;
    HRESULT hr = GetVideoComp(&comp, GetVideoCompNum());
    if (FAILED(hr))
        return hr;
    hr = E_FAIL;
    WalkSources(comp, [&](IAMTimelineObj* obj) {
        REFERENCE_TIME start = 0, stop = 0;
        obj->GetStartStop(&start, &stop);
        // The stop time is outside the clip: with clips at 0-10 and 10-20, time 10 belongs to the
        // second alone.
        if (time < start || time >= stop)
            return Walk::Next;
        CComQIPtr<IAMTimelineSrc> src(obj);
        if (!src) {
            TIMELINE_REPORT("CComQIPtr(pCurSourceObj) failed for IAMTimelineSrc in GetResolutionAtTime()");
            return Walk::NextTrack;
        }
        bool image = false;
        const CString name = MediaNameOf(src, &image);
        if (name.IsEmpty())
            return Walk::Next;
        CComPtr<IMediaDet> det = NewDetector();
        if (!det) {
            TIMELINE_REPORT("CoCreateInstance() failed for CLSID_MediaDet in GetResolutionAtTime()");
            return Walk::NextTrack;
        }
        if (!OpenDetector(det, name))
            return Walk::Next;
        LONG streams = 0;
        if (FAILED(det->get_OutputStreams(&streams)))
            TIMELINE_REPORT("get_OutputStreams() failed in GetResolutionAtTime()");
        MediaMeasure m;
        if (FAILED(MeasureVideo(det, image, false, &m, u"get_StreamType() failed in GetResolutionAtTime()"))) {
            hr = E_FAIL;
            return Walk::Stop;
        }
        if (width)
            *width = m.width;
        if (height)
            *height = m.height;
        hr = S_OK;
        return Walk::Stop;
    });
    return hr;
}

// Answers the detector's rate as it is, without the rounding MeasureVideo applies, and takes the
// name as given, without cutting an image marker.
HRESULT QVXDSTimeline::GetFrameRate(CString fileName, double* frameRate)
{
    if (!frameRate)
        return E_FAIL;
    *frameRate = 0.0;
    if (fileName.IsEmpty())
        return E_FAIL;
    CComPtr<IMediaDet> det = NewDetector();
    if (!det) {
        TIMELINE_REPORT("CoCreateInstance() failed for CLSID_MediaDet in GetFrameRate()");
        return E_FAIL;
    }
    CComBSTR name(fileName);
    if (FAILED(det->put_Filename(name)))
        TIMELINE_REPORT("put_Filename() failed for pMediaDet in GetFrameRate()");
    LONG streams = 0;
    const HRESULT counted = det->get_OutputStreams(&streams);
    if (FAILED(counted)) {
        TIMELINE_REPORT("get_OutputStreams() failed for pMediaDet in GetFrameRate()");
        streams = 0;
    }
    for (LONG i = 0; i < streams; ++i) {
        if (FAILED(det->put_CurrentStream(i)))
            return E_FAIL;
        GUID type{};
        if (FAILED(det->get_StreamType(&type))) {
            TIMELINE_REPORT("get_StreamType() failed for pMediaDet in GetFrameRate()");
            continue;
        }
        if (type == MEDIATYPE_Video)
            return det->get_FrameRate(frameRate);
    }
    // Reached when no stream was identified as video: the result is that of counting the streams,
    // so a failed count is a failure, while a file with no video stream gives S_OK and a rate of
    // 0.
    return counted;
}

// The times belong to the whole track, the size to the first source on it that gives one. The
// times are stored before a source is opened, so they are filled in even when the search for a
// size ends in E_FAIL.
HRESULT QVXDSTimeline::GetVidTrackInfo(int track, int* width, int* height, REFERENCE_TIME* start, REFERENCE_TIME* stop)
{
    if (width)
        *width = 0;
    if (height)
        *height = 0;
    if (start)
        *start = 0;
    if (stop)
        *stop = 0;
    CComPtr<IAMTimelineComp> comp;
    if (FAILED(GetVideoComp(&comp, GetVideoCompNum())))
        return E_FAIL;
    CComPtr<IAMTimelineObj> trackObj;
    if (FAILED(comp->GetVTrack(&trackObj, track)))
        return E_FAIL;
    CComQIPtr<IAMTimelineTrack> tr(trackObj);
    if (!tr)
        return E_FAIL;
    REFERENCE_TIME a = 0, b = 0;
    if (GetTrackStartStop(tr, &a, &b) != S_OK)
        return E_FAIL;
    if (start)
        *start = a;
    if (stop)
        *stop = b;
    REFERENCE_TIME at = 0;
    CComPtr<IAMTimelineObj> source;
    while (tr->GetNextSrc(&source, &at) == S_OK && source) {
        CComPtr<IAMTimelineObj> obj = source;
        source = nullptr;
        CComQIPtr<IAMTimelineSrc> src(obj);
        if (!src) {
            TIMELINE_REPORT("CComQIPtr(pSourceObj) failed for IAMTimelineSrc in GetVidTrackInfo()");
            break;
        }
        bool image = false;
        const CString name = MediaNameOf(src, &image);
        CComPtr<IMediaDet> det = NewDetector();
        if (!det) {
            TIMELINE_REPORT("CoCreateInstance() failed for CLSID_MediaDet in GetVidTrackInfo()");
            continue;
        }
        if (!name.IsEmpty() && OpenDetector(det, name)) {
            LONG streams = 0;
            if (FAILED(det->get_OutputStreams(&streams)))
                TIMELINE_REPORT("get_OutputStreams() failed for pMediaDet in GetVidTrackInfo()");
            MediaMeasure m;
            if (FAILED(
                    MeasureVideo(det, image, false, &m, u"get_StreamType() failed for pMediaDet in GetVidTrackInfo()")))
                return E_FAIL;
            if (width)
                *width = m.width;
            if (height)
                *height = m.height;
            return S_OK;
        }
        // A colour source has no file to measure, so it gets a fixed 800x600. The test is reached
        // when the name is empty or the file did not open; a source that is no colour source
        // either is passed over for the next.
        GUID sub{};
        if (SUCCEEDED(obj->GetSubObjectGUID(&sub)) && sub == CLSID_ColorSource) {
            if (width)
                *width = 800;
            if (height)
                *height = 600;
            return S_OK;
        }
    }
    return E_FAIL;
}
