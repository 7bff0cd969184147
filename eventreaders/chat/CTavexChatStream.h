// The stream of a recording's chat messages (the object behind
// CoChatEvents): each chat capture file read adds one block of records, the
// records of all blocks count and walk as one sequence, and searches match
// them against the chat criteria. A stream made for another class refuses
// every interface. Tests: chat/tests/test_chat_stream.cpp.
#pragma once

#include <eventreaders/chat/ChatCriteria.h>
#include <interfaces/ChatReaderLib.h>

#include <memory>
#include <utility>
#include <vector>

class CTavexChatStream final : public ITavexSearchableStream
{
public:
    explicit CTavexChatStream(REFCLSID classId);
    CTavexChatStream(const CTavexChatStream&) = delete;
    CTavexChatStream& operator=(const CTavexChatStream&) = delete;

    // IUnknown
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    // ITavexEventStream
    STDMETHOD(EnumEvents)(IEnumTavexEvent** ppEnum) override;
    STDMETHOD(GetEventCount)(ULONG* pCount) override;
    STDMETHOD(GetEventStreamID)(GUID* pStreamID) override;
    STDMETHOD(SetRecording)(ITavexRecording* pRecording) override;
    STDMETHOD(SetProject)(ITavexProject* pProject) override;
    STDMETHOD(ReadEventFile)(BSTR bstrPath) override;
    STDMETHOD(GetStreamName)(ULONG localeID, BSTR* pName) override;
    STDMETHOD(SetTempDirectory)(BSTR bstrFolder) override;
    STDMETHOD(SetStartTime)(VARIANT varTickCount, VARIANT varSysTime) override;

    // ITavexSearchableStream
    STDMETHOD(ShowSearchSetupDialog)(ULONG localeID, VARIANT varWndParent) override;
    STDMETHOD(SetSearchCriteria)(SAFEARRAY* pCriteria) override;
    STDMETHOD(SetDefaultCriteria)() override;
    STDMETHOD(GetSearchCriteria)(SAFEARRAY** ppCriteria) override;
    STDMETHOD(RunSearch)(IEnumTavexEvent** ppHits, ULONG* pHitCount) override;
    STDMETHOD(GetSearchCriteriaString)(ULONG localeID, BSTR* pText) override;
    STDMETHOD(SetSearchTimeRange)(VARIANT_BOOL bAllowAll, VARIANT varStartTimes, VARIANT varEndTimes) override;
    STDMETHOD(SetSearchApplications)(VARIANT_BOOL bAllowAll, VARIANT varApps) override;
    STDMETHOD(GetItemAttributeCount)(int* pCount) override;
    STDMETHOD(GetItemAttributeName)(ULONG localeID, int nIndex, BSTR* pName) override;
    STDMETHOD(SetItemAttributeDisplayColID)(int nIndex, int nColID) override;

    // Whether one record passes the kind criteria; the pattern is the
    // criteria text, already lowered when the search ignores case.
    virtual bool MatchesKindCriteria(const BYTE* body, UINT size, const CString& pattern) const;

    // A place in the record walk: block, byte offset in it, records taken
    // from it. Starts at zeros.
    struct Cursor {
        std::size_t block = 0;
        UINT offset = 0;
        UINT taken = 0;
    };
    // The next record, or false past the last one.
    bool NextRecord(Cursor* cursor, const BYTE** ppBody, UINT* pSize) const;

    bool IsChatStream() const { return m_kindMask != 0; }
    ITavexRecording* GetOwnerRecording() const { return m_recording; }
    DWORD GetStartTick() const { return m_startTick; }
    DATE GetStartDate() const { return m_startDate; }
    DWORD GetFileVersion() const { return m_fileVersion; }
    const tavex::chatreader::ChatCriteria& GetCriteria() const { return m_criteria; }
    // Position of the first attribute shown as the host's column nColID, or -1.
    int FindDisplayColumn(int nColID) const;

private:
    ~CTavexChatStream();

    struct Block {
        std::unique_ptr<BYTE[]> data;
        UINT size = 0;
        UINT records = 0;
    };
    struct Match {
        const BYTE* body;
        UINT size;
    };

    bool PassesTimeFilter(const BYTE* body, UINT size) const;
    // The matching records in walk order (counted only, without a list).
    bool CollectMatches(std::vector<Match>* matches, ULONG* count) const;

    LONG m_refCount = 1;
    GUID m_streamId{};
    DWORD m_kindMask = 0;
    DWORD m_fileVersion = 0;
    ITavexRecording* m_recording = nullptr;
    ITavexProject* m_project = nullptr;
    DWORD m_startTick = 0;
    DATE m_startDate = 0;
    std::vector<int> m_columnMap;
    tavex::chatreader::ChatCriteria m_criteria;
    bool m_allTimes = true;
    // Milliseconds from the recording's start, both ends included.
    std::vector<std::pair<LONGLONG, LONGLONG>> m_timeRanges;
    bool m_allApplications = true;
    std::vector<int> m_applicationTags;
    std::vector<Block> m_blocks;
};
