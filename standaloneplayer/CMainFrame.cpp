// The frame's decorations as the options ask, the slider that stretches
// with the toolbar, the status panes, full screen, always on top and drops.

#include <standaloneplayer/CMainFrame.h>

#include <standaloneplayer/CAboutDlg.h>
#include <standaloneplayer/CPlayerView.h>

#include <resources/player/player_ids.h>

#include <controls/VolumeControlDlg.h>

#include <platform/win/MulDiv.h>

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStyleOptionSlider>
#include <QToolBar>
#include <QUrl>

namespace {

QString Text(UINT id)
{
    CString s;
    s.LoadString(id);
    return s.toQString();
}

bool EndsInAvi(const QString& path)
{
    const int dot = path.lastIndexOf('.');
    return dot >= 0 && path.mid(dot + 1).toLower() == QLatin1String("avi");
}

} // namespace

CVideoSliderCtrl::CVideoSliderCtrl(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setObjectName(QString::number(ID_PLAYER_SLIDER));
    setTickPosition(QSlider::NoTicks);
    setRange(0, 0);
}

void CVideoSliderCtrl::mousePressEvent(QMouseEvent* event)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect thumb = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const QRect channel = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QPoint at = event->position().toPoint();
    m_bJump = false;
    if (channel.contains(at) && !thumb.contains(at) && event->button() == Qt::LeftButton) {
        const int usable = channel.width() - thumb.width();
        const int value =
            minimum() + MulDiv(maximum() - minimum(), at.x() - thumb.width() / 2 - channel.left(), std::max(usable, 1));
        setSliderPosition(std::clamp(value, minimum(), maximum()));
        m_bJump = true;
    }
    QSlider::mousePressEvent(event);
}

void CVideoSliderCtrl::focusInEvent(QFocusEvent* event)
{
    QSlider::focusInEvent(event);
    // The keyboard drives the frame's accelerators, never the slider.
    if (QWidget* frame = window())
        frame->setFocus();
}

