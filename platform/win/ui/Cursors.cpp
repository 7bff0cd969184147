/*
 * Turns cursor numbers into handles and shows them on Qt widgets. A system cursor's handle is its
 * own number cast to a pointer, while a module cursor's handle is an icon built on first use and
 * kept in a table behind a mutex. The handle set on a window is stored in a property of that
 * widget, so the widget itself carries the state and both the setter and the getter read it from
 * there.
 */
#include <platform/win/ui/Cursors.h>

#include <platform/win/ui/GdiObjects.h>

#include <QCursor>
#include <QPixmap>
#include <QVariant>
#include <QWidget>

#include <map>
#include <mutex>

namespace {

constexpr const char* kCursorProperty = "tavexCursor";

// System cursors are handles of their own number; module cursors handles
// into a table of pictures.
struct ModuleCursors {
    std::mutex lock;
    std::map<UINT, HICON> icons;
};

ModuleCursors& Table()
{
    static ModuleCursors table;
    return table;
}

bool IsSystemCursor(HCURSOR cursor)
{
    const auto id = reinterpret_cast<UINT_PTR>(cursor);
    return id == IDC_ARROW || id == IDC_SIZEWE || id == IDC_HAND || id == IDC_NO;
}

} // namespace

HCURSOR LoadCursor(HINSTANCE module, UINT id)
{
    if (module || (id != IDC_ARROW && id != IDC_SIZEWE && id != IDC_HAND && id != IDC_NO))
        return nullptr;
    return reinterpret_cast<HCURSOR>(static_cast<UINT_PTR>(id));
}

// The lock is held while the picture is loaded, so two threads can't build the same icon twice.
// The hand that stands in for a missing picture is cached too, so later calls for that number keep
// getting it.
HCURSOR LoadCursorResource(UINT id)
{
    ModuleCursors& table = Table();
    const std::lock_guard<std::mutex> hold(table.lock);
    const auto it = table.icons.find(id);
    if (it != table.icons.end())
        return it->second;
    const QImage picture = LoadModuleImage(ImageKind::Cursor, id);
    HICON icon =
        picture.isNull() ? reinterpret_cast<HCURSOR>(static_cast<UINT_PTR>(IDC_HAND)) : CreateIconFromImage(picture);
    table.icons[id] = icon;
    return icon;
}

HCURSOR SetCursor(QWidget* window, HCURSOR cursor)
{
    if (!window)
        return nullptr;
    const HCURSOR previous = GetWindowCursor(window);
    if (previous == cursor)
        return previous;
    window->setProperty(kCursorProperty, QVariant::fromValue(reinterpret_cast<quintptr>(cursor)));
    if (!cursor) {
        window->unsetCursor();
    } else if (IsSystemCursor(cursor)) {
        const auto id = reinterpret_cast<UINT_PTR>(cursor);
        window->setCursor(id == IDC_SIZEWE ? Qt::SizeHorCursor
                          : id == IDC_HAND ? Qt::PointingHandCursor
                          : id == IDC_NO   ? Qt::ForbiddenCursor
                                           : Qt::ArrowCursor);
    } else {
        window->setCursor(QCursor(QPixmap::fromImage(GetIconImage(cursor))));
    }
    return previous;
}

HCURSOR GetWindowCursor(const QWidget* window)
{
    if (!window)
        return nullptr;
    // A window whose cursor was never set has no such property; the empty variant reads as 0,
    // which gives the null handle.
    return reinterpret_cast<HCURSOR>(window->property(kCursorProperty).value<quintptr>());
}
