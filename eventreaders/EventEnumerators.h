// The two enumerators through which the streams hand out their events: one
// over a list of ready event objects, one over capture records that makes
// each record's event object only when the host fetches it. A record
// enumerator holds its stream, so it stays valid after the host has let the
// stream go. Tests: tests/test_event_enumerators.cpp.
#pragma once

#include <interfaces/TavexEventReaderLib.h>

#include <memory>
#include <vector>

class CTavexSearchableStream;

// A record found by a search: its body inside the stream's loaded block.
struct RecordRef {
    const BYTE* body;
    UINT length;
};

class CEnumTavexEventArray final : public IEnumTavexEvent
{
public:
    // Each event is held with a reference of its own.
    CEnumTavexEventArray(const std::vector<ITavexEvent*>& events, int position);
    CEnumTavexEventArray(const CEnumTavexEventArray&) = delete;
    CEnumTavexEventArray& operator=(const CEnumTavexEventArray&) = delete;

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    // Fails, without moving, when the new position is not below the number of events.
    STDMETHOD(Skip)(ULONG nCount) override;
    STDMETHOD(Reset)() override;
    STDMETHOD(Next)(ULONG nCount, ITavexEvent** ppEvents, ULONG* pFetched) override;
    STDMETHOD(Clone)(IEnumTavexEvent** ppEnum) override;

private:
    ~CEnumTavexEventArray();

    int m_position;
    LONG m_refCount = 1;
    std::vector<ITavexEvent*> m_events;
};

class CEnumTavexEventRecords final : public IEnumTavexEvent
{
public:
    // Every record of the stream, from the first.
    explicit CEnumTavexEventRecords(CTavexSearchableStream* stream);
    // The records of a search, in order.
    CEnumTavexEventRecords(CTavexSearchableStream* stream, std::shared_ptr<const std::vector<RecordRef>> matches);
    CEnumTavexEventRecords(const CEnumTavexEventRecords&) = delete;
    CEnumTavexEventRecords& operator=(const CEnumTavexEventRecords&) = delete;

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    // Steps n records; when the end comes first the cursor stays where it was.
    STDMETHOD(Skip)(ULONG nCount) override;
    STDMETHOD(Reset)() override;
    STDMETHOD(Next)(ULONG nCount, ITavexEvent** ppEvents, ULONG* pFetched) override;
    STDMETHOD(Clone)(IEnumTavexEvent** ppEnum) override;

private:
    ~CEnumTavexEventRecords();
    bool NextRecord(RecordRef* record);

    // Searches hand out immutable lists, so clones share them.
    std::shared_ptr<const std::vector<RecordRef>> m_matches;
    CTavexSearchableStream* m_stream;
    LONG m_refCount = 1;
    // The walk's cursor; in list mode the offset is the next match's index.
    int m_block = 0;
    UINT m_offset = 0;
    int m_taken = 0;
    bool m_allRecords;
};
