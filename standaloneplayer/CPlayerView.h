// The player's view: owns the movie window, opens and closes files (with
// the Delete option), fits the frame to the video, shows the background
// picture without video, turns transport commands into movie calls and
// relays the movie's notices to the frame. Tests: tests/CPlayerFrameTest.cpp.
#pragma once

#include <standaloneplayer/CPlayerConfig.h>
#include <standaloneplayer/QVXMovieWnd.h>

#include <platform/win/ui/Wnd.h>

#include <QImage>
#include <QWidget>

class CMainFrame;

class CPlayerView : public CWnd
{
public:
    struct FitInput {
        RECT work;
        RECT frame; // the frame's normal position
        int extraWidth, extraHeight;
        SIZE video; // at least 160 x 120
        int scrollWidth, scrollHeight;
        int sizingFrame, dialogFrame; // system frame widths
    };
    struct Fit {
        RECT rect;
        bool sizingBorder;
    };
    static Fit FitFrame(const FitInput& in);

    CPlayerView(CMainFrame& frame, CPlayerConfig& config, QWidget* parent);
    ~CPlayerView() override;

    void OnInitialUpdate();
    bool OpenMovie(const CString& path);
    void OpenFileFrom(const CString& path);
    void CloseMovie();
    void FitFrameToMovie();
    void SeekTo(LONG time, bool final, bool jump);
    // Runs a command; false when it is disabled.
    bool OnCommand(UINT id);
    bool IsEnabled(UINT id) const;
    bool IsChecked(UINT id) const;
    void OnOpenCommand();

    QVXScrollMovieWnd& Movie() { return m_movie; }
    const CString& OpenPath() const { return m_strOpen; }
    bool DragMove() const { return m_config.m_bDragMove; }
    QWidget* Widget() const { return GetWidget(); }
    CMainFrame& Frame() const { return m_frame; }
    // Bitmap 102: the placeholder picture shown without video.
    static QImage BackgroundPicture();
    void Paint(QPainter& painter);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnMovieNotify(WPARAM kind, LPARAM value);
    void DeleteFileOnce(const CString& path);
    bool Playing() const;
    bool Seeking() const;

    CMainFrame& m_frame;
    CPlayerConfig& m_config;
    QVXScrollMovieWnd m_movie;
    CString m_strOpen;
    QImage m_picture;
    int m_nExtraWidth = 0, m_nExtraHeight = 0;
    bool m_bResume = false;
    bool m_bInitialised = false;
};
