#include <media/CDShowControl.h>
#include <media/GrabbedFrame.h>

#include <timeline/CTimeline.h>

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
    return static_cast<CTimeline*>(m_pTimeline);
}

HRESULT CDShowControl::GetKindComp(int kind, IAMTimelineComp** comp)
{
    if (kind != kCameraTrack)
        return QVXDShow::GetKindComp(kind, comp);
    *comp = nullptr;
    CTimeline* t = GetCameraTimeline();
    if (!t || t->GetCameraCompNum() < 0)
        return E_FAIL;
    return t->GetCameraComp(comp, t->GetCameraCompNum());
}

HRESULT CDShowControl::IsTrackMissing(int kind)
{
    CTimeline* t = GetCameraTimeline();
    if (kind == kCameraTrack && t && t->GetCameraCompNum() >= 0) {
        CComPtr<IAMTimelineComp> comp;
        if (SUCCEEDED(GetKindComp(kind, &comp)) && comp)
            return 0;
    }
    return QVXDShow::IsTrackMissing(kind);
}

HRESULT CDShowControl::Refresh(int keepState, BOOL now)
{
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

HRESULT CDShowControl::AddCameraBlank(REFERENCE_TIME start, REFERENCE_TIME length, int width, int height, BOOL refresh,
                                      BOOL insert)
{
    CTimeline* t = GetCameraTimeline();
    if (!t || length <= 0)
        return E_FAIL;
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
    return window->SetWindowPosition(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

HRESULT CDShowControl::GrabCameraFrame(REFERENCE_TIME t, CWnd* target)
{
    CTimeline* timeline = GetCameraTimeline();
    if (!timeline)
        return E_FAIL;
    Gdiplus::Bitmap* bitmap = nullptr;
    const HRESULT hr = timeline->GrabCameraFrame(t, &bitmap);
    if (FAILED(hr) || !bitmap)
        return FAILED(hr) ? hr : E_FAIL;
    PostGrabbedFrame(target, bitmap);
    return S_OK;
}
