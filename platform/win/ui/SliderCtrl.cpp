/*
 * Puts two platform controls on Qt widgets: the track bar forwards a QSlider's signals to its
 * parent, while the up-down control keeps its own range and position, paints itself and handles
 * its own mouse and keys. User moves end in a WM_HSCROLL or WM_VSCROLL sent through
 * SendToParentWithReflection. Positions set by code through SetPos, SetRange or SetPos32 send no
 * scroll message, so a parent can call them from its scroll handler without setting off another
 * one.
 */
#include <platform/win/ui/SliderCtrl.h>

#include <platform/win/ui/CommonControls_p.h>
#include <platform/win/ui/Gdi.h>
#include <platform/win/ui/View.h>
#include <platform/win/ui/Windowing.h>

#include <QAbstractSlider>
#include <QPainter>
#include <QSlider>

#include <algorithm>

// ---- CSliderCtrl ----

BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (GetWidget() || !parent)
        return FALSE;
    auto* slider = new QSlider(parent->GetChildParent());
    slider->setGeometry(CRect(rect).qt());
    // Must come before SubclassWindow: PreSubclassWindow reads GetStyle() to choose orientation
    // and ticks, and nothing here applies them again later.
    tavex::win::SetWidgetStyle(slider, style);
    SubclassWindow(slider);
    SetDlgCtrlID(static_cast<int>(id));
    slider->setVisible((style & WS_VISIBLE) != 0);
    return TRUE;
}

void CSliderCtrl::PreSubclassWindow()
{
    QSlider* slider = GetSlider();
    if (!slider)
        return;
    slider->setProperty("tavex.class", QStringLiteral("msctls_trackbar32"));
    const bool vertical = (GetStyle() & TBS_VERT) != 0;
    slider->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    // The platform's vertical track bar has its minimum at the top.
    slider->setInvertedAppearance(vertical);
    // Flips keys and wheel along with the picture, so Page Up and wheel up lead towards the
    // minimum, which now sits at the top.
    slider->setInvertedControls(vertical);
    slider->setTickPosition((GetStyle() & TBS_NOTICKS) ? QSlider::NoTicks : QSlider::TicksBelow);
    Connect();
}

