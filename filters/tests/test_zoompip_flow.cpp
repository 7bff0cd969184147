// The ZoomPIP filter's pins, set-up and the meeting of its two inputs:
// frames composed at once without a camera, matched by start time with
// one, late camera samples dropped, waits released by the end of the
// camera stream and by Stop.
#include "ZoomPIPFixture.h"

#include <filters/FilterFactories.h>

#include <platform/com/TaskMem.h>
#include <platform/dshow/testing/TestFilters.h>
#include <platform/win/Sync.h>
#include <tools/picturegen/PictureFixtures.h>

#include <future>
#include <thread>

using namespace tavex::filtertest;

namespace {

constexpr int W = 32, H = 24, PW = 8, PH = 6;

// Runs the connected filter with samples arriving on both inputs. Camera samples go out on threads
// of their own while the test thread acts as the main stream, and the sink's list of frames shows
// what was delivered and what was dropped.
struct ZoomPIPFlow : ::testing::Test {
    ZoomPIPHarness h;
    std::vector<uint8_t> mainFrame = FlatFrame(W, H, 4, 0x204060);
    std::vector<uint8_t> camera = FlatFrame(PW, PH, 4, 0xFF0000);

    void SetUp() override
    {
        // The camera record covers the first second, inset at (4, 4).
        record.m_rtStart = 0;
        record.m_rtStop = 10000000;
        record.m_rcPlacement = RECT{4, 4, 4 + PW, 4 + PH};
        record.m_nRefWidth = PW;
        record.m_nRefHeight = PH;
        records.Add(&record);
        h.zoom->SetPIPInfoArray(&records);
    }
    // A failed assertion ends only this helper, so a test that relies on the connection has to
    // check for it after the call.
    void WithCamera()
    {
        ASSERT_TRUE(h.Connect(VideoType(MEDIASUBTYPE_RGB32, 32, W, H), VideoType(MEDIASUBTYPE_RGB32, 32, PW, PH)));
    }
    std::vector<REFERENCE_TIME> Delivered()
    {
        std::vector<REFERENCE_TIME> times;
        for (const ReceivedFrame& f : h.sinkFilter->Frames())
            times.push_back(f.start);
        return times;
    }
    // (6, 6) lies inside the inset, which covers (4, 4) to (11, 9). The exact colour is asked for,
    // so this holds only for an inset at full opacity.
    bool HasInset(const ReceivedFrame& f) { return PixelAt(f.bytes, W, H, 6, 6) == 0xFF0000; }
    // PIP samples block until the main input has used them: on a thread.
    std::future<HRESULT> SendPIPAsync(REFERENCE_TIME start)
    {
        return std::async(std::launch::async, [this, start] { return h.SendPIP(start, camera); });
    }
    // The sending thread gives no sign when its sample has reached the queue, so the count is
    // polled for 2000 rounds of at least 1 ms. The tests wait here before sending the main frame,
    // so that the order of arrival does not depend on the scheduler.
    bool WaitQueued(size_t n)
    {
        for (int i = 0; i < 2000 && h.zoom->QueuedPIPCount() != n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return h.zoom->QueuedPIPCount() == n;
    }

    CPIPInfo record;
    CArray<CPIPInfo*> records;
};

} // namespace

TEST(ZoomPIPPins, ThreeNamedPinsAndTheirIds)
{
    CComPtr<IBaseFilter> filter;
    HRESULT hr = S_OK;
    CUnknown* made = tavex::filters::CreateZoomPIPFilter(nullptr, &hr);
    ASSERT_NE(nullptr, made);
    // The new object has no references yet; this query takes the first one, and `filter` holds it
    // to the end of the test.
    ASSERT_EQ(S_OK, made->NonDelegatingQueryInterface(__uuidof(IBaseFilter), reinterpret_cast<void**>(&filter)));
    auto* zoom = static_cast<CZoomPIPFilter*>(filter.p);
    EXPECT_EQ(3, zoom->GetPinCount());
    const struct {
        const char16_t* name;
        int pin;
        const char16_t* id;
    } pins[] = {{u"Video In", 0, u"In"}, {u"PIP In", 1, u"In"}, {u"Video Out", 2, u"Out"}};
    for (const auto& p : pins) {
        IPin* found = nullptr;
        ASSERT_EQ(S_OK, zoom->FindPin(p.name, &found));
        // Both sides are compared as IPin, since the pin object's own address may differ from that
        // of its interface.
        EXPECT_EQ(static_cast<IPin*>(zoom->GetPin(p.pin)), found);
        LPWSTR id = nullptr;
        ASSERT_EQ(S_OK, found->QueryId(&id));
        EXPECT_EQ(std::u16string_view(p.id), std::u16string_view(id));
        // QueryId allocates the string for the caller, and FindPin has added a reference to the
        // pin; both are given back here.
        CoTaskMemFree(id);
        found->Release();
    }
    // The registered setup names are not the pins' names.
    for (const char16_t* wrong : {u"Output", u"Input", u"PIP Input", u"video out"}) {
        // The pointer starts as a value other than null, so the check below proves that FindPin
        // clears it on failure.
        IPin* found = reinterpret_cast<IPin*>(1);
        EXPECT_EQ(VFW_E_NOT_FOUND, zoom->FindPin(wrong, &found));
        EXPECT_EQ(nullptr, found);
    }
    EXPECT_EQ(E_POINTER, zoom->FindPin(u"Video In", nullptr));
    IZoomPIPFilter* api = nullptr;
    ASSERT_EQ(S_OK, filter->QueryInterface(__uuidof(IZoomPIPFilter), reinterpret_cast<void**>(&api)));
    api->Release();
    ISetStart* start = nullptr;
    ASSERT_EQ(S_OK, filter->QueryInterface(__uuidof(ISetStart), reinterpret_cast<void**>(&start)));
    start->Release();
}

TEST(ZoomPIPSetUp, OutputSizesAndTypes)
{
    // A width of -2 marks the case in which SetOutputSize is not called at all. With (0, 0) and a
    // band of 8 the picture gets 48 - 8 = 40 rows and the total stays 48; with a set 32 x 18 a
    // band of 10 is added, giving 28. A refused size leaves the output as if none had been set.
    const struct {
        const char* name;
        int width, height;
        HRESULT set;
        int band; // captions in a band of this height
        LONG outW, outH;
    } cases[] = {
        {"nothing set: the input's type", -2, -2, S_OK, 0, 64, 48},
        {"(0, 0): the input's size", 0, 0, S_OK, 0, 64, 48},
        {"(0, 0) with a band: the picture less the band, plus the band", 0, 0, S_OK, 8, 64, 48},
        {"a set size", 32, 18, S_OK, 0, 32, 18},
        {"a set size and a band", 32, 18, S_OK, 10, 32, 28},
        {"a negative size is refused", -1, 10, E_FAIL, 0, 64, 48},
    };
    for (const auto& c : cases) {
        ZoomPIPHarness h;
        // The band changes the output height, so the captions are set up before the pins connect
        // and agree on a type.
        if (c.band) {
            h.zoom->SetCaptionsEnabled(TRUE);
            h.zoom->SetCaptionLayout(c.band, 3, FALSE);
        }
        if (c.width != -2)
            EXPECT_EQ(c.set, h.zoom->SetOutputSize(c.width, c.height, 0, 0)) << c.name;
        ASSERT_TRUE(h.Connect(VideoType(MEDIASUBTYPE_RGB32, 32, 64, 48))) << c.name;
        const BITMAPINFOHEADER out = h.OutputHeader();
        EXPECT_EQ(c.outW, out.biWidth) << c.name;
        EXPECT_EQ(c.outH, out.biHeight) << c.name;
        // The image size may be larger than the pixels need but never smaller, or a frame would
        // not fit into its buffer.
        EXPECT_GE(LONG(out.biSizeImage), c.outW * 4 * c.outH) << c.name;
    }
}

TEST(ZoomPIPSetUp, TypesBeforeAndAfterConnection)
{
    ZoomPIPHarness h;
    CMediaType mt;
    EXPECT_EQ(E_UNEXPECTED, h.zoom->GetMediaType(0, &mt)) << "no main input";
    EXPECT_EQ(E_INVALIDARG, static_cast<CBasePin*>(h.zoom->GetPin(2))->CheckMediaType(&mt));
    // Only the major type is changed and the video format stays valid, so the refusal can come
    // only from the type being audio.
    CMediaType audio = VideoType(MEDIASUBTYPE_RGB32, 32, 8, 8);
    audio.SetType(&MEDIATYPE_Audio);
    EXPECT_NE(S_OK, static_cast<CBasePin*>(h.zoom->GetPin(0))->CheckMediaType(&audio));
    ASSERT_TRUE(h.Connect(VideoType(MEDIASUBTYPE_RGB32, 32, 16, 12)));
    EXPECT_EQ(E_INVALIDARG, h.zoom->GetMediaType(-1, &mt));
    // One type is offered, at index 0. The answer past the end is a success code, so a caller that
    // tests only SUCCEEDED would take it for a type.
    EXPECT_EQ(VFW_S_NO_MORE_ITEMS, h.zoom->GetMediaType(1, &mt));
    // The output keeps the input's subtype, size and row order.
    const CMediaType rgb24 = VideoType(MEDIASUBTYPE_RGB24, 24, 16, 12);
    // A negative height means rows stored from the top down. Width, depth and number of rows all
    // match, so the row order alone is the reason for the refusal.
    const CMediaType topDown = VideoType(MEDIASUBTYPE_RGB32, 32, 16, -12);
    const CMediaType same = VideoType(MEDIASUBTYPE_RGB32, 32, 16, 12);
    const CMediaType* in = &h.zoom->GetPin(0)->CurrentMediaType();
    EXPECT_EQ(E_FAIL, h.zoom->CheckTransform(in, &rgb24));
    EXPECT_EQ(E_FAIL, h.zoom->CheckTransform(in, &topDown));
    EXPECT_EQ(S_OK, h.zoom->CheckTransform(in, &same));
    // Seeking answers through the PassThru over both inputs.
    IMediaSeeking* seeking = nullptr;
    EXPECT_EQ(S_OK, h.zoom->GetPin(2)->QueryInterface(__uuidof(IMediaSeeking), reinterpret_cast<void**>(&seeking)));
    // The query above is checked with EXPECT, which does not end the test, so the pointer may
    // still be null here.
    if (seeking)
        seeking->Release();
}

TEST(ZoomPIPSetUp, ClearingTheCameraRecordsFreesNone)
{
    ZoomPIPHarness h;
    // The records live on the stack: if clearing deleted them, this test would free memory that
    // never came from new. The filter empties the caller's array and leaves the records to their
    // owner.
    CPIPInfo a, b;
    CArray<CPIPInfo*> records;
    records.Add(&a);
    records.Add(&b);
    EXPECT_EQ(S_OK, h.zoom->ClearPIPInfoArray()) << "no array set";
    h.zoom->SetPIPInfoArray(&records);
    EXPECT_EQ(S_OK, h.zoom->ClearPIPInfoArray());
    EXPECT_EQ(0, records.GetSize());
    a.m_nBorderWidth = 3; // still ours to use
    EXPECT_EQ(3, a.m_nBorderWidth);

    h.zoom->AddMovieSizeInfo(640, 480, 0, 100);
    h.zoom->AddMovieSizeInfo(320, 240, 100, 200);
    CArray<tagMOVIESIZEINFO> sizes;
    // This entry must be gone after the call: GetMovieSizeInfo replaces the contents and does not
    // append, hence 2 entries and not 3.
    sizes.Add(tagMOVIESIZEINFO{});
    h.zoom->GetMovieSizeInfo(&sizes);
    ASSERT_EQ(2, sizes.GetSize());
    EXPECT_EQ(320, sizes[1].width);
    // AddMovieSizeInfo takes no value for this field and fills in -1 itself.
    EXPECT_EQ(-1, sizes[1].reserved);
    h.zoom->ClearMovieSizeInfo();
    h.zoom->GetMovieSizeInfo(&sizes);
    EXPECT_EQ(0, sizes.GetSize());
}

TEST_F(ZoomPIPFlow, WithoutACameraEveryFrameIsComposedAtOnce)
{
    // Only the main input is connected, so SendMain can run on the test's own thread without a
    // partner to wait for.
    ASSERT_TRUE(h.Connect(VideoType(MEDIASUBTYPE_RGB32, 32, W, H)));
    h.Start();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(S_OK, h.SendMain(i * 40 * MS, mainFrame));
    EXPECT_EQ((std::vector<REFERENCE_TIME>{0, 40 * MS, 80 * MS}), Delivered());
    EXPECT_EQ(mainFrame, h.sinkFilter->Frames()[0].bytes) << "same size, black background: a straight copy";
    h.StopAll();
}

// A frame nothing is drawn on is handed on as the same sample, its times
// with it; a zoom or a caption still gives a picture of its own.
TEST(ZoomPIPPassing, OnlyAFrameNothingIsDrawnOnGoesOnAsItCame)
{
    // Every block has its own colour, so a zoom moves visible edges. A flat frame would look the
    // same zoomed or not, and the last comparison would prove nothing.
    const auto in = tavex::picturegen::BlockFrame(W, H, 4, 4, 3, [](int c, int r) {
        return uint32_t(0x303030 + 0x200000 * c + 0x2000 * r);
    });
    CArray<CZoomInfo> keys;
    CZoomInfo key;
    key.m_fTop = 6;
    key.m_fBottom = 18;
    key.m_fLeft = 8;
    key.m_fRight = 24;
    keys.Add(key);
    CCriticalSection lock;
    CCaptionList captions;
    CCaptionEntry caption;
    caption.m_rtTime = 0;
    caption.m_strText = u"hello";
    captions.Add(caption);
    const struct {
        const char* name;
        bool zoom, caption, passes;
    } cases[] = {
        {"nothing to draw", false, false, true},
        {"a zoom keyframe", true, false, false},
        {"an overlaid caption", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZoomPIPHarness h;
        if (c.zoom)
            h.zoom->SetZoomInfoArray(&keys);
        if (c.caption) {
            h.zoom->SetCaptionsEnabled(TRUE);
            h.zoom->SetCaptionLayout(0, 3, TRUE);
            h.zoom->SetCaptionList(&captions, &lock);
        }
        ASSERT_TRUE(h.Connect(VideoType(MEDIASUBTYPE_RGB32, 32, W, H)));
        h.zoom->AddMovieSizeInfo(W, H, 0, 1000 * MS);
        h.Start();
        // Sent by hand and not through SendMain, because the test needs the sample's address to
        // compare it with what the sink receives.
        TestSample sample(in, 40 * MS, 80 * MS);
        sample.get()->AddRef(); // the test owns it
        EXPECT_EQ(S_OK, static_cast<CZoomTransformInputPin*>(h.zoom->GetPin(0))->Receive(sample.get()));
        const auto frames = h.sinkFilter->Frames();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].start, 40 * MS);
        EXPECT_EQ(frames[0].stop, 80 * MS);
        // The addresses are compared, since equal bytes could also come from a copy in another
        // buffer.
        EXPECT_EQ(frames[0].sample == sample.get(), c.passes);
        if (c.passes) {
            EXPECT_EQ(frames[0].bytes, in);
        } else {
            EXPECT_NE(frames[0].bytes, in) << "drawn on";
        }
        // Stopped before the end of the pass because `sample` was declared after the harness and
        // is therefore destroyed ahead of it.
        h.StopAll();
    }
}

