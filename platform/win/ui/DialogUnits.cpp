#include <platform/win/ui/DialogUnits.h>

#include <QFontMetrics>

namespace tavex::win {

QFont DialogFont(const QString& face, int pointSize)
{
    QFont font(face);
    font.setPointSize(pointSize);
    return font;
}

DialogBaseUnits GetDialogBaseUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    DialogBaseUnits units;
    units.averageCharWidth = (width / 26 + 1) / 2;
    units.charHeight = metrics.height();
    return units;
}

QRect MapDialogRect(const DialogBaseUnits& units, int x, int y, int width, int height)
{
    const int left = x * units.averageCharWidth / 4;
    const int top = y * units.charHeight / 8;
    const int right = (x + width) * units.averageCharWidth / 4;
    const int bottom = (y + height) * units.charHeight / 8;
    return QRect(left, top, right - left, bottom - top);
}

} // namespace tavex::win
