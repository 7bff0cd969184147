// Media samples and the memory allocator: lending and waiting, commit and
// decommit, the properties record, and a sample that outlives its
// allocator's other references.
#include <platform/dshow/Allocator.h>

#include <platform/com/ComPtr.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

// Exercises the memory allocator and the media samples it lends. A helper sets up an allocator but
// leaves it decommitted, so each test commits it before asking for a buffer. The pools made this
// way hold a single sample, which makes a second GetBuffer wait and lets a test recognise a
// recycled sample by its address. A fixture borrows that one sample for the tests on times,
// length, type and the properties record, then returns it before decommitting.
CComPtr<IMemAllocator> Allocator(LONG buffers, LONG size, LONG align = 1, LONG prefix = 0)
{
    CComPtr<IMemAllocator> allocator;
    EXPECT_EQ(S_OK, CreateMemoryAllocator(&allocator));
    // With the default align of 1 and no prefix, the granted size equals the requested one: asking
    // for 128 gives samples of exactly 128 bytes, which the length checks below count on.
    ALLOCATOR_PROPERTIES request{buffers, size, align, prefix}, actual{};
    // EXPECT, not ASSERT: a fatal gtest assertion needs a function returning void, and this one
    // returns the allocator.
    EXPECT_EQ(S_OK, allocator->SetProperties(&request, &actual));
    return allocator;
}

TEST(MemAllocator, GetBufferWaitsForASampleToComeBack)
{
    CComPtr<IMemAllocator> allocator = Allocator(1, 64);
    ASSERT_EQ(S_OK, allocator->Commit());
    IMediaSample* first = nullptr;
    ASSERT_EQ(S_OK, allocator->GetBuffer(&first, nullptr, nullptr, 0));
    IMediaSample* none = nullptr;
    // The only sample is lent out, so a call that may not wait has to fail with a time-out and
    // leave the pointer null.
    EXPECT_EQ(VFW_E_TIMEOUT, allocator->GetBuffer(&none, nullptr, nullptr, AM_GBF_NOWAIT));
    EXPECT_EQ(nullptr, none);

    // launch::async forces a separate thread; a deferred call would never start waiting while this
    // thread still holds the sample.
    std::future<IMediaSample*> waiting = std::async(std::launch::async, [&] {
        IMediaSample* sample = nullptr;
        allocator->GetBuffer(&sample, nullptr, nullptr, 0);
        return sample;
    });
    // A GetBuffer that returned at once would make the future ready; still being unready after 20
    // ms means the call is held up.
    EXPECT_EQ(std::future_status::timeout, waiting.wait_for(std::chrono::milliseconds(20)));
    // Dropping the last reference puts the sample back in the pool and wakes the waiter. It must
    // come before get(), which would otherwise block for good.
    first->Release();
    IMediaSample* second = waiting.get();
    EXPECT_EQ(first, second);
    second->Release();
    allocator->Decommit();
}

TEST(MemAllocator, DecommitReleasesAWaiter)
{
    CComPtr<IMemAllocator> allocator = Allocator(1, 64);
    ASSERT_EQ(S_OK, allocator->Commit());
    IMediaSample* held = nullptr;
    ASSERT_EQ(S_OK, allocator->GetBuffer(&held, nullptr, nullptr, 0));
    std::future<HRESULT> waiting = std::async(std::launch::async, [&] {
        IMediaSample* sample = nullptr;
        return allocator->GetBuffer(&sample, nullptr, nullptr, 0);
    });
    // Gives the other thread time to enter GetBuffer, so that Decommit meets a call already
    // waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Decommit succeeds although one sample is still out, and does not wait for it to return.
    ASSERT_EQ(S_OK, allocator->Decommit());
    // The limit of 20 seconds turns a waiter that was not woken into a failed assertion here.
    ASSERT_EQ(std::future_status::ready, waiting.wait_for(std::chrono::seconds(20)));
    EXPECT_EQ(VFW_E_NOT_COMMITTED, waiting.get());
    held->Release();
}

