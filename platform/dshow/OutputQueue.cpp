/*
 * Passes samples and stream events downstream in the order they came, either through a worker
 * thread or directly on the caller's thread. In queued mode the calls append to m_items and
 * ThreadProc gathers samples into its own batch; in direct mode short batches wait in m_batch.
 * Both paths end in SendBatch, which stores a downstream refusal in m_hr, and ReceiveMultiple then
 * turns later samples away. m_lock guards the shared state but is let go around downstream calls,
 * which may block. A flush is a pair: BeginFlush first, then EndFlush, which makes the queue
 * accept samples again.
 */
#include <platform/dshow/OutputQueue.h>

#include <platform/win/Sync.h>

COutputQueue::COutputQueue(IPin* pInputPin, HRESULT* phr, BOOL bAuto, BOOL bQueue, LONG lBatchSize, BOOL bBatchExact,
                           LONG lListSize, DWORD dwPriority, bool bFlushingOpt)
    : m_lBatchSize(lBatchSize > 0 ? lBatchSize : 1), m_bBatchExact(bBatchExact), m_dwPriority(dwPriority),
      m_bFlushingOpt(bFlushingOpt)
{
    // After either failure below, both pin pointers stay null: EOS, NewSegment and the flush calls
    // return at once, and ReceiveMultiple releases its samples and answers E_UNEXPECTED.
    if (!pInputPin) {
        if (phr)
            *phr = E_POINTER;
        return;
    }
    if (FAILED(pInputPin->QueryInterface(__uuidof(IMemInputPin), reinterpret_cast<void**>(&m_pInputPin))) ||
        !m_pInputPin) {
        m_pInputPin = nullptr;
        if (phr)
            *phr = E_NOINTERFACE;
        return;
    }
    m_pPin = pInputPin;
    m_pPin->AddRef();
    // S_OK means Receive may block; another answer, such as S_FALSE, selects the direct path.
    m_bQueue = bAuto ? m_pInputPin->ReceiveCanBlock() == S_OK : bQueue;
    if (m_bQueue) {
        (void)lListSize; // a deque grows as it needs
        try {
            m_thread = std::thread([this] { ThreadProc(); });
        } catch (...) {
            // Without a thread nothing would empty m_items, so the queue drops to the direct path
            // while phr reports the failure.
            m_bQueue = FALSE;
            if (phr)
                *phr = E_OUTOFMEMORY;
        }
    }
}

COutputQueue::~COutputQueue()
{
    {
        std::lock_guard lock(m_lock);
        m_terminate = true;
    }
    // The thread is joined before anything is released, since it uses both pins. Items still
    // waiting are released, not delivered.
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    for (Item& item : m_items)
        if (item.sample)
            item.sample->Release();
    for (IMediaSample* sample : m_batch)
        sample->Release();
    if (m_pInputPin)
        m_pInputPin->Release();
    if (m_pPin)
        m_pPin->Release();
}

void COutputQueue::SendBatch(std::vector<IMediaSample*>& batch)
{
    if (batch.empty())
        return;
    HRESULT hr = S_OK;
    {
        // Only the copy is made under the lock. Holding it across ReceiveMultiple would keep
        // BeginFlush from getting in to unblock that very call.
        std::lock_guard lock(m_lock);
        hr = m_hr;
    }
    if (hr == S_OK) {
        LONG processed = 0;
        hr = m_pInputPin->ReceiveMultiple(batch.data(), LONG(batch.size()), &processed);
    }
    // The queue owns these references, so they go whether the batch was delivered, refused or
    // skipped because of an earlier refusal.
    for (IMediaSample* sample : batch)
        sample->Release();
    batch.clear();
    std::lock_guard lock(m_lock);
    // A refusal during a flush is the flush's doing, not the stream's.
    if (hr != S_OK && m_hr == S_OK && !m_flushing)
        m_hr = hr;
}

void COutputQueue::ThreadProc()
{
    std::vector<IMediaSample*> batch;
    std::unique_lock lock(m_lock);
    for (;;) {
        m_wake.wait(lock, [&] { return m_terminate || !m_items.empty(); });
        if (m_terminate)
            break;
        Item item = m_items.front();
        m_items.pop_front();
        m_busy = true;
        // Read while the lock is still held. With a batch size of 4, bBatchExact off and 2 samples
        // waiting, the first sees more as true and is kept; the second sees false, and both go
        // down as a batch of 2.
        const bool more = !m_items.empty();
        lock.unlock();
        switch (item.kind) {
        case Kind::Sample:
            batch.push_back(item.sample);
            if (m_hPopEvent)
                SetEvent(m_hPopEvent);
            if (LONG(batch.size()) >= m_lBatchSize || (!m_bBatchExact && !more))
                SendBatch(batch);
            break;
        case Kind::SendAnyway:
            SendBatch(batch);
            break;
        case Kind::EndOfStream:
            // The samples gathered so far precede this event in the stream, so they must go first.
            SendBatch(batch);
            m_pPin->EndOfStream();
            break;
        case Kind::Segment:
            SendBatch(batch);
            m_pPin->NewSegment(item.start, item.stop, item.rate);
            break;
        }
        lock.lock();
        if (m_flushing) {
            // Whatever the flush found in our hands goes too.
            lock.unlock();
            for (IMediaSample* sample : batch)
                sample->Release();
            batch.clear();
            lock.lock();
        }
        // Cleared only after the batch has been dropped, so EndFlush cannot pass its wait while
        // this thread is delivering or still releasing samples.
        m_busy = false;
        m_idle.notify_all();
    }
    lock.unlock();
    for (IMediaSample* sample : batch)
        sample->Release();
}

