// Helpers of the marker and task events.
#pragma once

#include <eventreaders/CTavexEditableStreamBase.h>
#include <eventreaders/ModuleState.h>

#include <platform/com/SafeArray.h>
#include <platform/win/Time.h>

namespace tavex::eventreaders {

// A copy of the text into *out; failCode when the copy cannot be made.
inline HRESULT CopyText(const CString& text, BSTR* out, HRESULT failCode)
{
    if (!out)
        return E_POINTER;
    *out = SysAllocStringLen(text.GetString(), static_cast<UINT>(text.GetLength()));
    return *out ? S_OK : failCode;
}

// The audio note's file name; S_FALSE (and no text) when there is none.
inline HRESULT CopyAudioNotePath(const CString& fileName, BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (fileName.IsEmpty())
        return S_FALSE;
    return CopyText(fileName, out, E_OUTOFMEMORY);
}

inline HRESULT LoadColumnText(ULONG localeID, UINT id, BSTR* out)
{
    return LoadLocalizedBSTR(id, LanguageOfLocale(localeID), out);
}

// A VT_ARRAY | VT_I8 of the times, lower bound 0.
inline HRESULT TimeArray(const LONGLONG* times, std::size_t count, VARIANT* out)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_I8, 0, static_cast<ULONG>(count));
    if (!array)
        return E_OUTOFMEMORY;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data))) {
        SafeArrayDestroy(array);
        return E_FAIL;
    }
    for (std::size_t i = 0; i < count; ++i)
        static_cast<LONGLONG*>(data)[i] = times[i];
    SafeArrayUnaccessData(array);
    VariantInit(out);
    out->vt = VT_ARRAY | VT_I8;
    out->parray = array;
    return S_OK;
}

inline void PutI8(VARIANT* out, LONGLONG value)
{
    VariantInit(out);
    out->vt = VT_I8;
    out->llVal = value;
}

// A creation time (seconds since 1970) as a local date.
inline void PutLocalDate(VARIANT* out, LONGLONG secondsSince1970)
{
    VariantInit(out);
    out->vt = VT_DATE;
    out->date = COleDateTime(static_cast<time_t>(secondsSince1970));
}

// The interfaces of a marker or task: IUnknown and the event interfaces all
// answer with the kind interface.
template <class Kind, class Event> HRESULT QueryAnnotationEvent(Event* event, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == __uuidof(ITavexEvent) || riid == __uuidof(ITavexSearchableEvent) ||
        riid == __uuidof(Kind)) {
        *ppv = static_cast<Kind*>(event);
        event->AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

// The count of a marker or task: the first holder besides the stream keeps
// the stream alive, the last one lets it go.
inline ULONG AddAnnotationRef(LONG& refCount, CTavexEditableStreamBase* stream)
{
    const LONG count = InterlockedIncrement(&refCount);
    if (count == 2 && stream)
        stream->AddRef();
    return static_cast<ULONG>(count);
}

// The count left; the caller deletes the event at 0.
inline LONG ReleaseAnnotationRef(LONG& refCount, CTavexEditableStreamBase* stream)
{
    const LONG count = InterlockedDecrement(&refCount);
    if (count == 1 && stream)
        stream->Release();
    return count;
}

// The stream link of a marker or task: a reference on the stream only while
// somebody besides the stream holds the event.
inline void DetachAnnotationStream(LONG refCount, CTavexEditableStreamBase*& link)
{
    CTavexEditableStreamBase* stream = link;
    link = nullptr;
    if (stream && refCount >= 2)
        stream->Release();
}

inline void AttachAnnotationStream(LONG refCount, CTavexEditableStreamBase*& link, CTavexEditableStreamBase* stream)
{
    if (link == stream)
        return;
    DetachAnnotationStream(refCount, link);
    link = stream;
    if (link && refCount >= 2)
        link->AddRef();
}

} // namespace tavex::eventreaders