TEST(MemAllocator, PropertiesFollowTheCommitRules)
{
    CComPtr<IMemAllocator> allocator;
    ASSERT_EQ(S_OK, CreateMemoryAllocator(&allocator));
    EXPECT_EQ(VFW_E_SIZENOTSET, allocator->Commit());

    // On success the size plus prefix is rounded up to a multiple of the alignment, and the prefix
    // is then taken off again. 100 + 0 rounds to 112 with align 16; 100 + 4 = 104 also rounds to
    // 112, leaving 108 for the buffer. Alignments of 3 and 0 are refused, as is a negative buffer
    // count.
    struct {
        ALLOCATOR_PROPERTIES request;
        HRESULT result;
        LONG buffer;
    } const cases[] = {
        {{2, 100, 16, 0}, S_OK, 112},       {{2, 100, 16, 4}, S_OK, 108},       {{1, 64, 1, 0}, S_OK, 64},
        {{1, 64, 3, 0}, VFW_E_BADALIGN, 0}, {{1, 64, 0, 0}, VFW_E_BADALIGN, 0}, {{-1, 64, 1, 0}, E_INVALIDARG, 0},
    };
    for (const auto& c : cases) {
        ALLOCATOR_PROPERTIES request = c.request, actual{};
        EXPECT_EQ(c.result, allocator->SetProperties(&request, &actual)) << c.request.cbBuffer;
        if (c.result == S_OK) {
            EXPECT_EQ(c.buffer, actual.cbBuffer);
            EXPECT_EQ(0, (actual.cbBuffer + actual.cbPrefix) % actual.cbAlign);
        }
    }

    ALLOCATOR_PROPERTIES request{2, 64, 1, 0}, actual{};
    ASSERT_EQ(S_OK, allocator->SetProperties(&request, &actual));
    ASSERT_EQ(S_OK, allocator->Commit());
    // Properties are fixed while the allocator is committed, even when the request repeats the
    // current values.
    EXPECT_EQ(VFW_E_ALREADY_COMMITTED, allocator->SetProperties(&request, &actual));
    IMediaSample* out = nullptr;
    ASSERT_EQ(S_OK, allocator->GetBuffer(&out, nullptr, nullptr, 0));
    ASSERT_EQ(S_OK, allocator->Decommit());
    // Decommitted, but a sample is still lent out.
    EXPECT_EQ(VFW_E_BUFFERS_OUTSTANDING, allocator->SetProperties(&request, &actual));
    out->Release();
    // The last lent sample is back and the allocator is decommitted, so both conditions for a
    // change are met.
    EXPECT_EQ(S_OK, allocator->SetProperties(&request, &actual));
}

TEST(MemAllocator, SampleOutlivesTheAllocatorsOtherReferences)
{
    // The count covers the whole process, so the test compares with a starting value and not with
    // zero.
    const LONG objectsBefore = CBaseObject::ObjectsActive();
    IMediaSample* sample = nullptr;
    {
        CComPtr<IMemAllocator> allocator = Allocator(1, 32);
        ASSERT_EQ(S_OK, allocator->Commit());
        ASSERT_EQ(S_OK, allocator->GetBuffer(&sample, nullptr, nullptr, 0));
        // The sample is still lent here. When the block ends, the test's own allocator reference
        // goes, and only the sample keeps the allocator and its memory alive.
        allocator->Decommit();
    }
    BYTE* data = nullptr;
    ASSERT_EQ(S_OK, sample->GetPointer(&data));
    data[31] = 0x5A; // the memory is still the sample's
    // The final release must free the sample and the allocator together; a leak of either leaves
    // the count above its starting value.
    sample->Release();
    EXPECT_EQ(objectsBefore, CBaseObject::ObjectsActive());
}

class MediaSampleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        allocator = Allocator(1, 128);
        ASSERT_EQ(S_OK, allocator->Commit());
        ASSERT_EQ(S_OK, allocator->GetBuffer(&sample, nullptr, nullptr, 0));
    }
    // The sample goes back before Decommit, so nothing is lent out when the allocator reference is
    // dropped.
    void TearDown() override
    {
        sample->Release();
        allocator->Decommit();
    }
    CComPtr<IMemAllocator> allocator;
    // A raw pointer that owns one reference. A test that releases it must store a newly borrowed
    // sample here, because TearDown releases whatever it holds.
    IMediaSample* sample = nullptr;
};

