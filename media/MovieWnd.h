// The player views' movie window: a preview window that shows either a file
// in its own graph (file mode) or the player engine's timeline graph
// (timeline mode, when no file is open). Graph work takes the engine's
// timeline lock in both modes; a seek into a transition first shows the
// frame before it so the overlay filter primes the transition.
// Tests: tests/test_movie_wnd.cpp, tests/test_movie_wnd_xvfb.cpp.
#pragma once

#include <filters/OverlayFilter.h>
#include <media/MoviePreviewWnd.h>
#include <interfaces/PlayerInterfaces.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

class CMovieWnd : public CMoviePreviewWnd, public IOverlaySampleReadyCallback
{
public:
    CMovieWnd();
    ~CMovieWnd() override;

    void SetPlayerEngine(IPlayer* engine) { m_pEngine = engine; }
    IPlayer* GetPlayerEngine() const { return m_pEngine; }
    // Set for storyboards with transitions, clear for a recording.
    void SetPrimeTransitions(bool on) { m_bPrimeTransitions = on ? 1 : 0; }
    bool IsFileMode() { return CMoviePreviewWnd::IsLoaded() != 0; }

    // ---- IOverlaySampleReadyCallback: the overlay filter's streaming thread ----
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP SampleReady(BOOL ready) override;
    void OnSampleReady(bool ready);

    // ---- replaced operations ----
    int IsLoaded() override;
    LONGLONG GetDuration() override;
    HRESULT GetFilterGraph(IGraphBuilder** out, bool flag) override;
    HRESULT GetMediaEventEx(IMediaEventEx** out) override;
    HRESULT GetMediaSeeking(IMediaSeeking** out) override;
    HRESULT GetMediaControl(IMediaControl** out) override;
    HRESULT GetVideoWindow(IVideoWindow** out) override;
    using CMoviePreviewWnd::GetFrameRate;
    HRESULT GetFrameRate(double* fps, bool lowerOfVideoAndAudio) override;
    HRESULT OpenFile(CString path) override;
    int Close() override;
    int Pause() override;
    int Stop() override;
    void RefreshFrame() override;
    HRESULT SetPositionDirect(LONGLONG t) override;
    HRESULT PlayRange(LONGLONG start, LONGLONG stop) override;
    HRESULT StopWhenReady() override;
    HRESULT UpdateVideoWindow(bool attach, bool refresh) override;
    void ClearPendingSeeks() override;
    void QueueAction(PreviewAction* action, bool runNow) override;
    int JumpForward() override;
    int JumpBack() override;
    HRESULT SeekThread(LONGLONG rtStart, LONGLONG rtStop, bool wait) override;

protected:
    void OnGraphSeek(LONGLONG position) override;

private:
    // The engine's filters' start time, kept to see whether a graph seek
    // goes elsewhere.
    void SetFiltersStart(LONGLONG t);
    bool Lock(BOOL wait);
    void Unlock();
    // Waits up to ms for the sample event (auto-reset).
    bool WaitForSample(int ms);
    HRESULT SeekThroughTransition(LONGLONG rtStart, LONGLONG rtStop, bool* primed);

    int m_bPrimeTransitions = 0;
    std::mutex m_sampleLock;
    std::condition_variable m_sampleChanged;
    bool m_bSampleSignalled = false;
    IPlayer* m_pEngine = nullptr; // not owned
    std::atomic<LONGLONG> m_rtFiltersStart{-1};
};