TEST_F(ZoomPIPFlow, FramesMeetTheirCameraSampleByStartTime)
{
    WithCamera();
    h.Start();
    // The camera sample comes first and is known to be queued, so the frame finds its partner at
    // once and SendMain returns on this thread.
    auto pip0 = SendPIPAsync(0);
    ASSERT_TRUE(WaitQueued(1));
    EXPECT_EQ(S_OK, h.SendMain(0, mainFrame));
    EXPECT_EQ(S_OK, pip0.get()) << "the camera input returns once its sample is used";
    // A camera sample later than the frame: the frame is dropped.
    auto pip80 = SendPIPAsync(80 * MS);
    ASSERT_TRUE(WaitQueued(1));
    // A dropped frame also returns S_OK, so the list of delivered times is what shows the drop.
    // The sample at 80 ms stays queued for the frame that matches it.
    EXPECT_EQ(S_OK, h.SendMain(40 * MS, mainFrame));
    EXPECT_EQ(S_OK, h.SendMain(80 * MS, mainFrame));
    EXPECT_EQ(S_OK, pip80.get());
    const auto frames = h.sinkFilter->Frames();
    // Asserted, because the lines below index the first two frames.
    ASSERT_EQ((std::vector<REFERENCE_TIME>{0, 80 * MS}), Delivered());
    EXPECT_TRUE(HasInset(frames[0]));
    EXPECT_TRUE(HasInset(frames[1]));
    EXPECT_EQ(0x204060u, PixelAt(frames[1].bytes, W, H, 20, 20));
    h.StopAll();
}