TEST_F(MediaSampleTest, TimesReportWhatWasSet)
{
    REFERENCE_TIME start = -1, end = -1;
    EXPECT_EQ(VFW_E_SAMPLE_TIME_NOT_SET, sample->GetTime(&start, &end));
    REFERENCE_TIME s = 400000, e = 800000;
    // With a start but no stop, GetTime still succeeds under a distinct code and reports a stop
    // one unit after the start: 400000 gives 400001.
    sample->SetTime(&s, nullptr);
    EXPECT_EQ(VFW_S_NO_STOP_TIME, sample->GetTime(&start, &end));
    EXPECT_EQ(400000, start);
    EXPECT_EQ(400001, end);
    sample->SetTime(&s, &e);
    EXPECT_EQ(S_OK, sample->GetTime(&start, &end));
    EXPECT_EQ(800000, end);
    // A null start clears both times, not just the start.
    sample->SetTime(nullptr, nullptr);
    EXPECT_EQ(VFW_E_SAMPLE_TIME_NOT_SET, sample->GetTime(&start, &end));

    LONGLONG ms = 0, me = 0;
    EXPECT_EQ(VFW_E_MEDIA_TIME_NOT_SET, sample->GetMediaTime(&ms, &me));
    // Media times are kept apart from stream times: 10 and 11 read back although the stream times
    // have just been cleared.
    LONGLONG frame = 10, next = 11;
    sample->SetMediaTime(&frame, &next);
    EXPECT_EQ(S_OK, sample->GetMediaTime(&ms, &me));
    EXPECT_EQ(10, ms);
    EXPECT_EQ(11, me);
}

TEST_F(MediaSampleTest, LengthAndTypeAreChecked)
{
    EXPECT_EQ(128, sample->GetSize());
    // The valid range ends at the buffer size inclusive: 129 and -1 are refused, 128 is accepted.
    EXPECT_EQ(VFW_E_BUFFER_OVERFLOW, sample->SetActualDataLength(129));
    EXPECT_EQ(VFW_E_BUFFER_OVERFLOW, sample->SetActualDataLength(-1));
    EXPECT_EQ(S_OK, sample->SetActualDataLength(128));

    AM_MEDIA_TYPE* type = nullptr;
    // S_FALSE with a null pointer means the sample carries no type, so there is nothing to free.
    EXPECT_EQ(S_FALSE, sample->GetMediaType(&type));
    EXPECT_EQ(nullptr, type);
    CMediaType audio(&MEDIATYPE_Audio);
    ASSERT_EQ(S_OK, sample->SetMediaType(&audio));
    ASSERT_EQ(S_OK, sample->GetMediaType(&type));
    EXPECT_EQ(MEDIATYPE_Audio, type->majortype);
    // GetMediaType hands out a copy that the caller owns, so each successful call is paired with a
    // delete.
    DeleteMediaType(type);
    ASSERT_EQ(S_OK, sample->SetMediaType(nullptr));
    EXPECT_EQ(S_FALSE, sample->GetMediaType(&type));
}

TEST_F(MediaSampleTest, ReturningToTheAllocatorClearsFlagsAndType)
{
    sample->SetSyncPoint(TRUE);
    sample->SetDiscontinuity(TRUE);
    sample->SetPreroll(TRUE);
    CMediaType audio(&MEDIATYPE_Audio);
    sample->SetMediaType(&audio);
    REFERENCE_TIME s = 1, e = 2;
    sample->SetTime(&s, &e);
    // Kept for comparing addresses only; it holds no reference once the sample is released.
    IMediaSample* same = sample;
    sample->Release();
    // The pool has one sample, so this borrows the same object again, and any state left from the
    // first loan would show in the checks below.
    ASSERT_EQ(S_OK, allocator->GetBuffer(&sample, nullptr, nullptr, 0));
    ASSERT_EQ(same, sample);
    EXPECT_EQ(S_FALSE, sample->IsSyncPoint());
    EXPECT_EQ(S_FALSE, sample->IsDiscontinuity());
    EXPECT_EQ(S_FALSE, sample->IsPreroll());
    AM_MEDIA_TYPE* type = nullptr;
    EXPECT_EQ(S_FALSE, sample->GetMediaType(&type));
    EXPECT_EQ(VFW_E_SAMPLE_TIME_NOT_SET, sample->GetTime(&s, &e));
}

