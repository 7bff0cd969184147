// The engine's narration: recording over the timeline while the preview
// plays along, pausing and resuming, and on stop saving the recording
// where the user chooses and laying it on the timeline so that it ends
// with the video at the latest.
#include <media/MoviePreview.h>
#include <media/QVXDShow.h>

#include <resources/manager/media_ids.h>
#include <timeline/QVXDSTimeline.h>
#include <utility/FileDialogs.h>
#include <utility/PathUtils.h>

#include <platform/com/ComPtr.h>
#include <platform/win/MessageBox.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

// The timeline lends its pointer without a reference, so one is added for the caller, who must
// release it. E_FAIL also covers the plain case that no recording graph exists, which the other
// recording methods use as their test.
HRESULT QVXDShow::GetRecordingGraph(IGraphBuilder** graph)
{
    if (!graph)
        return E_POINTER;
    *graph = nullptr;
    IGraphBuilder* held = nullptr;
    if (!m_pTimeline || FAILED(m_pTimeline->GetRecordingGraph(&held)) || !held)
        return E_FAIL;
    held->AddRef();
    *graph = held;
    return S_OK;
}

// Resumes a paused recording graph or builds a new one, starts the preview if asked, and runs the
// recording last. A start of -1 means no start was given: the values of the earlier recording are
// kept, and if a stop is known the preview's position serves as start.
HRESULT QVXDShow::StartRecord(LONGLONG start, LONGLONG stop, BOOL a, ISampleGrabberCB* b, BOOL playAlong,
                              const WAVEFORMATEX* c, const CString& fileName)
{
    if (!m_pTimeline)
        return E_FAIL;
    QVXDSTimeline& t = *m_pTimeline;
    if (start != -1) {
        t.SetRecordingFile(CString());
        t.m_rtRecordStart = 0;
        t.m_rtRecordStop = 0;
    }
    CComPtr<IGraphBuilder> graph;
    GetRecordingGraph(&graph);
    if (start == -1 && stop != -1 && m_pPreview)
        start = m_pPreview->GetGrabPosition();

    // Captures graph by reference, so it runs whichever graph is current at the end, the paused
    // one or the one build() fetched.
    auto run = [&]() -> HRESULT {
        CComQIPtr<IMediaControl> control(graph.p);
        if (!control) {
            ReportFailure(__LINE__, u"CComQIPtr(pFilterGraph) failed for IMediaControl in StartRecord()");
            return E_FAIL;
        }
        const HRESULT hr = control->Run();
        if (FAILED(hr))
            ReportFailure(__LINE__, u"pMediaControl->Run()");
        return hr;
    };
    auto build = [&]() -> HRESULT {
        // The old graph is let go before the timeline makes a new one, then the new one is
        // fetched. Without that second fetch run() would have no graph to start.
        graph = nullptr;
        HRESULT hr = t.StartRecordAudio(start, stop, a, b, c, fileName);
        if (SUCCEEDED(hr) && FAILED(GetRecordingGraph(&graph)))
            hr = E_FAIL;
        return hr;
    };

    // A paused narration goes on where it stopped; otherwise a new one is built.
    const bool hadGraph = graph != nullptr;
    bool resume = false;
    if (hadGraph) {
        CComQIPtr<IMediaControl> control(graph.p);
        OAFilterState state = State_Stopped;
        // A timeout of 0 asks for the state without waiting. If there is no control interface the
        // state stays State_Stopped and a new recording is built.
        if (control)
            control->GetState(0, &state);
        resume = state == State_Paused;
    }
    if (!resume) {
        const HRESULT hr = build();
        if (FAILED(hr))
            return hr;
    }
    // The preview is stopped before it is moved. On resume there is no seek, so it goes on from
    // where it stands. PlayTo, which ends at stop, is used just for a first recording with both
    // bounds known; otherwise the preview plays on.
    if (playAlong && m_pPreview) {
        m_pPreview->Stop();
        if (!resume)
            m_pPreview->SeekTo(start, 1);
        if (!hadGraph && start != -1 && stop != -1)
            m_pPreview->PlayTo(stop);
        else
            m_pPreview->Play();
    }
    return run();
}

