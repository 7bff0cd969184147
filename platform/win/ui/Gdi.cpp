/*
 * Turns GDI-style drawing calls into QPainter work: a RECT with exclusive right and bottom edges
 * becomes a QRect by position and size, and each COLORREF passes through ColorFromRef. Text uses
 * the painter's own pen and font, buttons come from the application's QStyle, and icons are looked
 * up by handle in the table of GdiObjects. Nothing is remembered between calls.
 */
#include <platform/win/ui/Gdi.h>
#include <platform/win/ui/GdiObjects.h>
#include <platform/win/ui/Windowing.h>

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

namespace {

// Centre is tested before right, so a format with both bits is centred. The vertical bits count
// only together with DT_SINGLELINE; other text starts at the top. With DT_NOPREFIX neither
// mnemonic flag is set, and an ampersand is drawn as it stands.
int QtFlags(UINT format)
{
    int flags = 0;
    flags |= (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    if (format & DT_SINGLELINE)
        flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : (format & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    else
        flags |= Qt::AlignTop;
    if (format & DT_WORDBREAK)
        flags |= Qt::TextWordWrap;
    if (format & DT_SINGLELINE)
        flags |= Qt::TextSingleLine;
    if (!(format & DT_NOPREFIX))
        flags |= (format & DT_HIDEPREFIX) ? Qt::TextHideMnemonic : Qt::TextShowMnemonic;
    return flags;
}

} // namespace

int DrawText(QPainter* dc, const CString& text, RECT* rect, UINT format)
{
    if (!dc || !rect)
        return 0;
    QRect box(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    const int flags = QtFlags(format);
    QString shown = text.qt();
    // Shortened before measuring, so DT_CALCRECT reports the size of the elided text. The mnemonic
    // flag goes along so that prefix ampersands don't count towards the width.
    if (format & DT_END_ELLIPSIS)
        shown = dc->fontMetrics().elidedText(shown, Qt::ElideRight, box.width(), flags & Qt::TextShowMnemonic);
    // Nothing is painted here. Left and top stay, so with left at 10 and a text 40 wide, right
    // becomes 50.
    if (format & DT_CALCRECT) {
        const QRect needed = dc->fontMetrics().boundingRect(box, flags, shown);
        rect->right = rect->left + needed.width();
        rect->bottom = rect->top + needed.height();
        return needed.height();
    }
    QRect drawn;
    dc->drawText(box, flags, shown, &drawn);
    return drawn.height();
}

void FillSolidRect(QPainter* dc, const RECT& rect, COLORREF colour)
{
    dc->fillRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top), ColorFromRef(colour));
}

void FrameRect(QPainter* dc, const RECT& rect, COLORREF colour)
{
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    const QColor c = ColorFromRef(colour);
    dc->fillRect(QRect(rect.left, rect.top, rect.right - rect.left, 1), c);
    dc->fillRect(QRect(rect.left, rect.bottom - 1, rect.right - rect.left, 1), c);
    dc->fillRect(QRect(rect.left, rect.top, 1, rect.bottom - rect.top), c);
    dc->fillRect(QRect(rect.right - 1, rect.top, 1, rect.bottom - rect.top), c);
}

void DrawFocusRect(QPainter* dc, const RECT& rect)
{
    dc->save();
    QPen pen(QColor(0, 0, 0));
    pen.setStyle(Qt::DotLine);
    pen.setWidth(1);
    dc->setPen(pen);
    dc->setBrush(Qt::NoBrush);
    // An outline with a one-pixel pen covers one pixel more than the given width and height, hence
    // the - 1 to stay inside the rectangle.
    dc->drawRect(QRect(rect.left, rect.top, rect.right - rect.left - 1, rect.bottom - rect.top - 1));
    dc->restore();
}

BOOL DrawFrameControl(QPainter* dc, const RECT& rect, UINT type, UINT state)
{
    // The style needs a QApplication; without one, or with a plain QCoreApplication, nothing is
    // drawn.
    if (type != DFC_BUTTON || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return FALSE;
    QStyleOptionButton option;
    option.rect = QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    option.state = (state & DFCS_INACTIVE) ? QStyle::State_None : QStyle::State_Enabled;
    if (state & DFCS_PUSHED)
        option.state |= QStyle::State_Sunken;
    // The low five bits choose the kind, and anything but exactly DFCS_BUTTONPUSH is drawn as a
    // check box. A state of 0x0500 has them all zero: a check box, ticked (0x0400) and without
    // State_Enabled (0x0100).
    if ((state & 0x1F) == DFCS_BUTTONPUSH) {
        option.state |= QStyle::State_Raised;
        QApplication::style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, dc);
    } else {
        option.state |= (state & DFCS_CHECKED) ? QStyle::State_On : QStyle::State_Off;
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, dc);
    }
    return TRUE;
}

BOOL DrawEdge(QPainter* dc, RECT* rect, UINT, UINT flags)
{
    if (!rect)
        return FALSE;
    // Outer shadow and highlight, inner dark shadow and light.
    const RECT outer = *rect;
    // Later lines paint over earlier ones, so the bottom-left and top-right corners of both rings
    // end up in the light colours.
    auto line = [dc](int x, int y, int w, int h, int colourIndex) {
        dc->fillRect(QRect(x, y, w, h), ColorFromRef(GetSysColor(colourIndex)));
    };
    const int w = outer.right - outer.left, h = outer.bottom - outer.top;
    line(outer.left, outer.top, w, 1, COLOR_BTNSHADOW);
    line(outer.left, outer.top, 1, h, COLOR_BTNSHADOW);
    line(outer.left, outer.bottom - 1, w, 1, COLOR_BTNHIGHLIGHT);
    line(outer.right - 1, outer.top, 1, h, COLOR_BTNHIGHLIGHT);
    line(outer.left + 1, outer.top + 1, w - 2, 1, COLOR_3DDKSHADOW);
    line(outer.left + 1, outer.top + 1, 1, h - 2, COLOR_3DDKSHADOW);
    line(outer.left + 1, outer.bottom - 2, w - 2, 1, COLOR_3DLIGHT);
    line(outer.right - 2, outer.top + 1, 1, h - 2, COLOR_3DLIGHT);
    // A rectangle of 0, 0, 100, 20 becomes 2, 2, 98, 18, the area inside both rings.
    if (flags & BF_ADJUST) {
        rect->left += 2;
        rect->top += 2;
        rect->right -= 2;
        rect->bottom -= 2;
    }
    return TRUE;
}

BOOL DrawIcon(QPainter* dc, int x, int y, HICON icon)
{
    const QImage image = GetIconImage(icon);
    if (image.isNull())
        return FALSE;
    dc->drawImage(x, y, image);
    return TRUE;
}
