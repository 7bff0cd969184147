// What the marker and task streams share: ITavexEditableStream beside the
// searchable stream interface, on the common stream base. Reading their
// capture and edits files and editing arrive with the annotation streams;
// until then those calls answer E_NOTIMPL.
#pragma once

#include <eventreaders/CTavexEventStream.h>

class CTavexEditableStreamBase : public CTavexEventStream, public ITavexEditableStream
{
public:
    explicit CTavexEditableStreamBase(DWORD kindMask) : CTavexEventStream(kindMask) {}

    // IUnknown and ITavexEventStream, for both interfaces.
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override { return CTavexEventStream::AddRef(); }
    STDMETHOD_(ULONG, Release)() override { return CTavexEventStream::Release(); }
    STDMETHOD(EnumEvents)(IEnumTavexEvent** ppEnum) override { return CTavexEventStream::EnumEvents(ppEnum); }
    STDMETHOD(GetEventCount)(ULONG* pCount) override { return CTavexEventStream::GetEventCount(pCount); }
    STDMETHOD(GetEventStreamID)(GUID* pStreamID) override { return CTavexEventStream::GetEventStreamID(pStreamID); }
    STDMETHOD(SetRecording)(ITavexRecording* pRecording) override
    {
        return CTavexEventStream::SetRecording(pRecording);
    }
    STDMETHOD(SetProject)(ITavexProject* pProject) override { return CTavexEventStream::SetProject(pProject); }
    STDMETHOD(ReadEventFile)(BSTR bstrPath) override;
    STDMETHOD(GetStreamName)(ULONG localeID, BSTR* pName) override
    {
        return CTavexEventStream::GetStreamName(localeID, pName);
    }
    STDMETHOD(SetTempDirectory)(BSTR bstrFolder) override { return CTavexEventStream::SetTempDirectory(bstrFolder); }
    STDMETHOD(SetStartTime)(VARIANT varTickCount, VARIANT varSysTime) override
    {
        return CTavexEventStream::SetStartTime(varTickCount, varSysTime);
    }

    // ITavexEditableStream
    STDMETHOD(SetModifiedFileDirectory)(BSTR bstrFolder) override;
    STDMETHOD(CreateNewEvent)(VARIANT varTimeStart, VARIANT varTimeEnd, ITavexEvent** ppEvent) override;
    STDMETHOD(DeleteEvent)(ITavexEvent* pEvent) override;
    STDMETHOD(EditEvent)
    (ULONG localeID, VARIANT varWndParent, SAFEARRAY* pArrayPlayerTimes, ITavexEvent* pEvent) override;
    STDMETHOD(SaveEdits)() override;
    STDMETHOD(IsEditPending)(VARIANT_BOOL* pPending) override;
    STDMETHOD(UndoLastEdit)() override;
    STDMETHOD(RedoLastUndoneEdit)() override;
    STDMETHOD(SetUndoLevelLimit)(int* pLimit) override;
    STDMETHOD(SetRedoLevelLimit)(int* pLimit) override;
    STDMETHOD(GetEventDisplayName)(ULONG localeID, ITavexEvent* pEvent, BSTR* pName) override;
    STDMETHOD(GetEventDisplayImage)(ITavexEvent* pEvent, VARIANT* pImage) override;
    STDMETHOD(SetEventDisplayName)(ITavexEvent* pEvent, BSTR bstrName) override;
    STDMETHOD(SetEventDisplayPath)(ITavexEvent* pEvent, BSTR bstrPath) override;
    STDMETHOD(SetEventTimes)(ITavexEvent* pEvent, VARIANT varTimeStart, VARIANT varTimeEnd) override;
};