// Connects once per control; a second set of connections would send the parent each message twice.
// Both use the slider as context, so Qt drops them when it is destroyed.
void CSliderCtrl::Connect()
{
    QSlider* slider = GetSlider();
    if (!slider || m_connected)
        return;
    m_connected = true;
    // Every move by the user (SetPos is silent): a drag tracks, the rest set a position.
    QObject::connect(slider, &QAbstractSlider::valueChanged, slider, [this](int pos) {
        const UINT message = (GetStyle() & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
        // A drag to 30 sends TB_THUMBTRACK (5) in the low word and 30 in the high word; a key or
        // wheel step sends TB_THUMBPOSITION (4). The high word holds 16 bits, so -1 arrives as
        // 65535 and GetPos gives the full value.
        const WORD code = GetSlider()->isSliderDown() ? TB_THUMBTRACK : TB_THUMBPOSITION;
        tavex::win::SendToParentWithReflection(this, message, MAKEWPARAM(code, static_cast<WORD>(pos)));
    });
    // Marks the end of a drag. The high word is 0 here, not the position, so a handler has to ask
    // GetPos.
    QObject::connect(slider, &QAbstractSlider::sliderReleased, slider, [this] {
        const UINT message = (GetStyle() & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
        tavex::win::SendToParentWithReflection(this, message, MAKEWPARAM(TB_ENDTRACK, 0));
    });
}

// Null while no widget is attached, and also when the attached one is not a QSlider; the setters
// then do nothing and the getters answer 0.
QSlider* CSliderCtrl::GetSlider() const
{
    return qobject_cast<QSlider*>(GetWidget());
}

void CSliderCtrl::SetRange(int minimum, int maximum, BOOL)
{
    if (QSlider* s = GetSlider()) {
        // Qt pulls the value into the new range and would emit valueChanged: at 80, a new range of
        // 0 to 50 gives 50. Blocked so that the handler in Connect does not report this as a user
        // move.
        const QSignalBlocker quiet(s);
        s->setRange(minimum, maximum);
    }
}

// The maximum stays unless the new minimum passes it; Qt then makes the minimum the only value, so
// 0 to 100 becomes 150 to 150 after SetRangeMin(150).
void CSliderCtrl::SetRangeMin(int minimum, BOOL redraw)
{
    SetRange(minimum, GetRangeMax(), redraw);
}

void CSliderCtrl::SetRangeMax(int maximum, BOOL redraw)
{
    SetRange(GetRangeMin(), maximum, redraw);
}

int CSliderCtrl::GetRangeMin() const
{
    return GetSlider() ? GetSlider()->minimum() : 0;
}

int CSliderCtrl::GetRangeMax() const
{
    return GetSlider() ? GetSlider()->maximum() : 0;
}

void CSliderCtrl::GetRange(int& minimum, int& maximum) const
{
    minimum = GetRangeMin();
    maximum = GetRangeMax();
}

void CSliderCtrl::SetPos(int position)
{
    if (QSlider* s = GetSlider()) {
        const QSignalBlocker quiet(s);
        s->setValue(position);
    }
}

int CSliderCtrl::GetPos() const
{
    return GetSlider() ? GetSlider()->value() : 0;
}

void CSliderCtrl::SetTicFreq(int frequency)
{
    if (QSlider* s = GetSlider())
        s->setTickInterval(frequency);
}

int CSliderCtrl::SetPageSize(int size)
{
    QSlider* s = GetSlider();
    if (!s)
        return 0;
    const int old = s->pageStep();
    s->setPageStep(size);
    return old;
}

int CSliderCtrl::SetLineSize(int size)
{
    QSlider* s = GetSlider();
    if (!s)
        return 0;
    const int old = s->singleStep();
    s->setSingleStep(size);
    return old;
}

// ---- CSpinButtonCtrl ----

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (GetWidget() || !parent)
        return FALSE;
    auto* widget = new QWidget(parent->GetChildParent());
    widget->setProperty("tavex.class", QStringLiteral("msctls_updown32"));
    widget->setGeometry(CRect(rect).qt());
    tavex::win::SetWidgetStyle(widget, style);
    SubclassWindow(widget);
    SetDlgCtrlID(static_cast<int>(id));
    widget->setVisible((style & WS_VISIBLE) != 0);
    return TRUE;
}

void CSpinButtonCtrl::SetRange32(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
    // Clamps the current position again and refreshes the buddy: 80 becomes 50 when the range
    // shrinks to 0 to 50.
    SetPos32(m_pos);
}

void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const
{
    lower = m_lower;
    upper = m_upper;
}

int CSpinButtonCtrl::SetPos32(int position)
{
    const int old = m_pos;
    // The range may run downwards, such as 100 to 0, and std::clamp needs its low bound first;
    // hence min and max.
    m_pos = std::clamp(position, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
    UpdateBuddy();
    return old;
}

// Under UDS_SETBUDDYINT the buddy shows the current position at once. The pointer is not owned and
// is used at later position changes, so replace it or set null before the buddy is destroyed.
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy)
{
    CWnd* old = m_buddy;
    m_buddy = buddy;
    UpdateBuddy();
    return old;
}

void CSpinButtonCtrl::UpdateBuddy()
{
    if (m_buddy && (GetStyle() & UDS_SETBUDDYINT))
        m_buddy->SetWindowText(CString(QString::number(m_pos)));
}

void CSpinButtonCtrl::Step(int delta)
{
    // The range may run downwards (lower above upper): up still moves toward upper.
    const int direction = m_upper >= m_lower ? 1 : -1;
    NMUPDOWN change{};
    change.hdr.code = UDN_DELTAPOS;
    change.iPos = m_pos;
    // With the range 100 to 0 and the position at 40, Step(1) proposes 1 * -1 = -1 and lands on
    // 39.
    change.iDelta = delta * direction;
    if (NotifyParent(this, &change.hdr))
        return;
    // Read after the notification, as iDelta is, so a handler that moved the control or rewrote
    // the step is taken into account. At the end of the range the clamp leaves m_pos as it was and
    // no WM_VSCROLL follows.
    const int old = m_pos;
    SetPos32(m_pos + change.iDelta);
    if (m_pos != old)
        tavex::win::SendToParentWithReflection(this, WM_VSCROLL,
                                               MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(m_pos)));
}

LRESULT CSpinButtonCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        if (CurrentEvent()) {
            QWidget* w = GetWidget();
            QPainter painter(w);
            // This split has to match the one in the click handling below. With a height of 21 the
            // upper button gets 10 rows and the lower one 11.
            const int half = w->height() / 2;
            DrawFrameControl(&painter, RECT{0, 0, w->width(), half}, DFC_BUTTON, DFCS_BUTTONPUSH);
            DrawFrameControl(&painter, RECT{0, half, w->width(), w->height()}, DFC_BUTTON, DFCS_BUTTONPUSH);
            painter.setPen(ColorFromRef(GetSysColor(COLOR_BTNTEXT)));
            const int cx = w->width() / 2;
            painter.drawLine(cx - 3, half - 4, cx, half - 7);
            painter.drawLine(cx, half - 7, cx + 3, half - 4);
            painter.drawLine(cx - 3, half + 4, cx, half + 7);
            painter.drawLine(cx, half + 7, cx + 3, half + 4);
            return 0;
        }
        break;
    // A quick second press arrives as a double click; counting it as a step keeps fast clicking
    // from losing presses.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        const POINT p = tavex::win::PointFromLParam(lParam);
        Step(p.y < (GetWidget() ? GetWidget()->height() / 2 : 0) ? 1 : -1);
        return 0;
    }
    case WM_KEYDOWN:
        // Other keys, and all keys without UDS_ARROWKEYS, go on to the base class.
        if (GetStyle() & UDS_ARROWKEYS) {
            if (wParam == VK_UP)
                Step(1);
            else if (wParam == VK_DOWN)
                Step(-1);
            else
                break;
            return 0;
        }
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
