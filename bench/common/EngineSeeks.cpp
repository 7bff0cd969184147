// The engine's seeks as the movie window posts them.
#include <bench/common/EngineSeeks.h>

#include <media/MoviePreview.h>
#include <media/QVXDShow.h>

#include <timeline/QVXDSTimeline.h>

#include <platform/dshow/DShow.h>
#include <platform/dshow/renderers/QtVideoRenderer.h>

#include <platform/com/ComPtr.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace tavex::bench {

// Ends the process without unwinding, so no destructor of the engine or its helpers runs after a
// failure.
void SeekFail(const char* what, long hr)
{
    std::fprintf(stderr, "seek and show: %s (0x%08lX)\n", what, static_cast<unsigned long>(hr));
    std::abort();
}

// -1 marks that no frame has come. Call it before posting a seek, or the wait returns at once with
// the number and time of the previous frame.
void ShownFrames::Reset()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_shown = -1;
}

// Number and time are stored under one lock so that a waiter gets a matching pair. A further frame
// overwrites both, and a negative number wouldn't end a wait.
void ShownFrames::Shown(int number)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_shown = number;
    m_shownAt = SeekClock::now();
    m_changed.notify_all();
}

int ShownFrames::Wait(SeekClock::time_point* at)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // The condition is tested before sleeping too, so a frame that came between the post and this
    // call isn't missed.
    if (!m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_shown >= 0; }))
        SeekFail("no frame within 30 s of a seek");
    *at = m_shownAt;
    return m_shown;
}

// Alternates waits of at most 200 microseconds with a turn of the event loop, since a seek that
// starts on this thread can't proceed while it is blocked.
int ShownFrames::WaitRunningEvents(SeekClock::time_point* at)
{
    const auto until = SeekClock::now() + std::chrono::seconds(30);
    for (;;) {
        {
            // The lock ends with this block, before events are processed: an event that led to
            // Shown on this thread would otherwise deadlock on the mutex, which isn't recursive.
            std::unique_lock<std::mutex> lock(m_lock);
            if (m_changed.wait_for(lock, std::chrono::microseconds(200), [this] { return m_shown >= 0; })) {
                *at = m_shownAt;
                return m_shown;
            }
        }
        if (SeekClock::now() > until)
            SeekFail("no frame within 30 s of a click");
        QCoreApplication::processEvents();
    }
}

// What the movie window does with a seek in timeline mode, as far as the
// graph sees it: the paused graph positioned under the timeline lock.
class CSeekingPreview final : public IMoviePreview
{
public:
    CSeekingPreview(QVXDShow* engine, int fps) : m_engine(engine), m_fps(fps) {}
    LONGLONG GetDuration() override { return m_engine->GetDuration(); }
    // The transport calls answer 1 without touching the graph, and the state queries describe it
    // as loaded and paused, the state the EngineSeeks constructor leaves it in.
    int Close() override { return 1; }
    int Play() override { return 1; }
    int PlayTo(LONGLONG) override { return 1; }
    int IsPlaying() override { return 0; }
    int Pause() override { return 1; }
    int IsPaused() override { return 1; }
    int Stop() override { return 1; }
    int IsStopped() override { return 0; }
    int SetFullScreen(bool) override { return 1; }
    int IsFullScreen() override { return 0; }
    int StepForward() override { return 1; }
    int StepBackward() override { return 1; }
    int SeekTo(LONGLONG t, int) override
    {
        {
            // Stamped before the timeline lock is requested, so time spent waiting for that lock
            // counts in Timing::seekTo.
            std::lock_guard<std::mutex> lock(m_lock);
            m_seekEntered = SeekClock::now();
        }
        if (FAILED(m_engine->LockTimeline(TRUE)))
            return 0;
        CComPtr<IMediaSeeking> seeking;
        if (SUCCEEDED(m_engine->GetMediaSeeking(&seeking))) {
            // ReturnTime makes SetPositions write the resulting times back through both pointers,
            // hence the local copies. The stop position is put at the end of the timeline.
            LONGLONG start = t, stop = m_engine->GetDuration();
            seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning | AM_SEEKING_ReturnTime, &stop,
                                  AM_SEEKING_AbsolutePositioning | AM_SEEKING_ReturnTime);
        }
        m_engine->UnlockTimeline();
        return 1;
    }
    int IsLoaded() override { return 1; }
    int JumpForward() override { return 1; }
    int JumpBack() override { return 1; }
    int GetFrameRate(double* fps) override
    {
        *fps = m_fps;
        return 1;
    }
    // Locked because SeekTo runs on the engine's action thread while the bench reads the time from
    // its own.
    SeekClock::time_point SeekEntered()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_seekEntered;
    }

private:
    QVXDShow* m_engine;
    int m_fps;
    std::mutex m_lock;
    SeekClock::time_point m_seekEntered;
};