TEST_F(ZoomPIPFlow, OlderCameraSamplesAreDroppedOnArrivalAndInTheQueue)
{
    WithCamera();
    h.Start(/*run=*/true);
    // In the queue: an older sample is thrown away when the frame finds it.
    auto old = SendPIPAsync(40 * MS);
    ASSERT_TRUE(WaitQueued(1));
    // This frame throws the 40 ms sample away and goes on waiting for one at 80 ms, so it needs a
    // thread of its own.
    auto main = std::async(std::launch::async, [&] { return h.SendMain(80 * MS, mainFrame); });
    // Once this returns, the main frame is known to have reached the queue and to be waiting,
    // which the late sample below depends on.
    EXPECT_EQ(S_OK, old.get());
    // On arrival: the frame at 80 ms is waiting, so 40 ms is late.
    EXPECT_EQ(S_OK, h.SendPIP(40 * MS, camera)) << "late: not queued, not blocking";
    EXPECT_EQ(0u, h.zoom->QueuedPIPCount());
    auto match = SendPIPAsync(80 * MS);
    EXPECT_EQ(S_OK, main.get());
    EXPECT_EQ(S_OK, match.get());
    ASSERT_EQ((std::vector<REFERENCE_TIME>{80 * MS}), Delivered());
    EXPECT_TRUE(HasInset(h.sinkFilter->Frames()[0]));
    h.StopAll();
}

