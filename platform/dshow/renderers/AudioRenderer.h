// The audio renderer (served as the DirectSound renderer): PCM to the
// sound output of platform/winmm (ALSA, or the null device that keeps real
// time), written ahead of the clock with gaps filled by silence, and the
// graph's reference clock: while sound plays, its time is the start time
// plus the stream time of the sample the device has reached; without sound
// to play it runs on from there in real time.
// Tests: tests/test_audio_renderer.cpp.
#pragma once

#include <platform/dshow/RefClock.h>
#include <platform/dshow/Renderer.h>
#include <platform/winmm/WaveOut.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

class CAudioRenderer;

// The renderer's clock, aggregated by it.
class CAudioRendererClock : public CSystemClock
{
public:
    CAudioRendererClock(CAudioRenderer* renderer, LPUNKNOWN pUnk, HRESULT* phr);
    ~CAudioRendererClock() override;

protected:
    REFERENCE_TIME GetPrivateTime() override;

private:
    CAudioRenderer* m_renderer;
};

class CAudioRenderer : public CBaseRenderer
{
public:
    CAudioRenderer(LPUNKNOWN pUnk, HRESULT* phr);
    ~CAudioRenderer() override;

    static CUnknown* CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);
    static const AMOVIESETUP_FILTER* SetupData();
    LPAMOVIESETUP_FILTER GetSetupData() override;

    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT SetMediaType(const CMediaType* pmt) override;
    HRESULT DoRenderSample(IMediaSample* pMediaSample) override;
    // Sound is written at once; the device keeps the time.
    HRESULT ShouldDrawSampleNow(IMediaSample*, REFERENCE_TIME*, REFERENCE_TIME*) override { return S_OK; }
    HRESULT Active() override;
    HRESULT Inactive() override;
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;
    STDMETHODIMP Run(REFERENCE_TIME StartTime) override;
    STDMETHODIMP Pause() override;
    STDMETHODIMP Stop() override;

    // Tests: each buffer as it is handed to the device, with the stream
    // time of its first byte.
    using BufferCallback = std::function<void(REFERENCE_TIME streamTime, const BYTE* data, DWORD bytes)>;
    void SetBufferCallback(BufferCallback callback);
    // Tests: each buffer as the null device starts playing it, with the
    // graph's stream time then (the clock at the device's position). Set
    // before the graph pauses.
    void SetPlayCallback(BufferCallback callback);

    // The clock's time (see the header).
    REFERENCE_TIME ClockTime();

private:
    static void CALLBACK_Done(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR);
    void OnBufferDone(WAVEHDR* header);
    HRESULT Write(const BYTE* data, DWORD bytes, REFERENCE_TIME streamTime);
    void ResetDevice();
    REFERENCE_TIME BytesToTime(LONGLONG bytes) const;
    static REFERENCE_TIME SteadyNow();

    void FreeDoneHeaders(); // under m_deviceLock
    // The clock's time with the device at `played` bytes (-1: unknown).
    REFERENCE_TIME ClockAt(LONGLONG played);
    // On the device's thread (or one pausing it): must not take m_deviceLock.
    void OnNullPlay(const WAVEHDR* header, std::uint64_t position);

    CAudioRendererClock* m_pClockObject = nullptr; // owned, aggregated
    // Device calls happen under m_deviceLock, never under m_lock, which the
    // device's own thread takes when a buffer is done.
    std::mutex m_deviceLock;
    std::mutex m_lock;
    std::vector<WAVEHDR*> m_doneHeaders;
    REFERENCE_TIME m_runStart = 0;
    std::condition_variable m_done;
    WAVEFORMATEX m_format{};
    HWAVEOUT m_device = nullptr;
    std::vector<WAVEHDR*> m_queued;
    LONGLONG m_queuedBytes = 0;
    bool m_flushing = false;
    bool m_running = false;
    bool m_haveBase = false;
    REFERENCE_TIME m_streamBase = 0; // stream time of the device's position 0
    LONGLONG m_writtenBytes = 0;     // since position 0
    REFERENCE_TIME m_lastClock = 0;
    REFERENCE_TIME m_lastSteady = 0;
    BufferCallback m_callback;
    BufferCallback m_playCallback;
};
