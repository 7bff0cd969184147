/*
 * Holds the annotation events of one kind in a list and serves them to COM callers: enumeration,
 * deletion, naming, saving and loading of edits, and search criteria. The list owns one reference
 * per event; Adopt links an event to the stream, and DropEvents unlinks it before giving the
 * reference up. Calls that receive an event first go through FindEvent, which maps the COM pointer
 * to the list entry. The criteria live in m_criteria and are reached as a blob, as a sentence or
 * through the dialog, with CriteriaForm and the Encode and Decode overloads choosing the marker or
 * task variant at compile time.
 */
#include <eventreaders/CTavexAnnotationStream.h>

#include <eventreaders/AnnotationCriteriaParams.h>
#include <eventreaders/AnnotationSetupDialogs.h>
#include <eventreaders/ModuleState.h>
#include <eventreaders/CTavexMarkerStream.h>
#include <eventreaders/CTavexTaskStream.h>
#include <eventreaders/EventEnumerators.h>
#include <eventreaders/EventKinds.h>
#include <search/params/CriteriaBytes.h>
#include <search/params/SearchCriteria.h>
#include <platform/com/Bstr.h>
#include <platform/win/ui/WindowHandles.h>

#include <algorithm>
#include <new>
#include <type_traits>

using namespace tavex::eventreaders;

namespace {

// How each kind's criteria go to and from their blob and into a sentence,
// and how a blob that is refused leaves them: the marker criteria stay as
// they were when the blob is no array of this version.
template <class Criteria> struct CriteriaForm {
    static constexpr bool kMarkers = std::is_same_v<Criteria, MarkerCriteria>;
    using Param = std::conditional_t<kMarkers, CMarkerSearchParam, CTaskSearchParam>;
    // Applies to an unreadable array and to a wrong version. A blob of the right version that
    // fails to decode resets both kinds.
    static constexpr bool kDefaultsWhenRefused = !kMarkers;
    static constexpr HRESULT kOutOfMemory = kMarkers ? E_INVALIDARG : E_OUTOFMEMORY;
};

std::vector<BYTE> Encode(const MarkerCriteria& criteria)
{
    return EncodeMarkerCriteria(criteria);
}

std::vector<BYTE> Encode(const TaskCriteria& criteria)
{
    return EncodeTaskCriteria(criteria);
}

bool Decode(const BYTE* data, std::size_t size, MarkerCriteria* criteria)
{
    return DecodeMarkerCriteria(data, size, criteria);
}

bool Decode(const BYTE* data, std::size_t size, TaskCriteria* criteria)
{
    return DecodeTaskCriteria(data, size, criteria);
}

} // namespace

template <class Event, class Criteria>
CTavexAnnotationStream<Event, Criteria>::CTavexAnnotationStream(DWORD kindMask, const UINT* columns, int columnCount)
    : CTavexEditableStreamBase(kindMask), m_columns(columns), m_columnCount(columnCount)
{
    // One entry per title, all -1 at the start. The title array itself is not copied, so columns
    // must stay valid as long as the stream.
    m_columnMap.assign(static_cast<std::size_t>(columnCount), -1);
}

template <class Event, class Criteria> CTavexAnnotationStream<Event, Criteria>::~CTavexAnnotationStream()
{
    // Detaches as well as releases, so an event still held outside is not left pointing at a
    // destroyed stream.
    DropEvents(0);
}

template <class Event, class Criteria>
const UINT* CTavexAnnotationStream<Event, Criteria>::ColumnTitles(int* count) const
{
    *count = m_columnCount;
    return m_columns;
}

template <class Event, class Criteria> void CTavexAnnotationStream<Event, Criteria>::Adopt(Event* event)
{
    event->AttachStream(this);
    event->SetAudioNoteFolders(m_baseFolder, m_audioNotesFolder);
}

