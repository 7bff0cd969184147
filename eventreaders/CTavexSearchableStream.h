// The stream of the five raw record kinds (keystrokes, mouse, screen text,
// window/dialog events, web page changes): each capture file read adds one
// block of records; the records of all blocks count and walk as one
// sequence. The stream hands its records out as event objects, searches them
// against its criteria and scopes, and words the criteria.
// Tests: tests/test_searchable_stream.cpp, tests/test_stream_search.cpp.
#pragma once

#include <eventreaders/CTavexEventStream.h>
#include <search/params/SearchCriteria.h>

#include <memory>
#include <vector>

class CTavexSearchableStream : public CTavexEventStream
{
public:
    explicit CTavexSearchableStream(DWORD kindMask);

    STDMETHOD(EnumEvents)(IEnumTavexEvent** ppEnum) override;
    STDMETHOD(GetEventCount)(ULONG* pCount) override;
    STDMETHOD(ReadEventFile)(BSTR bstrPath) override;
    STDMETHOD(GetItemAttributeCount)(int* pCount) override;
    STDMETHOD(GetItemAttributeName)(ULONG localeID, int nIndex, BSTR* pName) override;

    // Searching (StreamSearch.cpp).
    STDMETHOD(SetSearchCriteria)(SAFEARRAY* pCriteria) override;
    STDMETHOD(SetDefaultCriteria)() override;
    STDMETHOD(GetSearchCriteria)(SAFEARRAY** ppCriteria) override;
    STDMETHOD(RunSearch)(IEnumTavexEvent** ppHits, ULONG* pHitCount) override;
    STDMETHOD(GetSearchCriteriaString)(ULONG localeID, BSTR* pText) override;
    // The kind's set-up dialog over the criteria (SearchSetup.cpp): S_OK
    // after OK, S_FALSE after Cancel or without a dialog.
    STDMETHOD(ShowSearchSetupDialog)(ULONG localeID, VARIANT varWndParent) override;

    // The name of a mouse event code (mouse stream) or of a virtual key
    // (keystroke stream), and the modifier words of a mouse or keystroke
    // flag set. S_FALSE, the out value untouched, for a code without a name
    // or on another kind of stream.
    HRESULT GetEventCodeText(ULONG localeID, int code, BSTR* pText) const;
    HRESULT GetModifierText(ULONG localeID, int flags, BSTR* pText) const;

    DWORD GetAdjustedStartTick(DATE* pStartDate, bool accessibilityText) const override;

    // One step of the record walk. The cursor (block, offset in block,
    // records taken from it) belongs to the caller and starts at zeros; false
    // past the last record.
    bool NextRecord(const BYTE** ppBody, UINT* pLength, int* pBlock, UINT* pOffset, int* pTaken) const;

    // The keystroke stream's searchable keys, ascending; empty for other kinds.
    std::vector<int> GetDefaultKeyList() const;

    // The kind's capture delay as read from the settings.
    DWORD GetTimeOffset() const { return m_timeOffset; }
    bool IsOffsetAsTime() const { return m_offsetAsTime; }
    DWORD GetAccessibilityTextOffset() const { return m_aaTextOffset; }
    bool IsAccessibilityTextOffsetAsTime() const { return m_aaTextOffsetAsTime; }

protected:
    ~CTavexSearchableStream() override;

private:
    struct Block {
        std::unique_ptr<BYTE[]> data;
        UINT size = 0;
        int records = 0;
    };

    HRESULT AddEventBlock(DWORD mask, DWORD version, Block&& block);
    void LoadTimeOffsets();
    void BuildDefaultKeyList();
    DWORD AdjustedStart(DWORD offset, bool asTime) const;

    class Search;

    std::vector<Block> m_blocks;
    tavex::eventreaders::RecordCriteria m_criteria;
    std::vector<int> m_defaultKeys;
    DWORD m_timeOffset = 0;
    bool m_offsetAsTime = true;
    DWORD m_aaTextOffset = 0;
    bool m_aaTextOffsetAsTime = true;
};
