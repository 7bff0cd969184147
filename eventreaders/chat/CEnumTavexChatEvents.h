// Hands a chat stream's messages to the host, one event object per fetched
// record: either every record of the stream in walk order, or the hit list
// of a search. Holds the stream, whose blocks the records lie in.
// Tests: chat/tests/test_chat_stream.cpp.
#pragma once

#include <eventreaders/chat/CTavexChatStream.h>

#include <vector>

class CEnumTavexChatEvents final : public IEnumTavexEvent
{
public:
    struct Record {
        const BYTE* body;
        UINT size;
    };

    // Every record of the stream, from the first.
    explicit CEnumTavexChatEvents(CTavexChatStream* stream);
    // The given records, in order.
    CEnumTavexChatEvents(CTavexChatStream* stream, std::vector<Record> records);
    CEnumTavexChatEvents(const CEnumTavexChatEvents&) = delete;
    CEnumTavexChatEvents& operator=(const CEnumTavexChatEvents&) = delete;

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(Skip)(ULONG nCount) override;
    STDMETHOD(Reset)() override;
    STDMETHOD(Next)(ULONG nCount, ITavexEvent** ppEvents, ULONG* pFetched) override;
    STDMETHOD(Clone)(IEnumTavexEvent** ppEnum) override;

private:
    ~CEnumTavexChatEvents();
    bool Take(const BYTE** ppBody, UINT* pSize);

    LONG m_refCount = 1;
    CTavexChatStream* m_stream;
    bool m_allRecords;
    std::vector<Record> m_records;
    std::size_t m_listPosition = 0;
    CTavexChatStream::Cursor m_cursor;
};
