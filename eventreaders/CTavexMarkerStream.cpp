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

CTavexMarkerStream::CTavexMarkerStream()
    : CTavexAnnotationStream(kMaskMarkers, kMarkerColumns, static_cast<int>(std::size(kMarkerColumns)))
{
}

STDMETHODIMP CTavexMarkerStream::ReadEventFile(BSTR bstrPath)
{
    // Once edited, the markers are those of the edits file.
    if (m_editsLoaded)
        return S_OK;
    const CString path(bstrPath ? CStringFromBSTR(bstrPath) : CString());
    const std::size_t before = m_events.size();
    try {
        CTavexCapFile file(kFileMarkers);
        DWORD version = 0, count = 0;
        if (!OpenCaptureFile(file, path, "marker", &version, &count))
            return E_INVALIDARG;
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
        m_events.reserve(before + static_cast<std::size_t>(count < fit ? count : fit));
        for (DWORD i = 0; i < count; ++i) {
            CTavexCapRecord record;
            if (!file.ReadMarkerRecord(&record)) {
                qCWarning(lcEventReaders) << "marker file" << path.qt() << "has a bad record at" << file.GetPosition();
                DropEvents(before);
                return E_FAIL;
            }
            auto* marker = new (std::nothrow) CTavexMarkerEvent(true);
            if (!marker) {
                DropEvents(before);
                return E_OUTOFMEMORY;
            }
            m_events.push_back(marker);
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
        DropEvents(before);
        return E_FAIL;
    } catch (const std::bad_alloc&) {
        DropEvents(before);
        return E_OUTOFMEMORY;
    }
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
    return AddNewEvent(marker, ppEvent);
}

STDMETHODIMP CTavexMarkerStream::SetEventTimes(ITavexEvent* pEvent, VARIANT varTimeStart, VARIANT)
{
    LONGLONG time = 0;
    HRESULT hr = FirstTimeOf(varTimeStart, &time);
    if (FAILED(hr))
        return hr;
    CTavexMarkerEvent* marker = nullptr;
    hr = FindEvent(pEvent, &marker);
    if (FAILED(hr))
        return hr;
    marker->SetTime(time);
    MarkEdited();
    return S_OK;
}

std::vector<CString> CTavexMarkerStream::GetCreatorNames() const
{
    std::vector<CString> names;
    for (const CTavexMarkerEvent* marker : m_events) {
        const CString& creator = marker->CSessionAnnotation::GetCreator();
        if (std::find(names.begin(), names.end(), creator) == names.end())
            names.push_back(creator);
    }
    return names;
}
