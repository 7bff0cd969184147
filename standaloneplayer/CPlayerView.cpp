// Opening, closing and fitting, the transport commands with their enabling,
// and the movie's notices turned into the frame's status and slider.

#include <standaloneplayer/CPlayerView.h>

#include <standaloneplayer/CMainFrame.h>

#include <resources/player/player_ids.h>

#include <utility/FileDialogs.h>

#include <platform/win/MessageBox.h>
#include <platform/win/MulDiv.h>
#include <platform/win/Sync.h>

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWindow>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>

namespace {

CString Text(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}

class ViewWidget : public QWidget
{
public:
    ViewWidget(CPlayerView& view, QWidget* parent) : QWidget(parent), m_view(view)
    {
        // Paint fills the whole client area itself, so Qt need not clear the background first,
        // which would flicker.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumSize(0, 0);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_view.Paint(painter);
    }
    // The movie window is kept the size of the whole view, so every resize of the frame's layout
    // reaches it here.
    void resizeEvent(QResizeEvent*) override { m_view.Movie().SetRect(RECT{0, 0, width(), height()}); }
    // With drag-move, the frame follows a drag and a double click maximises
    // or restores it (not in full screen).
    void mousePressEvent(QMouseEvent* e) override
    {
        CMainFrame& frame = m_view.Frame();
        if (e->button() == Qt::LeftButton && m_view.DragMove() && !frame.Window()->isMaximized() &&
            !frame.IsFullScreen())
            if (QWindow* handle = frame.Window()->windowHandle())
                handle->startSystemMove();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        CMainFrame& frame = m_view.Frame();
        if (e->button() == Qt::LeftButton && m_view.DragMove() && !frame.IsFullScreen())
            frame.Window()->isMaximized() ? frame.Window()->showNormal() : frame.Window()->showMaximized();
    }
    // Right clicks here and over the video (which passes them on).
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        QMenu* menu = m_view.Frame().CreateContextMenu();
        // popup() returns at once while the menu is still open, so the menu has to delete itself
        // when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(e->globalPos());
    }

private:
    CPlayerView& m_view;
};

DWORD g_filterIndex = 0; // kept for the whole process

} // namespace

// Works out the frame's rectangle from numbers alone, without touching a window. A 640 x 480 video
// with extras of 20 x 100 on a 1920 x 1040 area gives 660 x 580; it fits both ways, so the
// narrower border takes 2 * (4 - 3) off each extent, leaving 658 x 578 and no sizing border.
CPlayerView::Fit CPlayerView::FitFrame(const FitInput& in)
{
    const int workWidth = in.work.right - in.work.left;
    const int workHeight = in.work.bottom - in.work.top;
    int w = std::max(int(in.video.cx) + in.extraWidth, 400);
    int h = std::max(int(in.video.cy) + in.extraHeight, 320);
    int left = in.frame.left, top = in.frame.top;
    if (w > workWidth) {
        // A frame too wide needs a horizontal scroll bar, which costs height. With a bar of 16, a
        // wanted 2020 x 600 on a 1920 x 1040 area becomes 1920 x 616.
        h += in.scrollHeight;
        w = workWidth;
        left = 0;
        if (h > workHeight) {
            h = workHeight;
            top = 0;
        }
    } else if (h > workHeight) {
        // Too tall only: the vertical scroll bar costs width, and that may in turn push the frame
        // past the work area, hence the second check.
        w += in.scrollWidth;
        h = workHeight;
        top = 0;
        if (w > workWidth) {
            w = workWidth;
            left = 0;
        }
    }
    bool sizing = true;
    if (w < workWidth && h < workHeight) {
        sizing = false;
        const int shrink = 2 * (in.sizingFrame - in.dialogFrame);
        w -= shrink;
        h -= shrink;
    }
    return Fit{RECT{left, top, left + w, top + h}, sizing};
}

QImage CPlayerView::BackgroundPicture()
{
    // Placeholder art: a 289 x 216 gradient with a play mark.
    QImage image(289, 216, QImage::Format_RGB888);
    // The colour parts cannot leave 0..255: the largest, blue at the far corner, is 70 + (288 +
    // 215) / 8 = 132.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(20 + x / 6, 30 + y / 5, 70 + (x + y) / 8));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(230, 230, 240));
    painter.setPen(Qt::NoPen);
    const QPointF mark[] = {{124, 78}, {124, 138}, {172, 108}};
    painter.drawPolygon(mark, 3);
    return image;
}

CPlayerView::CPlayerView(CMainFrame& frame, CPlayerConfig& config, QWidget* parent) : m_frame(frame), m_config(config)
{
    auto* widget = new ViewWidget(*this, parent);
    widget->setObjectName(QStringLiteral("59648")); // the first pane
    Attach(widget);
    // These flags hold only until OnInitialUpdate replaces them with those of the options.
    m_movie.SetFlags(0x14);
    m_movie.SetDeferredDecodeDelay(500);
}