HRESULT QVXDShow::PauseRecord()
{
    CComPtr<IGraphBuilder> graph;
    if (FAILED(GetRecordingGraph(&graph)))
        return E_FAIL;
    CComQIPtr<IMediaControl> control(graph.p);
    if (!control) {
        ReportFailure(__LINE__, u"CComQIPtr(pFilterGraph) failed for IMediaControl in PauseRecord()");
        return E_FAIL;
    }
    return control->Pause();
}

// The graph counts from 0, so the recording's start is added to get timeline time: a start of
// 20000000 and a position of 5000000 give 25000000, or 2.5 s. No recording graph gives -1, still
// with S_OK, so callers must look at the value.
HRESULT QVXDShow::GetCurRecordingPos(LONGLONG* t)
{
    if (!t)
        return E_POINTER;
    CComPtr<IGraphBuilder> graph;
    if (FAILED(GetRecordingGraph(&graph))) {
        *t = -1;
        return S_OK;
    }
    CComQIPtr<IMediaSeeking> seeking(graph.p);
    if (!seeking) {
        ReportFailure(__LINE__, u"CComQIPtr(pFilterGraph) failed for IMediaSeeking in GetCurRecordingPos()");
        *t = 0;
        return S_OK;
    }
    LONGLONG position = 0;
    seeking->GetCurrentPosition(&position);
    *t = m_pTimeline->m_rtRecordStart + position;
    return S_OK;
}

HRESULT QVXDShow::SetRecordingDeviceName(const CString& name)
{
    if (!m_pTimeline)
        return E_FAIL;
    m_pTimeline->SetAudioDevice(name);
    return S_OK;
}

HRESULT QVXDShow::SetRecordingInput(const CString& name)
{
    if (!m_pTimeline)
        return E_FAIL;
    m_pTimeline->SetAudioInputLine(name);
    return S_OK;
}

// An empty string is returned when there is no timeline, as in GetRecordingInputName.
CString QVXDShow::GetRecordingDeviceName()
{
    return m_pTimeline ? m_pTimeline->GetAudioDevice() : CString();
}

CString QVXDShow::GetRecordingInputName()
{
    return m_pTimeline ? m_pTimeline->GetAudioInputLine() : CString();
}

HRESULT QVXDShow::RecordingLevel(double* level, BOOL set)
{
    return m_pTimeline ? m_pTimeline->AudioInputMixLevel(level, set) : E_FAIL;
}

// Returns 0 without a preview, which can't be told from a preview standing at the start.
LONGLONG QVXDShow::GetPreviewPosition()
{
    return m_pPreview ? m_pPreview->GetGrabPosition() : 0;
}

BOOL QVXDShow::FileExistsOnTimeline(const CString& name)
{
    return m_pTimeline && m_pTimeline->FileExistsOnTimeline(name) ? TRUE : FALSE;
}

BOOL QVXDShow::IsFileHeldForUndo(const CString& name)
{
    return m_pTimeline && m_pTimeline->IsFileHeldForUndo(name) ? TRUE : FALSE;
}

// A stop of 0 or less means no end is set, and the preview plays on from start.
HRESULT QVXDShow::PlayRange(LONGLONG start, LONGLONG stop)
{
    if (!m_pPreview)
        return E_FAIL;
    m_pPreview->Stop();
    m_pPreview->SeekTo(start, 1);
    if (stop <= 0)
        m_pPreview->Play();
    else
        m_pPreview->PlayTo(stop);
    return S_OK;
}

