// A timeline that records what a clip lays on it, with the media facts of
// files it is told about, and failures on request.
#pragma once

#include <presenter/clips/ClipTimeline.h>

#include <overlays/Overlay.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace clip_test {

struct Laid {
    std::string what; // "video", "blank", "audio", "camera", "camera blank"
    CString file;
    LONGLONG start = 0;
    LONGLONG stop = 0;
    LONGLONG mediaStart = 0;
    LONGLONG mediaStop = 0;
    BOOL insert = FALSE;
    int width = 0;
    int height = 0;
    RECT rect{0, 0, 0, 0};
    float opacity = 0;
};

struct MediaFacts {
    LONGLONG videoLength = 0;
    LONGLONG audioLength = 0;
    LONGLONG streamLength = 0;
    int width = 0;
    int height = 0;
    double fps = 0;
};

class TimelineDouble : public CClipTimeline, public ITimeline
{
public:
    ~TimelineDouble() override
    {
        for (COverlay* overlay : overlays)
            delete overlay;
    }

    // ---- CClipTimeline ----
    ITimeline& Timeline() override { return *this; }
    HRESULT GetMaxProperties(int* width, int* height, double* fps, int* bits) override
    {
        *width = maxWidth;
        *height = maxHeight;
        *fps = 5;
        *bits = 24;
        return S_OK;
    }
    HRESULT AddCameraPIPClip(const CString& file, RECT* placement, LONGLONG start, LONGLONG stop, LONGLONG mediaStart,
                             LONGLONG mediaStop, float opacity) override
    {
        Laid laid{"camera", file, start, stop, mediaStart, mediaStop};
        laid.rect = *placement;
        laid.opacity = opacity;
        return Record(laid);
    }
    HRESULT AddCameraBlank(LONGLONG start, LONGLONG length, int width, int height) override
    {
        Laid laid{"camera blank", {}, start, start + length};
        laid.width = width;
        laid.height = height;
        return Record(laid);
    }
    HRESULT AddOverlay(COverlay* overlay) override
    {
        overlays.push_back(overlay);
        return S_OK;
    }
    void FixVideoTimes(LONGLONG*, LONGLONG*) override {}
    void FixCameraTimes(LONGLONG*, LONGLONG*) override {}
    LONGLONG GetMajorTypeLength(const CString& path, bool video) override
    {
        const MediaFacts& f = Facts(path);
        return video ? f.videoLength : f.audioLength;
    }
    LONGLONG GetStreamLength(const CString& path) override { return Facts(path).streamLength; }
    HRESULT GetVideoDimensions(const CString& path, int* width, int* height, double* fps) override
    {
        const MediaFacts& f = Facts(path);
        *width = f.width;
        *height = f.height;
        *fps = f.fps;
        return f.width > 0 ? S_OK : E_FAIL;
    }
    void Report(const CString& text) override { reports.push_back(text); }

