// The audio note recorder: records the first audio input device into a
// WAV file (PCM 22050 Hz, 16-bit, mono) and plays such a file back; the
// graph's events go to the owner's window as message 0x8002. Built as a
// library of its own, for the program and the event-reader plug-in alike.
// Tests: tests/test_audio_recorder.cpp.
#pragma once

#include <platform/dshow/GraphInterfaces.h>

#include <platform/com/ComPtr.h>
#include <platform/win/CString.h>
#include <platform/win/ui/Wnd.h>

struct ICaptureGraphBuilder2;

// WM_APP + 2: the recorder graph's events.
constexpr UINT WM_AUDIO_RECORDER_EVENT = 0x8002;

class CAudioRecorder : public CWnd
{
public:
    CAudioRecorder();
    ~CAudioRecorder() override;

    // True only once the graph runs; a graph that cannot be built or run
    // leaves the recorder idle.
    bool StartRecording(const CString& path, HWND notifyWindow);
    void Play(const CString& path, HWND notifyWindow);
    // Stops playing or recording; true without a graph.
    bool StopRecording();
    BOOL IsRecording() const { return m_bRecording; }
    BOOL IsPlaying() const { return m_bPlaying; }
    BOOL IsPaused() const { return m_bPaused; }
    // AddRef'd, or null.
    IMediaEventEx* GetMediaEvent();

private:
    HRESULT SetUpGraph();
    HRESULT BuildRecordingGraph();
    void ReleaseGraph();

    CComPtr<ICaptureGraphBuilder2> m_pBuilder;
    CComPtr<IGraphBuilder> m_pGraph;
    CComPtr<IMediaEventEx> m_pEvents;
    CString m_strPath;
    HWND m_hNotify = nullptr;
    BOOL m_bPlaying = FALSE;
    BOOL m_bRecording = FALSE;
    BOOL m_bPaused = FALSE;
};
