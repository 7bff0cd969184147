// The production file writer: renders its own copy of one storyboard's
// timeline into a temporary "FileWriter" AVI in the project's folder under
// its progress dialog, tells a produced file from a cancelled or failed
// run, corrects the stream header of 1 and 2 fps productions, and moves
// the file to its final name. Tests: tests/test_production_writer.cpp.
#pragma once

#include <media/QVXDSFileWriter.h>

#include <atomic>

class CFileWritingProgressDlg;
class QWidget;

class CFileWriter : public QVXDSFileWriter
{
public:
    CFileWriter();

    // How a Write ended.
    enum class Outcome {
        Cancelled, // the user cancelled, or the graph reported an error
        Produced,  // the temporary file was written
        Failed,    // the graph could not be built or run, or no file came out
    };

    // A CTimeline is copied with its camera part.
    void SetSource(QVXDSTimeline* timeline) override;
    // Its range becomes 100 at 0 and it runs the media layer's write worker.
    void AttachProgressDialog(CFileWritingProgressDlg* dialog);
    CFileWritingProgressDlg* GetProgressDialog() const { return m_pDialog; }
    // Runs the production under the dialog; path becomes the rendered
    // (temporary) file's. started is set to 1 once the worker runs.
    Outcome Write(CString& path, int* started);
    BOOL IsCancelled() override;
    // The graph could not be built or run (the user was told with 121).
    BOOL HasStartFailed() const { return m_bStartFailed; }
    BOOL IsFatalError() const { return m_bFatalError; }
    void SetFatalError(BOOL fatal) { m_bFatalError = fatal; }
    // The folder of temporary output (the project's folder).
    void SetTempFolder(const CString& folder) { m_strTempFolder = folder; }
    // The output size and rate, with 800, 600, 5.0 and 16 in place of zeros.
    HRESULT GetOutputInfo(int* width, int* height, double* fps, int* bits = nullptr);
    // The timeline copy the writer renders (may be null).
    QVXDSTimeline* GetTimeline() const { return m_pTimeline; }
    // The production record the writer renders with (may be null).
    QVXDSMovieConfig* GetMovieConfig() const { return m_pSettings; }

    HRESULT WriteAviToFile(const CString& path, BOOL withAudio, HWND notifyWindow,
                           IFileWritingProgress* progressBar = nullptr) override;
    // GetTempOutputName: a new temporary name, the dialog's texts, the write.
    int RenderToFile(CString& path) override;

    // The first stream header's rate and scale, rewritten in place.
    static bool PatchStreamRate(const CString& path, DWORD rate, DWORD scale);

protected:
    // Every video stream, VIDEOINFOHEADER or VIDEOINFOHEADER2, gets the
    // production's frame time (10^7 / rate, 5 fps for 0); an open size the
    // output size.
    bool FitProfileVideoStream(WM_MEDIA_TYPE& type) override;

private:
    void ReportStartFailure();

    CFileWritingProgressDlg* m_pDialog = nullptr;
    std::atomic<BOOL> m_bFatalError{FALSE};
    std::atomic<BOOL> m_bStartFailed{FALSE};
    int* m_pStarted = nullptr;
};

// The final file is replaced after asking (241) while another program holds
// it; a refusal deletes the temporary file. TRUE when the file is in place.
BOOL MoveProducedFile(const CString& finalPath, const CString& tempPath);
