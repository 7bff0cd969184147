// Helpers of the tests of event objects, enumerators and searches: streams
// loaded from generated capture files, criteria blobs as byte arrays, and
// the events an enumerator hands out.
#pragma once

#include "ReaderTestSupport.h"

#include <eventreaders/CTavexSearchableStream.h>

#include <platform/com/ComPtr.h>
#include <platform/com/SafeArray.h>

#include <memory>
#include <vector>

namespace tavex::eventreaders::testing {

inline CComPtr<CTavexSearchableStream> NewSearchStream(DWORD mask)
{
    CComPtr<CTavexSearchableStream> stream;
    stream.Attach(new CTavexSearchableStream(mask));
    return stream;
}

// A stream of the kind with the file read into it.
inline CComPtr<CTavexSearchableStream> LoadStream(DWORD mask, const capturegen::Bytes& file,
                                                  const QString& name = QStringLiteral("events.bin"))
{
    CComPtr<CTavexSearchableStream> stream = NewSearchStream(mask);
    EXPECT_EQ(stream->ReadEventFile(Bstr(WriteCapture(name, file))), S_OK);
    return stream;
}

struct SafeArrayDeleter {
    void operator()(SAFEARRAY* array) const { SafeArrayDestroy(array); }
};
using SafeArrayPtr = std::unique_ptr<SAFEARRAY, SafeArrayDeleter>;

inline SafeArrayPtr ByteArray(const std::vector<BYTE>& bytes)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    std::copy(bytes.begin(), bytes.end(), static_cast<BYTE*>(data));
    SafeArrayUnaccessData(array);
    return SafeArrayPtr(array);
}

inline std::vector<BYTE> BytesOf(SAFEARRAY* array)
{
    void* data = nullptr;
    EXPECT_EQ(SafeArrayAccessData(array, &data), S_OK);
    const auto* bytes = static_cast<const BYTE*>(data);
    std::vector<BYTE> out(bytes, bytes + array->rgsabound[0].cElements);
    SafeArrayUnaccessData(array);
    return out;
}

// The stream's criteria blob.
inline std::vector<BYTE> CriteriaOf(ITavexSearchableStream* stream)
{
    SAFEARRAY* blob = nullptr;
    EXPECT_EQ(stream->GetSearchCriteria(&blob), S_OK);
    if (!blob)
        return {};
    SafeArrayPtr held(blob);
    return BytesOf(blob);
}

// Every event left in the enumerator, fetched one at a time.
inline std::vector<CComPtr<ITavexEvent>> FetchAll(IEnumTavexEvent* events)
{
    std::vector<CComPtr<ITavexEvent>> out;
    for (;;) {
        ITavexEvent* event = nullptr;
        ULONG fetched = 0;
        if (events->Next(1, &event, &fetched) != S_OK || fetched != 1)
            break;
        CComPtr<ITavexEvent> held;
        held.Attach(event);
        out.push_back(held);
    }
    return out;
}

inline VARIANT VectorVariant(SAFEARRAY* array, VARTYPE elementType)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = static_cast<VARTYPE>(VT_ARRAY | elementType);
    v.parray = array;
    return v;
}

} // namespace tavex::eventreaders::testing