HRESULT COutputQueue::Receive(IMediaSample* pSample)
{
    long processed = 0;
    return ReceiveMultiple(&pSample, 1, &processed);
}

HRESULT COutputQueue::ReceiveMultiple(IMediaSample** ppSamples, long nSamples, long* nSamplesProcessed)
{
    if (nSamplesProcessed)
        *nSamplesProcessed = 0;
    if (!ppSamples || nSamples < 0)
        return E_POINTER;
    std::unique_lock lock(m_lock);
    if (m_hr != S_OK || m_flushing || !m_pInputPin) {
        // A flush takes precedence over a stored refusal. The samples are released even though
        // they are refused, because the caller has already given up its references; the processed
        // count stays 0.
        const HRESULT hr = m_flushing ? S_FALSE : (m_pInputPin ? m_hr : E_UNEXPECTED);
        lock.unlock();
        for (long i = 0; i < nSamples; ++i)
            ppSamples[i]->Release();
        return hr;
    }
    if (m_bQueue) {
        for (long i = 0; i < nSamples; ++i)
            m_items.push_back({Kind::Sample, ppSamples[i]});
        lock.unlock();
        m_wake.notify_all();
        if (nSamplesProcessed)
            *nSamplesProcessed = nSamples;
        // This only says the samples were queued. A downstream refusal shows up in the result of a
        // later call.
        return S_OK;
    }
    // Straight through, in batches.
    for (long i = 0; i < nSamples; ++i)
        m_batch.push_back(ppSamples[i]);
    std::vector<IMediaSample*> batch;
    // With bBatchExact and a batch size of 3, two samples stay in m_batch and SendBatch gets an
    // empty vector, which it ignores; the third sample sends all three.
    if (LONG(m_batch.size()) >= m_lBatchSize || !m_bBatchExact)
        batch.swap(m_batch);
    lock.unlock();
    SendBatch(batch);
    if (nSamplesProcessed)
        *nSamplesProcessed = nSamples;
    lock.lock();
    return m_hr;
}

bool COutputQueue::QueueOrSendBatch(const Item& item)
{
    std::unique_lock lock(m_lock);
    if (m_bQueue) {
        m_items.push_back(item);
        lock.unlock();
        m_wake.notify_all();
        return true;
    }
    std::vector<IMediaSample*> batch;
    batch.swap(m_batch);
    lock.unlock();
    SendBatch(batch);
    return false;
}

void COutputQueue::EOS()
{
    if (!m_pPin)
        return;
    if (!QueueOrSendBatch({Kind::EndOfStream}))
        m_pPin->EndOfStream();
}

void COutputQueue::SendAnyway()
{
    QueueOrSendBatch({Kind::SendAnyway});
}

void COutputQueue::NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate)
{
    if (!m_pPin)
        return;
    if (!QueueOrSendBatch({Kind::Segment, nullptr, tStart, tStop, dRate}))
        m_pPin->NewSegment(tStart, tStop, dRate);
}

// Entered and left with the lock held, but it is dropped in between: Release runs the sample's own
// code, which should not run under m_lock. State checked before the call may have changed after
// it.
void COutputQueue::DropQueued(std::unique_lock<std::mutex>& lock)
{
    std::deque<Item> items;
    items.swap(m_items);
    std::vector<IMediaSample*> batch;
    batch.swap(m_batch);
    lock.unlock();
    for (Item& item : items)
        if (item.sample)
            item.sample->Release();
    for (IMediaSample* sample : batch)
        sample->Release();
    lock.lock();
}

void COutputQueue::BeginFlush()
{
    if (!m_pPin)
        return;
    {
        std::unique_lock lock(m_lock);
        // Set before DropQueued, which unlocks for a while; samples arriving in that gap are then
        // refused instead of queued.
        m_flushing = true;
        DropQueued(lock);
    }
    // At once, so that a Receive blocked downstream returns.
    m_pPin->BeginFlush();
}

void COutputQueue::EndFlush()
{
    if (!m_pPin)
        return;
    {
        std::unique_lock lock(m_lock);
        // Relies on BeginFlush having gone downstream already, since that is what frees a thread
        // blocked in a delivery.
        m_idle.wait(lock, [&] { return !m_busy || m_terminate; });
        DropQueued(lock);
    }
    m_pPin->EndFlush();
    std::lock_guard lock(m_lock);
    // Stays true until the downstream EndFlush has returned, so no new sample overtakes it.
    m_flushing = false;
    m_hr = S_OK;
}

void COutputQueue::Reset()
{
    std::lock_guard lock(m_lock);
    m_hr = S_OK;
}

BOOL COutputQueue::IsIdle()
{
    std::lock_guard lock(m_lock);
    return !m_busy && m_items.empty() && m_batch.empty();
}

void COutputQueue::SetPopEvent(HANDLE hEvent)
{
    std::lock_guard lock(m_lock);
    m_hPopEvent = hEvent;
}
