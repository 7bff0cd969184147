// The production file writer: renders its own copy of an editing timeline
// into an AVI file (multiplexer, file writer, RIFF INFO tags) or a sound
// file, as fast as the filters go, and reports the graph's events to a
// window. Results propagate: a failed build or run fails the write.
// WriteFile runs a write under a modal progress object, which runs the
// worker procedure on its own thread. Tests: tests/test_file_writer.cpp,
// tests/test_file_writing_progress.cpp (the double tests/FileWritingProgressDouble.h).
#pragma once

#include <media/GraphNotifyMessage.h>

#include <interfaces/FileWritingProgress.h>
#include <media/facts/QVXDSMovieConfig.h>
#include <interfaces/SWFWriter.h>
#include <media/WMProfileSettings.h>

#include <platform/dshow/GraphInterfaces.h>

#include <platform/com/ComPtr.h>
#include <platform/win/CString.h>

#include <atomic>

class QVXDSTimeline;
struct IIndexMarker;

class QVXDSFileWriter
{
public:
    QVXDSFileWriter();
    virtual ~QVXDSFileWriter();
    QVXDSFileWriter(const QVXDSFileWriter&) = delete;
    QVXDSFileWriter& operator=(const QVXDSFileWriter&) = delete;

    // Owns a copy of the timeline (none for null).
    virtual void SetSource(QVXDSTimeline* timeline);
    void SetProductionSettings(QVXDSMovieConfig* settings, const CString& name, FrameRateInfo* frameRate);

    // A write under the attached progress object, run modally: 0 when it
    // was cancelled or failed, else whether the output exists. An empty
    // path comes back as the temporary file written. result: the worker's
    // outcome, 1 only for a finished write.
    virtual BOOL WriteFile(CString& path, int* result, REFERENCE_TIME start, REFERENCE_TIME stop);
    // The sound alone, waiting for the end.
    virtual HRESULT WriteAudio(const CString& path, REFERENCE_TIME start, REFERENCE_TIME stop);
    // Starts the graph; its end comes as EC_COMPLETE through the notify
    // window (or the graph's events). Any failure of the build or the run.
    // The timeline's notice window is the notify window for the run.
    virtual HRESULT WriteAviToFile(const CString& path, BOOL withAudio, HWND notifyWindow,
                                   IFileWritingProgress* progressBar = nullptr);
    // The progress object WriteFile runs; its range becomes 100 and its
    // worker the sound or the video one.
    virtual void AttachProgress(IFileWritingProgress* progress, BOOL audioOnly);
    // The progress object's cancel state; 0 without one.
    virtual BOOL IsCancelled();
    // The worker's render step: 1 when the write is under way, 0 when it
    // could not start. An empty path becomes a temporary "FileWriter" file.
    virtual int RenderToFile(CString& path);
    int RenderAudioToFile(CString& path);
    // The sound alone as WAV; without a window it waits for the end.
    HRESULT WriteAudioToFile(const CString& path, HWND notifyWindow, IFileWritingProgress* progressBar,
                             REFERENCE_TIME start, REFERENCE_TIME stop);
    // Waits at most waitMs for the graph to stop, then stops it outright;
    // S_FALSE when it had to.
    HRESULT StopWriting(DWORD waitMs = 5000);
    HRESULT GetWritePosition(REFERENCE_TIME* position);
    HRESULT GetOutputSize(int* width, int* height);
    HRESULT GetFilterGraph(IGraphBuilder** graph);
    LONGLONG GetDuration();
    HRESULT BuildOutputGraph(const CString& path, BOOL withAudio);
    bool IsWriting() const { return m_bWriting; }

    // A row of the standard frame-size table (26 rows, 80x60 to 1600x1200).
    static bool GetStandardSize(DWORD index, int& width, int& height);
    // "name.velv" gives "name.wav": the extension is replaced.
    static CString SideWavPath(const CString& path);

protected:
    HRESULT WriteMetadata(IGraphBuilder* graph);
    HRESULT AddAviMux(IGraphBuilder* graph, IBaseFilter** mux, IPin** videoIn, IPin** muxOut);
    HRESULT AddFileWriter(IGraphBuilder* graph, const CString& path, IPin** writerIn);
    HRESULT WriteAudioGraph(const CString& path, REFERENCE_TIME start, REFERENCE_TIME stop);
    static void ReportFailure(int line, LPCWSTR message);
    // The worker procedures the progress object runs (the writer as parameter).
    static UINT VideoWorker(LPVOID writer);
    static UINT AudioWorker(LPVOID writer);
    static UINT RunWorker(LPVOID writer, int (QVXDSFileWriter::*render)(CString&));
    // A temporary "FileWriter" file of the extension when the path is empty;
    // false when none could be made.
    bool MakeTemporaryPath(CString& path, LPCWSTR extension);

    // ---- the Windows Media and SWF writer chains (QVXDSFileWriterWmv.cpp,
    // QVXDSFileWriterSwf.cpp) ----
public:
    void SetProductionSettings(QVXDSMovieConfig* settings, WMProfileSettings* wmSettings, const CString& name,
                               CSWFSettings* swfSettings, FrameRateInfo* frameRate);
    // The writer and its video and audio inputs, added to the graph under
    // "Plindorex Avi Mux" (Windows Media) or "Plindorex SWF Writer".
    virtual HRESULT BuildWriterChain(IGraphBuilder* graph, IBaseFilter** writer, const CString& path, IPin** videoIn,
                                     IPin** audioIn, BOOL withAudio);
    virtual HRESULT BuildSwfWriterChain(IGraphBuilder* graph, IBaseFilter** writer, const CString& path, IPin** videoIn,
                                        IPin** audioIn, BOOL withAudio);
    virtual HRESULT SetSwfVideoFormat(ISWFWriter* swf, int width, int height, double fps, int bits, LONGLONG duration);
    virtual void WriteExtraHeaderInfo(IWMHeaderInfo*) {}
    // A non-zero answer asks for metadata in Windows Media output too.
    virtual int WantsWindowsMediaMetadata() { return 0; }

    CString m_strProfileFolder; // searched for ".prx" files; the program's "Profiles" folder at first
    CString m_strSwfText1, m_strSwfText2;

protected:
    HRESULT WriteWindowsMediaMetadata(IBaseFilter* writer);
    // A video stream of the profile, fitted to the production before the
    // writer is configured; true when it changed. The base gives a stream
    // that leaves the size open the output size.
    virtual bool FitProfileVideoStream(WM_MEDIA_TYPE& type);
    WMProfileSettings* m_pWMSettings = nullptr;
    CSWFSettings* m_pSwfSettings = nullptr;
    BOOL m_bLoadedWMRuntime = FALSE;
    // The markers and quiz groups the SWF writer was given; kept while it may read them.
    CArray<IIndexMarker*> m_arrSwfMarkers;
    // ---- end of the writer chains' block ----

    QVXDSTimeline* m_pTimeline = nullptr; // owned copy
    QVXDSMovieConfig* m_pSettings = nullptr;
    FrameRateInfo* m_pFrameRate = nullptr;
    CString m_strProductionName;
    CString m_strOutputPath;
    CString m_strTempFolder; // where nameless outputs go; the temporary folder when empty
    BOOL m_bShowProgressTexts = TRUE;
    BOOL m_bOwnsProgress = FALSE; // the progress object goes with the writer
    std::atomic<int> m_bWriting{0};
    int* m_pResult = nullptr;
    IFileWritingProgress* m_pProgress = nullptr;
    REFERENCE_TIME m_rtSoundStart = -1, m_rtSoundStop = -1;
};
