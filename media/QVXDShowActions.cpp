// The engine's action queue and the action thread that runs it. A posted
// action wakes the thread, so a queued seek starts at once; actions queued
// while the thread is busy merge as before (one seek, one rebuild, one grab).
#include <media/GrabbedFrame.h>
#include <media/MoviePreview.h>
#include <media/QVXDShow.h>

#include <timeline/QVXDSTimeline.h>

#include <platform/com/ComPtr.h>
#include <platform/win/ui/GdiPlus.h>
#include <platform/win/ui/Wnd.h>

#include <algorithm>
#include <chrono>

namespace {
// Longest sleep on an empty queue. After it the loop goes round and looks at the stop flag and the
// queue again, even if no wake came.
constexpr auto kRoundWait = std::chrono::milliseconds(200);
// How long a kill waits before it reports a slow thread. It is no limit on the stop itself:
// JoinThread goes on waiting after the report.
constexpr DWORD kKillWaitMs = 1000;
} // namespace

// ---- records ----

void DeleteAction(tagACTION* action)
{
    // The data field owns a heap record for seeks and grabs, so it must be deleted through its
    // real type. For a rebuild it holds a plain number and nothing more is freed. A grab's target
    // and overlay are left alone.
    if (!action)
        return;
    if (action->kind == tagACTION::Seek || action->kind == tagACTION::SeekPlay)
        delete reinterpret_cast<tagSEEKACTION*>(action->data);
    else if (action->kind == tagACTION::Grab)
        delete reinterpret_cast<tagGRABACTION*>(action->data);
    delete action;
}

tagACTION* NewRebuildAction(int keepState)
{
    // keepState travels in the data field itself, without a record of its own.
    return new tagACTION{tagACTION::Rebuild, keepState};
}

// kind must be Seek or SeekPlay, the two kinds for which DeleteAction frees a tagSEEKACTION. A
// plain Seek ignores stop; for SeekPlay a stop below time means playing with no stop time.
tagACTION* NewSeekAction(int kind, LONGLONG time, LONGLONG stop)
{
    auto* data = new tagSEEKACTION{time, stop};
    return new tagACTION{kind, reinterpret_cast<INT_PTR>(data)};
}

tagACTION* NewGrabAction(LONGLONG time, CWnd* target, int valueA, INT_PTR overlay, int valueB)
{
    auto* data = new tagGRABACTION{time, target, valueA, overlay, valueB};
    return new tagACTION{tagACTION::Grab, reinterpret_cast<INT_PTR>(data)};
}

// ---- the queue ----

HRESULT QVXDShow::PostAction(tagACTION* action, BOOL inlineRun)
{
    // From here a non-null action belongs to the queue. The caller must not touch it after the
    // call, since it may already be merged, run or deleted.
    if (!action)
        return E_POINTER;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        // SeekPlay is not matched, so its play request is not overwritten by a later seek. As each
        // new Seek merges into a queued one, the queue holds at most one plain Seek.
        auto seek = std::find_if(m_actionQueue.begin(), m_actionQueue.end(),
                                 [](const tagACTION* a) { return a->kind == tagACTION::Seek; });
        if (action->kind == tagACTION::Seek && seek != m_actionQueue.end()) {
            *reinterpret_cast<tagSEEKACTION*>((*seek)->data) = *reinterpret_cast<tagSEEKACTION*>(action->data);
            // The values were copied into the queued record above, so the posted action and its
            // own record can go.
            DeleteAction(action);
            // A rebuild queued after the older seek must run before the newest.
            const bool rebuildAfter = std::any_of(seek, m_actionQueue.end(),
                                                  [](const tagACTION* a) { return a->kind == tagACTION::Rebuild; });
            if (rebuildAfter) {
                // The pointer is saved before erase, which invalidates the iterator. With Seek 10
                // and then Rebuild queued, posting Seek 50 leaves Rebuild and then Seek 50, so the
                // new position is applied to the rebuilt graph.
                tagACTION* moved = *seek;
                m_actionQueue.erase(seek);
                m_actionQueue.push_back(moved);
            }
        } else {
            m_actionQueue.push_back(action);
        }
        // Set under the queue lock, so a post that falls between the thread's check of the queue
        // and its sleep is not lost.
        m_bWoken = true;
    }
    m_wake.notify_one();
    if (inlineRun) {
        // The loop runs on the caller's own thread, so this call returns only once a stop has been
        // requested.
        ActionThreadProc();
        return S_OK;
    }
    // The queue lock is released before this one is taken. KillActionThread takes them the other
    // way round, life lock and then queue lock, so holding both here could deadlock. A post that
    // meets a kill waits here, then starts a new thread for its action.
    std::lock_guard<std::mutex> life(m_lifeLock);
    if (!m_bThreadRunning)
        StartThread();
    return S_OK;
}

