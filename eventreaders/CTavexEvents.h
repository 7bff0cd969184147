// The event objects of the record kinds: one small object per record that
// the host fetches, reading the record's bytes in place inside the block
// its stream loaded. Each holds a reference on its stream, which keeps the
// block alive. Every field is checked against the record's size before it
// is read. Tests: tests/test_record_events.cpp.
#pragma once

#include <eventreaders/CaptureRecords.h>
#include <interfaces/TavexEventReaderLib.h>

class CTavexSearchableStream;

// The record and its stream, and the ITavexEvent part every kind shares.
class CTavexEventRecord
{
public:
    CTavexEventRecord(const BYTE* body, UINT size, CTavexSearchableStream* stream);
    CTavexEventRecord(const CTavexEventRecord&) = delete;
    CTavexEventRecord& operator=(const CTavexEventRecord&) = delete;
    virtual ~CTavexEventRecord();

    virtual HRESULT RecordGetTime(VARIANT* pVarElapsed, VARIANT* pVarDate);
    virtual HRESULT RecordGetTimeRange(VARIANT* pVarStartTimes, VARIANT* pVarEndTimes);
    HRESULT RecordGetAppTag(int* pTag);
    HRESULT RecordGetWndClassTag(int* pTag);
    HRESULT RecordGetHWND(VARIANT* pHwnd);
    HRESULT RecordGetEventTypeID(GUID* pTypeID);

protected:
    // The record's time uses the accessibility-text capture delay.
    virtual bool UsesAccessibilityTime() const { return false; }
    // Records of files of another version than 1.0 are not interpreted.
    bool IsReadable() const;
    // The u32 (or u16) at offset, false when the record is too short for it.
    bool Dword(UINT offset, DWORD* value) const;
    bool Word16(UINT offset, DWORD* value) const;
    bool Rect(UINT offset, int* pLeft, int* pTop, int* pRight, int* pBottom) const;
    bool Texts(tavex::eventreaders::RecordText (&texts)[tavex::eventreaders::kMaxRecordTexts]) const;
    HRESULT TextAt(int index, BSTR* pText) const;
    HRESULT HandleAt(UINT offset, VARIANT* pHwnd) const;
    // Column values shared by the kinds.
    HRESULT ApplicationName(BSTR* pValue);
    static HRESULT LoadText(ULONG localeID, UINT stringId, BSTR* pValue);

    LONG m_refCount = 1;
    const BYTE* m_body;
    UINT m_size;
    CTavexSearchableStream* m_stream;
};

// The component side of an event of one kind interface.
template <class KindInterface> class CTavexEventImpl : public KindInterface, public CTavexEventRecord
{
public:
    using CTavexEventRecord::CTavexEventRecord;

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == __uuidof(ITavexEvent) || riid == __uuidof(ITavexSearchableEvent) ||
            riid == __uuidof(KindInterface)) {
            *ppv = static_cast<KindInterface*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return static_cast<ULONG>(InterlockedIncrement(&m_refCount)); }
    STDMETHOD_(ULONG, Release)() override
    {
        const LONG count = InterlockedDecrement(&m_refCount);
        if (count == 0)
            delete this;
        return static_cast<ULONG>(count);
    }

    STDMETHOD(GetTime)(VARIANT* pVarElapsed, VARIANT* pVarDate) override
    {
        return RecordGetTime(pVarElapsed, pVarDate);
    }
    STDMETHOD(GetTimeRange)(VARIANT* pVarStartTimes, VARIANT* pVarEndTimes) override
    {
        return RecordGetTimeRange(pVarStartTimes, pVarEndTimes);
    }
    STDMETHOD(GetAppTag)(int* pTag) override { return RecordGetAppTag(pTag); }
    STDMETHOD(GetWndClassTag)(int* pTag) override { return RecordGetWndClassTag(pTag); }
    STDMETHOD(GetHWND)(VARIANT* pHwnd) override { return RecordGetHWND(pHwnd); }
    STDMETHOD(GetEventTypeID)(GUID* pTypeID) override { return RecordGetEventTypeID(pTypeID); }

    // The column shown as the host's column nColumnID.
    STDMETHOD(GetItemAttributeValue)(ULONG localeID, int nColumnID, BSTR* pValue) override;

protected:
    // The value of the kind's column at a 0-based position.
    virtual HRESULT ColumnValue(ULONG localeID, int position, BSTR* pValue) = 0;
};

class CTavexKeybEvent : public CTavexEventImpl<ITavexEventKeyb>
{
public:
    using CTavexEventImpl::CTavexEventImpl;
    STDMETHOD(GetEventRect)(int* pLeft, int* pTop, int* pRight, int* pBottom) override;
    STDMETHOD(GetObjectRect)(int* pLeft, int* pTop, int* pRight, int* pBottom) override;
    STDMETHOD(GetKeyInfo)(int* pKeyDatum1, int* pVirtualKey, int* pModifiers, int* pKeyDatum4, int* pKeyFlags) override;

protected:
    HRESULT ColumnValue(ULONG localeID, int position, BSTR* pValue) override;

private:
    HRESULT KeyText(ULONG localeID, BSTR* pValue);
};