// LoadEdits fills the list without Adopt; this pass gives such events their stream and audio
// folders.
template <class Event, class Criteria> void CTavexAnnotationStream<Event, Criteria>::AdoptEvents()
{
    for (Event* event : m_events)
        Adopt(event);
}

// Removes from the back until from entries are left: with five events and from = 3, the last two
// go and indexes 0 to 2 stay. A from at or above the size removes nothing.
template <class Event, class Criteria> void CTavexAnnotationStream<Event, Criteria>::DropEvents(std::size_t from)
{
    while (m_events.size() > from) {
        Event* event = m_events.back();
        // Taken off the list before Release, which may delete the event, so the list never holds a
        // dead pointer.
        m_events.pop_back();
        event->DetachStream();
        event->Release();
    }
}

// Takes over the caller's reference in either case: on success the list owns it, on failure it is
// released here, so the caller must not release it again.
template <class Event, class Criteria> HRESULT CTavexAnnotationStream<Event, Criteria>::AppendEvent(Event* event)
{
    try {
        m_events.push_back(event);
    } catch (const std::bad_alloc&) {
        event->Release();
        return E_OUTOFMEMORY;
    }
    Adopt(event);
    return S_OK;
}

template <class Event, class Criteria>
HRESULT CTavexAnnotationStream<Event, Criteria>::AddNewEvent(Event* event, ITavexEvent** ppEvent)
{
    const HRESULT hr = AppendEvent(event);
    if (FAILED(hr))
        return hr;
    MarkEdited();
    // The reference added here belongs to the caller and comes on top of the one the list holds.
    return event->QueryInterface(__uuidof(ITavexEvent), reinterpret_cast<void**>(ppEvent));
}

template <class Event, class Criteria>
STDMETHODIMP CTavexAnnotationStream<Event, Criteria>::GetEventCount(ULONG* pCount)
{
    if (!pCount)
        return E_POINTER;
    *pCount = static_cast<ULONG>(m_events.size());
    return S_OK;
}