HRESULT QVXDShow::ClearPendingSeeks()
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    // Walking from the back keeps the indices still to be visited valid after an erase. SeekPlay
    // actions stay queued.
    for (size_t i = m_actionQueue.size(); i-- > 0;) {
        if (m_actionQueue[i]->kind == tagACTION::Seek) {
            DeleteAction(m_actionQueue[i]);
            m_actionQueue.erase(m_actionQueue.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return S_OK;
}

size_t QVXDShow::QueuedActionCount()
{
    // The action being run is not counted, as the thread takes it off the queue first.
    std::lock_guard<std::mutex> lock(m_queueLock);
    return m_actionQueue.size();
}

void QVXDShow::EmptyQueue()
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    for (tagACTION* a : m_actionQueue)
        DeleteAction(a);
    m_actionQueue.clear();
}

// ---- the thread ----

void QVXDShow::StartThread()
{
    // A thread that ended on its own (after a failed kill) is joined first.
    if (m_thread.joinable())
        JoinThread(INFINITE);
    {
        // Cleared before the new thread exists. A true left from the last thread would end
        // JoinThread's timed wait at once, and clearing it later could wipe out the signal of a
        // thread that had already ended.
        std::lock_guard<std::mutex> lock(m_doneLock);
        m_bThreadDone = false;
    }
    m_bThreadRunning = 1;
    m_thread = std::thread([this] { ActionThreadProc(); });
}

// std::thread has no timed join, so the wait is on a flag that the thread sets as its last step,
// and the join follows. The action thread must not call this, as it would wait for itself.
void QVXDShow::JoinThread(DWORD firstWaitMs)
{
    if (!m_thread.joinable())
        return;
    {
        std::unique_lock<std::mutex> lock(m_doneLock);
        const auto done = [this] { return m_bThreadDone; };
        if (firstWaitMs == INFINITE)
            m_doneChanged.wait(lock, done);
        else if (!m_doneChanged.wait_for(lock, std::chrono::milliseconds(firstWaitMs), done)) {
            ReportFailure(__LINE__, u"The action thread did not end within 1000 ms in KillActionThread()");
            // It ends after the action it runs: its lock waits are cancelled.
            m_doneChanged.wait(lock, done);
        }
    }
    m_thread.join();
}

std::chrono::steady_clock::time_point QVXDShow::LastSeekTaken() const
{
    // This is the moment the last seek left the queue, not the moment it finished.
    std::lock_guard<std::mutex> lock(m_queueLock);
    return m_seekTaken;
}

void QVXDShow::ActionThreadProc()
{
    // The stop flag is checked between actions: a running action completes, and those still queued
    // stay there for the next thread.
    while (!m_bStopRequested) {
        tagACTION* action = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_queueLock);
            if (m_actionQueue.empty()) {
                m_wake.wait_for(lock, kRoundWait, [this] { return m_bWoken || m_bStopRequested; });
                // A wake left over from a post made while the thread was busy costs one extra
                // round, since the queue is checked again below.
                m_bWoken = false;
                if (m_bStopRequested || m_actionQueue.empty())
                    continue;
            }
            action = m_actionQueue.front();
            m_actionQueue.erase(m_actionQueue.begin());
            if (action->kind == tagACTION::Seek || action->kind == tagACTION::SeekPlay)
                m_seekTaken = std::chrono::steady_clock::now();
        }
        // Run without the queue lock, which the Rebuild and Grab handlers take themselves and
        // which PostAction needs meanwhile.
        RunAction(action);
    }
    std::lock_guard<std::mutex> lock(m_doneLock);
    m_bThreadDone = true;
    m_doneChanged.notify_all();
}

