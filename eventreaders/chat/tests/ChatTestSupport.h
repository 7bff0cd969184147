// Helpers of the chat reader's tests: chat files in the test's home folder,
// a stream set up the way the host sets up a recording's streams, criteria
// blobs and time scopes as the host passes them.
#pragma once

#include <eventreaders/chat/CTavexChatStream.h>
#include <eventreaders/testing/AnnotationHost.h>

#include <tools/capturegen/ChatCaptures.h>

#include <platform/com/ComPtr.h>
#include <platform/com/SafeArray.h>
#include <platform/testing/TestEnvironment.h>

#include <QString>

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace tavex::chatreader::testing {

namespace gen = tavex::capturegen;
using tavex::eventreaders::testing::AnnotationProject;
using tavex::eventreaders::testing::AnnotationRecording;

inline CComBSTR WriteChat(const QString& name, const gen::Bytes& bytes)
{
    const QString path = tavex::testing::Home() + u'/' + name;
    EXPECT_TRUE(gen::WriteBytes(path.toStdString(), bytes)) << path.toStdString();
    return CComBSTR(CString(path));
}

inline VARIANT DateVariant(DATE date)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DATE;
    v.date = date;
    return v;
}

inline VARIANT TickVariant(LONG tick)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = tick;
    return v;
}

// A VT_UI1 blob as the host keeps it.
inline SAFEARRAY* Blob(const std::vector<BYTE>& bytes)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    if (!bytes.empty())
        std::memcpy(data, bytes.data(), bytes.size());
    SafeArrayUnaccessData(array);
    return array;
}

inline std::vector<BYTE> BytesOf(SAFEARRAY* array)
{
    std::vector<BYTE> bytes;
    if (!array)
        return bytes;
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    bytes.assign(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + (upper - lower + 1));
    SafeArrayUnaccessData(array);
    return bytes;
}

// VT_ARRAY | VT_I8 of the times; the caller clears it.
inline VARIANT Times(const std::vector<LONGLONG>& times)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_I8;
    v.parray = SafeArrayCreateVector(VT_I8, 0, static_cast<ULONG>(times.size()));
    for (LONG i = 0; i < static_cast<LONG>(times.size()); ++i) {
        LONGLONG t = times[static_cast<std::size_t>(i)];
        SafeArrayPutElement(v.parray, &i, &t);
    }
    return v;
}

// A chat stream on a recording and study, as the host creates one.
class ChatStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_stream.Attach(static_cast<ITavexSearchableStream*>(new CTavexChatStream(CLSID_CoChatEvents)));
        ASSERT_EQ(m_stream->SetRecording(&m_recording), S_OK);
        ASSERT_EQ(m_stream->SetProject(&m_project), S_OK);
        ASSERT_EQ(m_stream->SetStartTime(TickVariant(123456), DateVariant(45000.5)), S_OK);
    }

    CTavexChatStream* Chat() { return static_cast<CTavexChatStream*>(m_stream.p); }

    HRESULT Read(const gen::Bytes& bytes, const QString& name = QStringLiteral("session.cht"))
    {
        return m_stream->ReadEventFile(WriteChat(name, bytes));
    }

    ULONG Count()
    {
        ULONG count = 0;
        EXPECT_EQ(m_stream->GetEventCount(&count), S_OK);
        return count;
    }

    // Every event an enumerator hands out, one at a time.
    static std::vector<CComPtr<ITavexEvent>> Drain(IEnumTavexEvent* events)
    {
        std::vector<CComPtr<ITavexEvent>> all;
        ITavexEvent* event = nullptr;
        while (events && events->Next(1, &event, nullptr) == S_OK) {
            all.emplace_back();
            all.back().Attach(event);
            event = nullptr;
        }
        return all;
    }

    // The message times (ms) of a search's hits.
    std::vector<LONGLONG> SearchTimes(ULONG* hitCount = nullptr)
    {
        CComPtr<IEnumTavexEvent> hits;
        ULONG count = 0;
        EXPECT_EQ(m_stream->RunSearch(&hits, &count), S_OK);
        std::vector<LONGLONG> times;
        for (const auto& event : Drain(hits)) {
            VARIANT elapsed;
            VariantInit(&elapsed);
            EXPECT_EQ(event->GetTime(&elapsed, nullptr), S_OK);
            times.push_back(elapsed.llVal / 10000);
        }
        EXPECT_EQ(count, times.size());
        if (hitCount)
            *hitCount = count;
        return times;
    }

    AnnotationRecording m_recording;
    AnnotationProject m_project;
    CComPtr<ITavexSearchableStream> m_stream;
};

} // namespace tavex::chatreader::testing
