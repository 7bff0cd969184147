// The engine's overlays: the timeline's array, which the Overlay filter
// reads in place, searched by id, mask and time (with the fades), ordered
// and removed under the filter's lock; transitions by time; frame grabs
// queued; and the picture-in-picture values for the ZoomPIP filter.
#include <media/MoviePreview.h>
#include <media/QVXDShow.h>

#include <overlays/Overlay.h>
#include <timeline/QVXDSTimeline.h>

#include <platform/com/ComPtr.h>
#include <platform/win/ui/Wnd.h>

namespace {

constexpr DWORD kAllOverlays = 0xFFFF;

// One common bit is enough. An overlay whose flags are 0 matches no mask.
bool Shares(const COverlay* overlay, DWORD mask)
{
    return (static_cast<DWORD>(overlay->OverlayFlags) & mask) != 0;
}

// From the start less its fade-in (not before 0) to the end plus its fade-out.
LONGLONG VisibleFrom(const COverlay* overlay)
{
    const LONGLONG from = overlay->GetStartTime() - overlay->FadeIn;
    // A start of 1000 with a fade-in of 300 gives 700; a start of 200 would give -100 and is held
    // at 0.
    return from < 0 ? 0 : from;
}

bool VisibleAt(const COverlay* overlay, LONGLONG t)
{
    // Both ends count as visible, unlike a transition's stop in IsTimeInTransition.
    return VisibleFrom(overlay) <= t && t <= overlay->GetEndTime() + overlay->FadeOut;
}

} // namespace

HRESULT QVXDShow::GetOverlayCount(int* count, DWORD mask)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    if (!m_pTimeline)
        return E_FAIL;
    const CArray<COverlay*>& overlays = m_pTimeline->m_arrOverlays;
    for (INT_PTR i = 0; i < overlays.GetSize(); ++i)
        if (overlays[i] && Shares(overlays[i], mask))
            ++*count;
    return S_OK;
}

HRESULT QVXDShow::GetOverlayCountAtTime(LONGLONG t, int* count, DWORD mask)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    if (!m_pTimeline)
        return E_FAIL;
    const CArray<COverlay*>& overlays = m_pTimeline->m_arrOverlays;
    for (INT_PTR i = 0; i < overlays.GetSize(); ++i) {
        const COverlay* overlay = overlays[i];
        // An empty entry is reported and passed over, so one bad entry doesn't fail the whole
        // count.
        if (!overlay) {
            ReportFailure(__LINE__, u"pTempOverlay is NULL in GetOverlayCountAtTime()");
            continue;
        }
        if (VisibleAt(overlay, t) && Shares(overlay, mask))
            ++*count;
    }
    return S_OK;
}

// n counts from 0 among the overlays that are visible at t and share the mask, in array order.
// With visible entries A, B and C of which only A and C share the mask, n = 1 gives C. When there
// is no match, id is -1 and the result E_FAIL.
HRESULT QVXDShow::GetOverlayIdAtTime(LONGLONG t, int* id, int n, DWORD mask)
{
    if (!id)
        return E_POINTER;
    *id = -1;
    int visible = 0;
    // This call also fails when there is no timeline, so m_pTimeline can be used below without
    // another test.
    const HRESULT hr = GetOverlayCountAtTime(t, &visible, kAllOverlays);
    if (FAILED(hr))
        return hr;
    CArray<COverlay*>& overlays = m_pTimeline->m_arrOverlays;
    if (overlays.GetSize() == 0 || ((n < 0 || n > visible) && visible != 1))
        return E_FAIL;
    int seen = 0;
    for (INT_PTR i = 0; i < overlays.GetSize(); ++i) {
        const COverlay* overlay = overlays[i];
        if (!overlay || !VisibleAt(overlay, t) || !Shares(overlay, mask))
            continue;
        if (seen++ == n) {
            *id = overlay->OverlayID;
            return S_OK;
        }
    }
    return E_FAIL;
}

