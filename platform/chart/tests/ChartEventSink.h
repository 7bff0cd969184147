// An event sink that records the chart's events and can act on them.
#pragma once

#include <platform/chart/ChartFX.h>

#include <functional>
#include <vector>

namespace charttest {

struct RecordedEvent {
    long id;
    long series, point, command, hit;
    std::wstring text;
};

// The reference counts are constants and Release deletes nothing, so whoever declares the sink
// must keep it alive until it is unadvised.
class CEventSink final : public IChartEvents
{
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IChartEvents) {
            *ppv = static_cast<IChartEvents*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on the test's stack.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP OnChartEvent(long id, IChartEventArgs* args) override
    {
        // A number that a getter leaves unwritten stays -1 in the record.
        RecordedEvent e{id, -1, -1, -1, -1, {}};
        args->get_Series(&e.series);
        args->get_Point(&e.point);
        args->get_Command(&e.command);
        args->get_HitType(&e.hit);
        // The string is the caller's to free, which happens once its text has been copied into t.
        BSTR text = nullptr;
        args->get_Text(&text);
        const CString t = CStringFromBSTR(text);
        SysFreeString(text);
        for (int i = 0; i < t.GetLength(); ++i)
            e.text.push_back(static_cast<wchar_t>(t[i]));
        // Recorded before the handler runs, so a handler that calls Count or Last already finds
        // this event, while changes it makes to args do not reach the record.
        events.push_back(e);
        if (handler)
            handler(id, args);
        return S_OK;
    }
    int Count(long id) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e.id == id;
        return n;
    }
    // Searches from the newest event back and gives nullptr if there is none. The pointer goes
    // into events, so a later event or a clear can leave it dangling.
    const RecordedEvent* Last(long id) const
    {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->id == id)
                return &*it;
        return nullptr;
    }

    std::vector<RecordedEvent> events;
    std::function<void(long, IChartEventArgs*)> handler;
};

} // namespace charttest
