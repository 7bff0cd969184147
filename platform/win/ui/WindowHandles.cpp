#include <platform/win/ui/WindowHandles.h>

#include <QCoreApplication>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <map>
#include <mutex>

namespace tavex::win {

namespace {

// One table for the whole process: the program and every plug-in library
// carry their own copy of this code, so the table hangs on the application
// object, which they share, as its child: it goes with the application.
struct Table : QObject {
    explicit Table(QObject* parent = nullptr) : QObject(parent) {}
    std::mutex lock;
    std::map<LONG, QPointer<QWidget>> windows;
    LONG next = 1;
};

constexpr char kTableProperty[] = "tavex.windowTable";
constexpr char kNumberProperty[] = "tavex.windowNumber";

Table& Windows()
{
    static std::mutex creation;
    std::lock_guard<std::mutex> guard(creation);
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        static Table local;
        return local;
    }
    const QVariant held = app->property(kTableProperty);
    if (held.isValid())
        return *reinterpret_cast<Table*>(held.value<quintptr>());
    auto* table = new Table(app);
    app->setProperty(kTableProperty, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(table)));
    return *table;
}

QWidget* WidgetOf(HWND window)
{
    return reinterpret_cast<QWidget*>(window);
}

} // namespace

LONG WindowHandleNumber(HWND window)
{
    QWidget* widget = WidgetOf(window);
    if (!widget)
        return 0;
    Table& table = Windows();
    std::lock_guard<std::mutex> guard(table.lock);
    const QVariant held = widget->property(kNumberProperty);
    if (held.isValid())
        return held.value<LONG>();
    // Forget the windows that are gone, so their numbers can come back.
    for (auto it = table.windows.begin(); it != table.windows.end();)
        it = it->second ? std::next(it) : table.windows.erase(it);
    // Numbers stay positive, so a VT_I4 never looks negative to a reader.
    if (table.next <= 0)
        table.next = 1;
    while (table.windows.count(table.next))
        table.next = table.next == 0x7FFFFFFF ? 1 : table.next + 1;
    const LONG number = table.next++;
    table.windows[number] = widget;
    widget->setProperty(kNumberProperty, QVariant::fromValue<LONG>(number));
    return number;
}

HWND WindowFromHandleNumber(LONGLONG number)
{
    if (number <= 0 || number > 0x7FFFFFFF)
        return nullptr;
    Table& table = Windows();
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = table.windows.find(static_cast<LONG>(number));
    return it == table.windows.end() ? nullptr : reinterpret_cast<HWND>(it->second.data());
}

VARIANT WindowVariant(HWND window, VARTYPE type)
{
    VARIANT value{};
    const LONG number = WindowHandleNumber(window);
    if (type == VT_I4) {
        value.vt = VT_I4;
        value.lVal = number;
    } else {
        value.vt = VT_I8;
        value.llVal = number;
    }
    return value;
}

HWND WindowFromVariant(const VARIANT& value)
{
    switch (value.vt) {
    case VT_I4:
        return WindowFromHandleNumber(value.lVal);
    case VT_I8:
        return WindowFromHandleNumber(value.llVal);
    default:
        return nullptr;
    }
}

} // namespace tavex::win
