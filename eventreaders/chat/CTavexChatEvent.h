// One chat message as the host sees it: its time, its result-list columns
// (conversation, text, sender) and its type. It reads the record in place,
// inside the block of the stream it holds. Chat has no kind interface.
// Tests: chat/tests/test_chat_stream.cpp.
#pragma once

#include <eventreaders/chat/CTavexChatStream.h>

class CTavexChatEvent final : public ITavexSearchableEvent
{
public:
    CTavexChatEvent(const BYTE* body, UINT size, CTavexChatStream* stream);
    CTavexChatEvent(const CTavexChatEvent&) = delete;
    CTavexChatEvent& operator=(const CTavexChatEvent&) = delete;

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    STDMETHOD(GetTime)(VARIANT* pVarElapsed, VARIANT* pVarDate) override;
    STDMETHOD(GetTimeRange)(VARIANT* pVarStartTimes, VARIANT* pVarEndTimes) override;
    STDMETHOD(GetAppTag)(int* pTag) override;
    STDMETHOD(GetWndClassTag)(int* pTag) override;
    STDMETHOD(GetHWND)(VARIANT* pHwnd) override;
    STDMETHOD(GetEventTypeID)(GUID* pTypeID) override;

    STDMETHOD(GetItemAttributeValue)(ULONG localeID, int nColumnID, BSTR* pValue) override;
    STDMETHOD(GetEventRect)(int* pLeft, int* pTop, int* pRight, int* pBottom) override;

private:
    ~CTavexChatEvent();
    // The elapsed time (100-ns) and date; false when the record has no time.
    bool ElapsedTime(LONGLONG* elapsed, DATE* date) const;

    LONG m_refCount = 1;
    const BYTE* m_body;
    UINT m_size;
    CTavexChatStream* m_stream;
};
