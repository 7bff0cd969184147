/*
 * Shows a recording's camera video in a dockable pane, or a logo with a status line when there is
 * none. Two child controls share one place: the engine draws into the picture control, the other
 * paints the logo, and one flag records which of them is shown. SetPlayerEngine stores the engine
 * and the video's aspect ratio, and RecalcCameraLayout uses both to place the video, so it has to
 * run after the engine changes. Saving a frame and fitting the neighbouring panes are passed on to
 * the host.
 */
#include <player/CameraView.h>

#include <player/PlayerImages.h>

#include <controls/MemDC.h>
#include <media/CDShowControl.h>
#include <timeline/CTimeline.h>

#include <interfaces/PlayerView.h>

#include <platform/win/ui/Dialog.h>
#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/Menu.h>
#include <platform/win/ui/MenuResources.h>

#include <resources/manager/player_ids.h>

#include <QContextMenuEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

namespace {

constexpr UINT IDD_CAMERA_FORM = 218;
constexpr UINT IDC_CAMERA_DOCK = 1076;
constexpr UINT IDC_CAMERA_PICTURE = 1132;
constexpr UINT IDC_CAMERA_NO_VIDEO = 1133;
constexpr UINT IDR_CAMERA_MENU = 572;
// Font sizes are counted in tenths of a point, so 80 is 8 points.
constexpr int kStatusFontTenths = 80;

// The picture and the no-video control have the same rectangle, since they take turns in one
// place.
const DialogTemplate kCameraForm{
    IDD_CAMERA_FORM,
    u"",
    u"MS Shell Dlg",
    8,
    WS_CHILD,
    167,
    108,
    {
        {IDC_CAMERA_DOCK, u"BUTTON", u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 150, 2, 14, 11},
        {IDC_CAMERA_PICTURE, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 4, 18, 159, 86},
        {IDC_CAMERA_NO_VIDEO, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 4, 18, 159, 86},
    },
};

const MenuTemplate kCameraMenu{IDR_CAMERA_MENU,
                               {{0, u"P&OPUP-Camera Pane", {{ID_SAVE_CAMERA_FRAME, u"Save Video F&rame As...", {}}}}}};

// Runs while static objects are set up, so the templates exist before a view is created from them.
// A menu already registered under this id is left as it is.
const bool kRegistered = [] {
    RegisterDialogTemplate(&kCameraForm);
    if (!FindMenuTemplate(kCameraMenu.id))
        RegisterMenuTemplate(&kCameraMenu);
    return true;
}();

QFont StatusFont(int tenths)
{
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSizeF(tenths / 10.0);
    return font;
}

// The height of 100000 puts no practical limit on the number of lines. No word wrap is asked for,
// so a long line measures wider than the given width, and FitStatusFont can see that it does not
// fit.
QSize MeasureStatus(const CString& text, int tenths, int width)
{
    const QFontMetrics metrics(StatusFont(tenths));
    return metrics.boundingRect(QRect(0, 0, width, 100000), Qt::AlignHCenter, text.qt()).size();
}

} // namespace

// ---- the no-camera logo ----

CCameraLogoPreview::CCameraLogoPreview()
{
    RegisterPlayerImages();
    m_picture = LoadModuleImage(ImageKind::Png, IDB_WELCOME);
}

// Without a widget the text is just kept for the first paint. With one, repaint draws it at once
// instead of waiting for the event loop.
void CCameraLogoPreview::SetStatusText(const CString& text)
{
    m_status = text;
    if (QWidget* widget = GetWidget())
        widget->repaint();
}

// Tries 8, 7 and so on down to 1 point and returns the first size, in tenths, whose text fits both
// ways. Zero means an empty text or one too large even at 1 point, and Paint then draws no status
// band.
int CCameraLogoPreview::FitStatusFont(const CString& text, int width, int height)
{
    if (text.IsEmpty())
        return 0;
    for (int tenths = kStatusFontTenths; tenths > 0; tenths -= 10) {
        const QSize size = MeasureStatus(text, tenths, width);
        if (size.width() <= width && size.height() <= height)
            return tenths;
    }
    return 0;
}

