#include <utility/WindowHelpers.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

struct ObjectWindowClass {
    ObjectWindowFactory create;
    QBrush background;
};

QHash<QString, ObjectWindowClass>& WindowClasses()
{
    static QHash<QString, ObjectWindowClass> classes;
    return classes;
}

// Window class names compare without regard to case.
QString ClassKey(LPCWSTR name)
{
    return QString::fromUtf16(name).toLower();
}

} // namespace

bool RegisterObjectWindowClass(LPCWSTR className, ObjectWindowFactory create, const QBrush& background)
{
    if (!className || !*className || !create)
        return false;
    auto& classes = WindowClasses();
    const QString key = ClassKey(className);
    if (classes.contains(key))
        return false;
    classes.insert(key, {std::move(create), background});
    return true;
}

QWidget* CreateObjectWindow(LPCWSTR className, QWidget* parent)
{
    if (!className)
        return nullptr;
    const auto& classes = WindowClasses();
    const auto found = classes.constFind(ClassKey(className));
    if (found == classes.constEnd())
        return nullptr;
    QWidget* window = found->create(parent);
    if (window && found->background.style() != Qt::NoBrush) {
        QPalette palette = window->palette();
        palette.setBrush(window->backgroundRole(), found->background);
        window->setPalette(palette);
        window->setAutoFillBackground(true);
    }
    return window;
}

bool ForceForegroundWindow(QWidget* window)
{
    if (!window)
        return false;
    QWidget* top = window->window();
    auto isForeground = [top] {
        QCoreApplication::processEvents();
        return QApplication::activeWindow() == top;
    };
    top->raise();
    top->activateWindow();
    if (isForeground())
        return true;
    // Another window may be taking the foreground just now: give it a moment.
    for (int i = 0; i < 10 && !QApplication::activeWindow(); ++i) {
        QThread::msleep(10);
        QCoreApplication::processEvents();
    }
    top->activateWindow();
    return isForeground();
}

void SetComboDropWidth(QComboBox* combo)
{
    if (!combo || combo->count() == 0)
        return;
    const QFontMetrics metrics(combo->font());
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(i)));
    QStyle* style = combo->style();
    const int width = widest + metrics.averageCharWidth() + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth) +
                      style->pixelMetric(QStyle::PM_ScrollBarExtent);
    combo->view()->setMinimumWidth(width);
}

namespace {

// The screen under the point, else the nearest one, else the primary one.
QScreen* ScreenNearest(const QPoint& at)
{
    QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) {
        // The nearest screen when the point is on none.
        long long best = LLONG_MAX;
        for (QScreen* candidate : QGuiApplication::screens()) {
            const QRect g = candidate->geometry();
            const long long dx = std::max({g.left() - at.x(), 0, at.x() - g.right()});
            const long long dy = std::max({g.top() - at.y(), 0, at.y() - g.bottom()});
            if (dx * dx + dy * dy < best) {
                best = dx * dx + dy * dy;
                screen = candidate;
            }
        }
    }
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

void KeepWindowOnMonitor(QWidget* window, POINT& point)
{
    if (!window)
        return;
    QScreen* screen = ScreenNearest(QPoint(point.x, point.y));
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = window->frameGeometry().size();
    point.x = std::clamp<LONG>(point.x, area.left(), area.left() + area.width() - 1);
    point.y = std::clamp<LONG>(point.y, area.top(), area.top() + area.height() - 1);
    point.x = std::max<LONG>(area.left(), std::min<LONG>(point.x, area.left() + area.width() - size.width()));
    point.y = std::max<LONG>(area.top(), std::min<LONG>(point.y, area.top() + area.height() - size.height()));
}

int ClampPopupPosition(QWidget* window, POINT& point)
{
    if (!window)
        return 0;
    QScreen* screen = ScreenNearest(QPoint(point.x, point.y));
    if (!screen)
        return point.y;
    // Work area as a rectangle whose right and bottom are outside it.
    const QRect area = screen->availableGeometry();
    const int left = area.left();
    const int top = area.top();
    const int right = area.left() + area.width();
    const int bottom = area.top() + area.height();
    point.x = std::clamp<LONG>(point.x, left, right - 1);
    point.y = std::clamp<LONG>(point.y, top, bottom - 1);
    const QSize size = window->frameGeometry().size();
    if (point.x + size.width() > right)
        point.x = std::max(left, right - size.width() - 1);
    if (point.y + size.height() > bottom)
        point.y = std::max(top, point.y - size.height());
    return point.y;
}

void FitSizeWithin(SIZE& size, int boxWidth, int boxHeight, int sourceWidth, int sourceHeight)
{
    if (sourceWidth <= 0 || sourceHeight <= 0) {
        size = {0, 0};
        return;
    }
    // Wider in aspect than the box: the widths decide.
    const bool wider =
        static_cast<long long>(sourceWidth) * boxHeight > static_cast<long long>(boxWidth) * sourceHeight;
    float scale = wider ? static_cast<float>(boxWidth) / static_cast<float>(sourceWidth)
                        : static_cast<float>(boxHeight) / static_cast<float>(sourceHeight);
    if (scale > 1.0f)
        scale = 1.0f;
    size.cx = static_cast<LONG>(static_cast<float>(sourceWidth) * scale);
    size.cy = static_cast<LONG>(static_cast<float>(sourceHeight) * scale);
}

void FitAndCentreRect(RECT& rect, int boxLeft, int boxTop, int boxRight, int boxBottom, int sourceWidth,
                      int sourceHeight, bool fit)
{
    const int boxWidth = boxRight - boxLeft;
    const int boxHeight = boxBottom - boxTop;
    if (fit) {
        SIZE fitted;
        FitSizeWithin(fitted, boxWidth, boxHeight, sourceWidth, sourceHeight);
        sourceWidth = fitted.cx;
        sourceHeight = fitted.cy;
    }
    rect.left = sourceWidth < boxWidth ? boxLeft + (boxWidth - sourceWidth) / 2 : boxLeft;
    rect.top = sourceHeight < boxHeight ? boxTop + (boxHeight - sourceHeight) / 2 : boxTop;
    rect.right = rect.left + sourceWidth;
    rect.bottom = rect.top + sourceHeight;
}
