/*
 * Connects clips to the player engine and to the media facts of their files. The base class
 * answers file questions and logging by itself, while CDShowClipTimeline passes insertions to the
 * engine it refers to, which must outlive it. The frame rounding goes to the timeline's own
 * groups.
 */
#include <presenter/clips/ClipTimeline.h>

#include <media/CDShowControl.h>
#include <media/facts/QVXDShowFacts.h>
#include <overlays/Overlay.h>
#include <platform/dshow/MediaGuids.h>
#include <timeline/CTimeline.h>
#include <timeline/QVXDSTimeline.h>
#include <utility/Diagnostics.h>

LONGLONG CClipTimeline::GetMajorTypeLength(const CString& path, bool video)
{
    return QVXDShowFacts::GetMajorTypeLength(path, video ? MEDIATYPE_Video : MEDIATYPE_Audio);
}

LONGLONG CClipTimeline::GetStreamLength(const CString& path)
{
    return QVXDShowFacts::GetStreamLength(path);
}

HRESULT CClipTimeline::GetVideoDimensions(const CString& path, int* width, int* height, double* fps)
{
    // The facts call also reports a bit depth, which clips have no use for, so it ends here.
    int bits = 0;
    return QVXDShowFacts::GetVideoDimensions(path, width, height, fps, &bits);
}

void CClipTimeline::Report(const CString& text)
{
    VerifyLogWrite(u"%s", text.GetString());
}

ITimeline& CDShowClipTimeline::Timeline()
{
    return m_engine;
}

HRESULT CDShowClipTimeline::GetMaxProperties(int* width, int* height, double* fps, int* bits)
{
    return m_engine.GetMaxProperties(width, height, fps, bits);
}

HRESULT CDShowClipTimeline::AddCameraPIPClip(const CString& file, RECT* placement, LONGLONG start, LONGLONG stop,
                                             LONGLONG mediaStart, LONGLONG mediaStop, float opacity)
{
    return m_engine.AddCameraPIPClip(file, placement, start, stop, mediaStart, mediaStop, FALSE, opacity, FALSE);
}

HRESULT CDShowClipTimeline::AddCameraBlank(LONGLONG start, LONGLONG length, int width, int height)
{
    return m_engine.AddCameraBlank(start, length, width, height, FALSE, FALSE);
}

HRESULT CDShowClipTimeline::AddOverlay(COverlay* overlay)
{
    // The engine wants a place for this time; the caller gets only the result. After a failure the
    // overlay is already deleted, so the caller must not touch it again.
    LONGLONG visibleFrom = 0;
    const HRESULT hr = m_engine.AddOverlay(overlay, &visibleFrom);
    // Refused (no timeline yet): nobody else will free it.
    if (FAILED(hr))
        delete overlay;
    return hr;
}

// Without a timeline or a video group, both times stay as the caller passed them.
void CDShowClipTimeline::FixVideoTimes(LONGLONG* start, LONGLONG* stop)
{
    QVXDSTimeline* timeline = m_engine.GetTimeline();
    CComPtr<IAMTimelineObj> group;
    if (timeline && SUCCEEDED(timeline->GetVideoGroupObj(&group)) && group)
        group->FixTimes(start, stop);
}

// Works like FixVideoTimes, but on the separate camera timeline, whose absence also leaves the
// times unchanged.
void CDShowClipTimeline::FixCameraTimes(LONGLONG* start, LONGLONG* stop)
{
    CTimeline* timeline = m_engine.GetCameraTimeline();
    CComPtr<IAMTimelineObj> group;
    if (timeline && SUCCEEDED(timeline->GetCameraGroupObj(&group)) && group)
        group->FixTimes(start, stop);
}