void CCameraLogoPreview::Paint(QPainter& painter, const QRect& client)
{
    const int tenths = FitStatusFont(m_status, client.width(), client.height());
    m_paintedSize = tenths;
    int band = 0;
    if (tenths > 0) {
        band = MeasureStatus(m_status, tenths, client.width()).height();
        // QRect::bottom() is the last row inside, hence the + 1. With rows 0 to 99 and a band of
        // 12, the band starts at 99 - 12 + 1 = 88 and fills rows 88 to 99.
        const QRect bandRect(client.left(), client.bottom() - band + 1, client.width(), band);
        painter.fillRect(bandRect, Qt::white);
        painter.setFont(StatusFont(tenths));
        painter.setPen(Qt::black);
        painter.drawText(bandRect, Qt::AlignHCenter | Qt::AlignTop, m_status.qt());
    }
    const QRect area(client.left(), client.top(), client.width(), client.height() - band);
    // Starts as the whole area, so without an image the bars below have no size and nothing is
    // drawn for them.
    QRect picture = area;
    if (!m_picture.isNull() && area.width() > 0 && area.height() > 0) {
        // Keeps the proportions and centres the result: a 200 x 100 image in an area of 100 x 80
        // becomes 100 x 50 with its top at 15, which leaves black bars of 15 rows above and below.
        const QSize fitted = m_picture.size().scaled(area.size(), Qt::KeepAspectRatio);
        picture = QRect(QPoint(area.left() + (area.width() - fitted.width()) / 2,
                               area.top() + (area.height() - fitted.height()) / 2),
                        fitted);
        painter.drawImage(picture, m_picture);
    }
    // Black bars around the picture, all above the status band.
    for (const QRect& bar : {QRect(area.left(), area.top(), picture.left() - area.left(), area.height()),
                             QRect(picture.right() + 1, area.top(), area.right() - picture.right(), area.height()),
                             QRect(area.left(), area.top(), area.width(), picture.top() - area.top()),
                             QRect(area.left(), picture.bottom() + 1, area.width(), area.bottom() - picture.bottom())})
        if (bar.width() > 0 && bar.height() > 0)
            painter.fillRect(bar, Qt::black);
}

// Returning true ends the paint event here, so the base control does not draw over the logo. Other
// events go on to it.
bool CCameraLogoPreview::OnEvent(QEvent* event)
{
    if (event->type() == QEvent::Paint && GetWidget()) {
        QPainter painter(GetWidget());
        Paint(painter, GetWidget()->rect());
        return true;
    }
    return CStatic::OnEvent(event);
}

// ---- the pane ----

CCameraView::CCameraView() : CWndWithTitle<CDockableFormView>(IDD_CAMERA_FORM)
{
    // Colours are kept as specifications. The background is resolved at each paint, the button's
    // three colours when the button is set up.
    m_background = QVXCtrl::QVXGDI::ColorSpec::FromSysColorScaled(COLOR_WINDOW, 0, 0.6);
    m_buttonColours[0] = QVXCtrl::QVXGDI::ColorSpec::FromSysColorScaled(COLOR_HIGHLIGHT, 0, 0.6);
    m_buttonColours[1] = QVXCtrl::QVXGDI::ColorSpec::FromColor(0x00FF00);
    m_buttonColours[2] = QVXCtrl::QVXGDI::ColorSpec::FromSysColorScaled(COLOR_HIGHLIGHT, 0, 0.1);
    OnCommandId(ID_SAVE_CAMERA_FRAME, [this] {
        if (m_host)
            m_host->SaveCameraFrame();
    });
    OnUpdateCommandId(ID_SAVE_CAMERA_FRAME, [this](CCmdUI* ui) { ui->Enable(IsSaveEnabled()); });
    // The pane is looked up at each click because the view may have none. The host fits the left
    // panes only after the docking has changed, and not for a hidden pane.
    OnCommandId(IDC_CAMERA_DOCK, [this] {
        CDockablePane* pane = GetPane();
        if (!pane)
            return;
        pane->ToggleDocking();
        if (!IsPaneHidden() && m_host)
            m_host->FitLeftPanes();
    });
}

CCameraView::~CCameraView() = default;

BOOL CCameraView::Create(LPCWSTR className, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    RegisterPlayerImages();
    if (!CFormView::Create(className, title ? title : u"Camera", style, rect, parent, id))
        return FALSE;
    // OnPaint covers the background itself, so Qt need not fill it first.
    if (QWidget* widget = GetWidget())
        widget->setAutoFillBackground(false);
    return TRUE;
}

