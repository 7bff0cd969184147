// The player's form: template 103, creation and initial update, settings,
// the transport row's layout, painting, tooltips and context menus.
#include <player/PlayerViewBase.h>

#include <player/PlayerImages.h>
#include <player/timeline/PlayerPanelView.h>

#include <media/CDShowControl.h>
#include <media/GrabbedFrame.h>
#include <media/MovieWnd.h>
#include <project/QVXSorvaSession.h>

#include <interfaces/PlayerInterfaces.h>

#include <platform/win/ui/Dialog.h>
#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/WinApp.h>
#include <platform/win/ui/Windowing.h>

#include <resources/manager/player_ids.h>

#include <QContextMenuEvent>
#include <QCursor>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QToolTip>
#include <QWidget>

#include <cstdio>

namespace {

// BS_OWNERDRAW leaves the drawing to the button objects that SetupButtons attaches; Apply and
// Cancel do without it in the template below.
constexpr DWORD kRound = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;
constexpr DWORD kText = WS_CHILD | WS_VISIBLE | SS_LEFT;

// The coordinates here are only starting values, since OnSize resizes and moves the controls in
// pixels. What must stay in step is the ids: SubclassDlgItem and GetDlgItemWidget find the
// controls by them. The picture control has no WS_VISIBLE because only its rectangle matters in
// this file, set by OnSize and tested by OnContextMenu.
const DialogTemplate kPlayerForm{
    IDD_PLAYER_FORM,
    u"",
    u"MS Shell Dlg",
    8,
    WS_CHILD,
    480,
    230,
    {
        {IDC_PLAYER_SHRINK, u"BUTTON", u"", kRound, 2, 2, 14, 14},
        {IDC_PLAYER_DOCK, u"BUTTON", u"", kRound, 464, 2, 14, 14},
        {IDC_PLAYER_PICTURE, u"STATIC", u"", WS_CHILD, 0, 20, 480, 150},
        {IDC_PLAYER_STEP_BACK, u"BUTTON", u"Step Back", kRound, 4, 212, 16, 16},
        {IDC_PLAYER_PLAY, u"BUTTON", u"Play", kRound, 22, 212, 16, 16},
        {IDC_PLAYER_STEP_FORWARD, u"BUTTON", u"Step Forward", kRound, 40, 212, 16, 16},
        {IDC_PLAYER_PLAY_ITEM, u"BUTTON", u"Play Selection Start to End", kRound, 58, 212, 16, 16},
        {IDC_PLAYER_SEPARATOR2, u"STATIC", u"", kText, 76, 212, 1, 16},
        {IDC_PLAYER_SEL_START, u"BUTTON", u"Set Selection Start", kRound, 80, 212, 16, 16},
        {IDC_PLAYER_SEL_START_TEXT, u"STATIC", u"Start Sel...", kText, 98, 216, 40, 8},
        {IDC_PLAYER_SEL_END, u"BUTTON", u"Set Selection End", kRound, 140, 212, 16, 16},
        {IDC_PLAYER_SEL_END_TEXT, u"STATIC", u"End Sel...", kText, 158, 216, 40, 8},
        {IDC_PLAYER_CREATE_TASK, u"BUTTON", u"Create Task", kRound, 200, 212, 16, 16},
        {IDC_PLAYER_CREATE_CLIP, u"BUTTON", u"Create Video Clip", kRound, 218, 212, 16, 16},
        {IDC_PLAYER_CREATE_MARKER, u"BUTTON", u"Create Marker", kRound, 236, 212, 16, 16},
        {IDC_PLAYER_SEPARATOR3, u"STATIC", u"", kText, 254, 212, 1, 16},
        {IDC_PLAYER_ZOOM_IN, u"BUTTON", u"Zoom In", kRound, 258, 212, 16, 16},
        {IDC_PLAYER_ZOOM_OUT, u"BUTTON", u"Zoom Out", kRound, 276, 212, 16, 16},
        {IDC_PLAYER_ZOOM_ITEM, u"BUTTON", u"Zoom In and Out", kRound, 294, 212, 16, 16},
        {IDC_PLAYER_TIME, u"STATIC", u"The Time Goes Here", kText, 4, 172, 120, 8},
        {IDC_PLAYER_APPLY, u"BUTTON", u"Apply", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 380, 170, 40, 12},
        {IDC_PLAYER_CANCEL, u"BUTTON", u"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 424, 170, 40, 12},
        {IDC_PLAYER_OBJECT_NAME, u"STATIC", u"Object Name Goes Here", kText, 130, 172, 240, 8},
    },
};

// The lambda runs during static initialisation, so the template is registered before any form is
// created. It must stay below kPlayerForm, because objects in one source file are initialised in
// the order they are defined.
const bool kFormRegistered = [] {
    RegisterDialogTemplate(&kPlayerForm);
    return true;
}();

// Hands a control's tooltip request to the player (disabled buttons too).
class TipFilter : public QObject
{
public:
    // The parent is the watched button's widget, so Qt deletes the filter along with the button.
    // The view is only borrowed.
    TipFilter(CPlayerViewBase* view, UINT id, QObject* parent) : QObject(parent), m_view(view), m_id(id) {}
    // The text is asked for on each request rather than stored, so the tip follows the current
    // state, such as Play or Pause. Returning true consumes the event and keeps Qt from handling
    // the tooltip itself; other events pass through untouched.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        auto* help = static_cast<QHelpEvent*>(event);
        // The pointer is over the button by the time this event arrives, hence the fixed true;
        // with false the answer would be empty.
        const CString text = m_view->GetToolTipText(m_id, true);
        if (text.IsEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text.qt(), qobject_cast<QWidget*>(watched));
        return true;
    }

private:
    CPlayerViewBase* m_view;
    UINT m_id;
};

// Edge of the round buttons in pixels, and also the height of the transport row that LayoutRow
// centres its controls in. OnSize and GetMinimumFormHeight both count on it.
constexpr int kButtonSize = 28;

} // namespace

