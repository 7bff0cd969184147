// Doubles for the engine tests: a timeline whose graph update is counted
// and can be held, a preview window that logs its seeks and plays under the
// timeline lock, an engine whose grabs and rebuilds are logged, and a
// window that takes grabbed frames.
#pragma once

#include <media/MoviePreview.h>
#include <media/QVXDShow.h>

#include <timeline/QVXDSTimeline.h>

#include <platform/dshow/ffmpeg/SystemFilters.h>
#include <platform/win/ui/GdiPlus.h>
#include <platform/win/ui/Wnd.h>
#include <platform/testing/TestEnvironment.h>
#include <tools/mediagen/MediaFixtures.h>

#include <QWidget>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tavex::media::testing {

// What the doubles did, in order, from any thread.
class CallLog
{
public:
    void Add(const std::string& entry)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_entries.push_back(entry);
        m_changed.notify_all();
    }
    std::vector<std::string> Entries()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_entries;
    }
    // Waits (bounded) until the log holds n entries.
    bool WaitFor(size_t n, int ms = 5000)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_entries.size() >= n; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_entries;
};

// Closed until opened; Pass() waits for it.
class Gate
{
public:
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_open = true;
        m_changed.notify_all();
    }
    void Pass()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_waiting = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    bool WaitUntilReached(int ms = 5000)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_waiting; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_open = false;
    bool m_waiting = false;
};

class TestTimeline : public QVXDSTimeline
{
public:
    explicit TestTimeline(CallLog* log) : QVXDSTimeline(nullptr, TRUE, TRUE), m_log(log) {}
    HRESULT UpdateFilterGraph(BOOL, BOOL) override
    {
        ++m_updates;
        if (m_log)
            m_log->Add("rebuild");
        if (Gate* gate = m_gate.exchange(nullptr))
            gate->Pass();
        return S_OK;
    }
    std::atomic<int> m_updates{0};
    std::atomic<Gate*> m_gate{nullptr}; // held by the next update only
    CallLog* m_log;
};

class TestPreview : public IMoviePreview
{
public:
    TestPreview(QVXDShow* engine, CallLog* log) : m_engine(engine), m_log(log) {}
    LONGLONG GetDuration() override { return 0; }
    int Close() override { return 1; }
    int Play() override
    {
        m_log->Add("play");
        return 1;
    }
    int PlayTo(LONGLONG stop) override
    {
        m_log->Add("playto:" + std::to_string(stop));
        return 1;
    }
    int IsPlaying() override { return 0; }
    int Pause() override { return 1; }
    int IsPaused() override { return 0; }
    int Stop() override { return 1; }
    int IsStopped() override { return 1; }
    int SetFullScreen(bool) override { return 1; }
    int IsFullScreen() override { return 0; }
    int StepForward() override { return 1; }
    int StepBackward() override { return 1; }
    // As the movie window does, under the timeline lock.
    int SeekTo(LONGLONG t, int) override
    {
        if (Gate* gate = m_gate.exchange(nullptr))
            gate->Pass();
        if (FAILED(m_engine->LockTimeline(TRUE)))
            return 0;
        m_log->Add("seek:" + std::to_string(t));
        m_engine->UnlockTimeline();
        return 1;
    }
    int IsLoaded() override { return 1; }
    int JumpForward() override { return 1; }
    int JumpBack() override { return 1; }
    int GetFrameRate(double* fps) override
    {
        *fps = 30;
        return 1;
    }
    std::atomic<Gate*> m_gate{nullptr};

private:
    QVXDShow* m_engine;
    CallLog* m_log;
};

class TestEngine : public QVXDShow
{
public:
    explicit TestEngine(CallLog* log) : QVXDShow(nullptr, FALSE), m_log(log)
    {
        tavex::dshow::RegisterSystemFilters();
        SetTimeline(m_timeline = new TestTimeline(log), TRUE);
    }
    HRESULT RebuildGraph(int keepState) override
    {
        const HRESULT hr = QVXDShow::RebuildGraph(keepState);
        m_log->Add("rebuilt:" + std::to_string(keepState) + "=" + std::to_string(hr));
        return hr;
    }
    TestTimeline* m_timeline;

protected:
    HRESULT GrabFrame(LONGLONG t, Gdiplus::Bitmap** bitmap, int valueA, int) override
    {
        m_log->Add("grab:" + std::to_string(t) + ":" + std::to_string(valueA));
        *bitmap = new Gdiplus::Bitmap(4, 4, QImage::Format_RGB32);
        return S_OK;
    }

private:
    CallLog* m_log;
};

// A small frame-numbered AVI at 30 fps in the test's home.
inline CString WriteTestAvi(const QString& name, int frames)
{
    tavex::mediagen::AviSpec recipe;
    recipe.width = 32;
    recipe.height = 24;
    recipe.frames = frames;
    const CString path(tavex::testing::Home() + QLatin1Char('/') + name);
    return tavex::mediagen::WriteFrameNumberedAvi(path.qt(), recipe) ? path : CString();
}

// The timeline's classes are served before an engine makes its timeline.
inline HWND RegisteredClasses()
{
    tavex::dshow::RegisterSystemFilters();
    return nullptr;
}

// An engine over a real timeline whose refreshes are counted instead of
// queued, so that no action thread runs.
class CountingEngine : public QVXDShow
{
public:
    CountingEngine() : QVXDShow(RegisteredClasses(), TRUE) {}
    HRESULT Refresh(int, BOOL) override
    {
        ++refreshes;
        return S_OK;
    }
    int refreshes = 0;
};

// Receives the grabbed frame as the player views do, keeping the last one.
class FrameTarget : public CWnd
{
public:
    FrameTarget() : m_widget(new QWidget) { Attach(m_widget); }
    ~FrameTarget() override { DestroyWidget(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_GRABBED_FRAME) {
            std::unique_ptr<Gdiplus::Bitmap> frame(reinterpret_cast<Gdiplus::Bitmap*>(wParam));
            m_last = frame ? QImage(*frame).copy() : QImage(); // a deep copy, so the frame itself goes now
            ++m_frames;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // The widget goes while this window object stays.
    void DestroyWidget()
    {
        Detach();
        delete m_widget;
        m_widget = nullptr;
    }
    QWidget* m_widget;
    int m_frames = 0;
    QImage m_last;
};

} // namespace tavex::media::testing