    // ---- ITimeline: the three insertions a clip makes ----
    HRESULT AddClip(int kind, const CString& name, LONGLONG start, LONGLONG stop, LONGLONG sourceStart,
                    LONGLONG sourceStop, BOOL x, BOOL, BOOL) override
    {
        Laid laid{"video", name, start, stop, sourceStart, sourceStop, x};
        return kind == kVideoTrack ? Record(laid) : E_FAIL;
    }
    HRESULT InsertBlank(int kind, LONGLONG start, LONGLONG length, BOOL x, BOOL y, BOOL) override
    {
        Laid laid{"blank", {}, start, start + length};
        laid.width = x;
        laid.height = y;
        return kind == kVideoTrack ? Record(laid) : E_FAIL;
    }
    HRESULT AddAudioClip(int kind, const CString& name, LONGLONG start, LONGLONG stop, LONGLONG sourceStart,
                         LONGLONG sourceStop, int mode, BOOL, BOOL, BOOL) override
    {
        Laid laid{"audio", name, start, stop, sourceStart, sourceStop, mode == 2};
        return kind == kAudioTrack ? Record(laid) : E_FAIL;
    }
    HRESULT GetCompositionCount() override { return E_NOTIMPL; }
    int GetClipCount(int /*kind*/) override { return 0; }
    int GetClipTrackAtTime(int /*kind*/, LONGLONG /*t*/) override { return 0; }
    HRESULT SetClipMuted(int /*kind*/, int /*clip*/, BOOL /*mute*/) override { return E_NOTIMPL; }
    HRESULT SetTrackMuted(int /*kind*/, BOOL /*mute*/) override { return E_NOTIMPL; }
    BOOL IsClipMuted(int /*kind*/, int /*clip*/) override { return FALSE; }
    BOOL IsTrackMuted(int /*kind*/) override { return FALSE; }
    HRESULT GetClipFileName(int /*kind*/, int /*clip*/, CString* /*name*/) override { return E_NOTIMPL; }
    HRESULT GetClipStartStop(int /*kind*/, int /*clip*/, LONGLONG* /*start*/, LONGLONG* /*stop*/) override
    {
        return E_NOTIMPL;
    }
    LONGLONG GetClipLength(int /*kind*/, int /*clip*/) override { return 0; }
    LONGLONG GetTrackDuration(int /*kind*/) override { return 0; }
    LONGLONG GetTrackStop(int /*kind*/) override { return 0; }
    HRESULT AddWholeFileClipAt(int /*kind*/, const CString& /*name*/, LONGLONG /*start*/, BOOL /*x*/, BOOL /*y*/,
                               BOOL /*z*/) override
    {
        return E_NOTIMPL;
    }
    HRESULT InsertWholeFileClip(int /*kind*/, const CString& /*name*/, int /*position*/, BOOL /*x*/, BOOL /*y*/,
                                BOOL /*z*/) override
    {
        return E_NOTIMPL;
    }
    HRESULT InsertBlankAtClip(int /*kind*/, int /*position*/, LONGLONG /*length*/, BOOL /*x*/, BOOL /*y*/,
                              BOOL /*z*/) override
    {
        return E_NOTIMPL;
    }
    HRESULT AddClipSpan(int /*kind*/, const CString& /*name*/, LONGLONG /*start*/, LONGLONG /*length*/, BOOL /*y*/,
                        BOOL /*z*/) override
    {
        return E_NOTIMPL;
    }
    HRESULT InsertClipAtClip(int /*kind*/, const CString& /*name*/, int /*position*/, LONGLONG /*length*/, BOOL /*y*/,
                             BOOL /*z*/) override
    {
        return E_NOTIMPL;
    }
    HRESULT DeleteClip(int /*kind*/, int /*clip*/) override { return E_NOTIMPL; }
    HRESULT MoveClipAtTime(int /*kind*/, LONGLONG /*t*/, int /*toNumber*/) override { return E_NOTIMPL; }
    HRESULT MoveClip(int /*kind*/, int /*fromNumber*/, int /*toNumber*/) override { return E_NOTIMPL; }
    HRESULT MoveClipBetweenTimes(int /*kind*/, LONGLONG /*t1*/, LONGLONG /*t2*/) override { return E_NOTIMPL; }
    HRESULT MoveClipToTime(int /*kind*/, int /*fromNumber*/, LONGLONG /*t*/) override { return E_NOTIMPL; }
    HRESULT TrimClipStart(int /*kind*/, int /*clip*/, LONGLONG /*length*/, BOOL /*option*/) override
    {
        return E_NOTIMPL;
    }
    HRESULT TrimClipEnd(int /*kind*/, int /*clip*/, LONGLONG /*length*/, BOOL /*option*/) override { return E_NOTIMPL; }
    HRESULT SplitClip(int /*kind*/, int /*clip*/, LONGLONG /*t*/, BOOL /*withAudio*/) override { return E_NOTIMPL; }
    HRESULT DeleteSection(int /*kind*/, LONGLONG /*start*/, LONGLONG /*stop*/, BOOL /*option1*/, BOOL /*option2*/,
                          BOOL /*audioOnly*/) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetClipFileProperties(int /*kind*/, int /*clip*/, CString* /*report*/) override { return E_NOTIMPL; }
    HRESULT AddTransitionAndRefresh(int /*ignored*/, tagTRANSITION* /*record*/) override { return E_NOTIMPL; }
    HRESULT AddTransition(tagTRANSITION* /*record*/, BOOL /*incorporateOption*/) override { return E_NOTIMPL; }
    HRESULT AddTransitionQuiet(tagTRANSITION* /*record*/) override { return E_NOTIMPL; }
    HRESULT EnableTransitions(BOOL /*enable*/) override { return E_NOTIMPL; }
    HRESULT RemoveTransitionAtClip(int /*kind*/, LONGLONG /*t*/) override { return E_NOTIMPL; }
    HRESULT RemoveTransitionBetweenClips(int /*kind*/, int /*number*/, BOOL /*removeInfo*/, BOOL /*c*/,
                                         BOOL /*d*/) override
    {
        return E_NOTIMPL;
    }
    HRESULT RemoveTransitionAtTime(int /*ignored*/, LONGLONG /*t*/) override { return E_NOTIMPL; }
    HRESULT RebuildGraph(int /*keepState*/) override { return E_NOTIMPL; }
    HRESULT RebuildGraphFromAction(int /*a*/, int /*b*/, int /*keepState*/, int /*c*/, int /*d*/, int /*e*/) override
    {
        return E_NOTIMPL;
    }
    HRESULT ClearTimeline() override { return E_NOTIMPL; }
    int GetTransitionCount() override { return 0; }
    int GetClipAtTime(int /*kind*/, LONGLONG /*t*/) override { return 0; }
    HRESULT GetClipMediaStartStop(int /*kind*/, int /*clip*/, LONGLONG* /*start*/, LONGLONG* /*stop*/) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetClipMediaLength(int /*kind*/, int /*clip*/, LONGLONG* /*length*/) override { return E_NOTIMPL; }
    HRESULT AddClipAt(int /*kind*/, const CString& /*name*/, LONGLONG /*start*/, LONGLONG /*length*/, BOOL /*x*/,
                      BOOL /*y*/, BOOL /*z*/) override
    {
        return E_NOTIMPL;
    }
    HRESULT InsertClipAt(int /*kind*/, const CString& /*name*/, int /*position*/, LONGLONG /*length*/, BOOL /*x*/,
                         BOOL /*y*/, BOOL /*z*/) override
    {
        return E_NOTIMPL;
    }
    HRESULT ClipNumberToTrackIndex(int /*kind*/, int /*number*/, int* /*index*/) override { return E_NOTIMPL; }
    HRESULT TrackIndexToClipNumber(int /*kind*/, int /*index*/, int* /*number*/) override { return E_NOTIMPL; }
    HRESULT GetClip(int /*kind*/, int /*clip*/, IAMTimelineTrack** /*track*/) override { return E_NOTIMPL; }
    HRESULT GetClipTrackObj(int /*kind*/, int /*clip*/, IAMTimelineObj** /*obj*/) override { return E_NOTIMPL; }
    HRESULT GetTrack(int /*kind*/, IAMTimelineComp** /*comp*/) override { return E_NOTIMPL; }
    HRESULT GetTrackObj(int /*kind*/, IAMTimelineObj** /*obj*/) override { return E_NOTIMPL; }
    int WriteTransitionsToXML(QVXXmlString* /*out*/) override { return 0; }
    int ReadTransitionsFromXML(const QVXXmlString& /*xml*/) override { return 0; }
    HRESULT GrabFrameToFile(LONGLONG /*t*/, const CString& /*fileName*/, BOOL /*zoom*/) override { return E_NOTIMPL; }
    const MediaFacts& Facts(const CString& path)
    {
        static const MediaFacts none;
        for (const auto& [name, facts] : media)
            if (path.GetLength() >= name.GetLength() && path.Right(name.GetLength()) == name)
                return facts;
        return none;
    }
    HRESULT Record(const Laid& laid)
    {
        if (fail && fail(laid))
            return E_FAIL;
        laid_.push_back(laid);
        return S_OK;
    }
    std::vector<Laid> Of(const std::string& what) const
    {
        std::vector<Laid> found;
        for (const Laid& l : laid_)
            if (l.what == what)
                found.push_back(l);
        return found;
    }

    std::vector<Laid> laid_;
    std::vector<COverlay*> overlays;
    std::vector<CString> reports;
    // Facts by the end of a file's path.
    std::vector<std::pair<CString, MediaFacts>> media;
    std::function<bool(const Laid&)> fail;
    int maxWidth = 0;
    int maxHeight = 0;
};

} // namespace clip_test
