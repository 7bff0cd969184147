// What the timeline sets on the ZoomPIP filter: IZoomPIPFilter in the
// library's method order, ISetStart (also the Overlay filter's), the movie
// size record and the host's caption list. Tests: tests/test_zoompip_flow.cpp.
#pragma once

#include <interfaces/FilterIds.h>

#include <platform/com/Unknown.h>
#include <platform/win/CString.h>
#include <platform/win/Collections.h>
#include <platform/win/ReferenceTime.h>
#include <platform/win/Sync.h>

class CRectTracker;
// Kept by the timeline's records (timeline/records/TimelineRecords.h).
class CZoomInfo;
class CPIPInfo;

// The native picture size of one segment of the main video.
struct tagMOVIESIZEINFO {
    REFERENCE_TIME start;
    REFERENCE_TIME stop;
    int width;
    int height;
    int reserved; // -1 from AddMovieSizeInfo
    int unused;
};
static_assert(sizeof(tagMOVIESIZEINFO) == 32);

// A host object that converts a caption's time in place (and fills a
// second time the filter does not use).
class ICaptionTimeMapper
{
public:
    virtual void MapCaptionTime(REFERENCE_TIME* time, REFERENCE_TIME* other) = 0;

protected:
    ~ICaptionTimeMapper() = default;
};

struct CCaptionEntry {
    REFERENCE_TIME m_rtTime = 0;
    CString m_strText;
    CArray<CString> m_arrLines;
    ICaptionTimeMapper* m_pMapper = nullptr;
};
using CCaptionList = CArray<CCaptionEntry>;

struct ISetStart : IUnknown {
    STDMETHOD(SetStart)(REFERENCE_TIME start) PURE;
};
TAVEX_BIND_IID(ISetStart, IID_ISetStart)

struct IZoomPIPFilter : IUnknown {
    STDMETHOD(SetZoomInfoArray)(CArray<CZoomInfo>* keyframes) PURE;
    // E_FAIL (the mode kept) unless both sizes are 0 or more.
    STDMETHOD(SetOutputSize)(int width, int height, int unused, int scalingMode) PURE;
    STDMETHOD(AddMovieSizeInfo)(int width, int height, REFERENCE_TIME start, REFERENCE_TIME stop) PURE;
    STDMETHOD(SetPIPInfoArray)(CArray<CPIPInfo*>* records) PURE;
    STDMETHOD(ClearMovieSizeInfo)() PURE;
    STDMETHOD(SetMovieSizeInfo)(CArray<tagMOVIESIZEINFO>* sizes) PURE;
    STDMETHOD(GetMovieSizeInfo)(CArray<tagMOVIESIZEINFO>* sizes) PURE;
    // Empties the host's array; the records stay allocated.
    STDMETHOD(ClearPIPInfoArray)() PURE;
    STDMETHOD(SetBackgroundColor)(DWORD argb) PURE;
    STDMETHOD(SetZoomEnabled)(BOOL enabled) PURE;
    STDMETHOD(SetReservedFlag)(BOOL flag) PURE;
    STDMETHOD(SetDisableSlowZooms)(BOOL disable) PURE;
    STDMETHOD(SetShowZoomRects)(BOOL show) PURE;
    STDMETHOD(SetCameraMainVideo)(BOOL on) PURE;
    STDMETHOD(SetPIPBackgroundImage)(CString path) PURE;
    STDMETHOD(SetPIPTracker)(CRectTracker* tracker) PURE;
    STDMETHOD(SetShowPIPTracker)(BOOL show) PURE;
    STDMETHOD(SetCaptionsEnabled)(BOOL enabled) PURE;
    STDMETHOD(SetCaptionLineLength)(int characters) PURE;
    STDMETHOD(SetCaptionLayout)(int bandHeight, int lines, BOOL overlaid) PURE;
    STDMETHOD(SetCaptionList)(CCaptionList* captions, CSyncObject* lock) PURE;
    STDMETHOD(SetCaptionFont)(CString family) PURE;
    // The lock under which the host edits the keyframes and the camera
    // records (the timeline's record lock); every frame reads them under it.
    STDMETHOD(SetRecordLock)(CSyncObject* lock) PURE;
};
TAVEX_BIND_IID(IZoomPIPFilter, IID_IZoomPIPFilter)
