// The marker stream: its list of markers, reading the marker capture files
// and the edits file, and the host's edits.
#include <eventreaders/CTavexMarkerStream.h>

#include <eventreaders/AnnotationStreams_p.h>
#include <eventreaders/CTavexCapFile.h>
#include <eventreaders/EventEnumerators.h>
#include <eventreaders/EventKinds.h>
#include <eventreaders/ModuleState.h>

#include <resources/eventreader/annotation_ids.h>
#include <resources/eventreader/eventreader_ids.h>

#include <utility/PathUtils.h>

#include <algorithm>
#include <new>

using namespace tavex::eventreaders;

namespace {

constexpr UINT kMarkerColumns[] = {IDS_COLUMN_EVENT,          IDS_ANN_COLUMN_NAME,        IDS_ANN_COLUMN_NOTES,
                                   IDS_ANN_COLUMN_CREATOR,    IDS_ANN_COLUMN_MARKER_TYPE, IDS_ANN_COLUMN_DEFINITION,
                                   IDS_ANN_COLUMN_CREATED_IN, IDS_ANN_COLUMN_SCORE};
constexpr DWORD kFrameMarkerVersion = 0x10000;
// The recorder's own markers carry this creator tag.
constexpr DWORD kCreatorRecorder = 0xFFFFFFFEu;
constexpr UINT kSmallestMarkerRecord = 8;

} // namespace

CTavexMarkerStream::CTavexMarkerStream() : CTavexEditableStreamBase(kMaskMarkers)
{
    m_columnMap.assign(std::size(kMarkerColumns), -1);
}

CTavexMarkerStream::~CTavexMarkerStream()
{
    DropMarkers(0);
}

const UINT* CTavexMarkerStream::ColumnTitles(int* count) const
{
    *count = static_cast<int>(std::size(kMarkerColumns));
    return kMarkerColumns;
}

void CTavexMarkerStream::Adopt(CTavexMarkerEvent* marker)
{
    marker->AttachStream(this);
    marker->SetAudioNoteFolders(m_baseFolder, m_audioNotesFolder);
}

void CTavexMarkerStream::AdoptEvents()
{
    for (CTavexMarkerEvent* marker : m_markers)
        Adopt(marker);
}

void CTavexMarkerStream::DropMarkers(std::size_t from)
{
    while (m_markers.size() > from) {
        CTavexMarkerEvent* marker = m_markers.back();
        m_markers.pop_back();
        marker->DetachStream();
        marker->Release();
    }
}

STDMETHODIMP CTavexMarkerStream::GetEventCount(ULONG* pCount)
{
    if (!pCount)
        return E_POINTER;
    *pCount = static_cast<ULONG>(m_markers.size());
    return S_OK;
}

