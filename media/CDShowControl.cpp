/*
 * Adds a camera track to the player engine. The constructor installs a CTimeline, and the methods
 * reach it again through GetCameraTimeline, so a missing timeline turns into E_FAIL instead of a
 * crash. Clip, blank, format and transition calls pass to that timeline, while the preview calls
 * go through CameraWindow to the video window of its camera renderer. GetKindComp and
 * IsTrackMissing put the camera composition beside the base class's track kinds, which lets shared
 * code such as FindClipsMeetingAt work on both.
 */
#include <media/CDShowControl.h>
#include <media/GrabbedFrame.h>

#include <timeline/CTimeline.h>
#include <timeline/TransitionList.h>

#include <platform/dshow/VideoWindowInterfaces.h>

#include <platform/com/ComPtr.h>
#include <platform/win/ui/GdiPlus.h>
#include <platform/win/ui/Wnd.h>

CDShowControl::CDShowControl(HWND notifyWindow) : QVXDShow(notifyWindow, FALSE)
{
    SetTimeline(new CTimeline(notifyWindow, TRUE, TRUE, TRUE), TRUE);
}

CTimeline* CDShowControl::GetCameraTimeline()
{
    // The unchecked downcast holds because the constructor set a CTimeline; any other timeline
    // type put in m_pTimeline would break every camera call.
    return static_cast<CTimeline*>(m_pTimeline);
}

HRESULT CDShowControl::GetKindComp(int kind, IAMTimelineComp** comp)
{
    // Other kinds stay with the base class. A negative camera composition number means there is no
    // camera track and fails quietly; a lookup that fails despite a valid number is reported.
    if (kind != kCameraTrack)
        return QVXDShow::GetKindComp(kind, comp);
    *comp = nullptr;
    CTimeline* t = GetCameraTimeline();
    if (!t || t->GetCameraCompNum() < 0)
        return E_FAIL;
    const HRESULT hr = t->GetCameraComp(comp, t->GetCameraCompNum());
    if (FAILED(hr))
        ReportFailure(__LINE__, u"((CTimeline*)m_pTimeline)->GetCameraComp( &pComp, "
                                u"((CTimeline*)m_pTimeline)->GetCameraCompNum() )");
    return hr;
}

HRESULT CDShowControl::IsTrackMissing(int kind)
{
    CTimeline* t = GetCameraTimeline();
    // The camera track counts as present (0) only when its composition can really be fetched;
    // otherwise the base class gives the answer.
    if (kind == kCameraTrack && t && t->GetCameraCompNum() >= 0) {
        CComPtr<IAMTimelineComp> comp;
        if (SUCCEEDED(GetKindComp(kind, &comp)) && comp)
            return 0;
    }
    return QVXDShow::IsTrackMissing(kind);
}

HRESULT CDShowControl::Refresh(int keepState, BOOL now)
{
    // An immediate refresh goes straight to the rebuild and does not pass through the base class's
    // Refresh.
    if (now)
        return RebuildGraph(keepState);
    return QVXDShow::Refresh(keepState, now);
}

HRESULT CDShowControl::AddCameraClip(const CString& file, REFERENCE_TIME start, REFERENCE_TIME stop,
                                     REFERENCE_TIME mediaStart, REFERENCE_TIME mediaStop, BOOL shift, BOOL updateFormat)
{
    CTimeline* t = GetCameraTimeline();
    return t ? t->AddCameraClip(file, start, stop, mediaStart, mediaStop, shift, updateFormat) : E_FAIL;
}

HRESULT CDShowControl::AddCameraPIPClip(const CString& file, RECT* placement, REFERENCE_TIME start, REFERENCE_TIME stop,
                                        REFERENCE_TIME mediaStart, REFERENCE_TIME mediaStop, BOOL shift, float opacity,
                                        BOOL updateFormat)
{
    CTimeline* t = GetCameraTimeline();
    return t ? t->AddCameraPIPClip(file, placement, start, stop, mediaStart, mediaStop, shift, opacity, updateFormat)
             : E_FAIL;
}

HRESULT CDShowControl::AddCameraBlank(REFERENCE_TIME start, REFERENCE_TIME length, int width, int height, BOOL refresh,
                                      BOOL insert)
{
    CTimeline* t = GetCameraTimeline();
    if (!t || length <= 0)
        return E_FAIL;
    // The timeline takes a stop time, not a length: start 50 with length 20 becomes the span 50 to
    // 70.
    const HRESULT hr =
        t->AddCameraBlank(start, start + length, static_cast<DWORD>(width), static_cast<DWORD>(height), insert);
    if (SUCCEEDED(hr) && refresh)
        Refresh(FALSE, FALSE);
    return hr;
}

HRESULT CDShowControl::UpdateCameraFormat()
{
    CTimeline* t = GetCameraTimeline();
    return t ? t->UpdateCameraGroupFormat() : E_FAIL;
}