BOOL CPlayerViewBase::Create(LPCWSTR className, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // The images are registered ahead of everything else, so they are known by the time
    // SetupButtons hands out image ids.
    RegisterPlayerImages();
    if (!CFormView::Create(className, title, style, rect, parent, id))
        return FALSE;
    QWidget* widget = GetWidget();
    widget->setAutoFillBackground(false);
    // Clearing WS_VISIBLE creates the logo and poster windows hidden, with an empty rectangle.
    m_logo.Create(0x50010000 & ~WS_VISIBLE, CRect(0, 0, 0, 0), widget, 0);
    m_poster.Create(0x50010000 & ~WS_VISIBLE, CRect(0, 0, 0, 0), widget, 0);
    m_strip = new CPlayerPanelView;
    m_strip->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 60), this, IDC_PLAYER_STRIP);
    m_strip->SetPlayer(this);
    // The source looks the player up whenever it is called instead of capturing one now, so a
    // change of the host's player is noticed. The cast gives null when that player is no
    // ITimelinePlayer.
    m_strip->SetActivePlayerSource([] { return dynamic_cast<ITimelinePlayer*>(GetProjectHost().player); });
    // Settings read before the strip existed reach its scale here; when they are read later,
    // LoadSettings pushes them itself.
    m_strip->GetScale()->autoScroll = m_autoScroll;
    m_strip->GetScale()->dragBeyondView = m_seekOutsideZoom;
    // There is no pane when the form sits in a splitter, so each use of the pane is guarded.
    if (CDockablePane* pane = GetPane()) {
        pane->SetMinFloatSize(367, 275);
        pane->SetFloatSize(367, 367);
    }
    return TRUE;
}

// Runs at the initial update and again after a system colour change. Attaching happens once only,
// while icons, colours and shapes are applied on each run, so new colours reach buttons that are
// already attached.
void CPlayerViewBase::SetupButtons()
{
    // One row of the setup table. The size is the edge of the icon, centred in the larger button:
    // a 24 pixel icon leaves 2 pixels on each side of a 28 pixel button, a 16 pixel icon leaves 6.
    struct RoundButton {
        QVXCtrl::QVXRoundRectButton* button;
        UINT id;
        UINT image;
        int size;
    };
    const RoundButton buttons[] = {
        {&m_btnStepBack, IDC_PLAYER_STEP_BACK, IDB_PLAYER_STEP_BACK, 24},
        {&m_btnPlay, IDC_PLAYER_PLAY, IDB_PLAYER_PLAY, 24},
        {&m_btnStepForward, IDC_PLAYER_STEP_FORWARD, IDB_PLAYER_STEP_FORWARD, 24},
        {&m_btnPlayItem, IDC_PLAYER_PLAY_ITEM, IDB_PLAYER_PLAY_ITEM, 24},
        {&m_btnSelStart, IDC_PLAYER_SEL_START, IDB_PLAYER_SEL_START, 16},
        {&m_btnSelEnd, IDC_PLAYER_SEL_END, IDB_PLAYER_SEL_END, 16},
        {&m_btnCreateTask, IDC_PLAYER_CREATE_TASK, IDB_PLAYER_CREATE_TASK, 16},
        {&m_btnCreateClip, IDC_PLAYER_CREATE_CLIP, IDB_PLAYER_CREATE_CLIP, 16},
        {&m_btnCreateMarker, IDC_PLAYER_CREATE_MARKER, IDB_PLAYER_CREATE_MARKER, 16},
        {&m_btnZoomIn, IDC_PLAYER_ZOOM_IN, IDB_PLAYER_ZOOM_IN, 16},
        {&m_btnZoomOut, IDC_PLAYER_ZOOM_OUT, IDB_PLAYER_ZOOM_OUT, 16},
        {&m_btnZoomItem, IDC_PLAYER_ZOOM_ITEM, IDB_PLAYER_ZOOM_ITEM, 16},
    };
    const COLORREF back = m_background.Resolve();
    const COLORREF dark = QVXCtrl::QVXGDI::ScaleColor(back, 0.8);
    for (const RoundButton& each : buttons) {
        // A button that already has a widget skips the subclassing and goes on to be styled; one
        // whose control can't be attached is left out, because the calls below use its widget.
        if (!each.button->GetWidget() && !each.button->SubclassDlgItem(each.id, this))
            continue;
        each.button->SetIcon(each.image, each.size, each.size,
                             QVXCtrl::ICON_ALIGN_HCENTER | QVXCtrl::ICON_ALIGN_VCENTER, false, true);
        each.button->SetColors(QVXCtrl::QVXGDIPlus::MakeOpaqueArgb(dark), QVXCtrl::QVXGDIPlus::MakeOpaqueArgb(back),
                               QVXCtrl::QVXGDIPlus::MakeOpaqueArgb(back));
        each.button->SetRoundRect(0, 0, kButtonSize, kButtonSize, 10);
        each.button->GetWidget()->resize(kButtonSize, kButtonSize);
        each.button->GetWidget()->installEventFilter(new TipFilter(this, each.id, each.button->GetWidget()));
    }
    // These two are mask buttons of another class, with an accent colour and no rounded shape, so
    // they can't share the table above.
    for (QVXCtrl::CMaskButton* button : {&m_btnDock, &m_btnShrink}) {
        const UINT id = button == &m_btnDock ? IDC_PLAYER_DOCK : IDC_PLAYER_SHRINK;
        if (!button->GetWidget() && !button->SubclassDlgItem(id, this))
            continue;
        button->Setup(button == &m_btnDock ? IDB_PLAYER_DOCK : IDB_PLAYER_SHRINK, dark, RGB(64, 64, 64),
                      m_accent.Resolve(), nullptr);
    }
}