bool WatchPausedFrames(QVXDShow* engine, int block, ShownFrames* frames)
{
    QVXDSTimeline* t = engine->GetTimeline();
    if (!t)
        return false;
    // The renderer in use is picked by its number: 1 takes m_pVMR7, 0 takes m_pVMR9 and the rest
    // m_pVideoRenderer. The query leaves the pointer null when that object has no
    // IQtVideoRenderer.
    CComQIPtr<IQtVideoRenderer> renderer(t->m_nRendererInUse == 1   ? t->m_pVMR7.p
                                         : t->m_nRendererInUse == 0 ? t->m_pVMR9.p
                                                                    : t->m_pVideoRenderer.p);
    if (!renderer)
        return false;
    // The callback keeps the bare pointer, so `frames` must live for as long as the renderer can
    // deliver pictures.
    renderer->SetPausedFrameCallback([block, frames](REFERENCE_TIME, REFERENCE_TIME, const QImage& picture) {
        frames->Shown(FrameNumber(picture, block));
    });
    return true;
}

// Keeps a reference to the case, which must outlive this object because SeekAndShow reads its
// frame rate. A failed step ends the process, so a constructed object has a paused graph ready to
// seek.
EngineSeeks::EngineSeeks(const SeekCase& c, const QString& path) : m_case(c), m_frames(std::make_unique<ShownFrames>())
{
    m_engine = std::make_unique<QVXDShow>(nullptr, TRUE);
    QVXDSTimeline* t = m_engine->GetTimeline();
    const REFERENCE_TIME length = FrameTime(c.Frames(), c.fps);
    CComBSTR name(reinterpret_cast<LPCWSTR>(path.utf16()));
    CComPtr<IAMTimelineComp> video;
    CComPtr<IAMTimelineTrack> picture, sound;
    CComPtr<IAMTimelineGroup> audioGroup;
    CComPtr<IAMTimelineComp> audio;
    // Mono 16-bit PCM at 8000 Hz: 2 bytes a sample frame, hence 16,000 bytes a second.
    WAVEFORMATEX wfx{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
    // The chain stops at the first failure, so each step uses only pointers that the steps before
    // it have filled.
    if (!t || FAILED(t->SetVideoGroupFormat(c.width, c.height, c.fps)) ||
        FAILED(t->GetVideoComp(&video, t->GetVideoCompNum())) || FAILED(t->AddTrackToComp(video, &picture, -1)) ||
        FAILED(t->AddSourceToTrack(picture, name, 0, length, 0, length, FALSE, 0)))
        SeekFail("the timeline could not be built");
    if (c.sound && (FAILED(t->CreateAudioGroup(&wfx)) || FAILED(t->GetAudioGroup(&audioGroup)) ||
                    FAILED(t->AddCompToGroup(audioGroup, &audio, -1)) || FAILED(t->AddTrackToComp(audio, &sound, -1)) ||
                    FAILED(t->AddSourceToTrack(sound, name, 0, length, 0, length, FALSE, 0))))
        SeekFail("the timeline's sound could not be built");
    if (const HRESULT hr = m_engine->InitializeRenderEngine(); FAILED(hr))
        SeekFail("InitializeRenderEngine failed", hr);
    m_preview = std::make_unique<CSeekingPreview>(m_engine.get(), c.fps);
    m_engine->SetPreviewWindow(m_preview.get(), nullptr);
    if (!WatchPausedFrames(m_engine.get(), c.block, m_frames.get()))
        std::abort();
    CComPtr<IMediaControl> control;
    // Pausing may finish later, so GetState waits up to 10 seconds. It is compared with S_OK
    // because a state still in transition is reported by another success code, which FAILED would
    // let through.
    OAFilterState state = 0;
    if (FAILED(m_engine->GetMediaControl(&control)) || FAILED(control->Pause()) ||
        control->GetState(10000, &state) != S_OK)
        std::abort();
}

EngineSeeks::~EngineSeeks()
{
    // The action thread goes first, since the seeks it runs call into the preview that is detached
    // next.
    m_engine->KillActionThread(TRUE);
    m_engine->SetPreviewWindow(nullptr, nullptr);
    CComPtr<IMediaControl> control;
    if (SUCCEEDED(m_engine->GetMediaControl(&control)))
        control->Stop();
    // The renderer's calls queued for the GUI thread hold it; run them.
    QCoreApplication::processEvents();
}

// Returns the number read from the frame, so the caller can compare it with the target. If SeekTo
// is entered 2 ms after the post and the frame comes at 12 ms, total is 12 and seekTo is 10; the
// difference is the time in the queue.
EngineSeeks::Timing EngineSeeks::SeekAndShow(int target)
{
    m_frames->Reset();
    const auto posted = SeekClock::now();
    m_engine->PostAction(NewSeekAction(tagACTION::Seek, FrameTime(target, m_case.fps), -1), FALSE);
    SeekClock::time_point shownAt;
    const int shown = m_frames->Wait(&shownAt);
    return {Ms(shownAt - posted), Ms(shownAt - m_preview->SeekEntered()), shown};
}

} // namespace tavex::bench