// New overlays go to the front, so the others move up by one index. The array keeps the pointer
// itself, so the object must live until it is removed. Without a timeline the result is -1, a
// failure code that differs from E_FAIL.
HRESULT QVXDShow::AddOverlay(COverlay* overlay, LONGLONG* visibleFrom)
{
    if (!m_pTimeline)
        return -1;
    if (!overlay)
        return E_FAIL;
    m_pTimeline->m_arrOverlays.InsertAt(0, overlay);
    if (visibleFrom)
        *visibleFrom = VisibleFrom(overlay);
    return S_OK;
}

HRESULT QVXDShow::InsertOverlay(COverlay* overlay)
{
    if (!m_pTimeline)
        return -1;
    if (!overlay)
        return E_FAIL;
    m_pTimeline->m_arrOverlays.InsertAt(0, overlay);
    return S_OK;
}

// index is the place in the array after the overlay is taken out: moving B to 2 in A, B, C, D
// leaves A, C, D and then gives A, C, B, D. The result is the old index, here 1; 0 is also
// returned when the overlay isn't found.
int QVXDShow::MoveOverlay(COverlay* overlay, int index)
{
    if (!m_pTimeline)
        return 0;
    CArray<COverlay*>& overlays = m_pTimeline->m_arrOverlays;
    for (INT_PTR i = 0; i < overlays.GetSize(); ++i) {
        if (overlays[i] != overlay)
            continue;
        overlays.RemoveAt(i);
        // An index past the end puts it last.
        const INT_PTR at = index < 0 ? 0 : (index > overlays.GetSize() ? overlays.GetSize() : index);
        overlays.InsertAt(at, overlay);
        return static_cast<int>(i);
    }
    return 0;
}

HRESULT QVXDShow::MoveOverlayToTop(COverlay* overlay)
{
    if (!m_pTimeline)
        return E_FAIL;
    int above = 0;
    // Counts the overlays that have flag bit 1 and uses the last index among that many: 3 of them
    // give index 2. With none, -1 is passed and MoveOverlay takes it as 0.
    GetOverlayCount(&above, 1);
    MoveOverlay(overlay, above - 1);
    return S_OK;
}

// Gives callers the lock that RemoveOverlay holds while it changes the array. Without an overlay
// filter there is no lock, and the result is E_FAIL.
HRESULT QVXDShow::GetOverlayLock(CSyncObject** lock)
{
    if (!lock)
        return E_POINTER;
    *lock = nullptr;
    if (!m_pTimeline || !m_pTimeline->m_pOverlayFilter)
        return E_FAIL;
    CComQIPtr<IOverlayFilter> filter(m_pTimeline->m_pOverlayFilter.p);
    if (!filter)
        return E_FAIL;
    return filter->GetLock(lock);
}

// With deleteIt FALSE the overlay only leaves the array and becomes the caller's to delete.
HRESULT QVXDShow::RemoveOverlay(DWORD id, BOOL deleteIt)
{
    if (!m_pTimeline)
        return E_FAIL;
    int count = 0;
    GetOverlayCount(&count, kAllOverlays);
    CSyncObject* lock = nullptr;
    // Without an overlay filter nothing streams from the array, so the removal goes on without a
    // lock. If the filter exists but its lock can't be had, nothing is removed.
    if (m_pTimeline->m_pOverlayFilter) {
        CComQIPtr<IOverlayFilter> filter(m_pTimeline->m_pOverlayFilter.p);
        if (!filter)
            return E_NOINTERFACE;
        const HRESULT hr = filter->GetLock(&lock);
        if (FAILED(hr))
            return hr;
    }
    // The filter's streaming thread reads the array under this lock.
    CSingleLock hold(lock);
    if (lock)
        hold.Lock();
    CArray<COverlay*>& overlays = m_pTimeline->m_arrOverlays;
    for (INT_PTR i = 0; i < overlays.GetSize() && i < count; ++i) {
        COverlay* overlay = overlays[i];
        if (!overlay || static_cast<DWORD>(overlay->OverlayID) != id)
            continue;
        overlays.RemoveAt(i);
        // FreeExtra may move the array's storage, so it too must run while the lock is held. The
        // lock is released on return, after the delete.
        overlays.FreeExtra();
        if (deleteIt)
            delete overlay;
        return S_OK;
    }
    return E_FAIL;
}

