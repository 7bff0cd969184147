/*
 * Renders a private copy of a timeline through a DirectShow graph into a temporary AVI while a
 * modal dialog follows the run. Write opens that dialog; under it RenderToFile picks the temporary
 * name and WriteAviToFile builds and starts the graph, which goes on writing after the call
 * returns. Failures travel back as flags on the writer and the dialog, which Write reads once the
 * dialog has closed to choose its outcome. A dialog must be attached before Write, and
 * MoveProducedFile is a separate last step on the path Write hands back.
 */
#include <presenter/FileWriter.h>

#include <presenter/FileWritingProgressDlg.h>

#include <timeline/CTimeline.h>

#include <resources/manager/production_ids.h>

#include <utility/PathUtils.h>
#include <utility/Tips.h>

#include <platform/com/ComPtr.h>
#include <platform/dshow/MediaGuids.h>
#include <platform/win/AppFolders.h>
#include <platform/win/MessageBox.h>
#include <platform/win/ui/GuiThread.h>
#include <platform/win/ui/WindowTimers.h>
#include <platform/winmm/Mmio.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

constexpr REFERENCE_TIME kSecond = 10000000;

// The number and the request are captured by value, so the tip does not depend on this stack frame
// when the GUI thread shows it.
void ShowTip(UINT number, UINT textId, UINT captionId)
{
    TipRequest request;
    request.text.LoadString(textId);
    request.alwaysShow = 1;
    request.captionId = captionId;
    tavex::win::RunOnGuiThread([number, request] { ShowTipMessage(number, request); });
}

} // namespace

CFileWriter::CFileWriter() = default;

// The previous copy is deleted before the new one is made, so the argument must not be the
// writer's own timeline. CTimeline is tested first because a copy through the base type would lose
// its camera part. A null source leaves the writer without a timeline.
void CFileWriter::SetSource(QVXDSTimeline* timeline)
{
    delete m_pTimeline;
    m_pTimeline = nullptr;
    if (auto* camera = dynamic_cast<CTimeline*>(timeline))
        m_pTimeline = new CTimeline(*camera, FALSE);
    else if (timeline)
        m_pTimeline = new QVXDSTimeline(*timeline, FALSE);
    if (m_pTimeline)
        m_pTimeline->SetMovieConfig(m_pSettings);
}

void CFileWriter::AttachProgressDialog(CFileWritingProgressDlg* dialog)
{
    m_pDialog = dialog;
    AttachProgress(dialog, FALSE);
}

BOOL CFileWriter::IsCancelled()
{
    return m_pDialog ? static_cast<BOOL>(m_pDialog->m_bCancel) : FALSE;
}

// Sets two flags because they live differently: the dialog's OnCancel clears m_bFatalError after
// its message, while m_bStartFailed stays set until the next WriteAviToFile, so Write can still
// read it.
void CFileWriter::ReportStartFailure()
{
    m_bFatalError = TRUE;
    m_bStartFailed = TRUE;
    ShowTip(IDS_PRODUCTION_FAILED, IDS_PRODUCTION_FAILED, IDS_PRODUCTION_FAILURE_TITLE);
}

int CFileWriter::RenderToFile(CString& path)
{
    const CString folder = m_strTempFolder.IsEmpty() ? CString(tavex::TempFolder()) : m_strTempFolder;
    path.Empty();
    // Set before the name is created, so a run that fails on its temporary file still counts as
    // started.
    if (m_pStarted)
        *m_pStarted = 1;
    if (!CreateUniqueName(folder, u"FileWriter", u"avi", path, FALSE)) {
        ReportStartFailure();
        if (m_pDialog)
            m_pDialog->PostErrorEnd();
        return 0;
    }
    if (m_pDialog) {
        CString text;
        text.LoadString(IDS_VIDEO_LENGTH);
        m_pDialog->SetStatus(text);
        text.LoadString(IDS_RENDERING);
        m_pDialog->SetTitle(text);
        m_pDialog->m_bCancel = FALSE;
    }
    const BOOL withAudio = m_pSettings ? m_pSettings->m_bAviEncodeAudio : TRUE;
    const HWND window = m_pDialog ? m_pDialog->GetSafeHwnd() : nullptr;
    if (FAILED(WriteAviToFile(path, withAudio, window, m_pDialog))) {
        if (m_pDialog)
            m_pDialog->PostErrorEnd();
        return 0;
    }
    return 1;
}