CMainFrame::CMainFrame(CPlayerConfig& config) : m_config(config)
{
    setObjectName(QStringLiteral("PLAYER_CLASS_ACA86486_87EF_4138_BBF8_2ED4341A0DBD"));
    setWindowTitle(Text(IDS_PLAYER_TITLE));
    Qt::WindowFlags flags = windowFlags();
    if (!config.m_bShowTitle)
        flags |= Qt::FramelessWindowHint;
    if (config.m_bAlwaysOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    setAcceptDrops(true);
    m_pView = new CPlayerView(*this, config, this);
    setCentralWidget(m_pView->Widget());
    CreateMenus();
    if (config.m_bShowToolBar)
        CreateToolBar();
    if (config.m_bShowStatusBar) {
        m_pStatePane = new QLabel(this);
        m_pTimePane = new QLabel(this);
        m_pStatePane->setObjectName(QString::number(IDS_PLAYER_STATE_INDICATOR));
        m_pTimePane->setObjectName(QString::number(IDS_PLAYER_TIME_INDICATOR));
        const QFontMetrics metrics(font());
        m_pStatePane->setMinimumWidth(metrics.horizontalAdvance(Text(IDS_PLAYER_STATE_INDICATOR)));
        m_pTimePane->setMinimumWidth(metrics.horizontalAdvance(Text(IDS_PLAYER_TIME_INDICATOR)));
        statusBar()->addPermanentWidget(m_pStatePane);
        statusBar()->addPermanentWidget(m_pTimePane);
    }
    // The wave-out line of the speakers; without it the volume commands stay off.
    m_bMixer =
        m_mixer.Open(this, 0) &&
        m_mixer.BindLine(QVXAudioMixerBase::WaveOut, QVXAudioMixerBase::Mute, QVXAudioMixerBase::Speakers, -1) &&
        m_mixer.BindLine(QVXAudioMixerBase::WaveOut, QVXAudioMixerBase::Volume, QVXAudioMixerBase::Speakers, -1) &&
        m_mixer.SetStepCount(25);
    if (!m_bMixer)
        m_mixer.Close(false);
    if (m_pToolBar) {
        for (QAction* a : m_pToolBar->actions())
            if (a->objectName() == QString::number(ID_PLAYER_SEP_VOLUME))
                a->setVisible(m_bMixer);
        Action(ID_PLAYER_VOLUME)->setVisible(m_bMixer);
    }
    setMinimumSize(200, 150);
    resize(400, 320);
    UpdateCommands();
}

CMainFrame::~CMainFrame()
{
    delete m_pView;
    m_pView = nullptr;
    // The pop-up goes first; then the frame's own connection writes back the
    // line's volume and mute as the player found them.
    delete m_pVolume;
    m_pVolume = nullptr;
    m_mixer.Close(true);
}

QAction* CMainFrame::AddAction(UINT id, const QString& text, const QKeySequence& key)
{
    auto* action = new QAction(text, this);
    action->setObjectName(QString::number(id));
    if (!key.isEmpty())
        action->setShortcut(key);
    connect(action, &QAction::triggered, this, [this, id] { Run(id); });
    addAction(action); // accelerators work without a menu
    m_actions[id] = action;
    return action;
}

QAction* CMainFrame::Action(UINT id) const
{
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void CMainFrame::CreateMenus()
{
    AddAction(ID_FILE_OPEN, "&Open...\tCtrl+O", QKeySequence(Qt::CTRL | Qt::Key_O));
    AddAction(ID_FILE_CLOSE, "&Close");
    AddAction(ID_APP_EXIT, "E&xit");
    AddAction(ID_PLAYER_PLAY, "Play");
    AddAction(ID_PLAYER_PAUSE, "Pause");
    AddAction(ID_PLAYER_PLAYPAUSE, "&Play/Pause", QKeySequence(Qt::Key_Space));
    AddAction(ID_PLAYER_STOP, "&Stop", QKeySequence(Qt::CTRL | Qt::Key_S));
    AddAction(ID_PLAYER_BEGINNING, "&Beginning", QKeySequence(Qt::Key_Home));
    AddAction(ID_PLAYER_REWIND, "&Rewind", QKeySequence(Qt::Key_PageUp));
    AddAction(ID_PLAYER_FORWARD, "&Forward", QKeySequence(Qt::Key_PageDown));
    AddAction(ID_PLAYER_END, "&End", QKeySequence(Qt::Key_End));
    AddAction(ID_PLAYER_FULLSCREEN, Text(IDS_PLAYER_FULL_SCREEN) + "\t" + Text(IDS_PLAYER_ALT_ENTER),
              QKeySequence(Qt::ALT | Qt::Key_Return));
    AddAction(ID_PLAYER_REPEAT, "&Repeat", QKeySequence(Qt::CTRL | Qt::Key_R))->setCheckable(true);
    AddAction(ID_PLAYER_ALWAYS_ON_TOP, "&Always on top", QKeySequence(Qt::CTRL | Qt::Key_A))->setCheckable(true);
    AddAction(ID_APP_ABOUT, "&About Tavex Player...");
    AddAction(ID_PLAYER_ESCAPE, "Escape", QKeySequence(Qt::Key_Escape));
    AddAction(ID_PLAYER_FRAME_BACK, "Frame back", QKeySequence(Qt::Key_Left));
    AddAction(ID_PLAYER_FRAME_FORWARD, "Frame forward", QKeySequence(Qt::Key_Right));
    AddAction(ID_PLAYER_VOLUME, "Volume");
    AddAction(ID_PLAYER_VOLUME_UP, "&Up", QKeySequence(Qt::CTRL | Qt::Key_Up));
    AddAction(ID_PLAYER_VOLUME_DOWN, "&Down", QKeySequence(Qt::CTRL | Qt::Key_Down));
    AddAction(ID_PLAYER_MUTE, "&Mute", QKeySequence(Qt::CTRL | Qt::Key_M))->setCheckable(true);
    Action(ID_PLAYER_PLAYPAUSE)->setShortcuts({QKeySequence(Qt::Key_Space), QKeySequence(Qt::CTRL | Qt::Key_P)});
    Action(ID_PLAYER_FULLSCREEN)->setCheckable(true);
    if (!m_config.m_bShowMenu) {
        menuBar()->hide();
        return;
    }
    QMenu* file = menuBar()->addMenu("&File");
    file->addAction(Action(ID_FILE_OPEN));
    file->addAction(Action(ID_FILE_CLOSE));
    file->addSeparator();
    file->addAction(Action(ID_APP_EXIT));
    QMenu* play = menuBar()->addMenu("&Play");
    m_pPlayMenu = play;
    for (UINT id : {ID_PLAYER_PLAYPAUSE, ID_PLAYER_STOP, ID_PLAYER_BEGINNING, ID_PLAYER_REWIND, ID_PLAYER_FORWARD,
                    ID_PLAYER_END, ID_PLAYER_FULLSCREEN, ID_PLAYER_REPEAT})
        play->addAction(Action(id));
    if (m_config.m_bAlwaysOnTop)
        play->addAction(Action(ID_PLAYER_ALWAYS_ON_TOP));
    QMenu* volume = play->addMenu("&Volume");
    for (UINT id : {ID_PLAYER_VOLUME_UP, ID_PLAYER_VOLUME_DOWN, ID_PLAYER_MUTE})
        volume->addAction(Action(id));
    QMenu* help = menuBar()->addMenu("&Help");
    help->addAction(Action(ID_APP_ABOUT));
}

void CMainFrame::CreateToolBar()
{
    m_pToolBar = addToolBar("Toolbar");
    m_pToolBar->setObjectName(QStringLiteral("101"));
    m_pToolBar->setMovable(false);
    m_pToolBar->setIconSize(QSize(20, 20));
    m_pToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto button = [this](UINT id, const char* text) {
        QAction* action = Action(id);
        if (!action)
            action = AddAction(id, text);
        action->setIconText(text);
        m_pToolBar->addAction(action);
    };
    button(ID_PLAYER_PLAY, "Play");
    button(ID_PLAYER_PAUSE, "Pause");
    button(ID_PLAYER_STOP, "Stop");
    m_pToolBar->addSeparator();
    for (auto [id, text] : {std::pair{ID_PLAYER_BEGINNING, "|<"},
                            {ID_PLAYER_REWIND, "<<"},
                            {ID_PLAYER_FORWARD, ">>"},
                            {ID_PLAYER_END, ">|"}})
        button(id, text);
    m_pToolBar->addSeparator()->setObjectName(QString::number(ID_PLAYER_SEP_SLIDER));
    m_pSlider = new CVideoSliderCtrl(m_pToolBar);
    m_pToolBar->addWidget(m_pSlider)->setObjectName(QString::number(ID_PLAYER_SLIDER));
    connect(m_pSlider, &QSlider::sliderMoved, this,
            [this](int value) { m_pView->SeekTo(value, false, m_pSlider->TakeJump()); });
    connect(m_pSlider, &QSlider::sliderReleased, this,
            [this] { m_pView->SeekTo(m_pSlider->sliderPosition(), true, m_pSlider->TakeJump()); });
    // The Volume button opens the pop-up; without a mixer it stays hidden.
    QAction* volumeSeparator = m_pToolBar->addSeparator();
    volumeSeparator->setObjectName(QString::number(ID_PLAYER_SEP_VOLUME));
    m_pToolBar->addAction(Action(ID_PLAYER_VOLUME));
    QAction* exitSeparator = m_pToolBar->addSeparator();
    exitSeparator->setObjectName(QString::number(ID_PLAYER_SEP_EXIT));
    // The toolbar's own Exit, apart from the menu's: it shows only when
    // neither title nor menu is there to close the player.
    m_pToolExit = new QAction("Exit", this);
    m_pToolExit->setObjectName(QString::number(ID_APP_EXIT));
    connect(m_pToolExit, &QAction::triggered, this, [this] { Run(ID_APP_EXIT); });
    m_pToolBar->addAction(m_pToolExit);
    const bool exitShown = !m_config.m_bShowTitle && !m_config.m_bShowMenu;
    exitSeparator->setVisible(exitShown);
    m_pToolExit->setVisible(exitShown);
    m_pSlider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (m_pView)
        m_pView->Movie().SetScrubResolution(GetMsPerPixel());
}

void CMainFrame::SetStatus(int status)
{
    m_nStatus = status;
    if (m_pStatePane)
        m_pStatePane->setText(StateText());
}

QString CMainFrame::StateText() const
{
    switch (m_nStatus) {
    case 1:
        return Text(IDS_PLAYER_OPENING);
    case 2:
        return Text(IDS_PLAYER_STOPPED);
    case 3:
        return Text(IDS_PLAYER_PAUSED);
    case 4:
        return Text(IDS_PLAYER_PLAYING);
    case 5:
        return Text(IDS_PLAYER_SEEKING);
    default:
        return {};
    }
}

QString CMainFrame::TimeText() const
{
    if (m_nLength < 0)
        return {};
    const int p = m_nPosition / 1000, l = m_nLength / 1000;
    return QString::asprintf("%02d:%02d/%02d:%02d", p / 60, p % 60, l / 60, l % 60);
}

void CMainFrame::SetPosition(int ms)
{
    m_nPosition = ms;
    if (m_pSlider && !m_pSlider->isSliderDown())
        m_pSlider->setValue(ms);
    if (m_pTimePane)
        m_pTimePane->setText(TimeText());
}

void CMainFrame::SetLength(int ms)
{
    m_nLength = ms;
    if (m_pSlider)
        m_pSlider->setRange(0, std::max(ms, 0));
    if (m_pTimePane)
        m_pTimePane->setText(TimeText());
    if (m_pView)
        m_pView->Movie().SetScrubResolution(GetMsPerPixel());
}

float CMainFrame::GetMsPerPixel() const
{
    if (!m_pSlider)
        return 0;
    QStyleOptionSlider option;
    option.initFrom(m_pSlider);
    const int thumb = m_pSlider->style()->pixelMetric(QStyle::PM_SliderLength, &option, m_pSlider);
    const int usable = std::max(m_pSlider->width() - thumb, 1);
    return float(std::max(m_nLength, 0)) / float(usable);
}

void CMainFrame::ToggleFullScreen()
{
    if (!m_bFullScreen) {
        m_bWasMaximized = isMaximized();
        m_bWasTopmost = windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        m_normalGeometry = normalGeometry();
        menuBar()->hide();
        if (m_pToolBar)
            m_pToolBar->hide();
        if (m_config.m_bShowStatusBar)
            statusBar()->hide();
        m_pView->Movie().SetFlags(m_pView->Movie().GetFlags() | QVXMovieWnd::kFullScreen);
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        m_bFullScreen = true;
        showFullScreen();
    } else {
        m_bFullScreen = false;
        setWindowFlag(Qt::WindowStaysOnTopHint, m_bWasTopmost);
        m_pView->Movie().SetFlags(m_pView->Movie().GetFlags() & ~QVXMovieWnd::kFullScreen);
        if (m_config.m_bShowStatusBar)
            statusBar()->show();
        if (m_pToolBar)
            m_pToolBar->show();
        if (m_config.m_bShowMenu)
            menuBar()->show();
        if (m_bWasMaximized) {
            showMaximized();
        } else {
            showNormal();
            setGeometry(m_normalGeometry);
        }
    }
    UpdateCommands();
}

void CMainFrame::UpdateCommands()
{
    if (!m_pView)
        return;
    for (auto& [id, action] : m_actions) {
        action->setEnabled(m_pView->IsEnabled(id));
        if (id == ID_PLAYER_REPEAT)
            action->setChecked(m_config.m_bRepeat);
    }
    DWORD volume = 0, minimum = 0, maximum = 0, muted = 0;
    const bool readable = m_bMixer && m_mixer.GetControlValue(volume, 1, QVXAudioMixerBase::Volume) &&
                          m_mixer.GetRange(minimum, maximum, 1, QVXAudioMixerBase::Volume);
    Action(ID_PLAYER_VOLUME_UP)->setEnabled(m_bMixer);
    Action(ID_PLAYER_VOLUME_DOWN)->setEnabled(readable && volume > minimum);
    Action(ID_PLAYER_MUTE)->setEnabled(m_bMixer);
    Action(ID_PLAYER_MUTE)->setChecked(m_bMixer && m_mixer.GetControlValue(muted, 1, QVXAudioMixerBase::Mute) && muted);
    Action(ID_PLAYER_FULLSCREEN)->setChecked(m_bFullScreen);
    Action(ID_PLAYER_FULLSCREEN)
        ->setText(Text(IDS_PLAYER_FULL_SCREEN) + "\t" + Text(m_bFullScreen ? IDS_PLAYER_ESC : IDS_PLAYER_ALT_ENTER));
    Action(ID_PLAYER_ALWAYS_ON_TOP)->setEnabled(m_config.m_bAlwaysOnTop && !m_bFullScreen);
    Action(ID_PLAYER_ALWAYS_ON_TOP)->setChecked(windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

void CMainFrame::Run(UINT id)
{
    switch (id) {
    case ID_APP_EXIT:
        close();
        return;
    case ID_APP_ABOUT: {
        CAboutDlg about(this);
        about.exec();
        return;
    }
    case ID_PLAYER_VOLUME:
        if (m_bMixer) {
            if (!m_pVolume)
                m_pVolume = new QVXVolumeControlDlg(this);
            // Its top-right corner at the view's top-right corner.
            QWidget* view = m_pView->Widget();
            const QPoint corner = view->mapToGlobal(QPoint(view->width(), 0));
            m_pVolume->move(corner.x() - m_pVolume->width(), corner.y());
            m_pVolume->show();
        }
        return;
    case ID_PLAYER_VOLUME_UP:
    case ID_PLAYER_VOLUME_DOWN:
        if (m_bMixer && m_mixer.StepValue(id == ID_PLAYER_VOLUME_UP, 1, QVXAudioMixerBase::Volume))
            m_mixer.SetControlValue(0, 1, QVXAudioMixerBase::Mute);
        UpdateCommands();
        return;
    case ID_PLAYER_MUTE:
        if (m_bMixer)
            m_mixer.StepValue(true, 1, QVXAudioMixerBase::Mute);
        UpdateCommands();
        return;
    case ID_PLAYER_FULLSCREEN:
        ToggleFullScreen();
        return;
    case ID_PLAYER_ESCAPE:
        if (m_pVolume && m_pVolume->isVisible())
            m_pVolume->hide();
        if (m_bFullScreen)
            ToggleFullScreen();
        return;
    case ID_PLAYER_ALWAYS_ON_TOP:
        if (m_config.m_bAlwaysOnTop && !m_bFullScreen) {
            const bool top = !windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            setWindowFlag(Qt::WindowStaysOnTopHint, top);
            show();
            UpdateCommands();
        }
        return;
    default:
        m_pView->OnCommand(id);
    }
}

QMenu* CMainFrame::CreateContextMenu()
{
    auto* menu = new QMenu(this);
    for (UINT id : {ID_PLAYER_PLAYPAUSE, ID_PLAYER_STOP, ID_PLAYER_BEGINNING, ID_PLAYER_REWIND, ID_PLAYER_FORWARD,
                    ID_PLAYER_END, ID_PLAYER_FULLSCREEN, ID_PLAYER_REPEAT})
        menu->addAction(Action(id));
    if (m_config.m_bAlwaysOnTop && !m_bFullScreen)
        menu->addAction(Action(ID_PLAYER_ALWAYS_ON_TOP));
    QMenu* volume = menu->addMenu("&Volume");
    for (UINT id : {ID_PLAYER_VOLUME_UP, ID_PLAYER_VOLUME_DOWN, ID_PLAYER_MUTE})
        volume->addAction(Action(id));
    menu->addSeparator();
    CString exit;
    exit.LoadString(IDS_PLAYER_EXIT_ITEM);
    QAction* item = menu->addAction(exit.toQString());
    item->setObjectName(QString::number(ID_APP_EXIT));
    connect(item, &QAction::triggered, this, [this] { Run(ID_APP_EXIT); });
    return menu;
}

bool CMainFrame::AcceptsDrop(const QMimeData* data) const
{
    if (!data || data->hasFormat(QString::fromLatin1(kDenyFormat)))
        return false;
    // No drops while one of the player's own dialogs or boxes is active.
    QWidget* active = QApplication::activeWindow();
    if (active && active != this && active->window() != this)
        return false;
    if (!data->hasUrls())
        return false;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && EndsInAvi(url.toLocalFile()))
            return true;
    return false;
}

bool CMainFrame::Drop(const QMimeData* data)
{
    if (!AcceptsDrop(data))
        return false;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && EndsInAvi(url.toLocalFile())) {
            const CString path(url.toLocalFile());
            // Opened from the event loop, as the posted WM_USER+11 did.
            QMetaObject::invokeMethod(
                this, [this, path] { m_pView->OpenFileFrom(path); }, Qt::QueuedConnection);
            return true;
        }
    return false;
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    m_bDropAccepted = AcceptsDrop(event->mimeData());
    m_bDropDecided = true;
    if (m_bDropAccepted)
        event->acceptProposedAction();
    else
        event->ignore();
}

void CMainFrame::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_bDropDecided && m_bDropAccepted && !event->mimeData()->hasFormat(QString::fromLatin1(kDenyFormat)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    m_bDropDecided = false;
    if (Drop(event->mimeData()))
        event->acceptProposedAction();
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Another program became active: full screen ends.
    if (event->type() == QEvent::ActivationChange && m_bFullScreen && !isActiveWindow() &&
        !QApplication::activeWindow())
        ToggleFullScreen();
}
