// The output queue: delivery on its own thread when downstream may block
// (straight through when it may not), order of samples, new segments and
// ends of stream, flushes that free a held Receive and drop what waits,
// refusals handed back, batches, and every sample given back.
#include "MediaFixtures.h"

#include <platform/dshow/DShow.h>

#include <platform/com/ComPtr.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs COutputQueue against a logging input pin and judges it by the log, the delivering threads
// and the allocator's free buffers. Samples go from the fixture's allocator through the queue to
// the pin, which can keep the delivering thread waiting while the test goes on. The number of
// buffers matters: the flush test has three samples under way and asks for a fourth. Tests wait
// for log entries or for an idle queue before comparing, since delivery may be on another thread.
constexpr LONG kBuffers = 4;

// A downstream input that logs what reaches it and can hold a Receive until
// the test opens its gate (or a flush begins), as a paused renderer does.
class CLogPin final : public CBaseInputPin
{
public:
    CLogPin(CBaseFilter* filter, CCritSec* lock, HRESULT* phr) : CBaseInputPin(u"Log pin", filter, lock, phr, u"In") {}
    HRESULT CheckMediaType(const CMediaType*) override { return S_OK; }
    // The answer on which a queue built with its automatic choice decides whether it needs a
    // thread, so canBlock has to be set before the queue is made.
    STDMETHODIMP ReceiveCanBlock() override { return canBlock ? S_OK : S_FALSE; }
    STDMETHODIMP ReceiveMultiple(IMediaSample** samples, LONG n, LONG* done) override
    {
        // Only true batches are logged. The base class then passes the samples to Receive one by
        // one, so a batch of three reads M3, S0, S1, S2.
        if (n > 1)
            Log("M" + std::to_string(n));
        return CBaseInputPin::ReceiveMultiple(samples, n, done);
    }
    // Logs the sample before waiting, so a test can see that a sample has arrived and is being
    // held. The wait releases m_lock, which lets Open, BeginFlush and the log readers in
    // meanwhile. When it ends, the caller gets whatever answer holds at that moment.
    STDMETHODIMP Receive(IMediaSample* sample) override
    {
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        std::unique_lock lock(m_lock);
        m_log.push_back("S" + std::to_string(data[0]));
        m_threads.push_back(std::this_thread::get_id());
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_open || m_flushing; });
        return answer;
    }
    STDMETHODIMP EndOfStream() override
    {
        Log("EOS");
        return S_OK;
    }
    STDMETHODIMP NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override
    {
        Log("NS");
        return CBasePin::NewSegment(start, stop, rate);
    }
    STDMETHODIMP BeginFlush() override
    {
        std::lock_guard lock(m_lock);
        // Ends the wait in Receive even though the gate is closed.
        m_flushing = true;
        m_log.push_back("BF");
        m_changed.notify_all();
        return S_OK;
    }
    STDMETHODIMP EndFlush() override
    {
        std::lock_guard lock(m_lock);
        // The wait's condition is checked again on waking, so a held Receive that had not left by
        // now would wait on at a closed gate.
        m_flushing = false;
        m_log.push_back("EF");
        return S_OK;
    }

    void Open(bool open)
    {
        std::lock_guard lock(m_lock);
        m_open = open;
        m_changed.notify_all();
    }
    // Waits until the log has `count` entries.
    bool WaitFor(size_t count)
    {
        std::unique_lock lock(m_lock);
        // The limit turns a lost delivery into a failed assertion instead of a hang.
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_log.size() >= count; });
    }
    std::vector<std::string> Entries()
    {
        std::lock_guard lock(m_lock);
        return m_log;
    }
    std::vector<std::thread::id> Threads()
    {
        std::lock_guard lock(m_lock);
        return m_threads;
    }

    // Atomic, because the test changes these two while the queue's thread may be reading them.
    std::atomic<bool> canBlock{true};
    std::atomic<HRESULT> answer{S_OK};

private:
    void Log(const std::string& entry)
    {
        std::lock_guard lock(m_lock);
        m_log.push_back(entry);
        m_changed.notify_all();
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_log;
    std::vector<std::thread::id> m_threads;
    bool m_open = true;
    bool m_flushing = false;
};

class CLogFilter final : public CBaseFilter
{
public:
    explicit CLogFilter(HRESULT* phr)
        : CBaseFilter(u"Log filter", nullptr, &m_filterLock, GUID_NULL, phr), pin(this, &m_filterLock, phr)
    {
    }
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override { return n == 0 ? &pin : nullptr; }

private:
    // Declared before pin, which is built with its address: members are constructed in this order
    // and destroyed in reverse, so the lock outlives the pin.
    CCritSec m_filterLock;

public:
    CLogPin pin;
};