void CPlayerViewBase::OnInitialUpdate()
{
    CDockableFormView::OnInitialUpdate();
    // The members must be attached to their controls before the steps below set text or disable
    // them. The widget test keeps a second call from attaching them again.
    for (auto [wnd, id] : {std::pair<CWnd*, UINT>{&m_btnApply, IDC_PLAYER_APPLY},
                           {&m_btnCancel, IDC_PLAYER_CANCEL},
                           {&m_objectName, IDC_PLAYER_OBJECT_NAME},
                           {&m_timeText, IDC_PLAYER_TIME},
                           {&m_selStartText, IDC_PLAYER_SEL_START_TEXT},
                           {&m_selEndText, IDC_PLAYER_SEL_END_TEXT}})
        if (!wnd->GetWidget())
            wnd->SubclassDlgItem(id, this);
    SetupButtons();
    // The filter button isn't in the dialog template, so it is created here, once, with its
    // caption taken from the string resources.
    if (!m_filterButton.GetWidget()) {
        CString caption;
        caption.LoadString(IDS_FILTER_BY_SEARCH);
        m_filterButton.Create(caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 110, kButtonSize), this,
                              IDC_PLAYER_FILTER);
    }
    // The form starts with its commands disabled. The time and selection texts are left out, as
    // are the dock and shrink buttons, which work without any media.
    for (CWnd* wnd : std::initializer_list<CWnd*>{&m_btnStepBack, &m_btnPlay, &m_btnStepForward, &m_btnPlayItem,
                                                  &m_btnSelStart, &m_btnSelEnd, &m_btnCreateTask, &m_btnCreateClip,
                                                  &m_btnCreateMarker, &m_btnZoomIn, &m_btnZoomOut, &m_btnZoomItem,
                                                  &m_filterButton, &m_btnApply, &m_btnCancel, &m_objectName})
        if (wnd->GetWidget())
            wnd->EnableWindow(FALSE);
    m_objectName.SetWindowText(CString());
    if (m_strip) {
        m_strip->EnableWindow(FALSE);
        m_strip->SetZoomStep(m_zoomScalar);
    }
    if (CDockablePane* pane = GetPane()) {
        pane->SetMinFloatSize(367, 275);
        pane->SetFloatSize(367, 367);
        pane->SetHorzSize(300, 0);
        pane->SetMinHorzSize(0, 200);
    }
    // The view is the callback for all three playback windows. The movie window may not exist yet
    // at this point, unlike the logo and poster, which are members.
    m_logo.SetPlaybackCallback(this);
    m_poster.SetPlaybackCallback(this);
    if (m_movieWnd)
        m_movieWnd->SetPlaybackCallback(this);
    m_logo.SetShrinkToFit(true);
    // Both calls start the display from a defined state: the position text is refreshed and the
    // selection is set to the empty range 0 to 0.
    UpdatePositionDisplay(false);
    SetSelection(0, 0, true, 1);
    // Paired with the Revoke in OnDestroy.
    m_dropTarget->Register(this);
    // The index in m_invert and the line mask run side by side: entry 0 goes with bit 1, entry 1
    // with bit 2 and entry 2 with bit 4.
    SetInvertColors(1, m_invert[0] != 0);
    SetInvertColors(2, m_invert[1] != 0);
    SetInvertColors(4, m_invert[2] != 0);
    SetMarkerHighlightColor(1, m_markerHighlight);
    // The submenu belongs to the loaded menu, so m_menu is a member that stays loaded for as long
    // as the button may show it. The IsLoaded test avoids loading it twice.
    if (!m_menu.IsLoaded() && m_menu.LoadMenu(IDR_PLAYER_FILTER_MENU))
        m_filterButton.SetMenu(m_menu.GetSubMenu(0));
    // A size that arrived before the controls were attached could not place them, so the layout is
    // run once more with the current size.
    if (QWidget* widget = GetWidget())
        OnSize(widget->width(), widget->height());
}

