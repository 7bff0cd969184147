/*
 * Builds the volume pop-up from a template held in code and ties its slider and check box to the
 * speakers' wave-out line. Create makes the window once, installs an event filter on it and sends
 * WM_INITDIALOG, which leads to OnInitDialog and the mixer bindings. The filter turns Qt paint
 * events into OnPaint and a lost activation into WM_ACTIVATE, which WindowProc answers by hiding.
 * Hiding keeps the window and its bindings, so the teardown waits for the destructor.
 */
#include <controls/VolumeControlDlg.h>

#include <platform/win/ui/FrameWnd.h>
#include <platform/win/ui/Windowing.h>

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace {

// The frame item has no WS_VISIBLE because only its rectangle is used, by OnPaint.
const DialogTemplate kVolumeTemplate{
    IDD_VOLUME_CONTROL,
    u"Volume",
    u"MS Shell Dlg",
    8,
    WS_POPUP | WS_BORDER,
    44,
    104,
    {
        {IDC_VOLUME_FRAME, u"STATIC", u"", WS_CHILD, 2, 2, 40, 100},
        {IDC_VOLUME_LABEL, u"STATIC", u"&Volume", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 4, 4, 36, 8},
        {IDC_VOLUME_SLIDER, u"msctls_trackbar32", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_VERT | TBS_NOTICKS, 12,
         14, 20, 70},
        {IDC_VOLUME_MUTE, u"BUTTON", u"&Mute", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 4, 88, 36, 10},
    }};

// The dialog's window events that the pop-up answers: its border, and
// losing activation.
class VolumePopupEvents : public QObject
{
public:
    VolumePopupEvents(QVXVolumeControlDlg* owner, QObject* parent) : QObject(parent), m_owner(owner) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The painter must end before the filter returns, since the widget then does its own
        // painting and Qt allows one active painter per widget.
        if (event->type() == QEvent::Paint) {
            QPainter painter(static_cast<QWidget*>(watched));
            m_owner->OnPaint(&painter);
        } else if (event->type() == QEvent::WindowDeactivate && static_cast<QWidget*>(watched)->isVisible()) {
            m_owner->SendMessage(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
        }
        return false;
    }

private:
    QVXVolumeControlDlg* m_owner;
};

} // namespace

QVXVolumeControlDlg::QVXVolumeControlDlg(CWnd* parent) : CDialog(IDD_VOLUME_CONTROL, parent)
{
    RegisterDialogTemplate(&kVolumeTemplate);
}

QVXVolumeControlDlg::~QVXVolumeControlDlg()
{
    if (!GetWidget())
        return;
    // WM_DESTROY has to go out while the wrappers are still attached to their widgets.
    m_slider.SendMessage(WM_DESTROY);
    m_mute.SendMessage(WM_DESTROY);
    m_slider.Detach();
    m_mute.Detach();
}

BOOL QVXVolumeControlDlg::Create(QWidget* parent)
{
    // A second call keeps the first window and ignores its parent argument, so the filter and the
    // mixer bindings are not set up twice.
    if (GetWidget())
        return TRUE;
    if (!CreateFromTemplate(parent))
        return FALSE;
    // A pop-up: it goes away when the user clicks elsewhere.
    GetWidget()->setWindowFlags(Qt::Popup);
    // The widget is the filter's QObject parent, so Qt deletes the filter along with it.
    GetWidget()->installEventFilter(new VolumePopupEvents(this, GetWidget()));
    SendMessage(WM_INITDIALOG);
    return TRUE;
}

void QVXVolumeControlDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_VOLUME_SLIDER, m_slider);
    DDX_Control(dx, IDC_VOLUME_MUTE, m_mute);
}

BOOL QVXVolumeControlDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_slider.Attach(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT,
                    MIXERCONTROL_CONTROLTYPE_VOLUME, 2, 0, -1);
    m_mute.Attach(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT,
                  MIXERCONTROL_CONTROLTYPE_MUTE, 0, 0);
    if (QWidget* label = GetDlgItemWidget(IDC_VOLUME_LABEL)) {
        label->setFocusPolicy(Qt::StrongFocus);
        label->setFocus();
    }
    // FALSE says the focus is already set, so that no default control gets it instead.
    return FALSE;
}

void QVXVolumeControlDlg::OnOK()
{

    ShowWindow(SW_HIDE);
}

void QVXVolumeControlDlg::OnCancel()
{
    ShowWindow(SW_HIDE);
}

BOOL QVXVolumeControlDlg::PreTranslateMessage(MSG* msg)
{
    // The main window's accelerators first (volume keys work while it shows).
    if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandle(QApplication::activeWindow()));
        frame && static_cast<CWnd*>(frame) != static_cast<CWnd*>(this))
        if (frame->PreTranslateMessage(msg))
            return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

LRESULT QVXVolumeControlDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE) {
        ShowWindow(SW_HIDE);
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void QVXVolumeControlDlg::OnPaint(QPainter* dc)
{
    // A raised border around the hidden placeholder.
    QWidget* frame = GetDlgItemWidget(IDC_VOLUME_FRAME);
    if (!frame)
        return;
    const QRect r = frame->geometry();
    dc->setPen(ColorFromRef(GetSysColor(COLOR_BTNHIGHLIGHT)));
    dc->drawLine(r.left(), r.bottom(), r.left(), r.top());
    dc->drawLine(r.left(), r.top(), r.right(), r.top());
    dc->setPen(ColorFromRef(GetSysColor(COLOR_BTNSHADOW)));
    // Drawn last, so the shadow takes the corner pixel at the top right that the highlight line
    // also covered.
    dc->drawLine(r.right(), r.top(), r.right(), r.bottom());
}