class CTavexMouseEvent : public CTavexEventImpl<ITavexEventMouse>
{
public:
    using CTavexEventImpl::CTavexEventImpl;
    STDMETHOD(GetEventRect)(int* pLeft, int* pTop, int* pRight, int* pBottom) override;
    STDMETHOD(MatchText)(BSTR bstrPattern, int* pWhich, int nFlags) override;
    STDMETHOD(GetPoint)(int* pX, int* pY) override;
    STDMETHOD(GetButtonFlags)(int* pFlags) override;
    STDMETHOD(GetModifierFlags)(int* pFlags) override;
    STDMETHOD(GetTargetHwnd)(VARIANT* pHwnd) override;
    STDMETHOD(GetWindowTitle)(BSTR* pTitle) override;
    STDMETHOD(GetParentTitle)(BSTR* pTitle) override;

protected:
    HRESULT ColumnValue(ULONG localeID, int position, BSTR* pValue) override;
};

class CTavexTextEvent : public CTavexEventImpl<ITavexEventText>
{
public:
    using CTavexEventImpl::CTavexEventImpl;
    STDMETHOD(GetEventRect)(int* pLeft, int* pTop, int* pRight, int* pBottom) override;
    STDMETHOD(MatchText)(BSTR bstrPattern, int* pWhich, int nFlags) override;
    STDMETHOD(GetObjectRect)(int* pLeft, int* pTop, int* pRight, int* pBottom) override;
    STDMETHOD(GetTextInfo)(int* pLevel, int* pTextDatum2, int* pTextDatum3, int* pTextDatum4) override;
    STDMETHOD(GetTargetHwnd)(VARIANT* pHwnd) override;
    STDMETHOD(GetText)(BSTR* pText) override;
    STDMETHOD(GetWindowTitle)(BSTR* pTitle) override;

protected:
    bool UsesAccessibilityTime() const override;
    HRESULT ColumnValue(ULONG localeID, int position, BSTR* pValue) override;
};

class CTavexAAEvent : public CTavexEventImpl<ITavexEventAA>
{
public:
    using CTavexEventImpl::CTavexEventImpl;
    STDMETHOD(GetEventRect)(int* pLeft, int* pTop, int* pRight, int* pBottom) override;
    STDMETHOD(MatchText)(BSTR bstrPattern, int* pWhich, int nFlags) override;
    STDMETHOD(GetObjectRect)(int* pLeft, int* pTop, int* pRight, int* pBottom) override;
    STDMETHOD(GetEventInfo)(int* pEventID, int* pSecondValue, int* pDepth) override;
    STDMETHOD(GetWindowHwnd)(VARIANT* pHwnd) override;
    STDMETHOD(GetRelatedHwnd)(VARIANT* pHwnd) override;
    STDMETHOD(GetText1)(BSTR* pText) override;
    STDMETHOD(GetText2)(BSTR* pText) override;
    STDMETHOD(GetText3)(BSTR* pText) override;

protected:
    HRESULT ColumnValue(ULONG localeID, int position, BSTR* pValue) override;
};

class CTavexBrowserEvent : public CTavexEventImpl<ITavexEventWebPage>
{
public:
    using CTavexEventImpl::CTavexEventImpl;
    STDMETHOD(GetEventRect)(int* pLeft, int* pTop, int* pRight, int* pBottom) override;
    STDMETHOD(MatchText)(BSTR bstrPattern, int* pWhich, int nFlags) override;
    STDMETHOD(GetObjectRect)(int* pLeft, int* pTop, int* pRight, int* pBottom) override;
    STDMETHOD(GetPageEventFlags)(int* pFlags) override;
    STDMETHOD(GetUnsupported2)(VARIANT* pValue1, VARIANT* pValue2, VARIANT* pValue3) override;
    STDMETHOD(GetURL)(BSTR* pUrl) override;
    STDMETHOD(GetUnsupported1)(VARIANT* pValue) override;
    STDMETHOD(GetUnsupported3)(VARIANT* pValue) override;
    STDMETHOD(GetUnsupported4)(VARIANT* pValue) override;
    STDMETHOD(GetUnsupported5)(VARIANT* pValue) override;
    STDMETHOD(GetPageTitle)(BSTR* pTitle) override;

protected:
    HRESULT ColumnValue(ULONG localeID, int position, BSTR* pValue) override;

private:
    HRESULT Unsupported() const;
};

// The event object of the stream's kind for one record, with the only
// reference handed to the caller. E_OUTOFMEMORY; E_UNEXPECTED for a stream
// of a kind without record events.
HRESULT CreateRecordEvent(CTavexSearchableStream* stream, const BYTE* body, UINT length, ITavexEvent** ppEvent);