// The mask picks the lines by bit, 1 for the marker line and 4 for the segments line, so 5 reaches
// both. Without a strip the call does nothing; the value held in m_invert is applied at the
// initial update.
void CPlayerViewBase::SetInvertColors(int lineMask, bool invert)
{
    if (!m_strip)
        return;
    if ((lineMask & 1) && m_strip->GetMarkerLine())
        m_strip->GetMarkerLine()->SetInvertColours(invert);
    if ((lineMask & 4) && m_strip->GetSegmentsLine())
        m_strip->GetSegmentsLine()->SetInvertColours(invert);
}

// Uses the same mask bits as SetInvertColors and likewise does nothing until the strip exists.
void CPlayerViewBase::SetMarkerHighlightColor(int lineMask, COLORREF colour)
{
    if (!m_strip)
        return;
    if ((lineMask & 1) && m_strip->GetMarkerLine())
        m_strip->GetMarkerLine()->SetHighlightColour(colour);
    if ((lineMask & 4) && m_strip->GetSegmentsLine())
        m_strip->GetSegmentsLine()->SetHighlightColour(colour);
}

// ---- settings ----

void CPlayerViewBase::LoadSettings(CRegKey& key)
{
    // Accepts a value only if it was read, is a REG_DWORD and is four bytes long. Otherwise the
    // output is left alone, so a missing or mistyped entry keeps the member's present value.
    auto dword = [&key](LPCWSTR name, DWORD& out) {
        DWORD type = 0, value = 0;
        ULONG size = sizeof value;
        if (key.QueryValue(name, &type, &value, &size) == ERROR_SUCCESS && type == REG_DWORD && size == 4) {
            out = value;
            return true;
        }
        return false;
    };
    DWORD value = 0;
    // Shrink to fit is the exception to that rule: when the entry is missing it is set to 1
    // instead of being left as it was.
    SetShrinkToFit(dword(u"shrinkToFitState", value) ? static_cast<int>(value) : 1);
    // The order of the names is the order of m_invert, and SaveSettings writes the same indexes.
    // Inversion, highlight colour and zoom step are handed to the strip by OnInitialUpdate, not
    // here.
    const LPCWSTR inverts[] = {u"InvertColorMarkers", u"InvertColorSliders", u"InvertColorSegments"};
    for (int i = 0; i < 3; ++i)
        if (dword(inverts[i], value))
            m_invert[i] = value != 0;
    if (dword(u"MarkerHighlightColor", value))
        m_markerHighlight = value;
    if (dword(u"ZoomPadTimeInMS", value))
        m_zoomPad = value;
    if (dword(u"ZoomPosPadTimeInMS", value))
        m_zoomPositionPad = value;
    if (dword(u"AutoScroll", value))
        m_autoScroll = value != 0;
    // The value name must match the one in SaveSettings letter for letter; changing the spelling
    // would orphan settings already stored.
    if (dword(u"SeekOusideZoom", value))
        m_seekOutsideZoom = value != 0;
    DWORD type = 0;
    ULONG size = 0;
    // The first query passes no buffer and only learns the type and the size in bytes; the second
    // one fetches the text.
    if (key.QueryValue(u"ZoomScalar", &type, nullptr, &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ) && size > 0) {
        // The size counts bytes, so it is halved for characters. The extra zero element ends the
        // text even if the stored string has no terminator: "1.50" stored with its terminator is
        // 10 bytes and gets 6 elements.
        std::vector<WCHAR> text(size / sizeof(WCHAR) + 1, 0);
        ULONG bytes = size;
        if (key.QueryValue(u"ZoomScalar", &type, text.data(), &bytes) == ERROR_SUCCESS) {
            // "%f" in, "%0.2f" out and in again: two decimals are kept.
            float parsed = 0.0f;
            const std::string ascii = CString(text.data()).qt().trimmed().toStdString();
            char tail = 0;
            // The %c catches anything after the number. "1.5" converts one item and is accepted,
            // "1.5x" converts two and "abc" none, so both of those leave m_zoomScalar unchanged.
            if (std::sscanf(ascii.c_str(), "%f%c", &parsed, &tail) == 1) {
                // Rounding here matches the format used by SaveSettings, so a value survives
                // saving and loading unchanged; 1.256 becomes 1.26.
                char rounded[64];
                std::snprintf(rounded, sizeof rounded, "%0.2f", parsed);
                std::sscanf(rounded, "%f", &parsed);
                m_zoomScalar = parsed;
            }
        }
    }
    // The strip keeps its own copies of these two flags, so they have to be pushed when it already
    // exists.
    if (m_strip) {
        m_strip->GetScale()->autoScroll = m_autoScroll;
        m_strip->GetScale()->dragBeyondView = m_seekOutsideZoom;
    }
}

