/*
 * Sets up a graph's still picture as a clip, copies and loads it, and reports its time range. The
 * constructor's size, duration and texts stand until loading replaces them through the base class.
 * Copying drops the thumbnail, and loading builds it anew once the size has passed its check.
 */
#include <reporter/GraphClip.h>

#include <resources/manager/reporter_ids.h>

#include <platform/com/SafeArray.h>

CGraphClip::CGraphClip()
{
    m_width = 800;
    m_height = 600;
    // Counted in units of 100 ns: 40000000 / 10000000 = 4 seconds.
    m_duration = 40000000;
    m_matchAudioNote = 0;
    m_name.LoadString(IDS_GRAPH_CLIP_NAME);
    m_textNote.LoadString(IDS_GRAPH_CLIP_NOTE);
    m_typeText.LoadString(IDS_GRAPH_CLIP_TYPE);
    m_recording = kTitleClipSourceGuid;
}

CGraphClip::CGraphClip(const CGraphClip& other) : IProjectClip(other), CPictureClip(other)
{
    DeleteThumbnail();
}

CGraphClip& CGraphClip::operator=(const CGraphClip& other)
{
    CPictureClip::operator=(other);
    DeleteThumbnail();
    return *this;
}

bool CGraphClip::Serialize(CArchive& ar, DWORD schema)
{
    const bool done = CPictureClip::Serialize(ar, schema);
    if (ar.IsLoading()) {
        // A graph's picture is 800 x 600; a size far beyond any screen is a
        // damaged record, and drawing its thumbnail would take gigabytes.
        constexpr int kMaxSide = 16384;
        if (m_width <= 0 || m_height <= 0 || m_width > kMaxSide || m_height > kMaxSide)
            return false;
        if (m_recording == GUID_NULL)
            m_recording = kTitleClipSourceGuid;
        DeleteThumbnail();
        GetThumbnail();
    }
    return done;
}

namespace {

HRESULT MakeTimeVariant(VARIANT* value, LONGLONG time)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_I8, 0, 1);
    if (!array)
        return E_OUTOFMEMORY;
    LONG index = 0;
    SafeArrayPutElement(array, &index, &time);
    // VariantInit frees nothing, so the caller must pass a variant that holds nothing it still
    // needs to release.
    VariantInit(value);
    value->vt = VT_ARRAY | VT_I8;
    value->parray = array;
    return S_OK;
}

} // namespace

HRESULT CGraphClip::GetTimeRange(VARIANT* start, VARIANT* end)
{
    if (!start || !end)
        return E_POINTER;
    if (FAILED(MakeTimeVariant(start, 0)))
        return E_OUTOFMEMORY;
    if (FAILED(MakeTimeVariant(end, GetDuration()))) {
        // start already owns its array here; clearing it leaves the caller nothing to free after a
        // failure.
        VariantClear(start);
        return E_OUTOFMEMORY;
    }
    return S_OK;
}