CPlayerView::~CPlayerView()
{
    // At exit the movie closes and a pending deletion happens.
    const CString open = m_strOpen;
    m_movie.Close(false);
    // DeleteFileOnce writes to the option record, so the record must outlive the view. CPlayerApp
    // declares it before the frame, and members are destroyed in reverse order.
    if (m_config.m_bDeleteFile && !open.IsEmpty())
        DeleteFileOnce(open);
    Detach();
}

void CPlayerView::OnInitialUpdate()
{
    // A second call does nothing, so the movie's child window is created once and flags changed
    // later, such as repeat, are not reset.
    if (m_bInitialised)
        return;
    m_movie.CreateChild(this);
    m_movie.GetWidget()->hide();
    m_frame.SetStatus(0);
    m_movie.SetFlags(m_config.MovieFlags());
    m_movie.SetBackground(m_config.m_crBackground);
    m_picture = BackgroundPicture();
    // Paint leaves the picture out until this is set, so it follows the loading of the picture.
    m_bInitialised = true;
    FitFrameToMovie();
    GetWidget()->update();
}

void CPlayerView::Paint(QPainter& painter)
{
    const QRect client = GetWidget()->rect();
    // The picture stands in wherever there is no video to see: with no file open, or with a file
    // that has sound only.
    const bool show = m_bInitialised && !m_picture.isNull() && (m_strOpen.IsEmpty() || m_movie.IsSoundOnly());
    painter.fillRect(client, Qt::black);
    if (!show)
        return;
    // Centred when it fits, as at (400 - 289) / 2 = 55 in a 400 wide view. A picture larger than
    // the view starts at 0, so its top left part stays visible.
    const int x = m_picture.width() < client.width() ? (client.width() - m_picture.width()) / 2 : 0;
    const int y = m_picture.height() < client.height() ? (client.height() - m_picture.height()) / 2 : 0;
    painter.drawImage(x, y, m_picture);
}

void CPlayerView::DeleteFileOnce(const CString& path)
{
    QFile::remove(path.toQString()); // a failure is not reported
    // Clearing the option limits it to one file per run: files opened afterwards are kept.
    m_config.m_bDeleteFile = FALSE;
}

bool CPlayerView::OpenMovie(const CString& path)
{
    // At 1 GiB (1073741824 bytes) and above the user is only warned; opening goes on.
    if (QFileInfo(path.toQString()).size() >= (qint64(1) << 30)) {
        AfxMessageBox(Text(IDS_PLAYER_LARGE_FILE), MB_OK);
    }
    if (path.IsEmpty())
        return false;
    if (!m_movie.OpenFile(path)) {
        // m_strOpen still names the earlier file at this point, so CloseMovie also carries out
        // that file's pending deletion and puts the frame back to its empty state.
        CloseMovie();
        return false;
    }
    m_strOpen = path;
    m_frame.SetLength(int(m_movie.GetLength()));
    m_frame.SetPosition(0);
    // Splits at either kind of slash and takes the last part, so "C:\clips\a.avi" and
    // "/clips/a.avi" both give "a.avi".
    const QString name = path.toQString().section(QRegularExpression(QStringLiteral("[\\\\/]")), -1);
    m_frame.Window()->setWindowTitle(name + " - " + Text(IDS_PLAYER_TITLE).toQString());
    if (!m_movie.IsSoundOnly())
        m_movie.GetWidget()->show();
    FitFrameToMovie();
    m_frame.UpdateCommands();
    return true;
}

void CPlayerView::OpenFileFrom(const CString& path)
{
    m_movie.GetWidget()->hide();
    GetWidget()->setFocus();
    // Copied because OpenMovie overwrites or empties m_strOpen.
    const CString previous = m_strOpen;
    // The previous file goes when another takes its place, whether or not
    // that one opens.
    const bool opened = OpenMovie(path);
    (void)opened;
    // Opening the file that is already open must not delete it, hence the comparison. If the new
    // file failed to open, CloseMovie has already removed the old one and cleared the option, so
    // nothing is deleted twice.
    if (m_config.m_bDeleteFile && !previous.IsEmpty() && previous != path)
        DeleteFileOnce(previous);
}

void CPlayerView::CloseMovie()
{
    // The name is needed after the close, and the deletion waits until the movie has let go of the
    // file. m_strOpen is emptied before UpdateCommands, because IsEnabled reads it to tell whether
    // a file is open.
    const CString open = m_strOpen;
    m_movie.Close(false);
    if (m_config.m_bDeleteFile && !open.IsEmpty())
        DeleteFileOnce(open);
    m_strOpen.Empty();
    FitFrameToMovie();
    m_movie.GetWidget()->hide();
    m_frame.SetLength(-1);
    m_frame.Window()->setWindowTitle(Text(IDS_PLAYER_TITLE).toQString());
    m_frame.SetStatus(0);
    m_frame.SetPosition(0);
    GetWidget()->update();
    m_frame.UpdateCommands();
}