void CPlayerViewBase::SaveSettings(CRegKey& key)
{
    key.SetDWORDValue(u"shrinkToFitState", static_cast<DWORD>(GetShrinkToFit()));
    key.SetDWORDValue(u"InvertColorMarkers", m_invert[0]);
    key.SetDWORDValue(u"InvertColorSliders", m_invert[1]);
    key.SetDWORDValue(u"InvertColorSegments", m_invert[2]);
    key.SetDWORDValue(u"MarkerHighlightColor", m_markerHighlight);
    key.SetDWORDValue(u"ZoomPadTimeInMS", m_zoomPad);
    key.SetDWORDValue(u"ZoomPosPadTimeInMS", m_zoomPositionPad);
    key.SetDWORDValue(u"AutoScroll", m_autoScroll ? 1 : 0);
    key.SetDWORDValue(u"SeekOusideZoom", m_seekOutsideZoom ? 1 : 0);
    char text[64];
    std::snprintf(text, sizeof text, "%0.2f", static_cast<double>(m_zoomScalar));
    const CString value(QString::fromLatin1(text));
    // The registry wants the length in bytes with the terminator included: "1.50" gives (4 + 1) *
    // 2 = 10.
    if (!value.IsEmpty())
        key.SetValue(u"ZoomScalar", REG_SZ, value.GetString(),
                     static_cast<ULONG>((value.GetLength() + 1) * sizeof(WCHAR)));
}

// ---- tooltips ----

CString CPlayerViewBase::GetToolTipText(UINT id, bool overView)
{
    CString text;
    // With the pointer elsewhere there is no tip; callers read the empty string as nothing to
    // show.
    if (!overView)
        return text;
    switch (id) {
    case IDC_PLAYER_PLAY:
        // Playing a series of ranges counts as playing too, so the tip offers a pause in both
        // cases.
        text.LoadString(m_playing || m_playingRanges ? IDS_TIP_PAUSE : IDS_TIP_PLAY);
        break;
    case IDC_PLAYER_PLAY_ITEM:
        // A task is tested before a clip, and the plain selection is what remains when the strip
        // shows neither. The zoom tip below follows the same order.
        text.LoadString(IsStripShowingTask()   ? IDS_TIP_PLAY_TASK
                        : IsStripShowingClip() ? IDS_TIP_PLAY_CLIP
                                               : IDS_TIP_PLAY_SELECTION);
        break;
    case IDC_PLAYER_ZOOM_ITEM:
        text.LoadString(IsStripShowingTask()   ? IDS_TIP_ZOOM_TASK
                        : IsStripShowingClip() ? IDS_TIP_ZOOM_CLIP
                                               : IDS_TIP_ZOOM_SELECTION);
        break;
    case IDC_PLAYER_SEL_START:
    case IDC_PLAYER_SEL_END: {
        text.LoadString(id == IDC_PLAYER_SEL_START ? IDS_TIP_SEL_START : IDS_TIP_SEL_END);
        const CWnd& button = id == IDC_PLAYER_SEL_START ? m_btnSelStart : m_btnSelEnd;
        // The current position is added only while the button can be pressed, since a disabled
        // button would not set anything to that time.
        if (button.GetWidget() && button.IsWindowEnabled())
            text += u" to " + FormatPlayerTime(GetCurrentPosition());
        break;
    }
    default: {
        // Ids without a tip of their own are left to the base class. It takes a point as well,
        // which is not known here, so a zero one is passed.
        POINT none{0, 0};
        CDockableFormView::GetToolTipText(static_cast<int>(id), none, text);
        break;
    }
    }
    // Caps the tip at 80 characters, whichever branch supplied it.
    if (text.GetLength() > 80)
        text = text.Left(80);
    return text;
}

// ---- layout ----

int CPlayerViewBase::GetMinimumRowWidth()
{
    // Zero means not measured yet; after that the first result is kept. OnSize therefore sizes the
    // texts, separators and filter button before it calls this, or the kept width would be based
    // on their old sizes.
    if (m_minRowWidth)
        return m_minRowWidth;
    const int e = GetSystemMetrics(SM_CXEDGE);
    int width = 0;
    for (const auto& row : m_rows)
        for (UINT id : row)
            if (QWidget* child = GetDlgItemWidget(static_cast<int>(id)))
                width += child->width();
    if (m_filterButton.GetWidget())
        width += m_filterButton.GetWidget()->width();
    m_minRowWidth = width + 6 * e;
    return m_minRowWidth;
}

