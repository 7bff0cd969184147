// Editing markers and tasks through the recording: the plug-in's editable
// stream makes the change and shows its dialogs, the recording marks itself
// modified and tells the project's listeners. Also the small event queries
// the views share (column text, elapsed time, rectangle, date text).
// Tests: tests/test_recording_edits.cpp.
#include <project/SessionEventQueries.h>

#include <interfaces/HostServices.h>
#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <project/RecordingHost_p.h>

#include <controls/RelativeTime.h>
#include <interfaces/ChatReaderLib.h>

#include <platform/win/Time.h>
#include <platform/win/ui/WindowHandles.h>

#include <QDateTime>

#include <ctime>

using tavex::project::CopyToBstr;
using tavex::project::MakeVector;

namespace {

// Passed to the plug-in's edit dialogs and attribute queries, the same value whatever the user's
// locale.
constexpr ULONG kNeutralEnglish = 0x0409;

// The player's position and selection; null without a main window or player.
SAFEARRAY* MakePlayerTimes()
{
    // The player counts only while the main window exists. The shell is tested for null before it
    // is asked.
    const ProjectHostServices& host = GetProjectHost();
    if (!host.shell || !host.shell->MainWindowExists() || !host.player)
        return nullptr;
    // The order is fixed: current position, selection start, selection end. The caller owns the
    // array and destroys it after the plug-in call.
    return MakeVector<LONGLONG>(
        VT_I8, {host.player->GetCurrentPosition(), host.player->GetSelectionStart(), host.player->GetSelectionEnd()});
}

// The main window as the plug-in's dialogs' parent: its number in the
// in-process window table, 0 without a main window.
VARIANT ParentWindow()
{
    const ProjectHostServices& host = GetProjectHost();
    QWidget* main = host.shell ? host.shell->GetMainWindow() : nullptr;
    // The widget pointer travels as an HWND only to reach WindowVariant. The result is a plain
    // VT_I8 number, so there is nothing to clear afterwards.
    return tavex::win::WindowVariant(reinterpret_cast<HWND>(main), VT_I8);
}

// Packs times into a VT_ARRAY | VT_I8 variant that owns its array, so the caller's VariantClear
// frees it. Two times {100, 200} become an array of two elements. On failure out stays VT_EMPTY.
bool MakeTimes(VARIANT& out, const LONGLONG* times, int count)
{
    VariantInit(&out);
    // A null pointer or a count of zero or less becomes an empty list, so a negative count never
    // forms a backward range.
    std::vector<LONGLONG> values(times, times + (times && count > 0 ? count : 0));
    SAFEARRAY* array = MakeVector<LONGLONG>(VT_I8, values);
    if (!array)
        return false;
    out.vt = VT_ARRAY | VT_I8;
    out.parray = array;
    return true;
}

// Flags of a confirmed edit by the stream it touched.
ProjectChangeInfo EditFlags(const GUID& id)
{
    // For a stream other than markers or tasks no flag is raised here, yet EditEvent still
    // notifies the listeners.
    ProjectChangeInfo info;
    if (id == GUID_MarkerEventStream)
        info.Markers = 1;
    else if (id == GUID_TaskEventStream)
        info.Tasks = 1;
    return info;
}

// Deletions use flags of their own: a removed marker raises MarkerDeleted instead of Markers, and
// a removed task raises the same flag that CreateEvent raises for a new one.
ProjectChangeInfo DeleteFlags(const GUID& id)
{
    ProjectChangeInfo info;
    if (id == GUID_MarkerEventStream)
        info.MarkerDeleted = 1;
    else if (id == GUID_TaskEventStream)
        info.TaskAddedOrRemoved = 1;
    return info;
}

// Brackets a scope with BeginUpdate and EndUpdate on the project instance, so an early exit cannot
// leave the batch open. It uses the global instance and not m_project, which may be null, and it
// needs that instance to exist.
class CUpdateBatch
{
public:
    CUpdateBatch() : m_project(CManagerProject::GetInstance()) { m_project->BeginUpdate(); }
    ~CUpdateBatch() { m_project->EndUpdate(); }

private:
    CManagerProject* m_project;
};

} // namespace