TEST_F(MediaSampleTest, PropertiesRecordIsValidatedBeforeAnythingChanges)
{
    // This second reference ends with the test body, before TearDown, so the sample can still
    // return to the pool there.
    CComQIPtr<IMediaSample2> sample2(sample);
    ASSERT_TRUE(sample2);
    AM_SAMPLE2_PROPERTIES good{};
    // The record read from the sample is the baseline. Each case edits a fresh copy of it, so a
    // rejection comes from that case's edit alone.
    ASSERT_EQ(S_OK, sample2->GetProperties(sizeof good, reinterpret_cast<BYTE*>(&good)));
    EXPECT_EQ(sizeof good, good.cbData);
    EXPECT_EQ(128, good.cbBuffer);
    CMediaType video(&MEDIATYPE_Video);

    struct Case {
        const char* name;
        void (*edit)(AM_SAMPLE2_PROPERTIES&, AM_MEDIA_TYPE*);
        HRESULT result;
    };
    // The valid case has to stay last: it sets the length to 100, whereas the rejected cases
    // expect 0, and the checks after the loop read what it stored. In the count case, cbData says
    // 8 while the call passes the full record size.
    const Case cases[] = {
        {"unknown flag", [](AM_SAMPLE2_PROPERTIES& p, AM_MEDIA_TYPE*) { p.dwSampleFlags = 0x400; }, E_INVALIDARG},
        {"media time flag", [](AM_SAMPLE2_PROPERTIES& p, AM_MEDIA_TYPE*) { p.dwSampleFlags = 0x20; }, E_INVALIDARG},
        {"stop without start", [](AM_SAMPLE2_PROPERTIES& p, AM_MEDIA_TYPE*) { p.dwSampleFlags = AM_SAMPLE_STOPVALID; },
         E_INVALIDARG},
        {"type flag without type",
         [](AM_SAMPLE2_PROPERTIES& p, AM_MEDIA_TYPE*) {
             p.dwSampleFlags = AM_SAMPLE_TYPECHANGED;
             p.pMediaType = nullptr;
         },
         E_INVALIDARG},
        {"other buffer", [](AM_SAMPLE2_PROPERTIES& p, AM_MEDIA_TYPE*) { p.pbBuffer += 1; }, E_INVALIDARG},
        {"other size", [](AM_SAMPLE2_PROPERTIES& p, AM_MEDIA_TYPE*) { p.cbBuffer = 64; }, E_INVALIDARG},
        {"too long", [](AM_SAMPLE2_PROPERTIES& p, AM_MEDIA_TYPE*) { p.lActual = 129; }, E_INVALIDARG},
        {"count that disagrees", [](AM_SAMPLE2_PROPERTIES& p, AM_MEDIA_TYPE*) { p.cbData = 8; }, E_INVALIDARG},
        {"valid",
         [](AM_SAMPLE2_PROPERTIES& p, AM_MEDIA_TYPE* t) {
             p.dwSampleFlags =
                 AM_SAMPLE_SPLICEPOINT | AM_SAMPLE_TIMEVALID | AM_SAMPLE_STOPVALID | AM_SAMPLE_TYPECHANGED;
             p.tStart = 10;
             p.tStop = 20;
             p.lActual = 100;
             p.pMediaType = t;
         },
         S_OK},
    };
    for (const Case& c : cases) {
        AM_SAMPLE2_PROPERTIES props = good;
        c.edit(props, &video);
        EXPECT_EQ(c.result, sample2->SetProperties(sizeof props, reinterpret_cast<const BYTE*>(&props))) << c.name;
        if (c.result != S_OK) {
            EXPECT_EQ(0, sample->GetActualDataLength()) << c.name << " changed the sample";
        }
    }
    REFERENCE_TIME s = 0, e = 0;
    EXPECT_EQ(S_OK, sample->GetTime(&s, &e));
    EXPECT_EQ(10, s);
    EXPECT_EQ(20, e);
    EXPECT_EQ(S_OK, sample->IsSyncPoint());
    EXPECT_EQ(100, sample->GetActualDataLength());
    AM_MEDIA_TYPE* type = nullptr;
    ASSERT_EQ(S_OK, sample->GetMediaType(&type));
    EXPECT_EQ(MEDIATYPE_Video, type->majortype);
    DeleteMediaType(type);
}

} // namespace