void CCameraView::OnInitialUpdate()
{
    CDockableFormView::OnInitialUpdate();
    // Each control is attached only while it has no widget, so a second initial update does not
    // attach it again. The button is set up only if attaching worked.
    if (!m_dockButton.GetWidget() && m_dockButton.SubclassDlgItem(IDC_CAMERA_DOCK, this))
        m_dockButton.Setup(IDB_PLAYER_DOCK, m_buttonColours[0].Resolve(), m_buttonColours[1].Resolve(),
                           m_buttonColours[2].Resolve(), nullptr);
    if (!m_picture.GetWidget())
        m_picture.SubclassDlgItem(IDC_CAMERA_PICTURE, this);
    if (!m_noCamera.GetWidget())
        m_noCamera.SubclassDlgItem(IDC_CAMERA_NO_VIDEO, this);
    for (CWnd* control : {static_cast<CWnd*>(&m_picture), static_cast<CWnd*>(&m_noCamera)})
        if (QWidget* widget = control->GetWidget()) {
            widget->setAutoFillBackground(true);
            QPalette palette = widget->palette();
            palette.setColor(QPalette::Window, Qt::black);
            widget->setPalette(palette);
        }
    // The engine's camera renderer draws into the picture control.
    if (QWidget* picture = m_picture.GetWidget()) {
        // Gives the control a native window of its own, whose handle GetPictureWindow passes on as
        // the owner of the camera video.
        picture->setAttribute(Qt::WA_NativeWindow);
        picture->hide();
    }
    if (CDockablePane* pane = GetPane()) {
        pane->m_limitsOn = true;
        pane->SetCaptionColorIndex(COLOR_BTNFACE);
        pane->SetMinHorzSize(0, 3 + GetTitleHeight());
        pane->m_allowedEdges = 1;
    }
    RecalcCameraLayout();
}

// Without an engine the aspect is 0, which makes the layout use the whole area. With one it is the
// camera video's width over height, or 4:3 when the size cannot be had. The layout is not redone
// here, so the caller has to do that.
void CCameraView::SetPlayerEngine(CDShowControl* engine)
{
    m_engine = engine;
    m_aspect = 0.0;
    if (!engine)
        return;
    int width = 0, height = 0, bits = 0;
    double fps = 0.0;
    CTimeline* timeline = engine->GetCameraTimeline();
    if (timeline && SUCCEEDED(timeline->GetMaxCameraProperties(&width, &height, &fps, &bits)) && width > 0 &&
        height > 0)
        m_aspect = static_cast<double>(width) / height;
    else
        m_aspect = 4.0 / 3.0;
}

void CCameraView::ShowCameraPicture()
{
    // The flag is set even before the controls exist. OnPaint and the keyboard menu read it to
    // know which control takes up the area.
    m_pictureShown = true;
    if (QWidget* picture = m_picture.GetWidget())
        picture->show();
    if (QWidget* logo = m_noCamera.GetWidget())
        logo->hide();
}

void CCameraView::ShowNoCameraText()
{
    m_pictureShown = false;
    if (QWidget* picture = m_picture.GetWidget())
        picture->hide();
    if (QWidget* logo = m_noCamera.GetWidget())
        logo->show();
}

void CCameraView::SetNoCameraText(const CString& text)
{
    m_noCamera.SetStatusText(text);
}

HWND CCameraView::GetPictureWindow() const
{
    return m_picture.GetSafeHwnd();
}

// Finds the largest centred rectangle with width / height = r. An area of 100 x 100 at 4:3 is too
// narrow, so the height becomes 75 and the top 12. An area of 160 x 100 is too wide, so the width
// becomes 133 and the left 13.
RECT CCameraView::FitCameraPicture(const RECT& area, double r)
{
    const LONG w = area.right - area.left, g = area.bottom - area.top;
    // Guards the divisions below: a ratio or side that is not positive gives the area back
    // unchanged.
    if (r <= 0.0 || w <= 0 || g <= 0)
        return area;
    if (static_cast<double>(w) / g < r) {
        const LONG h = static_cast<LONG>(w / r);
        const LONG top = area.top + (g - h) / 2;
        return {area.left, top, area.right, top + h};
    }
    const LONG cw = static_cast<LONG>(g * r);
    const LONG left = area.left + (w - cw) / 2;
    return {left, area.top, left + cw, area.bottom};
}

