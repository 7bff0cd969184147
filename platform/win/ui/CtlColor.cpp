/*
 * Asks a control's parent for colours and a brush, then turns the answer into palette colours and
 * background attributes of the Qt widget. A brush handle is the address of a CBrush, so the shared
 * brushes live in function-local statics and their handles stay valid between calls. ApplyCtlColor
 * runs the query and then the widget step, which can also be called alone with a stored answer.
 */
#include <platform/win/ui/CtlColor.h>

#include <platform/win/ui/CommonControls_p.h>
#include <platform/win/ui/Wnd.h>

#include <QPalette>
#include <QWidget>

#include <array>

namespace {

// System colour brushes: the index is kept, the colour resolved on use.
std::array<CBrush, 31>& SysBrushes()
{
    static std::array<CBrush, 31> brushes;
    return brushes;
}

CBrush& HollowBrush()
{
    static CBrush brush;
    return brush;
}

CBrush& WhiteBrush()
{
    static CBrush brush(RGB(255, 255, 255));
    return brush;
}

// The brush must not be null: an entry not yet handed out also converts to null and would match.
int SysIndexOf(HBRUSH brush)
{
    auto& all = SysBrushes();
    for (size_t i = 0; i < all.size(); ++i)
        if (brush == static_cast<HBRUSH>(all[i]))
            return static_cast<int>(i);
    return -1;
}

} // namespace

BOOL CBrush::CreateSolidBrush(COLORREF colour)
{
    m_colour = colour;
    m_hollow = false;
    m_created = true;
    return TRUE;
}

// Only clears the created flag, so the object converts to a null handle until it is created again;
// a second call in a row returns FALSE.
BOOL CBrush::DeleteObject()
{
    const BOOL had = m_created;
    m_created = false;
    return had;
}

HBRUSH GetStockBrush(int index)
{
    if (index == NULL_BRUSH) {
        CBrush& b = HollowBrush();
        b.m_hollow = true;
        b.m_created = true;
        return b;
    }
    return index == WHITE_BRUSH ? static_cast<HBRUSH>(WhiteBrush()) : nullptr;
}

HBRUSH GetSysColorBrush(int index)
{
    auto& all = SysBrushes();
    if (index < 0 || static_cast<size_t>(index) >= all.size() || !IsSysColorIndex(index))
        return nullptr;
    // Without this flag the conversion to HBRUSH below would give null.
    all[static_cast<size_t>(index)].m_created = true;
    return all[static_cast<size_t>(index)];
}

bool BrushColor(HBRUSH brush, COLORREF* colour)
{
    CBrush* b = CBrush::FromHandle(brush);
    if (!b || b->IsHollow())
        return false;
    const int sys = SysIndexOf(brush);
    if (colour)
        *colour = sys >= 0 ? GetSysColor(sys) : b->GetColor();
    return true;
}

CtlColorAnswer QueryCtlColor(CWnd* control, UINT kind)
{
    CtlColorAnswer answer;
    const bool edit = kind == CTLCOLOR_EDIT || kind == CTLCOLOR_LISTBOX;
    CtlColorDC dc{GetSysColor(edit ? COLOR_WINDOWTEXT : COLOR_BTNTEXT),
                  GetSysColor(edit ? COLOR_WINDOW : COLOR_BTNFACE)};
    // Relies on the messages being numbered in the order of the kinds: CTLCOLOR_STATIC (6) gives
    // WM_CTLCOLOREDIT + 5.
    const UINT message = WM_CTLCOLOREDIT + (kind - CTLCOLOR_EDIT);
    const LRESULT result = tavex::win::SendToParentWithReflection(control, message, reinterpret_cast<WPARAM>(&dc));
    answer.text = dc.textColor;
    answer.back = dc.bkColor;
    answer.bkMode = dc.bkMode;
    answer.brush = reinterpret_cast<HBRUSH>(result);
    // With no brush returned, fall back to the system colour that dc.bkColor started with.
    if (!answer.brush)
        answer.brush = GetSysColorBrush(edit ? COLOR_WINDOW : COLOR_BTNFACE);
    answer.hollow = CBrush::FromHandle(answer.brush)->IsHollow();
    return answer;
}

CtlColorAnswer ApplyCtlColor(CWnd* control, UINT kind)
{
    const CtlColorAnswer answer = QueryCtlColor(control, kind);
    ApplyCtlColorAnswer(control ? control->GetWidget() : nullptr, answer);
    return answer;
}

void ApplyCtlColorAnswer(QWidget* w, const CtlColorAnswer& answer)
{
    if (!w)
        return;
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, ColorFromRef(answer.text));
    palette.setColor(QPalette::Text, ColorFromRef(answer.text));
    COLORREF fill = 0;
    // Hollow goes first because BrushColor refuses such brushes. The other branch resets both
    // attributes, so a widget can go from hollow back to filled.
    if (answer.hollow) {
        w->setAutoFillBackground(false);
        w->setAttribute(Qt::WA_NoSystemBackground, true);
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::Window, Qt::transparent);
    } else if (BrushColor(answer.brush, &fill)) {
        w->setAttribute(Qt::WA_NoSystemBackground, false);
        w->setAutoFillBackground(true);
        palette.setColor(QPalette::Base, ColorFromRef(fill));
        palette.setColor(QPalette::Window, ColorFromRef(fill));
    }
    w->setPalette(palette);
}
