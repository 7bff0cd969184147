// Every capture file kind and the chat file, read by its reader's
// ReadEventFile as the host hands it a recording's file, and then every
// event handed out with its times, tags and column texts. The first byte
// chooses the reader; the rest is the file.
#include <eventreaders/CTavexMarkerStream.h>
#include <eventreaders/CTavexSearchableStream.h>
#include <eventreaders/CTavexTaskStream.h>
#include <eventreaders/EventKinds.h>
#include <eventreaders/chat/CTavexChatStream.h>
#include <eventreaders/testing/AnnotationHost.h>
#include <platform/com/Bstr.h>
#include <platform/com/ComPtr.h>
#include <platform/testing/FuzzSupport.h>

using namespace tavex::eventreaders;
using namespace tavex::eventreaders::testing;

namespace {

VARIANT Tick(DWORD tick)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_UI4;
    v.ulVal = tick;
    return v;
}

VARIANT Date(DATE date)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DATE;
    v.date = date;
    return v;
}

// Everything a result list and the player ask of each event.
void ReadEvents(ITavexEventStream* stream)
{
    ULONG count = 0;
    stream->GetEventCount(&count);
    CComPtr<IEnumTavexEvent> events;
    if (FAILED(stream->EnumEvents(&events)) || !events)
        return;
    for (;;) {
        ITavexEvent* event = nullptr;
        ULONG fetched = 0;
        if (events->Next(1, &event, &fetched) != S_OK || !event)
            break;
        VARIANT elapsed, date, starts, ends, window;
        VariantInit(&elapsed);
        VariantInit(&date);
        VariantInit(&starts);
        VariantInit(&ends);
        VariantInit(&window);
        event->GetTime(&elapsed, &date);
        event->GetTimeRange(&starts, &ends);
        event->GetHWND(&window);
        for (VARIANT* v : {&elapsed, &date, &starts, &ends, &window})
            VariantClear(v);
        int tag = 0;
        event->GetAppTag(&tag);
        event->GetWndClassTag(&tag);
        GUID type{};
        event->GetEventTypeID(&type);
        CComQIPtr<ITavexSearchableEvent> searchable(event);
        if (searchable) {
            for (int column = 0; column < 24; ++column) {
                BSTR text = nullptr;
                if (SUCCEEDED(searchable->GetItemAttributeValue(0x409, column, &text)))
                    SysFreeString(text);
            }
            int l = 0, t = 0, r = 0, b = 0;
            searchable->GetEventRect(&l, &t, &r, &b);
        }
        event->Release();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tavex::fuzzing::Prepare();
    if (size < 1)
        return 0;
    static const DWORD kRaw[] = {kMaskKeystrokes, kMaskMouse, kMaskWebPage, kMaskScreenText, kMaskWindowEvents};
    static const char* const kNames[] = {"k.kbd", "m.mse", "w.web", "t.txt", "a.aae", "r.mrk", "s.tsk", "c.cht"};
    const unsigned which = data[0] % 8;
    const QString path = tavex::fuzzing::InputFile(data + 1, size - 1, QString::fromLatin1(kNames[which]));
    CComBSTR file{CString(path)};
    AnnotationRecording recording;
    AnnotationProject project;
    CComPtr<ITavexEventStream> stream;
    if (which < 5) {
        auto* raw = new CTavexSearchableStream(kRaw[which]);
        stream.Attach(static_cast<ITavexEventStream*>(static_cast<ITavexSearchableStream*>(raw)));
    } else if (which == 5) {
        stream.Attach(static_cast<ITavexEventStream*>(static_cast<ITavexEditableStream*>(new CTavexMarkerStream())));
    } else if (which == 6) {
        stream.Attach(static_cast<ITavexEventStream*>(static_cast<ITavexEditableStream*>(new CTavexTaskStream())));
    } else {
        stream.Attach(static_cast<ITavexEventStream*>(
            static_cast<ITavexSearchableStream*>(new CTavexChatStream(CLSID_CoChatEvents))));
    }
    stream->SetRecording(&recording);
    stream->SetProject(&project);
    stream->SetStartTime(Tick(100000), Date(45000.5));
    stream->SetTempDirectory(CComBSTR(CString(tavex::fuzzing::Home())));
    if (SUCCEEDED(stream->ReadEventFile(file)))
        ReadEvents(stream);
    return 0;
}
