/*
 * Paints the title bar for every CWndWithTitle instantiation: background, then text, then the
 * etched edge over both, with the painter's state restored at the end.
 */
#include <controls/WndWithTitle.h>

#include <QFontDatabase>
#include <QLinearGradient>

namespace QVXCtrl {

void DrawTitleBar(QPainter* dc, const TitleBarLook& look, const QFont& windowFont)
{
    const CRect& r = look.rect;
    if (r.Height() <= 0 || r.Width() <= 0)
        return;
    dc->save();
    if (look.solid == kNoTitleColor) {
        // The gradient runs over three bar heights; the bar shows its first third.
        QLinearGradient gradient(0, r.top, 0, r.top + 3 * r.Height());
        gradient.setColorAt(0, ColorFromRef(look.back));
        gradient.setColorAt(1, ColorFromRef(look.gradientEnd));
        dc->fillRect(r.qt(), gradient);
    } else {
        dc->fillRect(r.qt(), ColorFromRef(look.solid));
    }
    dc->setFont(look.captionFont ? QFontDatabase::systemFont(QFontDatabase::TitleFont) : windowFont);
    dc->setPen(ColorFromRef(look.text));
    const int middle = r.top + r.Height() / 2;
    // Twice the bar's height around its middle, so tall text stays centred: a bar from 0 to 26
    // gives -13 to 39.
    const QRect text(r.left + 5, middle - r.Height(), std::max(r.Width() - 5, 0), 2 * r.Height());
    dc->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, look.title.toQString());
    // The etched edge, its rectangle one pixel wider than the window.
    const QRect edge(r.left, r.top, r.Width() + 1, r.Height());
    const QColor shadow = ColorFromRef(GetSysColor(COLOR_BTNSHADOW));
    const QColor light = ColorFromRef(GetSysColor(COLOR_BTNHIGHLIGHT));
    dc->setPen(shadow);
    // drawRect covers one pixel more than the rectangle's size: for a bar 100 wide the shadow
    // spans columns 0 to 99 and the light 1 to 100, the last outside the window.
    dc->drawRect(edge.adjusted(0, 0, -2, -2));
    dc->setPen(light);
    dc->drawRect(edge.adjusted(1, 1, -1, -1));
    dc->restore();
}

} // namespace QVXCtrl