// With clips 0 to 100 and 100 to 250 and t = 100, from becomes 0 and to becomes 1. Times must
// match exactly, the first match on each side wins, and a clip whose times cannot be read is
// passed over.
void CDShowControl::FindClipsMeetingAt(int kind, REFERENCE_TIME t, UINT* from, UINT* to)
{
    bool haveFrom = false, haveTo = false;
    const int clips = GetClipCount(kind);
    for (int i = 0; i < clips && !(haveFrom && haveTo); ++i) {
        LONGLONG start = 0, stop = 0;
        if (FAILED(GetClipStartStop(kind, i, &start, &stop)))
            continue;
        if (!haveFrom && stop == t) {
            *from = static_cast<UINT>(i);
            haveFrom = true;
        }
        if (!haveTo && start == t) {
            *to = static_cast<UINT>(i);
            haveTo = true;
        }
    }
}

HRESULT CDShowControl::AddCameraTransition(tagTRANSITION* record)
{
    CTimeline* t = GetCameraTimeline();
    if (!t || !record)
        return E_FAIL;
    // Both tracks are searched at the same start time. An index with no matching clip keeps the
    // value the caller put in the record.
    FindClipsMeetingAt(kVideoTrack, record->rtStart, &record->uIndexStart, &record->uIndexStop);
    FindClipsMeetingAt(kCameraTrack, record->rtStart, &record->uCameraIndexStart, &record->uCameraIndexStop);
    // A missing duration is worked out from the ends: start 100 and stop 130 give 30. A positive
    // one is kept even if it differs from that span.
    if (record->rtDuration <= 0)
        record->rtDuration = record->rtStop - record->rtStart;
    // The new entry is then addressed as the last in the list, so the count must be read after the
    // insert.
    t->InsertTransInfo(record, -1);
    const int last = t->GetTransInfoCount() - 1;
    const HRESULT hr = t->IncorporateTransitionsInTimeline(last, FALSE, FALSE, FALSE);
    if (FAILED(hr)) {
        ReportFailure(__LINE__,
                      u"m_pTimeline->IncorporateTransitionsInTimeline( m_pTimeline->GetTransitionCount() - 1, "
                      u"FALSE, FALSE, FALSE )");
        // An entry whose time was never put in would be drawn, and taking it
        // out later would pull the clips after it over each other.
        t->DeleteTransInfo(last);
    }
    return hr;
}

HRESULT CDShowControl::SetCameraFrameRate(double fps)
{
    CTimeline* t = GetCameraTimeline();
    CComPtr<IAMTimelineGroup> group;
    if (!t || FAILED(t->GetCameraGroup(&group)) || !group)
        return E_FAIL;
    return group->SetOutputFPS(fps);
}

HRESULT CDShowControl::CameraWindow(IVideoWindow** window)
{
    *window = nullptr;
    CTimeline* t = GetCameraTimeline();
    if (!t || !t->m_pCameraRenderer)
        return E_FAIL;
    // The reference that QueryInterface adds belongs to the caller.
    return t->m_pCameraRenderer->QueryInterface(__uuidof(IVideoWindow), reinterpret_cast<void**>(window));
}

HRESULT CDShowControl::ShowCameraVideo()
{
    CComPtr<IVideoWindow> window;
    if (FAILED(CameraWindow(&window)) || !window)
        return E_FAIL;
    return window->put_Visible(OATRUE);
}

HRESULT CDShowControl::SetCameraVideoOwner(HWND owner)
{
    CTimeline* t = GetCameraTimeline();
    if (!t)
        return E_FAIL;
    // The owner is stored before the window is looked up, so it is kept even while there is no
    // camera renderer; that case still answers S_OK.
    t->m_hCameraWnd = owner;
    CComPtr<IVideoWindow> window;
    if (SUCCEEDED(CameraWindow(&window)) && window)
        return window->put_Owner(reinterpret_cast<OAHWND>(owner));
    return S_OK;
}

HRESULT CDShowControl::SetCameraVideoRect(const RECT& rect)
{
    CComPtr<IVideoWindow> window;
    if (FAILED(CameraWindow(&window)) || !window)
        return E_FAIL;
    // The call wants a size, not the far corner: {10, 20, 330, 260} is passed as 10, 20, 320, 240.
    return window->SetWindowPosition(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

HRESULT CDShowControl::GrabCameraFrame(REFERENCE_TIME t, CWnd* target)
{
    CTimeline* timeline = GetCameraTimeline();
    if (!timeline)
        return E_FAIL;
    Gdiplus::Bitmap* bitmap = nullptr;
    const HRESULT hr = timeline->GrabCameraFrame(t, &bitmap);
    // A success code without a bitmap is turned into E_FAIL.
    if (FAILED(hr) || !bitmap)
        return FAILED(hr) ? hr : E_FAIL;
    // PostGrabbedFrame takes the bitmap over, so it must not be used or deleted after this. S_OK
    // says that a frame was grabbed, not that the target received it.
    PostGrabbedFrame(target, bitmap);
    return S_OK;
}
