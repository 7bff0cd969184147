// Helpers of the marker and task tests: a recording folder with its
// modified-data folder in the test's home, streams set up the way the host
// sets up a recording's editable streams, times as the host passes them,
// and the events of an enumerator.
#pragma once

#include "ReaderTestSupport.h"

#include <eventreaders/CTavexMarkerStream.h>
#include <eventreaders/CTavexTaskStream.h>
#include <eventreaders/testing/AnnotationHost.h>

#include <platform/com/ComPtr.h>
#include <platform/com/SafeArray.h>

#include <QDir>

#include <vector>

namespace tavex::eventreaders::testing {

inline VARIANT I8(LONGLONG value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I8;
    v.llVal = value;
    return v;
}

// VT_ARRAY | VT_I8; the caller clears it.
inline VARIANT I8Array(const std::vector<LONGLONG>& values)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_I8;
    v.parray = SafeArrayCreateVector(VT_I8, 0, static_cast<ULONG>(values.size()));
    for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) {
        LONGLONG t = values[static_cast<std::size_t>(i)];
        SafeArrayPutElement(v.parray, &i, &t);
    }
    return v;
}

inline std::vector<CComPtr<ITavexEvent>> Drain(IEnumTavexEvent* events)
{
    std::vector<CComPtr<ITavexEvent>> all;
    ITavexEvent* event = nullptr;
    while (events && events->Next(1, &event, nullptr) == S_OK) {
        all.emplace_back();
        all.back().Attach(event);
        event = nullptr;
    }
    return all;
}

inline std::vector<CComPtr<ITavexEvent>> AllEvents(ITavexEventStream* stream)
{
    CComPtr<IEnumTavexEvent> events;
    EXPECT_EQ(stream->EnumEvents(&events), S_OK);
    return Drain(events);
}

// <home>/Project/<recording>/Modified, made on first use.
inline QString ModifiedFolder(const QString& recording = QStringLiteral("Rec1"))
{
    const QString folder =
        tavex::testing::Home() + QStringLiteral("/Project/") + recording + QStringLiteral("/Modified");
    QDir().mkpath(folder);
    return folder;
}

inline QString EditsFile(const QString& extension, const QString& recording = QStringLiteral("Rec1"))
{
    return ModifiedFolder(recording) + u'/' + recording + u'.' + extension;
}

// One editable stream of a recording of the study.
template <class Stream> class EditableStream
{
public:
    EditableStream(ITavexRecording* recording, ITavexProject* project, DATE startDate = 45000.5)
    {
        m_stream = new Stream();
        m_editable.Attach(static_cast<ITavexEditableStream*>(m_stream));
        EXPECT_EQ(m_editable->SetRecording(recording), S_OK);
        EXPECT_EQ(m_editable->SetProject(project), S_OK);
        EXPECT_EQ(m_editable->SetStartTime(TickVariant(100000), DateVariant(startDate)), S_OK);
        EXPECT_EQ(m_editable->SetTempDirectory(Bstr(tavex::testing::Home())), S_OK);
    }

    Stream* operator->() const { return m_stream; }
    Stream* get() const { return m_stream; }
    ITavexEditableStream* editable() const { return m_editable; }
    ITavexSearchableStream* searchable() const { return static_cast<ITavexSearchableStream*>(m_stream); }

    HRESULT SetModifiedFolder(const QString& folder) { return m_editable->SetModifiedFileDirectory(Bstr(folder)); }
    HRESULT Read(const QString& name, const capturegen::Bytes& bytes)
    {
        return m_editable->ReadEventFile(Bstr(WriteCapture(name, bytes)));
    }
    ULONG Count() const
    {
        ULONG count = 0;
        EXPECT_EQ(m_editable->GetEventCount(&count), S_OK);
        return count;
    }
    bool Pending() const
    {
        VARIANT_BOOL pending = VARIANT_FALSE;
        EXPECT_EQ(m_editable->IsEditPending(&pending), S_OK);
        return pending == VARIANT_TRUE;
    }

private:
    Stream* m_stream;
    CComPtr<ITavexEditableStream> m_editable;
};

using MarkerStream = EditableStream<CTavexMarkerStream>;
using TaskStream = EditableStream<CTavexTaskStream>;

// The value a search event shows in a host column; columns are mapped 1:1
// from position to host id 100 + position.
inline CComBSTR ColumnText(ITavexEvent* event, int position, HRESULT* result = nullptr)
{
    CComQIPtr<ITavexSearchableEvent> searchable(event);
    CComBSTR value;
    const HRESULT hr = searchable ? searchable->GetItemAttributeValue(0x0409, 100 + position, &value) : E_NOINTERFACE;
    if (result)
        *result = hr;
    return value;
}

inline void MapColumns(ITavexSearchableStream* stream)
{
    int count = 0;
    ASSERT_EQ(stream->GetItemAttributeCount(&count), S_OK);
    for (int i = 1; i <= count; ++i)
        ASSERT_EQ(stream->SetItemAttributeDisplayColID(i, 100 + i - 1), S_OK);
}

} // namespace tavex::eventreaders::testing