// Places the controls from left to right and leaves x after the last one, so the caller can go on
// with the next group. Ids without a widget take no room.
void CPlayerViewBase::LayoutRow(const std::vector<UINT>& ids, int& x, int y, int e, int limit)
{
    for (UINT id : ids) {
        QWidget* child = GetDlgItemWidget(static_cast<int>(id));
        if (!child || child->isHidden() && child->property("tavexLabelHidden").toBool())
            continue;
        // Centres lower controls in the row: a 16 pixel high text in the 28 pixel row is moved
        // down by 6.
        const int top = y + (kButtonSize - child->height()) / 2;
        child->move(x, top);
        // x advances even for a control that doesn't fit, so once one crosses the limit those
        // after it are hidden too, rather than a narrow one slipping into the gap.
        child->setVisible(x + child->width() <= limit);
        x += child->width() + e;
    }
}

int CPlayerViewBase::GetMinimumFormHeight() const
{
    constexpr int kLeastPicture = 90;
    constexpr int kLineHeight = 22;
    const int e = std::max(GetSystemMetrics(SM_CXEDGE), 2);
    const int strip = m_strip ? std::clamp(m_strip->GetTotalPreferredHeight(), 30, 120) : 60;
    return m_captionHeight + kLeastPicture + e + kLineHeight + e + strip + e + kButtonSize + e;
}

void CPlayerViewBase::OnSize(int cx, int cy)
{
    QWidget* widget = GetWidget();
    if (!widget || cx <= 0 || cy <= 0)
        return;
    // At least 2 pixels, so that controls stay apart even when the system reports a thinner edge.
    const int e = std::max(GetSystemMetrics(SM_CXEDGE), 2);
    // Sizes of the texts and separators.
    for (UINT id : {IDC_PLAYER_SEL_START_TEXT, IDC_PLAYER_SEL_END_TEXT})
        if (QWidget* label = GetDlgItemWidget(static_cast<int>(id)))
            label->resize(label->fontMetrics().horizontalAdvance(QStringLiteral("0:00:00.00")) + 4, 16);
    for (UINT id : {IDC_PLAYER_SEPARATOR2, IDC_PLAYER_SEPARATOR3})
        if (QWidget* line = GetDlgItemWidget(static_cast<int>(id)))
            line->resize(2, kButtonSize - 4);
    if (QWidget* filter = m_filterButton.GetWidget())
        filter->resize(std::max(filter->sizeHint().width(), 100), kButtonSize - 4);
    // The layout is built from the bottom up: button row, strip, time line, and the picture gets
    // whatever height is left.
    const int rowY = cy - kButtonSize - e;
    // The selection labels go first when the row is too narrow.
    const bool labels = cx >= GetMinimumRowWidth();
    for (UINT id : {IDC_PLAYER_SEL_START_TEXT, IDC_PLAYER_SEL_END_TEXT})
        if (QWidget* label = GetDlgItemWidget(static_cast<int>(id))) {
            label->setVisible(labels);
            // The property marks a label hidden for lack of room, which lets LayoutRow tell it
            // from a control that it hid itself and must consider again at the next size.
            label->setProperty("tavexLabelHidden", !labels);
        }
    int x = e;
    QWidget* filter = m_filterButton.GetWidget();
    const int filterWidth = filter ? filter->width() : 0;
    // LayoutRow already leaves one gap after each control; the extra 2 * e sets the groups apart.
    for (int group = 0; group < 3; ++group) {
        std::vector<UINT> ids;
        for (UINT id : m_rows[group])
            if (labels || (id != IDC_PLAYER_SEL_START_TEXT && id != IDC_PLAYER_SEL_END_TEXT))
                ids.push_back(id);
        LayoutRow(ids, x, rowY, e, cx);
        x += 2 * e;
    }
    if (filter) {
        const int left = cx - e - filterWidth;
        filter->move(left, rowY + (kButtonSize - filter->height()) / 2);
        // x still holds the gap added after the third group, so it is taken off again. The filter
        // button shows only if it starts no further left than where the next control of the row
        // would go.
        filter->setVisible(left >= x - 2 * e);
    }
    // The strip above the row, the time line above the strip.
    int stripHeight = 60;
    if (m_strip) {
        // The strip's wish is kept between 30 and 120 pixels, so it can neither vanish nor squeeze
        // out the picture. GetMinimumFormHeight uses the same limits.
        stripHeight = std::clamp(m_strip->GetTotalPreferredHeight(), 30, 120);
        m_strip->MoveWindow(e, rowY - e - stripHeight, cx - 2 * e, stripHeight);
    }
    const int lineHeight = 22;
    const int lineY = rowY - e - stripHeight - e - lineHeight;
    int right = cx - e;
    // Laid out from the right edge inwards. With cx = 400 and e = 2, Cancel starts at 338 and
    // Apply at 276.
    for (CButton* button : {&m_btnCancel, &m_btnApply}) {
        QWidget* child = button->GetWidget();
        if (!child)
            continue;
        child->resize(60, lineHeight);
        right -= child->width();
        child->move(right, lineY);
        right -= e;
    }
    int left = e;
    if (QWidget* time = m_timeText.GetWidget()) {
        // Measured with a sample text rather than the current one, so the line doesn't shift as
        // the time changes.
        time->resize(time->fontMetrics().horizontalAdvance(QStringLiteral("0:00:00.00 / 0:00:00.00")) + 8, lineHeight);
        time->move(left, lineY + 3);
        left += time->width() + e;
    }
    // Cancel goes first, then Apply, when the line has no room for them.
    const int needed = left + 40;
    if (QWidget* cancel = m_btnCancel.GetWidget())
        cancel->setVisible(cancel->x() >= needed);
    // isHidden reports the flag just set on the button itself, while isVisible would also be false
    // whenever the form isn't on screen.
    if (QWidget* apply = m_btnApply.GetWidget())
        apply->setVisible(apply->x() >= needed && (!m_btnCancel.GetWidget() || !m_btnCancel.GetWidget()->isHidden()));
    if (QWidget* name = m_objectName.GetWidget()) {
        const int width =
            (m_btnApply.GetWidget() && !m_btnApply.GetWidget()->isHidden() ? m_btnApply.GetWidget()->x() : cx - e) - e -
            left;
        name->setVisible(width > 0);
        // The width can come out negative on a narrow form, so it is raised to zero and the name
        // is hidden in that case.
        name->setGeometry(left, lineY + 3, std::max(width, 0), lineHeight);
    }
    if (QWidget* dock = m_btnDock.GetWidget())
        dock->setGeometry(cx - 20, 3, 18, 18);
    if (QWidget* shrink = m_btnShrink.GetWidget())
        shrink->setGeometry(2, 3, 18, 18);
    // On a very low form the bands below can use up all the height, so the picture's height stops
    // at zero.
    const QRect picture(0, m_captionHeight, cx, std::max(lineY - e - m_captionHeight, 0));
    if (QWidget* area = GetDlgItemWidget(IDC_PLAYER_PICTURE))
        area->setGeometry(picture);
    // The movie, logo and poster previews all get the same rectangle, so switching between them
    // needs no new layout.
    for (CMoviePreviewWnd* window : {MoviePreview(), m_logoPreview, m_posterPreview})
        if (window && window->GetWidget())
            window->MoveWindow(picture.x(), picture.y(), picture.width(), picture.height());
}

