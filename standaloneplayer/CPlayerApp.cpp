/*
 * Start-up runs in a fixed order. The command line fills the option record, the frame is built
 * over that same record, and the view is initialised before a file is opened, because opening
 * needs the movie window made there. The frame is then centred, and last it is shown full screen,
 * maximised or at the place the options ask for.
 */
#include <standaloneplayer/CPlayerApp.h>

#include <standaloneplayer/CPlayerView.h>

#include <resources/player/player_ids.h>

#include <platform/win/MessageBox.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

RECT CPlayerApp::WorkArea()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect r = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // QRect::right() is the last pixel inside, RECT's right is one past it: 1024 pixels from 0
    // give 1023 there and 1024 here.
    return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

BOOL CPlayerApp::InitInstance(const QStringList& arguments)
{
    m_config.ParsePlayerCommandLine(arguments); // the result does not matter
    m_pMainWnd = std::make_unique<CMainFrame>(m_config);
    CPlayerView& view = m_pMainWnd->View();
    view.OnInitialUpdate();
    if (!m_config.m_strFile.IsEmpty()) {
        if (QFileInfo::exists(m_config.m_strFile.toQString())) {
            if (!view.OpenMovie(m_config.m_strFile))
                return FALSE; // the reader has said why
        } else {
            CString text;
            CString format;
            format.LoadString(IDS_PLAYER_FILE_NOT_FOUND);
            text.Format(format, static_cast<LPCWSTR>(m_config.m_strFile));
            AfxMessageBox(text, MB_OK);
        }
    }
    const RECT work = WorkArea();
    m_pMainWnd->SetQuitOnClose(true);
    QMainWindow& frame = *m_pMainWnd->Window();
    frame.move(work.left + (work.right - work.left - frame.width()) / 2,
               work.top + (work.bottom - work.top - frame.height()) / 2);
    if (m_config.m_bFullScreen) {
        m_pMainWnd->ToggleFullScreen();
    } else if (m_config.m_bMaximized) {
        frame.showMaximized();
    } else {
        const RECT current{frame.x(), frame.y(), frame.x() + frame.width(), frame.y() + frame.height()};
        // With only a size given, Placement keeps the frame's left and top, so the centring above
        // must come first.
        if (const auto placed = m_config.Placement(work, current))
            frame.setGeometry(placed->left, placed->top, placed->right - placed->left, placed->bottom - placed->top);
        frame.show();
    }
    frame.update();
    return TRUE;
}