// Goes from the event to its type id, from there to the recording's stream, and asks that stream
// for the editing interface. A stream without that interface makes the call fail, which is how
// IsEventEditable tells read-only events apart. After a failure past the pointer check *ppStream
// is null.
HRESULT QVXSorvaSession::GetEditableStream(ITavexEvent* event, ITavexEditableStream** ppStream)
{
    if (!event || !ppStream)
        return E_POINTER;
    *ppStream = nullptr;
    GUID id = GUID_NULL;
    HRESULT hr = event->GetEventTypeID(&id);
    if (FAILED(hr))
        return hr;
    CComPtr<ITavexEventStream> stream;
    hr = GetDataStream(&id, &stream);
    if (FAILED(hr))
        return hr;
    // The reference from QueryInterface belongs to the caller. The local pointer releases only its
    // own.
    return stream->QueryInterface(__uuidof(ITavexEditableStream), reinterpret_cast<void**>(ppStream));
}

bool QVXSorvaSession::IsEventEditable(ITavexEvent* event)
{
    // The stream is fetched merely to see whether it can be had, and is released on return. A null
    // event gives false.
    CComPtr<ITavexEditableStream> stream;
    return SUCCEEDED(GetEditableStream(event, &stream));
}

// Shows the plug-in's dialog and records the change only when it was confirmed. The dialog's
// result goes back to the caller unchanged.
HRESULT QVXSorvaSession::EditEvent(ITavexEvent* event)
{
    CComPtr<ITavexEditableStream> stream;
    HRESULT hr = GetEditableStream(event, &stream);
    if (FAILED(hr))
        return hr;
    SAFEARRAY* times = MakePlayerTimes();
    hr = stream->EditEvent(kNeutralEnglish, ParentWindow(), times, event);
    SafeArrayDestroy(times);
    // S_FALSE also counts as success for SUCCEEDED, but it is what a dialog returns when the edit
    // was not confirmed. Only S_OK may mark the recording modified.
    if (hr == S_OK) {
        m_modified = true;
        // Lives to the end of the block, so the listeners are notified inside the batch and
        // EndUpdate runs after that.
        CUpdateBatch batch;
        GUID id = GUID_NULL;
        if (SUCCEEDED(stream->GetEventStreamID(&id)) && m_project)
            m_project->NotifyListeners(EditFlags(id));
    }
    return hr;
}

HRESULT QVXSorvaSession::DeleteEvent(ITavexEvent* event)
{
    CComPtr<ITavexEditableStream> stream;
    HRESULT hr = GetEditableStream(event, &stream);
    if (FAILED(hr))
        return hr;
    hr = stream->DeleteEvent(event);
    if (hr == S_OK) {
        m_modified = true;
        CUpdateBatch batch;
        // The id is asked of the stream and not of the event, which has just been deleted. If it
        // cannot be read, the recording still counts as modified but no listener is told.
        GUID id = GUID_NULL;
        if (SUCCEEDED(stream->GetEventStreamID(&id)) && m_project)
            m_project->NotifyListeners(DeleteFlags(id));
    }
    return hr;
}

// Creates the event in the stream first, then sets its folder, then opens the dialog on it. Since
// the event already exists when the dialog opens, S_FALSE has to be undone by deleting it. A
// failing dialog leaves the event in place: the failure code is returned and *ppEvent still holds
// a reference that the caller must release.
HRESULT QVXSorvaSession::CreateEvent(ITavexEvent** ppEvent, const GUID& streamId, const LONGLONG* starts,
                                     int startCount, const LONGLONG* ends, int endCount, LPCWSTR displayPath)
{
    if (!ppEvent)
        return E_POINTER;
    *ppEvent = nullptr;
    // GetDataStream takes a pointer to a modifiable GUID, so the constant argument is copied.
    GUID id = streamId;
    CComPtr<ITavexEventStream> stream;
    HRESULT hr = GetDataStream(&id, &stream);
    if (FAILED(hr))
        return hr;
    CComPtr<ITavexEditableStream> editable;
    hr = stream->QueryInterface(__uuidof(ITavexEditableStream), reinterpret_cast<void**>(&editable));
    if (FAILED(hr))
        return hr;
    VARIANT start, end;
    if (!MakeTimes(start, starts, startCount) || !MakeTimes(end, ends, endCount)) {
        VariantClear(&start);
        VariantClear(&end);
        return E_OUTOFMEMORY;
    }
    CComPtr<ITavexEvent> event;
    hr = editable->CreateNewEvent(start, end, &event);
    VariantClear(&start);
    VariantClear(&end);
    if (FAILED(hr))
        return hr;
    // Success without an event is turned into a failure, because the steps below use the event
    // unchecked.
    if (!event)
        return E_FAIL;
    // The folder is set before the dialog opens, so the event is already in its place. A folder
    // that cannot be set does not stop the creation.
    if (displayPath) {
        BSTR path = nullptr;
        if (SUCCEEDED(CopyToBstr(CString(displayPath), &path)))
            editable->SetEventDisplayPath(event, path);
        SysFreeString(path);
    }
    SAFEARRAY* times = MakePlayerTimes();
    hr = editable->EditEvent(kNeutralEnglish, ParentWindow(), times, event);
    SafeArrayDestroy(times);
    // Nothing remains of the unconfirmed event: it is deleted, *ppEvent stays null, the modified
    // flag is not set and no listener is told.
    if (hr == S_FALSE) {
        editable->DeleteEvent(event);
        return hr;
    }
    // The event exists even when its dialog failed.
    m_modified = true;
    // Differs from EditFlags for tasks, since a new task changes the list and not just one entry.
    // Events of other streams are created without a notification.
    ProjectChangeInfo info;
    if (streamId == GUID_MarkerEventStream)
        info.Markers = 1;
    else if (streamId == GUID_TaskEventStream)
        info.TaskAddedOrRemoved = 1;
    if (m_project && (info.Markers || info.TaskAddedOrRemoved))
        m_project->NotifyListeners(info);
    *ppEvent = event.Detach();
    return hr;
}