TEST_F(ZoomPIPFlow, ACameraSampleAtZeroEmptiesTheQueue)
{
    WithCamera();
    h.Start();
    auto late = SendPIPAsync(120 * MS);
    ASSERT_TRUE(WaitQueued(1));
    auto restart = SendPIPAsync(0);
    // The queue holds one sample both before and after the restart, so a count cannot show the
    // change. The start times are polled until only 0 is left.
    for (int i = 0; i < 2000 && h.zoom->QueuedPIPStarts() != std::vector<REFERENCE_TIME>{0}; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(std::vector<REFERENCE_TIME>{0}, h.zoom->QueuedPIPStarts());
    // Had 120 ms stayed queued, the frame at 0 would be dropped.
    EXPECT_EQ(S_OK, h.SendMain(0, mainFrame));
    EXPECT_EQ(S_OK, restart.get());
    // The sender of the discarded sample is released as well and gets S_OK, like one whose sample
    // was used.
    EXPECT_EQ(S_OK, late.get());
    EXPECT_EQ((std::vector<REFERENCE_TIME>{0}), Delivered());
    h.StopAll();
}

TEST_F(ZoomPIPFlow, TheEndOfTheCameraStreamReleasesAWaitingFrame)
{
    WithCamera();
    h.Start();
    auto waiting = std::async(std::launch::async, [&] { return h.SendMain(0, mainFrame); });
    // The timeout is the expected result: with a camera connected and nothing queued, the frame
    // must still be waiting after 100 ms.
    EXPECT_EQ(std::future_status::timeout, waiting.wait_for(std::chrono::milliseconds(100)));
    EXPECT_EQ(S_OK, h.zoom->GetPin(1)->EndOfStream());
    EXPECT_EQ(S_OK, waiting.get());
    EXPECT_TRUE(Delivered().empty()) << "the waiting frame is dropped";
    // Without a camera stream later frames do not wait for one.
    EXPECT_EQ(S_OK, h.SendMain(40 * MS, mainFrame));
    ASSERT_EQ((std::vector<REFERENCE_TIME>{40 * MS}), Delivered());
    // The record covers 40 ms too, so the inset is missing because there is no camera picture, not
    // because of the time.
    EXPECT_FALSE(HasInset(h.sinkFilter->Frames()[0]));
    h.StopAll();
}

TEST_F(ZoomPIPFlow, StopReturnsWhileBothInputsWait)
{
    WithCamera();
    // Set before the start, so the sink keeps the first frame it is given and with it the buffer
    // that the second frame needs.
    h.sinkFilter->hold = true;
    h.Start(/*run=*/true);
    auto pip0 = SendPIPAsync(0);
    ASSERT_TRUE(WaitQueued(1));
    EXPECT_EQ(S_OK, h.SendMain(0, mainFrame));
    EXPECT_EQ(S_OK, pip0.get());
    // The sink holds the one output buffer: the next frame waits for it,
    // and the camera sample for it waits to be used.
    auto pip40 = SendPIPAsync(40 * MS);
    ASSERT_TRUE(WaitQueued(1));
    auto main40 = std::async(std::launch::async, [&] { return h.SendMain(40 * MS, mainFrame); });
    // Still blocked after 50 ms, so the stop below really meets a main input waiting for a buffer
    // and a camera input waiting for its sample to be used.
    EXPECT_EQ(std::future_status::timeout, main40.wait_for(std::chrono::milliseconds(50)));
    EXPECT_TRUE(tavex::dshow::testing::Returns([&] { h.StopAll(); }, 10));
    // Only the return of both calls is asked for; which result a call gets when it is stopped
    // halfway is left open.
    EXPECT_EQ(std::future_status::ready, main40.wait_for(std::chrono::seconds(10)));
    EXPECT_EQ(std::future_status::ready, pip40.wait_for(std::chrono::seconds(10)));
    EXPECT_EQ(0u, h.zoom->QueuedPIPCount());
}

TEST_F(ZoomPIPFlow, TheStartOffsetShiftsTheRecordsTime)
{
    WithCamera();
    record.m_rtStart = 5000000; // the inset shows from 0.5 s
    // The offset is added to the sample's time before the records are searched: 0 + 0.5 s meets
    // the record that starts at 0.5 s, and a start equal to the time counts as covered. The two
    // inputs are still matched by their plain sample times, both 0 here.
    h.zoom->SetStart(5000000);
    h.Start();
    auto pip0 = SendPIPAsync(0);
    ASSERT_TRUE(WaitQueued(1));
    EXPECT_EQ(S_OK, h.SendMain(0, mainFrame));
    EXPECT_EQ(S_OK, pip0.get());
    ASSERT_EQ(1u, h.sinkFilter->Frames().size());
    EXPECT_TRUE(HasInset(h.sinkFilter->Frames()[0]));
    h.StopAll();
}

// One thread adds and deletes records while another composes frames. The host holds the lock for
// every change, so the filter may read the arrays only under the same lock, and what it draws from
// after that must not reach into records deleted since. No pixels are checked; the test is for a
// run without a crash or a deadlock.
TEST(ZoomPIPRecords, HostEditsUnderTheRecordLockWhileFramesCompose)
{
    ZoomPIPHarness h;
    CCriticalSection recordLock;
    CArray<CZoomInfo> keys;
    CArray<CPIPInfo*> records;
    h.zoom->SetRecordLock(&recordLock);
    h.zoom->SetZoomInfoArray(&keys);
    h.zoom->SetPIPInfoArray(&records);
    ASSERT_TRUE(h.Connect(VideoType(MEDIASUBTYPE_RGB32, 32, W, H), VideoType(MEDIASUBTYPE_RGB32, 32, PW, PH)));
    h.zoom->AddMovieSizeInfo(W, H, 0, 1000 * MS);
    std::atomic<bool> done{false};
    std::thread host([&] {
        for (int i = 0; i < 300; ++i) {
            // Held for a single pass, so the composing thread gets a turn between two changes.
            CSingleLock hold(&recordLock, TRUE);
            // Five passes add one key and one record each and the sixth empties both arrays, so
            // frames meet lists of every length from 0 to 5.
            if (keys.GetSize() > 4) {
                keys.RemoveAll();
                // The records belong to the host: they are deleted before RemoveAll, which drops
                // only the pointers.
                for (INT_PTR r = 0; r < records.GetSize(); ++r)
                    delete records[r];
                records.RemoveAll();
            } else {
                CZoomInfo key;
                key.m_fTop = 2;
                key.m_fBottom = 14;
                key.m_fLeft = 4;
                key.m_fRight = 20;
                key.m_rtKeyTime = i * MS;
                keys.Add(key);
                auto* record = new CPIPInfo();
                record->m_rtStop = 1000 * MS;
                record->m_rcPlacement = RECT{1, 1, 5, 5};
                // The kind alternates, so odd passes add a swapped interval and even ones a hidden
                // one, each 5 ms long.
                record->AddTimePair(i * MS, (i + 5) * MS, i % 2);
                records.Add(record);
            }
        }
        done = true;
    });
    const auto frame = FlatFrame(W, H, 4, 0x102030);
    const auto camera = FlatFrame(PW, PH, 4, 0xFF0000);
    int frames = 0;
    // Goes on for as long as the host is editing, and for at least 10 frames should the host
    // finish first.
    while (!done || frames < 10) {
        // The times run from 0 to 960 ms in steps of 40 ms and start again, so they stay below the
        // records' stop at 1 s.
        const REFERENCE_TIME t = (frames % 25) * 40 * MS;
        auto out = h.TransformFrame(frame, t);
        const auto snapshot = h.zoom->TakeSnapshot(t);
        h.zoom->DrawCameraInset(out.data(), out.size(), camera.data(), camera.size(), t, snapshot);
        ++frames;
    }
    // The thread uses the test's locals by reference, so it has to end before they are destroyed
    // or the remaining records are freed.
    host.join();
    for (INT_PTR r = 0; r < records.GetSize(); ++r)
        delete records[r];
}

TEST_F(ZoomPIPFlow, ASeekTakesTheNewStartAndReleasesTheCameraInput)
{
    WithCamera();
    h.Start();
    auto waiting = SendPIPAsync(400 * MS);
    ASSERT_TRUE(WaitQueued(1));
    // The seek empties the queue, which lets the blocked camera call return; without that the
    // get() below would not come back.
    h.zoom->BeginSeek(5000 * MS);
    EXPECT_EQ(S_OK, waiting.get()) << "its queued sample is gone";
    EXPECT_EQ(0u, h.zoom->QueuedPIPCount());
    h.zoom->EndSeek();
    // Sample times restart at 0 from the new start: the record covers 0-1 s only.
    h.zoom->GetPin(1)->EndOfStream();
    EXPECT_EQ(S_OK, h.SendMain(0, mainFrame)); // dropped: the camera stream ended while it waited
    EXPECT_EQ(S_OK, h.SendMain(40 * MS, mainFrame));
    // A single frame proves that the first one was dropped; the one left is the frame at 40 ms.
    ASSERT_EQ(1u, h.sinkFilter->Frames().size());
    // The frame's place on the timeline is 5 s + 40 ms = 5.04 s, well past the record's stop at 1
    // s.
    EXPECT_FALSE(HasInset(h.sinkFilter->Frames()[0])) << "at 5 s no record covers the frame";
    h.StopAll();
}

// A seek flushes both inputs and restarts their times: a camera sample from
// before the flush, or the flush's wake-up of a waiting frame, must not drop
// the first frames after it.
TEST_F(ZoomPIPFlow, AfterAFlushOfBothInputsTheFirstFramesMeetTheirNewCameraSamples)
{
    WithCamera();
    h.Start();
    // At 400 ms this sample is later than both frames sent after the flush. If it stayed queued,
    // those frames would be dropped as too early for it.
    auto stale = SendPIPAsync(400 * MS);
    ASSERT_TRUE(WaitQueued(1));
    IPin* main = h.zoom->GetPin(0);
    IPin* pip = h.zoom->GetPin(1);
    // Both inputs are flushing before either flush ends, the camera first, so the release of the
    // old sample is checked while both flushes are under way.
    ASSERT_EQ(S_OK, pip->BeginFlush());
    ASSERT_EQ(S_OK, main->BeginFlush());
    EXPECT_EQ(S_OK, stale.get()) << "the flush releases the camera input";
    ASSERT_EQ(S_OK, pip->EndFlush());
    ASSERT_EQ(S_OK, main->EndFlush());
    EXPECT_EQ(0u, h.zoom->QueuedPIPCount());
    auto first = SendPIPAsync(40 * MS);
    ASSERT_TRUE(WaitQueued(1));
    EXPECT_EQ(S_OK, h.SendMain(40 * MS, mainFrame));
    EXPECT_EQ(S_OK, first.get());
    auto second = SendPIPAsync(80 * MS);
    ASSERT_TRUE(WaitQueued(1));
    EXPECT_EQ(S_OK, h.SendMain(80 * MS, mainFrame));
    EXPECT_EQ(S_OK, second.get());
    // Both frames must arrive. A wake-up left over from the flush would show as a missing 40 ms, a
    // stale camera sample as the loss of both.
    ASSERT_EQ((std::vector<REFERENCE_TIME>{40 * MS, 80 * MS}), Delivered());
    EXPECT_TRUE(HasInset(h.sinkFilter->Frames()[0]));
    h.StopAll();
}

TEST(ZoomPIPGraph, TwoStreamingSourcesMeetFrameByFrameThroughPauseAndStop)
{
    using namespace tavex::dshow::testing;
    HRESULT hr = S_OK;
    auto* zoom = new CZoomPIPFilter(nullptr, &hr);
    // Takes the first reference to the new filter. The plain pointer `zoom` stays usable for as
    // long as this one is held.
    CComPtr<IBaseFilter> keep{zoom};
    SourceOptions mainOptions;
    mainOptions.frames = 10;
    mainOptions.width = W;
    mainOptions.height = H;
    // Copied from the main options, so both sources send the same number of frames and every main
    // frame has a camera sample to meet. Only the picture size differs.
    SourceOptions cameraOptions = mainOptions;
    cameraOptions.width = PW;
    cameraOptions.height = PH;
    CComPtr<IBaseFilter> main{new CCounterSource(nullptr, &hr, mainOptions)};
    CComPtr<IBaseFilter> camera{new CCounterSource(nullptr, &hr, cameraOptions)};
    auto* rendererFilter = new CRecordingRenderer(nullptr, &hr);
    CComPtr<IBaseFilter> renderer{rendererFilter};
    CComPtr<IGraphBuilder> graph = NewGraph();
    graph->AddFilter(main, u"main");
    graph->AddFilter(camera, u"camera");
    graph->AddFilter(keep, u"Plindorex Zoom Filter");
    graph->AddFilter(renderer, u"renderer");
    // The inputs are connected before the output, because the output has no type to offer until
    // the main input has one.
    ASSERT_EQ(S_OK, graph->ConnectDirect(Out(main), zoom->GetPin(0), nullptr));
    ASSERT_EQ(S_OK, graph->ConnectDirect(Out(camera), zoom->GetPin(1), nullptr));
    ASSERT_EQ(S_OK, graph->ConnectDirect(zoom->GetPin(2), In(renderer), nullptr));
    CComQIPtr<IMediaControl> control(graph);
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    // Three of the ten frames have arrived by now, so the pause falls into the running stream and
    // not before or after it.
    ASSERT_TRUE(rendererFilter->WaitForCount(3));
    ASSERT_TRUE(SUCCEEDED(control->Pause()));
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    ASSERT_TRUE(rendererFilter->WaitForCount(10));
    // Run through Returns, so a stop that never comes back is reported as a failure.
    ASSERT_TRUE(Returns([&] { control->Stop(); }));
    const std::vector<RenderedSample> samples = rendererFilter->Samples();
    ASSERT_EQ(10u, samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        EXPECT_EQ(REFERENCE_TIME(i) * kFrame, samples[i].start) << i;
        // The counter shows a frame that was repeated or skipped even if its time looks right.
        EXPECT_EQ(DWORD(i), samples[i].counter) << "every frame once, in order: " << i;
    }
}

// The output's samples carry the main input's times, so only its segment goes
// on; the camera's, delivered from its own thread, stays at the filter.
TEST_F(ZoomPIPFlow, OnlyTheMainInputsSegmentReachesTheOutput)
{
    // The checks below need connected pins, so a failure inside the helper has to end this test as
    // well.
    ASSERT_NO_FATAL_FAILURE(WithCamera());
    auto* sinkPin = static_cast<CBasePin*>(h.sinkFilter->GetPin(0));
    auto* mainPin = static_cast<CZoomTransformInputPin*>(h.zoom->GetPin(0));
    auto* pipPin = static_cast<CZoomTransformInputPin*>(h.zoom->GetPin(1));
    ASSERT_NE(pipPin, nullptr);
    EXPECT_EQ(S_OK, mainPin->NewSegment(20 * MS, 900 * MS, 1.0));
    // Sent after the main input's segment: if it were passed on, the sink would now show 70 ms and
    // 500 ms in place of 20 ms and 900 ms.
    EXPECT_EQ(S_OK, pipPin->NewSegment(70 * MS, 500 * MS, 1.0));
    EXPECT_EQ(sinkPin->CurrentStartTime(), 20 * MS);
    EXPECT_EQ(sinkPin->CurrentStopTime(), 900 * MS);
    EXPECT_EQ(pipPin->CurrentStartTime(), 70 * MS) << "the camera input keeps its own";
    // A second segment on the main input still gets through, so the camera's segment has not
    // blocked the way.
    EXPECT_EQ(S_OK, mainPin->NewSegment(30 * MS, 800 * MS, 1.0));
    EXPECT_EQ(sinkPin->CurrentStartTime(), 30 * MS);
}
