// What the event-reader fuzz targets share: start-time values and a walk
// over every event a stream hands out, with what a result list and the
// player ask of each.
#pragma once

#include <interfaces/TavexEventReaderLib.h>
#include <platform/com/ComPtr.h>

namespace tavex::eventreaders::fuzzing {

inline VARIANT Tick(DWORD tick)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_UI4;
    v.ulVal = tick;
    return v;
}

inline VARIANT Date(DATE date)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DATE;
    v.date = date;
    return v;
}

// Everything a result list and the player ask of each event.
inline void ReadEvents(ITavexEventStream* stream)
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

} // namespace tavex::eventreaders::fuzzing