// ---- painting ----

void CPlayerViewBase::PaintForm()
{
    QWidget* widget = GetWidget();
    if (!widget)
        return;
    // Qt allows a painter on a widget only during its paint event, so PaintForm may be called only
    // while WM_PAINT is handled.
    QPainter painter(widget);
    const COLORREF back = m_background.Resolve();
    painter.fillRect(widget->rect(), QColor(GetRValue(back), GetGValue(back), GetBValue(back)));
    QFont font = widget->font();
    font.setPointSize(10);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The caption is confined to the band above the picture, whose top OnSize sets at
    // m_captionHeight as well.
    painter.drawText(QRect(0, 0, widget->width(), m_captionHeight), Qt::AlignCenter | Qt::TextSingleLine,
                     m_caption.qt());
}

void CPlayerViewBase::OnSysColorChange()
{
    const COLORREF back = m_background.Resolve();
    if (CDockablePane* pane = GetPane())
        pane->SetCaptionColor(QVXCtrl::QVXGDI::ScaleColor(back, 0.99));
    if (m_strip)
        m_strip->SetColours(m_background);
    // Static texts stand on the form's colour.
    for (CStatic* text : {&m_objectName, &m_timeText, &m_selStartText, &m_selEndText})
        if (QWidget* label = text->GetWidget()) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::Window, QColor(GetRValue(back), GetGValue(back), GetBValue(back)));
            label->setPalette(palette);
        }
    // Skipped until the initial update has attached the buttons, so that a colour change before
    // then doesn't attach them early.
    if (m_btnPlay.GetWidget())
        SetupButtons();
}

// ---- context menus ----