HRESULT QVXSorvaSession::SetEventTimes(ITavexEvent* event, const LONGLONG* starts, int startCount, const LONGLONG* ends,
                                       int endCount)
{
    CComPtr<ITavexEditableStream> stream;
    HRESULT hr = GetEditableStream(event, &stream);
    if (FAILED(hr))
        return hr;
    VARIANT start, end;
    if (!MakeTimes(start, starts, startCount) || !MakeTimes(end, ends, endCount)) {
        VariantClear(&start);
        VariantClear(&end);
        return E_OUTOFMEMORY;
    }
    // The variants own their arrays and are cleared whether or not the plug-in accepted the times.
    hr = stream->SetEventTimes(event, start, end);
    VariantClear(&start);
    VariantClear(&end);
    if (hr == S_OK) {
        m_modified = true;
        CUpdateBatch batch;
        ProjectChangeInfo info;
        info.Markers = 1;
        if (m_project)
            m_project->NotifyListeners(info);
    }
    return hr;
}

// A null text sets an empty name. The name is passed as a BSTR that stays ours and is freed after
// the call.
HRESULT QVXSorvaSession::SetEventName(ITavexEvent* event, LPCWSTR text)
{
    CComPtr<ITavexEditableStream> stream;
    HRESULT hr = GetEditableStream(event, &stream);
    if (FAILED(hr))
        return hr;
    BSTR name = nullptr;
    if (FAILED(CopyToBstr(CString(text ? text : u""), &name)))
        return E_OUTOFMEMORY;
    hr = stream->SetEventDisplayName(event, name);
    SysFreeString(name);
    if (hr == S_OK) {
        m_modified = true;
        CUpdateBatch batch;
        ProjectChangeInfo info;
        info.Markers = 1;
        if (m_project)
            m_project->NotifyListeners(info);
    }
    return hr;
}

// Kinds listed in the table are answered by trying to open their event stream, the others by the
// bits of m_presentKinds.
bool QVXSorvaSession::HasDataOfKind(DWORD kind)
{
    static const struct {
        DWORD kind;
        GUID stream;
    } kEventKinds[] = {
        {0x2, GUID_KeybEventStream},     {0x4, GUID_MarkerEventStream},     {0x8, GUID_MouseEventStream},
        {0x10, GUID_BrowserEventStream}, {0x100, GUID_TextEventStream},     {0x2000, GUID_AAEventStream},
        {0x8000, GUID_ChatEventStream},  {0x40000, GUID_SurveyEventStream}, {0x100000, GUID_TaskEventStream},
    };
    for (const auto& entry : kEventKinds) {
        // Compares whole values, not bits. 0x4 asks for the marker stream, while the combination
        // 0x6 matches no row and falls through to the mask, which is true if either bit is set
        // there.
        if (entry.kind == kind) {
            GUID id = entry.stream;
            CComPtr<ITavexEventStream> stream;
            return SUCCEEDED(GetDataStream(&id, &stream));
        }
    }
    return (kind & m_presentKinds) != 0;
}