class OutputQueue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        filter = new CLogFilter(&hr);
        // holder owns the filter; the raw pointer is kept beside it to reach the pin's test
        // controls.
        holder = filter;
        auto* memory = new CMemAllocator(u"Queue test", nullptr, &hr);
        allocator = memory;
        // Four buffers of 16 bytes, with alignment 1 and no prefix.
        ALLOCATOR_PROPERTIES want{kBuffers, 16, 1, 0};
        ALLOCATOR_PROPERTIES got{};
        ASSERT_SUCCEEDED(allocator->SetProperties(&want, &got));
        ASSERT_SUCCEEDED(allocator->Commit());
    }
    void TearDown() override
    {
        if (allocator)
            allocator->Decommit();
    }

    // A sample that carries n; the queue takes this reference over.
    IMediaSample* Sample(BYTE n)
    {
        IMediaSample* sample = nullptr;
        // Does not wait, so a queue that kept its samples causes a failed check and a null sample
        // rather than a hang.
        EXPECT_SUCCEEDED(allocator->GetBuffer(&sample, nullptr, nullptr, AM_GBF_NOWAIT));
        if (!sample)
            return nullptr;
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        data[0] = n;
        sample->SetActualDataLength(1);
        return sample;
    }
    // Every sample came back to the allocator.
    bool AllBuffersFree()
    {
        std::vector<IMediaSample*> taken;
        for (LONG i = 0; i < kBuffers; ++i) {
            IMediaSample* sample = nullptr;
            if (FAILED(allocator->GetBuffer(&sample, nullptr, nullptr, AM_GBF_NOWAIT)) || !sample)
                break;
            taken.push_back(sample);
        }
        const bool all = LONG(taken.size()) == kBuffers;
        for (IMediaSample* sample : taken)
            sample->Release();
        return all;
    }
    // Polls for up to 1000 steps of 5 ms and reports the state at the end.
    bool WaitIdle(COutputQueue& queue)
    {
        for (int i = 0; i < 1000 && !queue.IsIdle(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return queue.IsIdle();
    }

    HRESULT hr = S_OK;
    CLogFilter* filter = nullptr;
    CComPtr<IBaseFilter> holder;
    CComPtr<IMemAllocator> allocator;
};

using Log = std::vector<std::string>;

TEST_F(OutputQueue, ABlockedDownstreamHoldsUpOnlyTheQueuesOwnThreadAndKeepsTheOrder)
{
    // The gate is closed before the queue exists, so the first sample is sure to be held.
    filter->pin.Open(false);
    {
        COutputQueue queue(&filter->pin, &hr, TRUE, FALSE, 1, FALSE, 10);
        ASSERT_SUCCEEDED(hr);
        EXPECT_TRUE(queue.IsQueued());
        // None of these waits for the held first sample.
        queue.NewSegment(0, 10, 1.0);
        for (BYTE n = 0; n < 3; ++n)
            EXPECT_EQ(queue.Receive(Sample(n)), S_OK);
        queue.EOS();
        ASSERT_TRUE(filter->pin.WaitFor(2));
        // While S0 is held, S1, S2 and the end of stream must not overtake it.
        EXPECT_EQ(filter->pin.Entries(), (Log{"NS", "S0"}));
        filter->pin.Open(true);
        ASSERT_TRUE(filter->pin.WaitFor(5));
        EXPECT_EQ(filter->pin.Entries(), (Log{"NS", "S0", "S1", "S2", "EOS"}));
        EXPECT_TRUE(WaitIdle(queue));
        for (std::thread::id id : filter->pin.Threads())
            EXPECT_NE(id, std::this_thread::get_id());
    }
    // Checked after the inner block, when the queue has been destroyed.
    EXPECT_TRUE(AllBuffersFree());
}

TEST_F(OutputQueue, ADownstreamThatCannotBlockIsCalledStraightThrough)
{
    filter->pin.canBlock = false;
    // The third argument asks for the automatic choice and the fourth for a thread. The pin says
    // it cannot block, and the automatic choice wins, so no thread is used.
    COutputQueue queue(&filter->pin, &hr, TRUE, TRUE, 1, FALSE, 10);
    ASSERT_SUCCEEDED(hr);
    EXPECT_FALSE(queue.IsQueued());
    EXPECT_EQ(queue.Receive(Sample(7)), S_OK);
    queue.EOS();
    // Delivered before the calls returned, on this thread.
    EXPECT_EQ(filter->pin.Entries(), (Log{"S7", "EOS"}));
    EXPECT_EQ(filter->pin.Threads(), std::vector<std::thread::id>{std::this_thread::get_id()});
    EXPECT_TRUE(AllBuffersFree());
}

TEST_F(OutputQueue, AFlushFreesAHeldReceiveAndDropsWhatWaits)
{
    filter->pin.Open(false);
    COutputQueue queue(&filter->pin, &hr, TRUE, FALSE, 1, FALSE, 10);
    ASSERT_SUCCEEDED(hr);
    for (BYTE n = 0; n < 3; ++n)
        queue.Receive(Sample(n));
    ASSERT_TRUE(filter->pin.WaitFor(1));
    queue.BeginFlush();
    // Refused while flushing, and handed back.
    EXPECT_EQ(queue.Receive(Sample(9)), S_FALSE);
    queue.EndFlush();
    EXPECT_TRUE(WaitIdle(queue));
    EXPECT_TRUE(AllBuffersFree());
    filter->pin.Open(true);
    EXPECT_EQ(queue.Receive(Sample(3)), S_OK);
    ASSERT_TRUE(filter->pin.WaitFor(4));
    // S1 and S2 never reached the pin, and the refused sample 9 is missing too; sample 3 shows
    // that the queue works again after the flush.
    EXPECT_EQ(filter->pin.Entries(), (Log{"S0", "BF", "EF", "S3"}));
}

TEST_F(OutputQueue, ARefusalComesBackFromTheNextReceiveUntilResetOrFlush)
{
    for (const bool queued : {true, false}) {
        SCOPED_TRACE(queued ? "queued" : "straight through");
        filter->pin.canBlock = queued;
        filter->pin.answer = S_FALSE;
        COutputQueue queue(&filter->pin, &hr, TRUE, FALSE, 1, FALSE, 10);
        ASSERT_SUCCEEDED(hr);
        const HRESULT first = queue.Receive(Sample(1));
        EXPECT_EQ(first, queued ? S_OK : S_FALSE); // queued: the answer is not known yet
        // The answer has to be in before the next Receive can report it.
        ASSERT_TRUE(WaitIdle(queue));
        EXPECT_EQ(queue.Receive(Sample(2)), S_FALSE);
        // The pin accepts again, but the queue keeps the old refusal until Reset clears it. E_FAIL
        // is held in the same way further down, and there a flush clears it.
        filter->pin.answer = S_OK;
        queue.Reset();
        EXPECT_EQ(queue.Receive(Sample(3)), S_OK);
        ASSERT_TRUE(WaitIdle(queue));
        filter->pin.answer = E_FAIL;
        queue.Receive(Sample(4));
        ASSERT_TRUE(WaitIdle(queue));
        EXPECT_EQ(queue.Receive(Sample(5)), E_FAIL);
        queue.BeginFlush();
        queue.EndFlush();
        filter->pin.answer = S_OK;
        EXPECT_EQ(queue.Receive(Sample(6)), S_OK);
        ASSERT_TRUE(WaitIdle(queue));
        // Refused samples have to be released by the queue as well, in both modes.
        EXPECT_TRUE(AllBuffersFree());
    }
}

TEST_F(OutputQueue, AnExactBatchWaitsUntilItIsFullOrSentAnyway)
{
    // Automatic choice off, a thread asked for, batches of exactly 3. Samples 0 to 2 fill one
    // batch, logged as four entries, while sample 3 stays behind until SendAnyway sends it as a
    // batch of one, which logs no M.
    COutputQueue queue(&filter->pin, &hr, FALSE, TRUE, 3, TRUE, 10);
    ASSERT_SUCCEEDED(hr);
    for (BYTE n = 0; n < 4; ++n)
        queue.Receive(Sample(n));
    ASSERT_TRUE(filter->pin.WaitFor(4));
    queue.SendAnyway();
    queue.EOS();
    ASSERT_TRUE(filter->pin.WaitFor(6));
    EXPECT_EQ(filter->pin.Entries(), (Log{"M3", "S0", "S1", "S2", "S3", "EOS"}));
    EXPECT_TRUE(WaitIdle(queue));
    EXPECT_TRUE(AllBuffersFree());
}

// A null pin is reported through hr; the object still exists, answers IsQueued and is destroyed
// normally.
TEST_F(OutputQueue, APinWithoutMemoryInputIsRefused)
{
    COutputQueue queue(nullptr, &hr);
    EXPECT_EQ(hr, E_POINTER);
    EXPECT_FALSE(queue.IsQueued());
}

} // namespace