void CPlayerView::FitFrameToMovie()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int dialogFrame = 3, sizingFrame = 4;
    // Measures what the frame adds round the view, plus 6 pixels of border, and keeps it for later
    // fits. A frame 10 pixels wider than its view gives 10 + 2 * 3 = 16.
    if (m_nExtraWidth == 0) {
        m_nExtraWidth = m_frame.Window()->width() - GetWidget()->width() + 2 * dialogFrame;
        m_nExtraHeight = m_frame.Window()->height() - GetWidget()->height() + 2 * dialogFrame;
    }
    const int scroll = m_frame.Window()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const FitInput in{RECT{work.left(), work.top(), work.right() + 1, work.bottom() + 1},
                      RECT{m_frame.Window()->x(), m_frame.Window()->y(),
                           m_frame.Window()->x() + m_frame.Window()->width(),
                           m_frame.Window()->y() + m_frame.Window()->height()},
                      m_nExtraWidth,
                      m_nExtraHeight,
                      m_movie.GetMovieSize(true),
                      scroll,
                      scroll,
                      sizingFrame,
                      dialogFrame};
    const Fit fit = FitFrame(in);
    m_frame.Window()->setProperty("tavexSizingBorder", fit.sizingBorder);
    // A maximised or full-screen frame keeps its geometry; only the movie's scroll bars are
    // brought up to date for the new video size.
    if (!m_frame.Window()->isMaximized() && !m_frame.IsFullScreen())
        m_frame.Window()->setGeometry(fit.rect.left, fit.rect.top, fit.rect.right - fit.rect.left,
                                      fit.rect.bottom - fit.rect.top);
    else
        m_movie.UpdateScrollBars();
}

// Status 4 is what OnMovieNotify sets for Playing. Seeking out of playback sets m_bResume, which
// keeps the jump and step commands disabled until the movie reports Playing or Stopped, or the
// user gives a play, pause or stop command.
void CPlayerView::SeekTo(LONG time, bool final, bool jump)
{
    if (m_frame.Status() == 4)
        m_bResume = true;
    m_movie.SetPosition(time, final, jump, false);
}

