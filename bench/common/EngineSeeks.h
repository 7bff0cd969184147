// The player engine over a timeline of a whole recording, paused, with the
// Qt renderer and the audio renderer on the null device: a seek posted as
// the movie window posts it (a seek action on the engine's queue, whose
// thread positions the paused graph under the timeline lock), timed until
// the renderer receives a frame, whose number is read.
#pragma once

#include <bench/common/SeekRecordings.h>

#include <condition_variable>
#include <memory>
#include <mutex>

class QVXDShow;

namespace tavex::bench {

class CSeekingPreview;

// Waits up to 30 s for a frame the renderer's callback hands over.
class ShownFrames
{
public:
    void Reset();
    void Shown(int number);
    // The number and when it came; aborts the bench after 30 s.
    int Wait(SeekClock::time_point* at);
    // The same while the GUI thread's events run, for seeks that start on it.
    int WaitRunningEvents(SeekClock::time_point* at);

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_shown = -1;
    SeekClock::time_point m_shownAt;
};

// Hands the number of each frame the engine's Qt renderer receives paused
// to `frames`; false without such a renderer.
bool WatchPausedFrames(QVXDShow* engine, int block, ShownFrames* frames);

class EngineSeeks
{
public:
    EngineSeeks(const SeekCase& c, const QString& path);
    ~EngineSeeks();
    EngineSeeks(const EngineSeeks&) = delete;
    EngineSeeks& operator=(const EngineSeeks&) = delete;

    struct Timing {
        double total;  // from posting the seek to the frame received
        double seekTo; // from SeekTo's entry to the frame received
        int shown;     // the number the frame received showed
    };
    Timing SeekAndShow(int target);

private:
    const SeekCase& m_case;
    std::unique_ptr<QVXDShow> m_engine;
    std::unique_ptr<CSeekingPreview> m_preview;
    std::unique_ptr<ShownFrames> m_frames;
};

[[noreturn]] void SeekFail(const char* what, long hr = -1);

} // namespace tavex::bench
