// COutputQueue: hands an output pin's samples, ends of stream and new
// segments to the downstream pin on a thread of its own, so that a
// downstream filter that blocks (a renderer holding a sample while paused)
// holds up only this pin's stream. With automatic choice the thread is made
// only when the downstream pin says its Receive can block; otherwise the
// calls go straight through. Flushes go downstream at once, on the caller's
// thread, so that a blocked Receive returns.
// Tests: tests/test_output_queue.cpp.
#pragma once

#include <platform/dshow/BaseSync.h>
#include <platform/dshow/Interfaces.h>
#include <platform/win/Thread.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

inline constexpr LONG DEFAULTCACHE = 10;

class COutputQueue : public CCritSec
{
public:
    // pInputPin is the downstream pin (it must answer IMemInputPin). bAuto
    // chooses the thread from ReceiveCanBlock, else bQueue decides. Samples
    // go down lBatchSize at a time through ReceiveMultiple; bBatchExact
    // holds a short batch until it is full (or SendAnyway, EOS or
    // NewSegment). lListSize only reserves room: the upstream allocator's
    // buffers bound what waits. The priority is kept, not applied.
    COutputQueue(IPin* pInputPin, HRESULT* phr, BOOL bAuto = TRUE, BOOL bQueue = TRUE, LONG lBatchSize = 1,
                 BOOL bBatchExact = FALSE, LONG lListSize = DEFAULTCACHE, DWORD dwPriority = THREAD_PRIORITY_NORMAL,
                 bool bFlushingOpt = false);
    ~COutputQueue();
    COutputQueue(const COutputQueue&) = delete;
    COutputQueue& operator=(const COutputQueue&) = delete;

    // Drops what waits and flushes downstream; until EndFlush, samples are
    // refused with S_FALSE.
    void BeginFlush();
    // Waits until the thread is idle, then ends the flush downstream.
    void EndFlush();
    void EOS();
    // Sends a batch that is not full yet.
    void SendAnyway();
    void NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate);

    // The queue takes over the caller's reference to each sample, as the
    // base classes' queue does: AddRef before handing a sample on. The
    // result is the first non-S_OK answer of the downstream pin since the
    // last flush or Reset (S_OK before one).
    HRESULT Receive(IMediaSample* pSample);
    HRESULT ReceiveMultiple(IMediaSample** ppSamples, long nSamples, long* nSamplesProcessed);

    // Forgets a downstream refusal, so samples flow again.
    void Reset();
    // Nothing waits and nothing is being delivered.
    BOOL IsIdle();
    // Set whenever a sample leaves the queue for downstream.
    void SetPopEvent(HANDLE hEvent);
    BOOL IsQueued() const { return m_bQueue; }

private:
    enum class Kind { Sample, EndOfStream, Segment, SendAnyway };
    struct Item {
        Kind kind;
        IMediaSample* sample = nullptr;
        REFERENCE_TIME start = 0;
        REFERENCE_TIME stop = 0;
        double rate = 1.0;
    };

    void ThreadProc();
    // Delivers the batch; called without m_lock held. Releases the samples.
    void SendBatch(std::vector<IMediaSample*>& batch);
    // Queued: hands the item to the thread (true). Straight through: sends
    // what is batched and leaves the item's own call to the caller (false).
    bool QueueOrSendBatch(const Item& item);
    void DropQueued(std::unique_lock<std::mutex>& lock);

    IPin* m_pPin = nullptr;              // AddRef'd
    IMemInputPin* m_pInputPin = nullptr; // AddRef'd
    BOOL m_bQueue = FALSE;
    LONG m_lBatchSize = 1;
    BOOL m_bBatchExact = FALSE;
    DWORD m_dwPriority = THREAD_PRIORITY_NORMAL;
    bool m_bFlushingOpt = false;

    std::mutex m_lock;
    std::condition_variable m_wake; // the thread: an item or the end
    std::condition_variable m_idle; // EndFlush: the thread is done
    std::deque<Item> m_items;
    std::vector<IMediaSample*> m_batch; // the direct path's short batch
    bool m_busy = false;                // the thread is delivering
    bool m_flushing = false;
    bool m_terminate = false;
    HRESULT m_hr = S_OK;
    HANDLE m_hPopEvent = nullptr;
    std::thread m_thread;
};