template <class Event, class Criteria>
STDMETHODIMP CTavexAnnotationStream<Event, Criteria>::EnumEvents(IEnumTavexEvent** ppEnum)
{
    if (!ppEnum)
        return E_POINTER;
    *ppEnum = nullptr;
    try {
        std::vector<ITavexEvent*> events;
        events.reserve(m_events.size());
        for (Event* event : m_events)
            events.push_back(static_cast<Kind*>(event));
        *ppEnum = new CEnumTavexEventArray(events, 0);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

template <class Event, class Criteria> bool CTavexAnnotationStream<Event, Criteria>::LoadEdits(CArchive& ar)
{
    DWORD version = 0;
    ar >> version;
    // A newer format is refused before any event is read, and the list stays as it was. Older
    // versions pass, and Serialize gets the number to read them by.
    if (version > kEditsVersion)
        return false;
    const DWORD_PTR count = ar.ReadCount();
    // Events are read into a separate list, so an exception from the archive leaves the present
    // events in place.
    std::vector<Event*> loaded;
    try {
        for (DWORD_PTR i = 0; i < count; ++i) {
            auto* event = new Event(false);
            loaded.push_back(event);
            event->Serialize(ar, version);
        }
    } catch (...) {
        for (Event* event : loaded)
            event->Release();
        throw;
    }
    // The old events must be detached and released first, since the move alone would lose their
    // references. The new ones have no stream yet.
    DropEvents(0);
    m_events = std::move(loaded);
    return true;
}

template <class Event, class Criteria> void CTavexAnnotationStream<Event, Criteria>::StoreEdits(CArchive& ar)
{
    ar << kEditsVersion;
    ar.WriteCount(m_events.size());
    for (Event* event : m_events)
        event->Serialize(ar, kEditsVersion);
}

template <class Event, class Criteria>
HRESULT CTavexAnnotationStream<Event, Criteria>::FindEvent(ITavexEvent* pEvent, Event** ppEvent) const
{
    *ppEvent = nullptr;
    if (!pEvent)
        return E_POINTER;
    // COM promises one IUnknown pointer per object, so comparing identities finds the event
    // whichever interface the caller passed.
    IUnknown* identity = nullptr;
    if (FAILED(pEvent->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) || !identity)
        return E_INVALIDARG;
    // Released at once, as the pointer is only compared and pEvent keeps the object alive. The
    // event handed back carries no added reference either.
    identity->Release();
    for (Event* event : m_events) {
        if (static_cast<IUnknown*>(static_cast<Kind*>(event)) == identity) {
            *ppEvent = event;
            return S_OK;
        }
    }
    return E_INVALIDARG;
}

template <class Event, class Criteria>
STDMETHODIMP CTavexAnnotationStream<Event, Criteria>::DeleteEvent(ITavexEvent* pEvent)
{
    Event* event = nullptr;
    const HRESULT hr = FindEvent(pEvent, &event);
    if (FAILED(hr))
        return hr;
    m_events.erase(std::find(m_events.begin(), m_events.end(), event));
    // An outside holder keeps an event that no longer belongs to the stream.
    event->DetachStream();
    event->Release();
    MarkEdited();
    return S_OK;
}

template <class Event, class Criteria>
STDMETHODIMP CTavexAnnotationStream<Event, Criteria>::EditEvent(ULONG, VARIANT, SAFEARRAY*, ITavexEvent* pEvent)
{
    Event* event = nullptr;
    const HRESULT hr = FindEvent(pEvent, &event);
    if (FAILED(hr))
        return hr;
    // The marker and task details dialogs come with the other dialogs.
    return E_NOTIMPL;
}

template <class Event, class Criteria>
STDMETHODIMP CTavexAnnotationStream<Event, Criteria>::GetEventDisplayName(ULONG localeID, ITavexEvent* pEvent,
                                                                          BSTR* pName)
{
    if (!pName)
        return E_POINTER;
    *pName = nullptr;
    Event* event = nullptr;
    // A null event gives E_INVALIDARG here, where FindEvent itself says E_POINTER.
    if (FAILED(FindEvent(pEvent, &event)))
        return E_INVALIDARG;
    return event->GetDisplayName(localeID, pName, m_project) ? S_OK : E_OUTOFMEMORY;
}

template <class Event, class Criteria>
STDMETHODIMP CTavexAnnotationStream<Event, Criteria>::SetEventDisplayName(ITavexEvent* pEvent, BSTR bstrName)
{
    Event* event = nullptr;
    if (FAILED(FindEvent(pEvent, &event)))
        return E_INVALIDARG;
    event->SetName(CStringFromBSTR(bstrName));
    return S_OK;
}

template <class Event, class Criteria>
STDMETHODIMP CTavexAnnotationStream<Event, Criteria>::SetEventDisplayPath(ITavexEvent* pEvent, BSTR bstrPath)
{
    Event* event = nullptr;
    if (FAILED(FindEvent(pEvent, &event)))
        return E_INVALIDARG;
    event->SetFolder(CStringFromBSTR(bstrPath));
    return S_OK;
}

// ---- searching ----

template <class Event, class Criteria> STDMETHODIMP CTavexAnnotationStream<Event, Criteria>::SetDefaultCriteria()
{
    m_criteria = Criteria();
    return S_OK;
}

template <class Event, class Criteria>
STDMETHODIMP CTavexAnnotationStream<Event, Criteria>::SetSearchCriteria(SAFEARRAY* pCriteria)
{
    using Form = CriteriaForm<Criteria>;
    if (!pCriteria)
        return SetDefaultCriteria();
    const BYTE* data = nullptr;
    std::size_t size = 0;
    HRESULT hr = criteria_bytes::AccessBlob(pCriteria, &data, &size);
    if (FAILED(hr)) {
        if constexpr (Form::kDefaultsWhenRefused)
            SetDefaultCriteria();
        return hr;
    }
    try {
        criteria_bytes::Reader in(data, size);
        DWORD version = 0;
        // The first four bytes hold the version. A shorter blob fails in U32, so size - 4 below
        // cannot wrap; a blob of 20 bytes leaves 16 for Decode.
        if (!in.U32(&version) || version != kCriteriaBlobVersion) {
            if constexpr (Form::kDefaultsWhenRefused)
                SetDefaultCriteria();
            hr = TAVEX_E_CRITERIAVERSION;
        } else if (!Decode(data + 4, size - 4, &m_criteria)) {
            // Decode was given m_criteria itself, so its content after a failure is not relied on
            // and both kinds go back to their defaults.
            SetDefaultCriteria();
            hr = E_INVALIDARG;
        }
    } catch (const std::bad_alloc&) {
        SetDefaultCriteria();
        hr = Form::kOutOfMemory;
    }
    // Every path after a successful AccessBlob comes here to unlock the array; a return inside the
    // try block would leave it locked.
    SafeArrayUnaccessData(pCriteria);
    return hr;
}

template <class Event, class Criteria>
STDMETHODIMP CTavexAnnotationStream<Event, Criteria>::GetSearchCriteria(SAFEARRAY** ppCriteria)
{
    if (!ppCriteria)
        return E_POINTER;
    *ppCriteria = nullptr;
    try {
        return criteria_bytes::MakeBlob(Encode(m_criteria), ppCriteria);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

template <class Event, class Criteria>
STDMETHODIMP CTavexAnnotationStream<Event, Criteria>::GetSearchCriteriaString(ULONG localeID, BSTR* pText)
{
    if (!pText)
        return E_POINTER;
    *pText = nullptr;
    try {
        if (!ResolveScoreStrings())
            return E_FAIL;
        typename CriteriaForm<Criteria>::Param param;
        param.FromStreamCriteria(m_criteria);
        CString sentence;
        if (!param.DescribeWithProject(sentence, false, false, m_project, localeID))
            return E_FAIL;
        *pText = AllocSysString(sentence);
        return *pText ? S_OK : E_OUTOFMEMORY;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

template <class Event, class Criteria>
STDMETHODIMP CTavexAnnotationStream<Event, Criteria>::ShowSearchSetupDialog(ULONG localeID, VARIANT varWndParent)
{
    GUID id;
    if (!m_recording || FAILED(m_recording->GetRecordingUUID(&id)) || !ResolveScoreStrings())
        return E_FAIL;
    // The window comes as a number of the in-process table, never an address.
    const HWND parent = tavex::win::WindowFromVariant(varWndParent);
    const LANGID language = LanguageOfLocale(localeID);
    try {
        // The choice must be made at compile time: each Run function accepts only its own criteria
        // type, so the other branch would not compile.
        if constexpr (CriteriaForm<Criteria>::kMarkers) {
            // The distinct creators of the markers, in order of first appearance.
            std::vector<CString> creators;
            for (Event* event : m_events) {
                BSTR creator = nullptr;
                if (SUCCEEDED(event->GetCreator(&creator)) && creator) {
                    const CString name = CStringFromBSTR(creator);
                    // Creators A, B, A on three markers give the list A, B.
                    if (std::find(creators.begin(), creators.end(), name) == creators.end())
                        creators.push_back(name);
                }
                // Stands outside the test so that a string is freed whatever the outcome;
                // SysFreeString accepts null.
                SysFreeString(creator);
            }
            return RunMarkerSetup(m_criteria, m_project, language, creators, parent);
        } else {
            return RunTaskSetup(m_criteria, m_project, language, parent);
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// CriteriaForm treats every type but MarkerCriteria as tasks, so a third kind needs its own case
// there and its own Encode and Decode, not just another line here.
template class CTavexAnnotationStream<CTavexMarkerEvent, MarkerCriteria>;
template class CTavexAnnotationStream<CTavexTaskEvent, TaskCriteria>;