// Places the dock button in the title bar, gives both controls the area below it and tells the
// engine where to draw. It runs on each resize and after the engine or its video changes.
void CCameraView::RecalcCameraLayout()
{
    QWidget* widget = GetWidget();
    if (!widget)
        return;
    const int h = GetTitleHeight();
    QWidget* picture = m_picture.GetWidget();
    // The margin is read from the picture's own position and held between 0 and 8. The control is
    // then placed at that margin, so later passes find the same value and the layout does not
    // drift.
    const int m = picture ? std::max(0, std::min(picture->x(), 8)) : 4;
    if (QWidget* button = m_dockButton.GetWidget())
        button->move(widget->width() - m - button->width(), (h - button->height()) / 2);
    // Sizes stop at 0 when the pane is smaller than its title and margins. For a widget of 200 x
    // 150 with margin 6 and title 20 the area is 188 x 118 at (6, 26).
    const QRect area(m, m + h, std::max(0, widget->width() - 2 * m), std::max(0, widget->height() - 2 * m - h));
    for (CWnd* control : {static_cast<CWnd*>(&m_picture), static_cast<CWnd*>(&m_noCamera)})
        if (QWidget* child = control->GetWidget())
            child->setGeometry(area);
    if (QWidget* logo = m_noCamera.GetWidget())
        logo->update();
    // The engine draws inside the picture control, so its rectangle starts at 0, 0 and not at the
    // area's place in the pane.
    const RECT local{0, 0, area.width(), area.height()};
    if (m_aspect > 0.0) {
        m_cameraRect = FitCameraPicture(local, m_aspect);
        if (m_engine)
            m_engine->SetCameraVideoRect(m_cameraRect);
    } else {
        m_cameraRect = local;
        if (m_engine)
            m_engine->SetCameraVideoRect(m_cameraRect);
    }
    widget->update();
    if (m_host)
        m_host->PlaceCameraPane();
}

void CCameraView::ActivateParentFrame()
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_ACTIVATE, 2 /* WA_CLICKACTIVE */, 0);
}

// Both ways of playing count: saving stays off during plain playing and while ranges are played.
bool CCameraView::IsSaveEnabled()
{
    return m_host && m_host->IsMediaLoaded() && !m_host->IsPlayerPlaying() && !m_host->IsPlayerPlayingRanges();
}

void CCameraView::OnContextMenu(QPoint screen, bool keyboard)
{
    QWidget* widget = GetWidget();
    if (!widget)
        return;
    // A menu opened by key gets a new position: the mouse cursor if it is over the shown control,
    // otherwise that control's centre. The geometry is in the pane's coordinates, so the cursor is
    // mapped into them first.
    if (keyboard) {
        QWidget* area = m_pictureShown ? m_picture.GetWidget() : m_noCamera.GetWidget();
        const QRect rect = area ? area->geometry() : widget->rect();
        const QPoint cursor = widget->mapFromGlobal(QCursor::pos());
        screen = widget->mapToGlobal(rect.contains(cursor) ? cursor : rect.center());
    }
    CMenu menu;
    if (!menu.LoadMenu(IDR_CAMERA_MENU))
        return;
    if (CMenu* popup = menu.GetSubMenu(0))
        popup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x(), screen.y(), this);
}

BOOL CCameraView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Offers the command to the handlers set in the constructor first. What they do not take goes
    // on to the base class.
    if (OnCmdMsg(LOWORD(static_cast<DWORD>(wParam)), CN_COMMAND, nullptr, nullptr))
        return TRUE;
    return CDockableFormView::OnCommand(wParam, lParam);
}

void CCameraView::OnPaint(QPainter* dc)
{
    QWidget* widget = GetWidget();
    QVXCtrl::CMemDC memory(dc);
    DrawTitle(memory);
    // Takes the title and the shown control out of the region, so the fill below touches just the
    // margins and does not draw over either.
    QRegion rest(widget->rect());
    CRect title;
    GetTitleRect(&title);
    rest -= QRect(title.left, title.top, title.Width(), title.Height());
    if (QWidget* picture = m_pictureShown ? m_picture.GetWidget() : m_noCamera.GetWidget())
        rest -= picture->geometry();
    const COLORREF back = m_background.Resolve();
    for (const QRect& part : rest)
        memory.dc()->fillRect(part, QColor(GetRValue(back), GetGValue(back), GetBValue(back)));
    // The button lies in the title, which was just drawn afresh, so it is asked to draw itself
    // again.
    if (QWidget* button = m_dockButton.GetWidget())
        button->update();
}

bool CCameraView::OnEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ContextMenu: {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        OnContextMenu(menu->globalPos(), menu->reason() == QContextMenuEvent::Keyboard);
        return true;
    }
    case QEvent::Resize: {
        // The base class handles the new size first, then the children are laid out in it. Its
        // answer is returned unchanged.
        const bool handled = CWndWithTitle<CDockableFormView>::OnEvent(event);
        RecalcCameraLayout();
        return handled;
    }
    default:
        return CWndWithTitle<CDockableFormView>::OnEvent(event);
    }
}