// S_OK means the graph is running, not that the file is complete; the end arrives later as
// WM_GRAPHNOTIFY at notifyWindow. A call during a run returns S_FALSE and changes nothing.
HRESULT CFileWriter::WriteAviToFile(const CString& path, BOOL withAudio, HWND notifyWindow,
                                    IFileWritingProgress* progressBar)
{
    if (m_bWriting)
        return S_FALSE;
    m_bFatalError = FALSE;
    m_bStartFailed = FALSE;
    m_strOutputPath = path;
    const LONGLONG duration = GetDuration();
    // The notify window replaces the timeline's pump window only while the graph is built and
    // started; the old one is put back on the failure path and after Run.
    const HWND oldPump = m_pTimeline ? m_pTimeline->m_hPumpWnd : nullptr;
    if (m_pTimeline)
        m_pTimeline->SetPumpWindow(notifyWindow);
    HRESULT hr = BuildOutputGraph(path, withAudio);
    CComPtr<IGraphBuilder> graph;
    if (SUCCEEDED(hr))
        hr = GetFilterGraph(&graph);
    CComQIPtr<IMediaControl> control(graph.p);
    CComQIPtr<IMediaSeeking> seeking(graph.p);
    CComQIPtr<IMediaEventEx> events(graph.p);
    // Without the control or event interface a run could be neither started nor followed, so that
    // counts as a failed build. Seeking is optional and is checked where it is used.
    if (SUCCEEDED(hr) && (!control || !events))
        hr = E_NOINTERFACE;
    if (FAILED(hr)) {
        // A graph that cannot be built fails the production as a failed run does.
        if (m_pTimeline)
            m_pTimeline->SetPumpWindow(oldPump);
        ReportStartFailure();
        return hr;
    }
    // Set before Run, so the writer already counts as busy when the first graph events arrive; a
    // failed Run takes it back.
    m_bWriting = 1;
    if (seeking) {
        if (seeking->IsFormatSupported(&TIME_FORMAT_MEDIA_TIME) == S_OK)
            seeking->SetTimeFormat(&TIME_FORMAT_MEDIA_TIME);
        LONGLONG start = 0, stop = duration;
        seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, &stop, AM_SEEKING_AbsolutePositioning);
    }
    events->SetNotifyWindow(reinterpret_cast<OAHWND>(notifyWindow), WM_GRAPHNOTIFY, 0);
    if (m_pDialog && progressBar) {
        // The dialog counts whole seconds: a duration of 25000000 units gives a range of 2.
        m_pDialog->SetRange(static_cast<int>(duration / kSecond), 0);
        m_pDialog->SetDetail(CString());
    }
    hr = control->Run();
    if (m_pTimeline)
        m_pTimeline->SetPumpWindow(oldPump);
    if (FAILED(hr)) {
        control->Stop();
        m_bWriting = 0;
        ReportStartFailure();
        return hr;
    }
    return S_OK;
}

bool CFileWriter::FitProfileVideoStream(WM_MEDIA_TYPE& type)
{
    double fps = m_pWMSettings ? m_pWMSettings->m_dValue6 : 0;
    if (fps <= 0)
        fps = 5;
    // The frame time is in 100 ns units with the fraction dropped: 15 fps gives 666666, and a
    // missing rate, taken as 5 fps, gives 2000000.
    const REFERENCE_TIME frameTime = static_cast<REFERENCE_TIME>(10000000.0 / fps);
    BITMAPINFOHEADER* header = nullptr;
    if ((type.formattype == WMFORMAT_VideoInfo || type.formattype == FORMAT_VideoInfo) &&
        type.cbFormat >= sizeof(VIDEOINFOHEADER)) {
        auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(type.pbFormat);
        vih->AvgTimePerFrame = frameTime;
        header = &vih->bmiHeader;
    } else if (type.formattype == FORMAT_VideoInfo2 && type.cbFormat >= sizeof(VIDEOINFOHEADER2)) {
        auto* vih = reinterpret_cast<VIDEOINFOHEADER2*>(type.pbFormat);
        vih->AvgTimePerFrame = frameTime;
        header = &vih->bmiHeader;
    } else {
        return false;
    }
    // Only a size with both sides zero is filled in; a profile that names either side keeps its
    // own.
    if (header->biWidth == 0 && header->biHeight == 0) {
        int width = 0, height = 0;
        GetOutputSize(&width, &height);
        header->biWidth = width;
        header->biHeight = height;
    }
    return true;
}

// Later sources override earlier ones: the timeline's maximum, then a complete output size, then
// the rate and depth of the settings, and last the fixed defaults. When the timeline query fails,
// the outputs stay untouched. Any output pointer may be null.
HRESULT CFileWriter::GetOutputInfo(int* width, int* height, double* fps, int* bits)
{
    int w = 0, h = 0, depth = 0;
    double rate = 0;
    HRESULT hr = S_OK;
    if (m_pTimeline) {
        hr = m_pTimeline->GetMaxProperties(&w, &h, &rate, &depth);
        if (FAILED(hr))
            return hr;
    }
    int outW = 0, outH = 0;
    if (SUCCEEDED(GetOutputSize(&outW, &outH)) && outW > 0 && outH > 0) {
        w = outW;
        h = outH;
    }
    if (m_pSettings) {
        const FrameRateInfo& r = m_pFrameRate ? *m_pFrameRate : m_pSettings->m_frameRate;
        // A zero rate or scale keeps the timeline's rate and avoids a division by zero; 30000 over
        // 1001 gives about 29.97.
        if (r.rate && r.scale)
            rate = double(r.rate) / r.scale;
        if (m_pSettings->m_nBitsPixel)
            depth = static_cast<int>(m_pSettings->m_nBitsPixel);
    }
    if (width)
        *width = w ? w : 800;
    if (height)
        *height = h ? h : 600;
    if (fps)
        *fps = rate > 0 ? rate : 5.0;
    if (bits)
        *bits = depth ? depth : 16;
    return S_OK;
}