LRESULT CPlayerView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == QVXMovieWnd::kNotifyMessage) {
        OnMovieNotify(wParam, lParam);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// Kind 1 carries a state and kind 2 a position in milliseconds; other kinds are ignored. Position
// notices return early, so the commands are refreshed on state changes only.
void CPlayerView::OnMovieNotify(WPARAM kind, LPARAM value)
{
    if (kind == 2) {
        m_frame.SetPosition(int(value));
        return;
    }
    if (kind != 1)
        return;
    switch (int(value)) {
    case QVXMovieWnd::Playing:
        m_bResume = false;
        m_frame.SetStatus(4);
        break;
    // Unlike Playing and Stopped, Paused and Seeking leave m_bResume as it is, since both can
    // occur in the middle of a seek that began during playback.
    case QVXMovieWnd::Paused:
        m_frame.SetStatus(3);
        break;
    case QVXMovieWnd::Stopped:
        m_bResume = false;
        m_frame.SetStatus(2);
        break;
    case QVXMovieWnd::Seeking:
        m_frame.SetStatus(5);
        break;
    default:
        m_frame.SetStatus(0);
        break;
    }
    m_frame.UpdateCommands();
}

bool CPlayerView::Playing() const
{
    return m_movie.ReportedState() == QVXMovieWnd::Playing;
}
bool CPlayerView::Seeking() const
{
    return m_movie.ReportedState() == QVXMovieWnd::Seeking;
}

// The one place that decides whether a command may run: OnCommand asks here first, so a disabled
// command has no effect however it was sent. Ids not listed count as enabled.
bool CPlayerView::IsEnabled(UINT id) const
{
    const bool open = !m_strOpen.IsEmpty();
    const int state = m_movie.ReportedState();
    const bool seeking = state == QVXMovieWnd::Seeking;
    const bool playing = state == QVXMovieWnd::Playing;
    const bool paused = state == QVXMovieWnd::Paused;
    switch (id) {
    case ID_PLAYER_PLAY:
        return open && (!playing || seeking);
    case ID_PLAYER_PAUSE:
        return open && !seeking && playing;
    case ID_PLAYER_PLAYPAUSE:
        return open;
    case ID_PLAYER_STOP:
        return open && !seeking && (playing || paused);
    case ID_PLAYER_BEGINNING:
    case ID_PLAYER_END:
    case ID_PLAYER_REWIND:
    case ID_PLAYER_FORWARD:
    case ID_PLAYER_FRAME_BACK:
    case ID_PLAYER_FRAME_FORWARD:
        // m_bResume is tested as well because, during a seek out of playback, the reported state
        // may for a while be neither Playing nor Seeking.
        return open && !seeking && !playing && !m_bResume;
    case ID_PLAYER_REPEAT:
        return true;
    case ID_FILE_CLOSE:
        return open;
    default:
        return true;
    }
}

bool CPlayerView::IsChecked(UINT id) const
{
    return id == ID_PLAYER_REPEAT && m_config.m_bRepeat;
}

// Returns false when the command is disabled or is not one of the view's own; true means it was
// taken, even if it changed nothing.
bool CPlayerView::OnCommand(UINT id)
{
    if (!IsEnabled(id))
        return false;
    auto seek = [this](LONG t, bool jump) {
        m_movie.SetPosition(t, true, jump, false);
        // The position is read back from the movie rather than taken from t, so the slider shows
        // where the seek really ended.
        m_frame.SetPosition(int(m_movie.GetPosition()));
    };
    switch (id) {
    case ID_PLAYER_PLAY:
    case ID_PLAYER_PAUSE:
    case ID_PLAYER_PLAYPAUSE:
        m_bResume = false;
        // One toggle serves all three commands. IsEnabled lets Play through only when the movie is
        // not playing and Pause only when it is, so each still does what its name says.
        if (Playing() && !Seeking())
            m_movie.Pause();
        else
            m_movie.Play();
        break;
    case ID_PLAYER_STOP:
        m_movie.Stop(true, true);
        m_bResume = false;
        m_frame.SetStatus(2);
        break;
    case ID_PLAYER_BEGINNING:
        seek(0, true);
        break;
    case ID_PLAYER_END:
        seek(m_movie.GetLength(), true);
        break;
    case ID_PLAYER_REWIND:
        // Steps back one second but not below 0: from 400 ms the result is 0, not -600.
        seek(std::max<LONG>(m_movie.GetPosition() - 1000, 0), false);
        break;
    case ID_PLAYER_FORWARD:
        seek(m_movie.GetPosition() + 1000, false);
        break;
    case ID_PLAYER_FRAME_BACK:
    case ID_PLAYER_FRAME_FORWARD: {
        const int state = m_movie.ReportedState();
        if (state != QVXMovieWnd::Paused && state != QVXMovieWnd::Stopped && state != QVXMovieWnd::Opened)
            break;
        const AVISTREAMINFOA* info = m_movie.GetVideoStreamInfo();
        // Without video stream data there is no frame length to step by; the command still counts
        // as handled.
        if (!info)
            break;
        // Length of one frame in milliseconds, rounded: scale 1 and rate 25 give 40, scale 1001
        // and rate 30000 give 33.
        const LONG step = MulDiv(1000, int(info->dwScale), int(info->dwRate));
        seek(std::max<LONG>(m_movie.GetPosition() + (id == ID_PLAYER_FRAME_BACK ? -step : step), 0), false);
        break;
    }
    case ID_PLAYER_REPEAT:
        // The option record feeds the check mark and the movie flags drive playback, so both
        // change together. The other flags are kept.
        m_config.m_bRepeat = !m_config.m_bRepeat;
        m_movie.SetFlags(m_config.m_bRepeat ? m_movie.GetFlags() | QVXMovieWnd::kRepeat
                                            : m_movie.GetFlags() & ~QVXMovieWnd::kRepeat);
        break;
    case ID_FILE_CLOSE:
        CloseMovie();
        break;
    case ID_FILE_OPEN:
        OnOpenCommand();
        break;
    default:
        return false;
    }
    m_frame.UpdateCommands();
    return true;
}

void CPlayerView::OnOpenCommand()
{
    CLongFileDialog dialog(TRUE, u"avi", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                           static_cast<LPCWSTR>(Text(IDS_PLAYER_OPEN_FILTER)), m_frame.Window(), 260, u".avi");
    const CString title = Text(IDS_PLAYER_OPEN_TITLE);
    // lpstrTitle only points at the text, so the string is a named local that lives until DoModal
    // has returned.
    dialog.m_ofn.lpstrTitle = title;
    dialog.m_ofn.nFilterIndex = g_filterIndex;
    dialog.m_ofn.nMaxFile = 260;
    if (dialog.DoModal() != IDOK)
        return;
    // Remembered only after OK; a cancelled dialog leaves the earlier filter choice in place.
    g_filterIndex = dialog.m_ofn.nFilterIndex;
    OpenFileFrom(dialog.GetPathName());
}