void CPlayerViewBase::OnContextMenu(QPoint screen, bool keyboard)
{
    QWidget* widget = GetWidget();
    if (!widget)
        return;
    QPoint client = widget->mapFromGlobal(screen);
    // A menu opened from the keyboard may carry a position outside the form; it is moved to the
    // centre, and both coordinate forms are updated because the code below uses each of them.
    if (keyboard && !widget->rect().contains(client)) {
        client = widget->rect().center();
        screen = widget->mapToGlobal(client);
    }
    // The main window owns the menu and so receives the chosen command; the form itself stands in
    // when there is no main window.
    CWnd* owner = AfxGetMainWnd() ? AfxGetMainWnd() : this;
    auto track = [&](UINT menuId) {
        CMenu menu;
        if (!menu.LoadMenu(menuId))
            return;
        if (CMenu* popup = menu.GetSubMenu(0))
            popup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x(), screen.y(), owner);
    };
    // The strip is a child of the form, so its geometry is compared in the form's coordinates. Its
    // lines lie deeper, which is why each maps the screen point for itself.
    if (m_strip && m_strip->GetWidget() && m_strip->GetWidget()->geometry().contains(client)) {
        for (auto* line : std::initializer_list<CPanelLine*>{m_strip->GetMarkerLine(), m_strip->GetSegmentsLine()}) {
            if (!line || !line->GetWidget())
                continue;
            const QPoint at = line->GetWidget()->mapFromGlobal(screen);
            if (!line->GetWidget()->rect().contains(at))
                continue;
            // A hit test that neither selects nor seeks (the line's own selects).
            CPanelObject* object = nullptr;
            // Searches from the back, so where objects overlap the one added last wins.
            for (int i = line->GetObjectCount() - 1; i >= 0 && !object; --i)
                if (line->GetObjectAt(i)->HitTest(POINT{at.x(), at.y()}))
                    object = line->GetObjectAt(i);
            if (line == m_strip->GetMarkerLine() && dynamic_cast<CPlayerPanelObjects::Bookmark*>(object)) {
                // Stored before the menu opens, so that a command picked from it can find the
                // object that was clicked.
                m_contextMarker = object;
                track(IDR_PLAYER_MARKER_MENU);
                return;
            }
            // A miss leaves object null and the casts null with it, so an empty spot falls through
            // to the strip's general menu. The segments line holds a clip or a task, and that
            // decides which menu is shown.
            if (line == m_strip->GetSegmentsLine() && (dynamic_cast<CPlayerPanelObjects::ConnectorBase*>(object) ||
                                                       dynamic_cast<CPlayerPanelObjects::TaskMarkerEnd*>(object))) {
                m_contextItem = object;
                track(IsStripShowingClip() ? IDR_VIDEO_CLIP_MENU : IDR_TASK_MENU);
                return;
            }
        }
        track(IDR_PLAYER_CONTEXT_MENU);
        return;
    }
    QWidget* picture = GetDlgItemWidget(IDC_PLAYER_PICTURE);
    // Picture and caption share one menu. Without a strip the whole form counts as picture, and
    // what is left, such as the button row, gets the general menu.
    if (!m_strip || (picture && picture->geometry().contains(client)) || client.y() < m_captionHeight) {
        track(IDR_PLAYER_PICTURE_MENU);
        return;
    }
    track(IDR_PLAYER_CONTEXT_MENU);
}

// ---- messages ----

bool CPlayerViewBase::OnEvent(QEvent* event)
{
    if (event->type() == QEvent::ContextMenu) {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        // A keyboard request is passed on as such, because OnContextMenu corrects only those
        // positions.
        OnContextMenu(menu->globalPos(), menu->reason() == QContextMenuEvent::Keyboard);
        return true;
    }
    if (event->type() == QEvent::Resize) {
        // Hosted in a splitter rather than a pane, no WM_SIZE comes.
        const bool handled = CDockableFormView::OnEvent(event);
        if (QWidget* widget = GetWidget())
            OnSize(widget->width(), widget->height());
        return handled;
    }
    return CDockableFormView::OnEvent(event);
}

LRESULT CPlayerViewBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // This number is known only at run time, so it can't be a case label. The test against zero
    // keeps WM_NULL from being taken for it while the member is still zero.
    if (message == m_nextSegmentMessage && message != 0)
        return OnPlayNextSegment();
    switch (message) {
    case WM_TIMER:
        // Only the position timer is handled here; other timers go on to the base class.
        if (wParam == kPositionTimer) {
            OnPositionTimer();
            return 0;
        }
        break;
    case WM_GRABBED_FRAME:
        return OnFrameGrabbed(reinterpret_cast<QImage*>(wParam));
    case WM_SIZE: {
        // The base class handles the size first, then the layout runs. The low word is the width
        // and the high word the height: 0x012C0190 means 400 by 300.
        const LRESULT result = CDockableFormView::WindowProc(message, wParam, lParam);
        OnSize(LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam)));
        return result;
    }
    case WM_PAINT:
        // The form paints its whole background itself, so the message is not passed on to the base
        // class.
        PaintForm();
        return 0;
    case WM_SYSCOLORCHANGE:
        // The form updates its own colours, then the message still reaches the base class.
        OnSysColorChange();
        break;
    default:
        break;
    }
    return CDockableFormView::WindowProc(message, wParam, lParam);
}

void CPlayerViewBase::OnDestroy()
{
    // The movie window still calls the engine as it goes: it goes first.
    if (m_engine)
        m_engine->KillActionThread(TRUE);
    if (m_movieWnd) {
        m_movieWnd->DestroyWindow();
        delete m_movieWnd;
        m_movieWnd = nullptr;
    }
    // The action thread has been stopped and the movie window is gone by now, so neither can call
    // into the engine any more. Both pointers are cleared because other code tests them before
    // use.
    delete m_engine;
    m_engine = nullptr;
    m_dropTarget->Revoke();
    CDockableFormView::OnDestroy();
}