CFileWriter::Outcome CFileWriter::Write(CString& path, int* started)
{
    if (!m_pDialog)
        return Outcome::Failed;
    m_strOutputPath = path;
    m_pStarted = started;
    const INT_PTR answer = m_pDialog->DoModal();
    path = m_strOutputPath;
    const bool cancelled = answer == IDCANCEL || answer == -1 || m_pDialog->m_bCancel;
    if (cancelled) {
        StopWriting();
        ::KillTimer(m_pDialog->GetSafeHwnd(), CFileWritingProgressDlg::kTimerId);
    }
    // The pointer belongs to the caller's variable, so it is not kept past this call.
    m_pStarted = nullptr;
    m_strOutputPath.Empty();
    // Tested before the cancel, because the dialog's OnCancel also sets m_bCancel for a fatal
    // error and a failed start would otherwise come out as Cancelled.
    if (m_pDialog->m_bError || m_bStartFailed)
        return Outcome::Failed;
    if (cancelled)
        return Outcome::Cancelled;
    if (path.IsEmpty() || !QFileInfo::exists(path.qt())) {
        ShowTip(IDS_NO_PRODUCED_AVI, IDS_NO_PRODUCED_AVI, IDS_NO_PRODUCED_AVI_TITLE);
        return Outcome::Failed;
    }
    if (m_pSettings) {
        const FrameRateInfo& r = m_pSettings->m_frameRate;
        // The remainder test keeps fractional rates out: 3 over 2 would divide to 1 but leaves 1,
        // while 2000 over 1000 passes as 2 fps. The result of the patch is ignored, so the file
        // counts as produced either way.
        if (r.scale && r.rate % r.scale == 0 && (r.rate / r.scale == 1 || r.rate / r.scale == 2))
            PatchStreamRate(path, r.rate, r.scale);
    }
    return Outcome::Produced;
}

bool CFileWriter::PatchStreamRate(const CString& path, DWORD rate, DWORD scale)
{
    HMMIO file = mmioOpenW(const_cast<LPWSTR>(path.GetString()), nullptr, MMIO_READWRITE | MMIO_ALLOCBUF);
    if (!file)
        return false;
    MMCKINFO riff{}, hdrl{}, strl{}, strh{};
    riff.fccType = mmioFOURCC('A', 'V', 'I', ' ');
    hdrl.fccType = mmioFOURCC('h', 'd', 'r', 'l');
    strl.fccType = mmioFOURCC('s', 't', 'r', 'l');
    strh.ckid = mmioFOURCC('s', 't', 'r', 'h');
    bool done = false;
    // Each descent searches inside the chunk found before it, RIFF 'AVI ', then 'hdrl', 'strl' and
    // 'strh', so the order is fixed and the first stream's header is the one found.
    if (mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) == MMSYSERR_NOERROR &&
        mmioDescend(file, &hdrl, &riff, MMIO_FINDLIST) == MMSYSERR_NOERROR &&
        mmioDescend(file, &strl, &hdrl, MMIO_FINDLIST) == MMSYSERR_NOERROR &&
        mmioDescend(file, &strh, &strl, MMIO_FINDCHUNK) == MMSYSERR_NOERROR) {
        // The header may be shorter than the 204 bytes asked for: only what
        // was read goes back.
        char bytes[204] = {};
        const LONG read = mmioRead(file, bytes, static_cast<LONG>(std::min<DWORD>(strh.cksize, sizeof(bytes))));
        // In the stream header the scale lies at byte 20 and the rate at byte 24, four bytes each,
        // so at least 28 bytes are needed to hold both.
        if (read >= 28) {
            std::memcpy(bytes + 20, &scale, 4);
            std::memcpy(bytes + 24, &rate, 4);
            // Reading moved the file position past the header, so it goes back to the start of the
            // chunk's data before the same number of bytes is written.
            done = mmioSeek(file, static_cast<LONG>(strh.dwDataOffset), 0) >= 0 && mmioWrite(file, bytes, read) == read;
        }
    }
    // The close comes first in the condition so that the file is closed even when nothing was
    // patched; its result counts because buffered data may be written only then.
    return mmioClose(file, 0) == MMSYSERR_NOERROR && done;
}

BOOL MoveProducedFile(const CString& finalPath, const CString& tempPath)
{
    // After a refusal the rendered file is gone too, so a caller cannot try the move again with
    // the same temporary path.
    if (!DeleteFileWithRetry(finalPath, IDS_UNABLE_TO_SAVE_FILE)) {
        QFile::remove(tempPath.qt());
        return FALSE;
    }
    return MoveFileReplace(tempPath, finalPath);
}