void QVXDShow::RunAction(tagACTION* action)
{
    // Each branch takes over the action and must delete it or put it back in the queue.
    switch (action->kind) {
    case tagACTION::Rebuild: {
        int keepState = static_cast<int>(action->data);
        {
            std::lock_guard<std::mutex> lock(m_queueLock);
            for (size_t i = m_actionQueue.size(); i-- > 0;) {
                tagACTION* other = m_actionQueue[i];
                if (other->kind != tagACTION::Rebuild)
                    continue;
                // Zero wins: once keepState is 0, no other rebuild changes it. Otherwise the walk
                // from newest to oldest ends with the oldest queued value, so running 1 with 2 and
                // 3 queued gives 2, and with 0 and 1 queued gives 0.
                if (keepState)
                    keepState = static_cast<int>(other->data);
                DeleteAction(other);
                m_actionQueue.erase(m_actionQueue.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        DeleteAction(action);
        RebuildGraph(keepState);
        return;
    }
    case tagACTION::Seek: {
        // Copied out because DeleteAction frees the record before the seek runs.
        const tagSEEKACTION seek = *reinterpret_cast<tagSEEKACTION*>(action->data);
        DeleteAction(action);
        if (m_pPreview)
            m_pPreview->SeekTo(seek.time, 1);
        return;
    }
    case tagACTION::SeekPlay: {
        const tagSEEKACTION seek = *reinterpret_cast<tagSEEKACTION*>(action->data);
        DeleteAction(action);
        if (!m_pPreview)
            return;
        m_pPreview->SeekTo(seek.time, 1);
        // Time 50 with stop -1 plays on without a stop time; time 50 with stop 50 still goes to
        // PlayTo.
        if (seek.stop < seek.time)
            m_pPreview->Play();
        else
            m_pPreview->PlayTo(seek.stop);
        return;
    }
    case tagACTION::Grab:
        RunGrab(action);
        return;
    default:
        DeleteAction(action);
        return;
    }
}

void QVXDShow::RunGrab(tagACTION* action)
{
    auto* grab = reinterpret_cast<tagGRABACTION*>(action->data);
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        bool newestMet = false;
        for (size_t i = m_actionQueue.size(); i-- > 0;) {
            tagACTION* other = m_actionQueue[i];
            if (other->kind != tagACTION::Grab)
                continue;
            if (!newestMet) {
                // The first grab met from the back is the newest. Its time, target and valueA
                // replace those of the running grab, while overlay and valueB stay. Older grabs
                // are dropped.
                const auto* newest = reinterpret_cast<const tagGRABACTION*>(other->data);
                grab->time = newest->time;
                grab->target = newest->target;
                grab->valueA = newest->valueA;
                newestMet = true;
            }
            DeleteAction(other);
            m_actionQueue.erase(m_actionQueue.begin() + static_cast<std::ptrdiff_t>(i));
        }
        // A grab waits until the seeks and rebuilds before it have run.
        if (!m_actionQueue.empty()) {
            // Every other grab has been merged away, so what is left is of other kinds. With one
            // Seek queued the order becomes Seek, then this grab, and a grab posted meanwhile is
            // merged on the next attempt.
            m_actionQueue.push_back(action);
            return;
        }
    }
    if (grab->overlay)
        SetOverlayValues(grab->overlay, 0);
    Gdiplus::Bitmap* bitmap = nullptr;
    // On success the bitmap is handed to PostGrabbedFrame and not deleted here. On failure it is
    // deleted, which does nothing for null.
    const HRESULT hr = GrabFrame(grab->time, &bitmap, grab->valueA, grab->valueB);
    if (SUCCEEDED(hr) && bitmap)
        PostGrabbedFrame(grab->target, bitmap);
    else
        delete bitmap;
    if (grab->overlay)
        SetOverlayValues(0, 0);
    // Deleted last, because grab points into the action's record up to this line.
    DeleteAction(action);
}

HRESULT QVXDShow::GrabFrame(LONGLONG t, Gdiplus::Bitmap** bitmap, int valueA, int valueB)
{
    // Cleared first, so a caller finds null when there is no timeline.
    if (bitmap)
        *bitmap = nullptr;
    if (!m_pTimeline || !bitmap)
        return E_FAIL;
    return m_pTimeline->GrabSampleBitmap(t, bitmap, valueA, valueB);
}

// ---- stopping ----

void QVXDShow::StopThread(DWORD firstWaitMs)
{
    {
        // The flag changes under the queue lock, so the thread cannot check it, miss the change
        // and then sleep through the notify.
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_bStopRequested = 1;
    }
    m_wake.notify_all();
    // This must come before the join: a handler waiting for the timeline lock would otherwise keep
    // the thread from ending.
    if (m_pTimeline)
        m_pTimeline->SetCancelLock();
    JoinThread(firstWaitMs);
    // Reset after the thread is gone, so that later lock waits are not cancelled too.
    if (m_pTimeline)
        m_pTimeline->ResetCancelLock();
    m_bThreadRunning = 0;
    // Cleared after the join. Cleared earlier, the loop could miss the request and go on running.
    m_bStopRequested = 0;
}

HRESULT QVXDShow::KillActionThread(BOOL wait)
{
    // The thread is stopped first, without the timeline lock, which its
    // handlers may be waiting for: the cancel event ends those waits.
    {
        std::lock_guard<std::mutex> life(m_lifeLock);
        StopThread(kKillWaitMs);
    }
    if (!m_pTimeline)
        return S_OK;

    QVXDSTimelineLock lock(m_pTimeline);
    // If the lock is not obtained the call fails with the thread already stopped and the graph
    // left as it was.
    if (!lock.Acquire(wait)) {
        ReportFailure(__LINE__, u"LockTimeline() failed in KillActionThread()");
        return E_FAIL;
    }
    CComPtr<IGraphBuilder> graph;
    // A timeline without a graph has nothing to stop and still gives S_OK.
    if (SUCCEEDED(GetFilterGraph(&graph, FALSE)) && graph) {
        CComQIPtr<IMediaControl> control(graph.p);
        if (control)
            control->Stop();
        else
            ReportFailure(__LINE__, u"CComQIPtr(pGraph) failed for IMediaControl in KillActionThread()");
    }
    return S_OK;
}
