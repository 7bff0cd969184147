// Wave Buffer: one level value per received buffer in the host's array,
// under the host's lock and capacity, from where the stream starts on the
// array; and the buffers it cannot average.
#include "FilterTestSupport.h"

#include <interfaces/FilterIds.h>
#include <filters/WaveBuffer.h>

#include <platform/dshow/Allocator.h>

#include <gtest/gtest.h>

#include <QtEndian>

#include <vector>

using namespace tavex::filters;
using namespace tavex::filters::testing;

namespace {

struct Fixture {
    CComPtr<IBaseFilter> filter = NewFilter(CLSID_WaveBuffer);
    CComQIPtr<IWaveBuffer> buffer{filter};
    CComPtr<IMemInputPin> input;
    CComPtr<IMemAllocator> allocator;
    std::vector<int> entries = std::vector<int>(40, 7);
    int capacity = 40;
    CCriticalSection lock;

    Fixture()
    {
        CComPtr<IPin> pin;
        EXPECT_EQ(filter->FindPin(u"Input", &pin), S_OK);
        pin->QueryInterface(__uuidof(IMemInputPin), reinterpret_cast<void**>(&input));
        CreateMemoryAllocator(&allocator);
        ALLOCATOR_PROPERTIES want{2, 8820, 1, 0}, got{};
        allocator->SetProperties(&want, &got);
        allocator->Commit();
        buffer->SetBuffer(entries.data(), &capacity, &lock);
    }
    ~Fixture() { allocator->Decommit(); }
    // A buffer of `count` 16-bit values alternating -v and +v.
    HRESULT Send(int count, qint16 v, REFERENCE_TIME start = 0, LONG bytes = -1)
    {
        CComPtr<IMediaSample> sample;
        allocator->GetBuffer(&sample, nullptr, nullptr, 0);
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        for (int i = 0; i < count; ++i)
            qToLittleEndian<qint16>(i % 2 ? v : qint16(-v), data + 2 * i);
        sample->SetActualDataLength(bytes >= 0 ? bytes : count * 2);
        REFERENCE_TIME stop = start + 1000;
        sample->SetTime(&start, &stop);
        return input->Receive(sample);
    }
};

TEST(WaveBuffer, AppendsTheNegatedMeanUpToTheCapacity)
{
    Fixture f;
    ASSERT_TRUE(f.buffer);
    ASSERT_EQ(f.buffer->SetFormatAndRange(2205, 1, 22050, 16, 0, 0), S_OK);
    f.capacity = 3;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(f.Send(2205, 1000, i * 1000000), S_OK);
    EXPECT_EQ(std::vector<int>(f.entries.begin(), f.entries.begin() + 4), (std::vector<int>{-1000, -1000, -1000, 7}));
    REFERENCE_TIME position = 0;
    EXPECT_EQ(f.buffer->GetPosition(&position), S_OK);
    EXPECT_EQ(position, 4000000);
}

TEST(WaveBuffer, StartsAtTheEntryOfTheStreamsStartAndSkipsWhatItCannotAverage)
{
    Fixture f;
    // The stream starts 2 s after entry 0: 22050 frames a second, 2205 an entry.
    ASSERT_EQ(f.buffer->SetFormatAndRange(2205, 16, 22050, 1, 20000000 + 5, 5), S_OK);
    EXPECT_EQ(f.Send(10, 500), S_OK);
    EXPECT_EQ(f.entries[20], -500);
    EXPECT_EQ(f.entries[19], 7);
    REFERENCE_TIME position = 0;
    f.buffer->GetPosition(&position);
    EXPECT_EQ(position, 20000005);

    // Less than one frame of stereo (4 bytes): nothing.
    ASSERT_EQ(f.buffer->SetFormatAndRange(2205, 2, 22050, 16, 0, 0), S_OK);
    EXPECT_EQ(f.Send(1, 300), S_OK);
    EXPECT_EQ(f.entries[0], 7);
    // Zero factors (no format set): nothing.
    ASSERT_EQ(f.buffer->SetFormatAndRange(2205, 0, 22050, 0, 0, 0), S_OK);
    EXPECT_EQ(f.Send(10, 300), S_OK);
    EXPECT_EQ(f.entries[0], 7);
    // A stream that starts before entry 0: nothing written.
    ASSERT_EQ(f.buffer->SetFormatAndRange(2205, 1, 22050, 16, 0, 20000000), S_OK);
    EXPECT_EQ(f.Send(10, 300), S_OK);
    EXPECT_TRUE(std::all_of(f.entries.begin(), f.entries.begin() + 20, [](int v) { return v == 7 || v == -500; }));
    // 8-bit frames: at most length / 2 values are read (10 bytes, 5 values).
    ASSERT_EQ(f.buffer->SetFormatAndRange(2205, 1, 22050, 8, 0, 0), S_OK);
    EXPECT_EQ(f.Send(5, 600, 0, 10), S_OK);
    EXPECT_EQ(f.entries[0], -600);
}

TEST(WaveBuffer, TheObjectAnswersForItsFilterAndSeeking)
{
    Fixture f;
    CComQIPtr<IMediaSeeking> seeking(f.filter);
    EXPECT_TRUE(seeking);
    CComQIPtr<IWaveBuffer> again(seeking);
    EXPECT_EQ(again.p, f.buffer.p);
    CLSID clsid;
    EXPECT_EQ(f.filter->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_WaveBuffer);
    EXPECT_EQ(PinCount(f.filter), 1);
}

} // namespace
