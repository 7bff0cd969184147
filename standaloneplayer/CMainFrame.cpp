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

// Compares the text after the last dot without regard to case: "Clip.AVI" passes, "clip.avi.bak"
// and a name with no dot do not.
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

// A left click on the groove beside the thumb moves the thumb there at once instead of by a page.
// The new position is set before the base handler runs, so that handler finds the thumb under the
// pointer and the same press can go on as a drag.
void CVideoSliderCtrl::mousePressEvent(QMouseEvent* event)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect thumb = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const QRect channel = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QPoint at = event->position().toPoint();
    m_bJump = false;
    if (channel.contains(at) && !thumb.contains(at) && event->button() == Qt::LeftButton) {
        // The thumb's centre is to land under the pointer, so it can travel the groove's width
        // less its own. With a groove of 210, a thumb of 10 and a range of 0 to 60000, a click 105
        // pixels in gives 60000 * 100 / 200 = 30000. A click 2 pixels in gives a negative value,
        // which the clamp makes 0; the max keeps the divisor above zero.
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
    // Handlers are registered before LoadFrame because creating the window runs OnCreate, which
    // ends with UpdateCommands; a command without an update handler would be passed over there.
    // Each lambda holds its own copy of id.
    for (UINT id : {ID_FILE_OPEN,          ID_FILE_CLOSE,           ID_APP_EXIT,      ID_PLAYER_PLAY,
                    ID_PLAYER_PAUSE,       ID_PLAYER_PLAYPAUSE,     ID_PLAYER_STOP,   ID_PLAYER_BEGINNING,
                    ID_PLAYER_REWIND,      ID_PLAYER_FORWARD,       ID_PLAYER_END,    ID_PLAYER_FULLSCREEN,
                    ID_PLAYER_REPEAT,      ID_PLAYER_ALWAYS_ON_TOP, ID_APP_ABOUT,     ID_PLAYER_ESCAPE,
                    ID_PLAYER_FRAME_BACK,  ID_PLAYER_FRAME_FORWARD, ID_PLAYER_VOLUME, ID_PLAYER_VOLUME_UP,
                    ID_PLAYER_VOLUME_DOWN, ID_PLAYER_MUTE}) {
        OnCommandId(id, [this, id] { Run(id); });
        OnUpdateCommandId(id, [this](CCmdUI* ui) { UpdateCommand(ui); });
    }
    LoadFrame(IDR_PLAYER_FRAME, WS_OVERLAPPEDWINDOW);
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    QMainWindow* window = Window();
    window->setObjectName(QStringLiteral("PLAYER_CLASS_ACA86486_87EF_4138_BBF8_2ED4341A0DBD"));
    window->setWindowTitle(Text(IDS_PLAYER_TITLE));
    // The flags are gathered and set in one call while the window is being created, because Qt
    // hides a visible window whose flags change.
    Qt::WindowFlags flags = window->windowFlags();
    if (!m_config.m_bShowTitle)
        flags |= Qt::FramelessWindowHint;
    if (m_config.m_bAlwaysOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    window->setWindowFlags(flags);
    window->setAcceptDrops(true);
    m_pView = new CPlayerView(*this, m_config, GetChildParent());
    // CreateMenus comes before CreateToolBar: the toolbar reuses the actions entered in m_actions,
    // and takes the Volume action without a test for null.
    CreateMenus();
    if (m_config.m_bShowToolBar)
        CreateToolBar();
    if (m_config.m_bShowStatusBar) {
        m_statusBar.Create(this);
        // The order fixes the pane numbers used later: 1 is the state in SetStatus, 2 the time in
        // SetPosition and SetLength.
        const UINT panes[] = {ID_SEPARATOR, IDS_PLAYER_STATE_INDICATOR, IDS_PLAYER_TIME_INDICATOR};
        m_statusBar.SetIndicators(panes, 3);
        const QFontMetrics metrics(window->font());
        for (UINT id : {IDS_PLAYER_STATE_INDICATOR, IDS_PLAYER_TIME_INDICATOR})
            if (auto* pane = m_statusBar.GetWidget()->findChild<QLabel*>(QString::number(id))) {
                // The indicator's own text serves only to measure a minimum width, so the pane
                // keeps its room while empty; it is cleared right after.
                pane->setMinimumWidth(metrics.horizontalAdvance(Text(id)));
                pane->clear();
            }
        m_bStatusBar = true;
    }
    // The wave-out line of the speakers; without it the volume commands stay off.
    m_bMixer =
        m_mixer.Open(window, 0) &&
        m_mixer.BindLine(QVXAudioMixerLines::WaveOut, QVXAudioMixerLines::Mute, QVXAudioMixerLines::Speakers, -1) &&
        m_mixer.BindLine(QVXAudioMixerLines::WaveOut, QVXAudioMixerLines::Volume, QVXAudioMixerLines::Speakers, -1) &&
        m_mixer.SetStepCount(25);
    // A failure at any step of the chain leaves m_bMixer false. The partly opened mixer is closed
    // with false here, unlike the destructor's true, which puts the line's values back.
    if (!m_bMixer)
        m_mixer.Close(false);
    if (m_pToolBar) {
        for (QAction* a : m_pToolBar->actions())
            if (a->objectName() == QString::number(ID_PLAYER_SEP_VOLUME))
                a->setVisible(m_bMixer);
        Action(ID_PLAYER_VOLUME)->setVisible(m_bMixer);
    }
    window->setMinimumSize(200, 150);
    window->resize(400, 320);
    RecalcLayout();
    UpdateCommands();
    return 0;
}

CMainFrame::~CMainFrame()
{
    // The view was given this frame, so it is deleted while the frame's members still exist. The
    // pointer is cleared because OnSize, SetLength and UpdateCommands test it.
    delete m_pView;
    m_pView = nullptr;
    // The pop-up goes first; then the frame's own connection writes back the
    // line's volume and mute as the player found them.
    m_pVolume.reset();
    m_mixer.Close(true);
}

void CMainFrame::OnClose()
{
    CFrameWnd::OnClose();
    if (m_bQuitOnClose)
        PostQuitMessage(0);
}

// The command id is stored as the object name, from which ApplyUpdate reads it back, and m_actions
// finds the action by id. Triggering goes through SendCommand, not straight to Run. The frame's
// widget owns the action.
QAction* CMainFrame::AddAction(UINT id, const QString& text)
{
    auto* action = new QAction(text, GetWidget());
    action->setObjectName(QString::number(id));
    QObject::connect(action, &QAction::triggered, GetWidget(), [this, id] { SendCommand(id); });
    m_actions[id] = action;
    return action;
}

QAction* CMainFrame::Action(UINT id) const
{
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void CPlayerToolBar::AttachBar(QToolBar* bar, CWnd* frame, DWORD style)
{
    AttachToFrame(bar, frame, style, 101);
}

void CPlayerToolBar::OnUpdateCmdUI(CCmdTarget*, BOOL)
{
    // The frame's UpdateCommands sets the shared actions.
}

void CMainFrame::CreateMenus()
{
    // The menu's items are the commands' actions; the others get their own.
    if (QMenuBar* bar = GetMenuBar())
        for (QAction* action : bar->findChildren<QAction*>()) {
            bool ok = false;
            const UINT id = action->objectName().toUInt(&ok);
            if (ok && id)
                m_actions[id] = action;
        }
    for (auto [id, text] : {std::pair<UINT, const char*>{ID_PLAYER_PLAY, "Play"},
                            {ID_PLAYER_PAUSE, "Pause"},
                            {ID_PLAYER_ESCAPE, "Escape"},
                            {ID_PLAYER_FRAME_BACK, "Frame back"},
                            {ID_PLAYER_FRAME_FORWARD, "Frame forward"},
                            {ID_PLAYER_VOLUME, "Volume"}})
        if (!Action(id))
            AddAction(id, QString::fromLatin1(text));
    // These four need an entry in m_actions by now; the list above does not create them, so they
    // have to come from the menu.
    for (UINT id : {ID_PLAYER_REPEAT, ID_PLAYER_ALWAYS_ON_TOP, ID_PLAYER_MUTE, ID_PLAYER_FULLSCREEN})
        Action(id)->setCheckable(true);
    // The menu is reached from one of its items, as the first object the action was added to. This
    // happens before a context menu can take in the same action. If that object is not a menu the
    // result is null, and the item below is not removed.
    m_pPlayMenu = Action(ID_PLAYER_PLAYPAUSE)->associatedObjects().isEmpty()
                      ? nullptr
                      : qobject_cast<QMenu*>(Action(ID_PLAYER_PLAYPAUSE)->associatedObjects().front());
    if (!m_config.m_bAlwaysOnTop && m_pPlayMenu) {
        // Kept as a command, left out of the menu.
        QAction* top = Action(ID_PLAYER_ALWAYS_ON_TOP);
        m_pPlayMenu->removeAction(top);
    }
    // Hidden, not deleted: the actions found above are children of the bar, and the toolbar and
    // the context menu go on using them.
    if (!m_config.m_bShowMenu && GetMenuBar())
        GetMenuBar()->hide();
}

void CMainFrame::CreateToolBar()
{
    m_pToolBar = new QToolBar(QStringLiteral("Toolbar"), GetChildParent());
    m_toolBarBar.AttachBar(m_pToolBar, this, WS_CHILD | WS_VISIBLE | CBRS_TOP);
    m_pToolBar->setMovable(false);
    m_pToolBar->setIconSize(QSize(20, 20));
    m_pToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto button = [this](UINT id, const char* text) {
        QAction* action = Action(id);
        if (!action)
            action = AddAction(id, text);
        // A text-only button shows the icon text, so the toolbar gets the short label while the
        // menu keeps its own text, even when ApplyUpdate sets a new one.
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
    // Moves during a drag seek with false as second argument, the release with true.
    QObject::connect(m_pSlider, &QSlider::sliderMoved, m_pToolBar,
                     [this](int value) { m_pView->SeekTo(value, false, m_pSlider->TakeJump()); });
    QObject::connect(m_pSlider, &QSlider::sliderReleased, m_pToolBar,
                     [this] { m_pView->SeekTo(m_pSlider->sliderPosition(), true, m_pSlider->TakeJump()); });
    // The Volume button opens the pop-up; without a mixer it stays hidden.
    QAction* volumeSeparator = m_pToolBar->addSeparator();
    volumeSeparator->setObjectName(QString::number(ID_PLAYER_SEP_VOLUME));
    m_pToolBar->addAction(Action(ID_PLAYER_VOLUME));
    QAction* exitSeparator = m_pToolBar->addSeparator();
    exitSeparator->setObjectName(QString::number(ID_PLAYER_SEP_EXIT));
    // The toolbar's own Exit, apart from the menu's: it shows only when
    // neither title nor menu is there to close the player.
    m_pToolExit = new QAction("Exit", m_pToolBar);
    // The action has the command's object name but is not entered in m_actions, so UpdateCommands
    // leaves it alone and it replaces no entry for that id.
    m_pToolExit->setObjectName(QString::number(ID_APP_EXIT));
    QObject::connect(m_pToolExit, &QAction::triggered, m_pToolBar, [this] { SendCommand(ID_APP_EXIT); });
    m_pToolBar->addAction(m_pToolExit);
    const bool exitShown = !m_config.m_bShowTitle && !m_config.m_bShowMenu;
    exitSeparator->setVisible(exitShown);
    m_pToolExit->setVisible(exitShown);
    m_pSlider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CMainFrame::OnSize(UINT type, int cx, int cy)
{
    // The base class gets the size first. The scale depends on the slider's width, so it is worked
    // out again after each change. The view is tested because sizes can arrive before it is made.
    CFrameWnd::OnSize(type, cx, cy);
    if (m_pView)
        m_pView->Movie().SetScrubResolution(GetMsPerPixel());
}

void CMainFrame::SetStatus(int status)
{
    m_nStatus = status;
    if (m_bStatusBar)
        m_statusBar.SetPaneText(1, CString(StateText()).GetString());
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
    // A negative length leaves the pane blank. Milliseconds are cut to whole seconds, and minutes
    // are not carried into hours: position 65400 of length 3725000 reads 01:05/62:05.
    if (m_nLength < 0)
        return {};
    const int p = m_nPosition / 1000, l = m_nLength / 1000;
    return QString::asprintf("%02d:%02d/%02d:%02d", p / 60, p % 60, l / 60, l % 60);
}

void CMainFrame::SetPosition(int ms)
{
    m_nPosition = ms;
    // While the thumb is held the user's position wins. Otherwise setValue moves it without
    // emitting sliderMoved, so playback that drives the slider starts no seek.
    if (m_pSlider && !m_pSlider->isSliderDown())
        m_pSlider->setValue(ms);
    if (m_bStatusBar)
        m_statusBar.SetPaneText(2, CString(TimeText()).GetString());
}

void CMainFrame::SetLength(int ms)
{
    m_nLength = ms;
    // A negative length becomes a range of 0 to 0. A new length also changes the milliseconds per
    // pixel, hence the call at the end.
    if (m_pSlider)
        m_pSlider->setRange(0, std::max(ms, 0));
    if (m_bStatusBar)
        m_statusBar.SetPaneText(2, CString(TimeText()).GetString());
    if (m_pView)
        m_pView->Movie().SetScrubResolution(GetMsPerPixel());
}

// Tells how much time one pixel of thumb travel covers: a slider 410 wide with a thumb of 10 and a
// length of 60000 gives 60000 / 400 = 150. Without a slider, or with a negative length, the answer
// is 0; a slider no wider than its thumb counts as one pixel of travel.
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
    QMainWindow* window = Window();
    if (!window)
        return;
    if (!m_bFullScreen) {
        // What leaving full screen has to restore is recorded before anything changes; the topmost
        // flag, for one, is forced on below.
        m_bWasMaximized = window->isMaximized();
        m_bWasTopmost = window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        m_normalGeometry = window->normalGeometry();
        if (GetMenuBar())
            GetMenuBar()->hide();
        if (m_pToolBar)
            m_toolBarBar.ShowWindow(SW_HIDE);
        if (m_bStatusBar)
            m_statusBar.ShowWindow(SW_HIDE);
        m_pView->Movie().SetFlags(m_pView->Movie().GetFlags() | QVXMovieWnd::kFullScreen);
        // Changing the flag hides the window, and showFullScreen brings it back. m_bFullScreen is
        // true by then, so handlers that run during the showing see the new state.
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        m_bFullScreen = true;
        window->showFullScreen();
    } else {
        // Cleared first: the changes below can alter activation, and OnEvent would call this
        // method again if it still saw full screen.
        m_bFullScreen = false;
        window->setWindowFlag(Qt::WindowStaysOnTopHint, m_bWasTopmost);
        m_pView->Movie().SetFlags(m_pView->Movie().GetFlags() & ~QVXMovieWnd::kFullScreen);
        if (m_bStatusBar)
            m_statusBar.ShowWindow(SW_SHOW);
        if (m_pToolBar)
            m_toolBarBar.ShowWindow(SW_SHOW);
        if (m_config.m_bShowMenu && GetMenuBar())
            GetMenuBar()->show();
        if (m_bWasMaximized) {
            window->showMaximized();
        } else {
            // The saved geometry is applied after showNormal, and not at all to a window that was
            // maximized.
            window->showNormal();
            window->setGeometry(m_normalGeometry);
        }
    }
    RecalcLayout();
    UpdateCommands();
}

void CMainFrame::UpdateCommand(CCmdUI* ui)
{
    const UINT id = ui->m_nID;
    DWORD volume = 0, minimum = 0, maximum = 0, muted = 0;
    switch (id) {
    case ID_PLAYER_VOLUME_UP:
        ui->Enable(m_bMixer);
        return;
    case ID_PLAYER_VOLUME_DOWN: {
        const bool readable = m_bMixer && m_mixer.GetControlValue(volume, 1, QVXAudioMixerLines::Volume) &&
                              m_mixer.GetRange(minimum, maximum, 1, QVXAudioMixerLines::Volume);
        // Down is off at the lowest volume, and also when the volume or its range cannot be read.
        ui->Enable(readable && volume > minimum);
        return;
    }
    case ID_PLAYER_MUTE:
        ui->Enable(m_bMixer);
        // The mark follows the mixer's present value, not a remembered one, so a mute made
        // elsewhere shows at the next update.
        ui->SetCheck(m_bMixer && m_mixer.GetControlValue(muted, 1, QVXAudioMixerLines::Mute) && muted);
        return;
    case ID_PLAYER_FULLSCREEN: {
        ui->Enable(m_pView->IsEnabled(id));
        ui->SetCheck(m_bFullScreen);
        const CString text(Text(IDS_PLAYER_FULL_SCREEN) + "\t" +
                           Text(m_bFullScreen ? IDS_PLAYER_ESC : IDS_PLAYER_ALT_ENTER));
        ui->SetText(text.GetString());
        return;
    }
    case ID_PLAYER_ALWAYS_ON_TOP:
        // Off in full screen, where the flag is forced on and the earlier state comes back on
        // leaving.
        ui->Enable(m_config.m_bAlwaysOnTop && !m_bFullScreen);
        ui->SetCheck(Window() && Window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        return;
    case ID_PLAYER_REPEAT:
        ui->Enable(m_pView->IsEnabled(id));
        ui->SetCheck(m_config.m_bRepeat);
        return;
    default:
        ui->Enable(m_pView->IsEnabled(id));
    }
}

void CMainFrame::ApplyUpdate(QAction* action)
{
    bool ok = false;
    const UINT id = action->objectName().toUInt(&ok);
    if (!ok)
        return;
    CCmdUI ui(id);
    // The command routing finds the update handler. If none answers, the action keeps its state;
    // likewise a check below 0 or an empty text changes nothing.
    if (!OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr))
        return;
    action->setEnabled(ui.m_enabled);
    if (ui.m_check >= 0)
        action->setChecked(ui.m_check != 0);
    if (!ui.m_text.IsEmpty())
        action->setText(ui.m_text.toQString());
}

void CMainFrame::UpdateCommands()
{
    // UpdateCommand uses the view without a test, so nothing is updated before the view exists or
    // after the destructor has deleted it.
    if (!m_pView)
        return;
    // Every command's action, in the menu or not, from its update handler.
    for (auto& [id, action] : m_actions)
        ApplyUpdate(action);
}

// Carries out the commands that concern the frame, its window and the mixer. The others go to the
// view, which also decides in UpdateCommand whether they are enabled.
void CMainFrame::Run(UINT id)
{
    switch (id) {
    case ID_APP_EXIT:
        // The frame's close: from the event loop, as the class library posts it.
        PostMessage(WM_CLOSE);
        return;
    case ID_APP_ABOUT: {
        CAboutDlg about(Window());
        about.exec();
        return;
    }
    case ID_PLAYER_VOLUME:
        if (m_bMixer) {
            // Created at the first use, then kept for the next ones until the destructor.
            if (!m_pVolume) {
                m_pVolume = std::make_unique<QVXVolumeControlDlg>();
                m_pVolume->Create(Window());
            }
            // Its top-right corner at the view's top-right corner.
            QWidget* view = m_pView->Widget();
            QWidget* popup = m_pVolume->GetWidget();
            const QPoint corner = view->mapToGlobal(QPoint(view->width(), 0));
            // With the view's right edge at 900 and a pop-up 60 wide, the left edge comes to 840.
            popup->move(corner.x() - popup->width(), corner.y());
            popup->show();
        }
        return;
    case ID_PLAYER_VOLUME_UP:
    case ID_PLAYER_VOLUME_DOWN:
        // A step that succeeds also sets the mute to 0. The update afterwards refreshes Down and
        // the Mute mark.
        if (m_bMixer && m_mixer.StepValue(id == ID_PLAYER_VOLUME_UP, 1, QVXAudioMixerLines::Volume))
            m_mixer.SetControlValue(0, 1, QVXAudioMixerLines::Mute);
        UpdateCommands();
        return;
    case ID_PLAYER_MUTE:
        if (m_bMixer)
            m_mixer.StepValue(true, 1, QVXAudioMixerLines::Mute);
        UpdateCommands();
        return;
    case ID_PLAYER_FULLSCREEN:
        ToggleFullScreen();
        return;
    case ID_PLAYER_ESCAPE:
        // One press does both: it hides the pop-up and leaves full screen.
        if (QWidget* popup = VolumePopup(); popup && popup->isVisible())
            popup->hide();
        if (m_bFullScreen)
            ToggleFullScreen();
        return;
    case ID_PLAYER_ALWAYS_ON_TOP:
        if (m_config.m_bAlwaysOnTop && !m_bFullScreen) {
            const bool top = !Window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            Window()->setWindowFlag(Qt::WindowStaysOnTopHint, top);
            // setWindowFlag hides the window, so it has to be shown again.
            Window()->show();
            UpdateCommands();
        }
        return;
    default:
        m_pView->OnCommand(id);
    }
}

// The entries are the shared actions from m_actions, so their enabled and checked states come
// along. Exit is a separate item that belongs to this menu and goes with it.
QMenu* CMainFrame::CreateContextMenu()
{
    auto* menu = new QMenu(Window());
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
    QObject::connect(item, &QAction::triggered, menu, [this] { SendCommand(ID_APP_EXIT); });
    return menu;
}

bool CMainFrame::AcceptsDrop(const QMimeData* data) const
{
    if (!data || data->hasFormat(QString::fromLatin1(kDenyFormat)))
        return false;
    // No drops while one of the player's own dialogs or boxes is active.
    QWidget* active = QApplication::activeWindow();
    // No active window means another program is in front, as when files are dragged from a file
    // manager, and that is allowed.
    if (active && active != Window() && active->window() != Window())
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
            // Copied into the lambda, since the drag's data may be gone when it runs. With the
            // window as context, the call is dropped if the window is destroyed first. Of
            // notes.txt, a.avi and b.avi only a.avi is opened.
            const CString path(url.toLocalFile());
            // Opened from the event loop, as the posted WM_USER+11 did.
            QMetaObject::invokeMethod(
                Window(), [this, path] { m_pView->OpenFileFrom(path); }, Qt::QueuedConnection);
            return true;
        }
    return false;
}

bool CMainFrame::OnEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        // The answer is worked out as the drag enters and remembered, so the move events that
        // follow repeat only the test for the refused format.
        m_bDropAccepted = AcceptsDrop(drag->mimeData());
        m_bDropDecided = true;
        if (m_bDropAccepted)
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (m_bDropDecided && m_bDropAccepted && !drag->mimeData()->hasFormat(QString::fromLatin1(kDenyFormat)))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        m_bDropDecided = false;
        if (Drop(drop->mimeData()))
            drop->acceptProposedAction();
        return true;
    }
    // activeWindow is null when no window of this program is active, so opening the About box does
    // not end full screen.
    case QEvent::ActivationChange:
        // Another program became active: full screen ends.
        if (m_bFullScreen && Window() && !Window()->isActiveWindow() && !QApplication::activeWindow())
            ToggleFullScreen();
        return false;
    default:
        return CFrameWnd::OnEvent(event);
    }
}