namespace tavex::project {

namespace {

// The batch for queries: opened before the event is called and closed when the function returns by
// any path. The project instance must exist.
class CQueryBatch
{
public:
    CQueryBatch() { CManagerProject::GetInstance()->BeginUpdate(); }
    ~CQueryBatch() { CManagerProject::GetInstance()->EndUpdate(); }
};

} // namespace

bool GetEventAttributeText(ITavexSearchableEvent* event, int column, CString& text)
{
    text.Empty();
    if (!event)
        return false;
    CQueryBatch batch;
    BSTR value = nullptr;
    if (FAILED(event->GetItemAttributeValue(kNeutralEnglish, column, &value))) {
        // Freed on failure too, in case the plug-in set a string before it failed. SysFreeString
        // accepts null.
        SysFreeString(value);
        return false;
    }
    text = CStringFromBSTR(value);
    SysFreeString(value);
    return true;
}

// On failure neither milliseconds nor text is changed, so callers should look at them only after
// true.
bool GetEventElapsedText(ITavexEvent* event, int& milliseconds, CString* text, LPCWSTR format)
{
    if (!event)
        return false;
    CQueryBatch batch;
    VARIANT elapsed, date;
    VariantInit(&elapsed);
    VariantInit(&date);
    if (FAILED(event->GetTime(&elapsed, &date)))
        return false;
    // Event times count 100-nanosecond units, 10000 to the millisecond, and the division drops the
    // rest: 12345678 becomes 1234. An int holds about 24 days of milliseconds.
    milliseconds = static_cast<int>(elapsed.llVal / 10000);
    VariantClear(&elapsed);
    VariantClear(&date);
    if (text) {
        if (format)
            text->Format(format, milliseconds);
        else
            QVXCtrl::FormatRelativeTime(*text, static_cast<DWORD>(milliseconds), 0x2E);
    }
    return true;
}

bool GetEventRectAndTime(ITavexSearchableEvent* event, LONGLONG& time, RECT& rect)
{
    time = 0;
    rect = RECT{0, 0, 0, 0};
    if (!event)
        return false;
    CQueryBatch batch;
    // Collected in locals and copied to rect only when the time is usable too, so the caller gets
    // both or neither. If the event supplies no rectangle, the zeros remain.
    int left = 0, top = 0, right = 0, bottom = 0;
    event->GetEventRect(&left, &top, &right, &bottom);
    VARIANT elapsed, date;
    VariantInit(&elapsed);
    VariantInit(&date);
    const HRESULT hr = event->GetTime(&elapsed, &date);
    const bool ok = SUCCEEDED(hr) && elapsed.vt == VT_I8;
    if (ok) {
        time = elapsed.llVal;
        rect = RECT{left, top, right, bottom};
    }
    VariantClear(&elapsed);
    VariantClear(&date);
    return ok;
}

// Returns two different things: time is the elapsed time within the recording, while text comes
// from the calendar date. An event without a VT_DATE value gives an empty text but still true.
bool FormatEventDateTime(ITavexEvent* event, LONGLONG& time, CString* text, const char* format)
{
    if (!event)
        return false;
    CQueryBatch batch;
    VARIANT elapsed, date;
    VariantInit(&elapsed);
    VariantInit(&date);
    if (FAILED(event->GetTime(&elapsed, &date)))
        return false;
    time = elapsed.llVal;
    if (text) {
        SYSTEMTIME st{};
        if (date.vt == VT_DATE && VariantTimeToSystemTime(date.date, &st)) {
            std::tm tm{};
            // std::tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and
            // 2. Weekday and day of the year stay zero, so a format should keep to date and clock
            // fields.
            tm.tm_year = st.wYear - 1900;
            tm.tm_mon = st.wMonth - 1;
            tm.tm_mday = st.wDay;
            tm.tm_hour = st.wHour;
            tm.tm_min = st.wMinute;
            tm.tm_sec = st.wSecond;
            char buffer[128];
            // strftime returns 0 when the result and its terminator do not fit the 128 bytes, and
            // the text is then empty. Names of months come in the C locale's encoding, hence
            // fromLocal8Bit below.
            const std::size_t length =
                std::strftime(buffer, sizeof buffer, format ? format : "%H:%M:%S / %b %d, %Y", &tm);
            *text = CString(QString::fromLocal8Bit(buffer, static_cast<int>(length)));
        } else {
            text->Empty();
        }
    }
    VariantClear(&elapsed);
    VariantClear(&date);
    return true;
}

} // namespace tavex::project