// The pointer handed out still belongs to the array; use RemoveOverlay to delete it.
HRESULT QVXDShow::FindOverlay(DWORD id, COverlay** overlay)
{
    if (!overlay)
        return E_POINTER;
    *overlay = nullptr;
    if (!m_pTimeline)
        return E_FAIL;
    int count = 0;
    GetOverlayCount(&count, kAllOverlays);
    CArray<COverlay*>& overlays = m_pTimeline->m_arrOverlays;
    for (INT_PTR i = 0; i < overlays.GetSize() && i < count; ++i) {
        if (overlays[i] && static_cast<DWORD>(overlays[i]->OverlayID) == id) {
            *overlay = overlays[i];
            return S_OK;
        }
    }
    return E_FAIL;
}

// An entry may itself be null, so test the pointer even after S_OK.
HRESULT QVXDShow::GetOverlayAt(int index, COverlay** overlay)
{
    if (!overlay)
        return E_POINTER;
    *overlay = nullptr;
    if (!m_pTimeline || index < 0 || index >= m_pTimeline->m_arrOverlays.GetSize())
        return E_FAIL;
    *overlay = m_pTimeline->m_arrOverlays[index];
    return S_OK;
}

HRESULT QVXDShow::GetResolutionAtTime(LONGLONG t, int* width, int* height)
{
    if (!m_pTimeline) {
        if (width)
            *width = 0;
        if (height)
            *height = 0;
        return E_FAIL;
    }
    return m_pTimeline->GetResolutionAtTime(t, width, height);
}

int QVXDShow::IsAfterEnd(LONGLONG t)
{
    // A time equal to the track's duration is not yet after the end.
    return t > GetTrackDuration(kVideoTrack) ? 1 : 0;
}

int QVXDShow::IsTimeInTransition(LONGLONG t)
{
    if (!m_pTimeline)
        return 0;
    // A negative time stands for the preview's current position.
    if (t < 0) {
        if (!m_pPreview)
            return 0;
        t = m_pPreview->GetGrabPosition();
    }
    for (int i = 0; i < m_pTimeline->GetTransInfoCount(); ++i) {
        const tagTRANSITION* record = m_pTimeline->GetTransInfo(i);
        // The start belongs to the transition and the stop does not: for 100 to 200, 100 and 199
        // are inside and 200 is outside.
        if (record && record->rtStart <= t && t < record->rtStop)
            return 1;
    }
    return 0;
}

// The grab is queued, so S_OK only says that a timeline and a target were given; the result of
// posting is not passed on.
HRESULT QVXDShow::PostFrameGrab(LONGLONG t, CWnd* target, int valueA, INT_PTR overlayArg, int valueB)
{
    if (!m_pTimeline || !target)
        return E_FAIL;
    PostAction(NewGrabAction(t, target, valueA, overlayArg, valueB), FALSE);
    return S_OK;
}

// v carries a CRectTracker pointer as an integer, so nothing else but 0 may be passed. The engine
// itself keeps no copy of it.
HRESULT QVXDShow::SetPIPValue18(INT_PTR v)
{
    if (!m_pTimeline)
        return E_FAIL;
    m_pTimeline->SetPIPTracker(reinterpret_cast<CRectTracker*>(v));
    return S_OK;
}

HRESULT QVXDShow::SetPIPValue19(INT_PTR v)
{
    if (!m_pTimeline)
        return E_FAIL;
    m_pTimeline->SetShowPIPTracker(static_cast<BOOL>(v));
    return S_OK;
}