STDMETHODIMP CTavexMarkerStream::EnumEvents(IEnumTavexEvent** ppEnum)
{
    if (!ppEnum)
        return E_POINTER;
    *ppEnum = nullptr;
    try {
        std::vector<ITavexEvent*> events;
        events.reserve(m_markers.size());
        for (CTavexMarkerEvent* marker : m_markers)
            events.push_back(static_cast<ITavexEventMarker*>(marker));
        *ppEnum = new CEnumTavexEventArray(events, 0);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP CTavexMarkerStream::ReadEventFile(BSTR bstrPath)
{
    // Once edited, the markers are those of the edits file.
    if (m_editsLoaded)
        return S_OK;
    const CString path(bstrPath ? CStringFromBSTR(bstrPath) : CString());
    const std::size_t before = m_markers.size();
    try {
        CTavexCapFile file(kFileMarkers);
        DWORD kind = 0, version = 0, count = 0;
        if (path.IsEmpty() || !FileExists(path) ||
            !file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary) ||
            !file.ReadHeader(&kind, &version, &count)) {
            qCWarning(lcEventReaders) << "marker file cannot be read:" << path.qt();
            return E_INVALIDARG;
        }
        const LONGLONG startSeconds = StartSeconds(m_startDate);
        LONGLONG frameMs = 0;
        if (m_recording) {
            VARIANT duration;
            VariantInit(&duration);
            if (SUCCEEDED(m_recording->GetFrameDuration(&duration)) && duration.vt == VT_I8)
                frameMs = duration.llVal / 10000;
            VariantClear(&duration);
        }
        // Room for the records the file can hold, not for any count it claims.
        const ULONGLONG fit = file.GetLength() / kSmallestMarkerRecord;
        m_markers.reserve(before + static_cast<std::size_t>(count < fit ? count : fit));
        for (DWORD i = 0; i < count; ++i) {
            CTavexCapRecord record;
            if (!file.ReadMarkerRecord(&record)) {
                qCWarning(lcEventReaders) << "marker file" << path.qt() << "has a bad record at" << file.GetPosition();
                DropMarkers(before);
                return E_FAIL;
            }
            auto* marker = new (std::nothrow) CTavexMarkerEvent(true);
            if (!marker) {
                DropMarkers(before);
                return E_OUTOFMEMORY;
            }
            m_markers.push_back(marker);
            Adopt(marker);
            const LONGLONG ms = version == kFrameMarkerVersion ? static_cast<LONGLONG>(record.time) * frameMs
                                                               : static_cast<LONGLONG>(record.time);
            marker->SetTime(ms * 10000);
            marker->SetCreated(startSeconds + ms / 1000);
            marker->CSessionAnnotation::SetMarkerType(static_cast<LONG>(record.typeOrTaskId));
            if (record.creator == kCreatorRecorder)
                marker->AddFlags(kAnnotationMadeInRecorder);
            marker->SetScoreValue(record.score);
            CComBSTR creator;
            if (m_recording && m_recording->GetRemoteViewerName(static_cast<int>(record.creator), &creator) == S_OK)
                marker->SetCreator(creator.ToCString());
            if (!record.text1.IsEmpty())
                marker->SetTextNote(record.text1);
            marker->SetName(record.text2);
        }
        return S_OK;
    } catch (CException* e) {
        e->Delete();
        DropMarkers(before);
        return E_FAIL;
    } catch (const std::bad_alloc&) {
        DropMarkers(before);
        return E_OUTOFMEMORY;
    }
}

bool CTavexMarkerStream::LoadEdits(CArchive& ar)
{
    DWORD version = 0;
    ar >> version;
    if (version > kEditsVersion)
        return false;
    const DWORD_PTR count = ar.ReadCount();
    std::vector<CTavexMarkerEvent*> loaded;
    try {
        for (DWORD_PTR i = 0; i < count; ++i) {
            auto* marker = new CTavexMarkerEvent(false);
            loaded.push_back(marker);
            marker->Serialize(ar, version);
        }
    } catch (...) {
        for (CTavexMarkerEvent* marker : loaded)
            marker->Release();
        throw;
    }
    DropMarkers(0);
    m_markers = std::move(loaded);
    return true;
}

void CTavexMarkerStream::StoreEdits(CArchive& ar)
{
    ar << kEditsVersion;
    ar.WriteCount(m_markers.size());
    for (CTavexMarkerEvent* marker : m_markers)
        marker->Serialize(ar, kEditsVersion);
}

HRESULT CTavexMarkerStream::FindMarker(ITavexEvent* pEvent, CTavexMarkerEvent** ppMarker) const
{
    *ppMarker = nullptr;
    if (!pEvent)
        return E_POINTER;
    IUnknown* identity = nullptr;
    if (FAILED(pEvent->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) || !identity)
        return E_INVALIDARG;
    identity->Release();
    for (CTavexMarkerEvent* marker : m_markers) {
        if (static_cast<IUnknown*>(static_cast<ITavexEventMarker*>(marker)) == identity) {
            *ppMarker = marker;
            return S_OK;
        }
    }
    return E_INVALIDARG;
}

STDMETHODIMP CTavexMarkerStream::CreateNewEvent(VARIANT varTimeStart, VARIANT, ITavexEvent** ppEvent)
{
    if (!ppEvent)
        return E_POINTER;
    *ppEvent = nullptr;
    LONGLONG time = 0;
    HRESULT hr = FirstTimeOf(varTimeStart, &time);
    if (FAILED(hr))
        return hr;
    auto* marker = new (std::nothrow) CTavexMarkerEvent(false);
    if (!marker)
        return E_OUTOFMEMORY;
    marker->SetTime(time);
    try {
        m_markers.push_back(marker);
    } catch (const std::bad_alloc&) {
        marker->Release();
        return E_OUTOFMEMORY;
    }
    Adopt(marker);
    MarkEdited();
    return marker->QueryInterface(__uuidof(ITavexEvent), reinterpret_cast<void**>(ppEvent));
}

STDMETHODIMP CTavexMarkerStream::DeleteEvent(ITavexEvent* pEvent)
{
    CTavexMarkerEvent* marker = nullptr;
    const HRESULT hr = FindMarker(pEvent, &marker);
    if (FAILED(hr))
        return hr;
    m_markers.erase(std::find(m_markers.begin(), m_markers.end(), marker));
    // An outside holder keeps a marker that no longer belongs to the stream.
    marker->DetachStream();
    marker->Release();
    MarkEdited();
    return S_OK;
}

STDMETHODIMP CTavexMarkerStream::EditEvent(ULONG, VARIANT, SAFEARRAY*, ITavexEvent* pEvent)
{
    CTavexMarkerEvent* marker = nullptr;
    const HRESULT hr = FindMarker(pEvent, &marker);
    if (FAILED(hr))
        return hr;
    // The marker details dialog comes with the other dialogs.
    return E_NOTIMPL;
}

STDMETHODIMP CTavexMarkerStream::GetEventDisplayName(ULONG localeID, ITavexEvent* pEvent, BSTR* pName)
{
    if (!pName)
        return E_POINTER;
    *pName = nullptr;
    CTavexMarkerEvent* marker = nullptr;
    if (FAILED(FindMarker(pEvent, &marker)))
        return E_INVALIDARG;
    return marker->GetDisplayName(localeID, pName, m_project) ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CTavexMarkerStream::SetEventDisplayName(ITavexEvent* pEvent, BSTR bstrName)
{
    CTavexMarkerEvent* marker = nullptr;
    if (FAILED(FindMarker(pEvent, &marker)))
        return E_INVALIDARG;
    marker->SetName(CStringFromBSTR(bstrName));
    return S_OK;
}

STDMETHODIMP CTavexMarkerStream::SetEventDisplayPath(ITavexEvent* pEvent, BSTR bstrPath)
{
    CTavexMarkerEvent* marker = nullptr;
    if (FAILED(FindMarker(pEvent, &marker)))
        return E_INVALIDARG;
    marker->SetFolder(CStringFromBSTR(bstrPath));
    return S_OK;
}

STDMETHODIMP CTavexMarkerStream::SetEventTimes(ITavexEvent* pEvent, VARIANT varTimeStart, VARIANT)
{
    LONGLONG time = 0;
    HRESULT hr = FirstTimeOf(varTimeStart, &time);
    if (FAILED(hr))
        return hr;
    CTavexMarkerEvent* marker = nullptr;
    hr = FindMarker(pEvent, &marker);
    if (FAILED(hr))
        return hr;
    marker->SetTime(time);
    MarkEdited();
    return S_OK;
}

std::vector<CString> CTavexMarkerStream::GetCreatorNames() const
{
    std::vector<CString> names;
    for (const CTavexMarkerEvent* marker : m_markers) {
        const CString& creator = marker->CSessionAnnotation::GetCreator();
        if (std::find(names.begin(), names.end(), creator) == names.end())
            names.push_back(creator);
    }
    return names;
}