namespace {

// The target the user chooses for a recorded narration; empty when the
// narration is to be discarded.
CString ChooseNarrationFile(QVXDShow& engine, const CString& recorded)
{
    CString title, filter;
    title.LoadString(IDS_MEDIA_NARRATION_SAVE_TITLE);
    filter.LoadString(IDS_MEDIA_NARRATION_FILTER);
    const CString folder(QFileInfo(recorded.qt()).absolutePath());
    // Leaves the loop by two ways only: an accepted file, or Yes to discarding. Answering No to
    // that question opens the dialog again, so a cancelled dialog alone never loses the recording.
    for (;;) {
        CLongFileDialog dialog(FALSE, u"wav", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST,
                               filter, nullptr, MAX_PATH, nullptr);
        dialog.m_ofn.lpstrTitle = title;
        dialog.m_ofn.lpstrInitialDir = folder;
        if (dialog.DoModal() == IDOK) {
            const CString chosen = dialog.GetPathName();
            // The dialog lets the user overwrite an existing file, so a file that the timeline
            // uses, or that undo may bring back, is refused here and the dialog opens again.
            if (engine.FileExistsOnTimeline(chosen)) {
                AfxMessageBox(IDS_MEDIA_NARRATION_ON_TIMELINE, MB_ICONEXCLAMATION);
                continue;
            }
            if (engine.IsFileHeldForUndo(chosen)) {
                AfxMessageBox(IDS_MEDIA_NARRATION_HELD_FOR_UNDO, MB_ICONEXCLAMATION);
                continue;
            }
            return chosen;
        }
        if (AfxMessageBox(IDS_MEDIA_NARRATION_DISCARD, MB_YESNO | MB_ICONQUESTION) == IDYES)
            return CString();
    }
}

} // namespace

// Ends the recording, optionally moves its file to where the user chooses, and optionally lays it
// on the timeline. count must not be null even when nothing is added, but is written only after an
// add. fileName may be null and is set only when the user chose a file.
HRESULT QVXDShow::StopRecord(BOOL addToTimeline, CString* fileName, int* count, BOOL askForFile, BOOL keepStart)
{
    if (!count || !m_pTimeline)
        return E_FAIL;
    QVXDSTimeline& t = *m_pTimeline;
    // The recording must be stopped before its file is moved or measured.
    HRESULT hr = t.StopRecordAudio();
    if (FAILED(hr))
        return hr;
    CString file = t.GetRecordingFile();
    if (askForFile) {
        const CString target = ChooseNarrationFile(*this, file);
        // Discarding deletes the recorded file and returns E_FAIL, so callers see it as a failure.
        // A move that fails ends the same way.
        if (target.IsEmpty()) {
            QFile::remove(file.qt());
            return E_FAIL;
        }
        if (!MoveFileWithRetry(file, target, IDS_MEDIA_UNABLE_TO_SAVE)) {
            QFile::remove(file.qt());
            return E_FAIL;
        }
        file = target;
        if (fileName)
            *fileName = target;
        // The timeline must learn the new path, since the old file has just been moved away.
        t.SetRecordingFile(target);
    }
    if (!addToTimeline)
        return S_OK;

    const LONGLONG start = t.m_rtRecordStart;
    const LONGLONG end = start + GetStreamLength(file);
    const LONGLONG duration = GetTrackDuration(kVideoTrack);
    // How far the narration runs past the video. With a start of 50 s, a length of 30 s and a
    // video of 60 s, the end is 80 and the overshoot 20.
    const LONGLONG overshoot = end > duration ? end - duration : 0;
    LONGLONG from = start, to = end;
    int mode = 1;
    if (!keepStart) {
        // A narration past the video's end is moved to end with it.
        from = start - overshoot < 0 ? 0 : start - overshoot;
        to = end - overshoot;
        mode = 2;
    }
    // A selected audio composition takes the clip; otherwise it goes to the mix track. The source
    // range is the whole recording, from 0 to end - start, whatever the move above did to the
    // timeline range.
    if (t.m_nCurAudioComp >= 0)
        hr = t.AddAudioClip(file, from, to, 0, end - start, mode, FALSE, TRUE, TRUE, TRUE);
    else
        hr = AddAudioClip(kAudioMixTrack, file, from, to, 0, end - start, mode, TRUE, TRUE, TRUE);
    // Queued and not run here, so the graph may not hold the new clip yet when this returns. It is
    // posted even if the add failed; hr still reports the add.
    Refresh(FALSE, FALSE);
    *count = GetClipCount(kAudioMixTrack);
    return hr;
}
