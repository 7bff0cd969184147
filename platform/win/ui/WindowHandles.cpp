#include <platform/win/ui/WindowHandles.h>

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <map>
#include <mutex>

namespace tavex::win {

namespace {

struct Table {
    std::mutex lock;
    std::map<LONG, QPointer<QWidget>> windows;
    std::map<const QObject*, LONG> numbers;
    LONG next = 1;
};

Table& Windows()
{
    static Table table;
    return table;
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
    if (auto it = table.numbers.find(widget); it != table.numbers.end()) {
        // A new window at the address of a destroyed one gets a number of its own.
        if (table.windows[it->second] == widget)
            return it->second;
        table.windows.erase(it->second);
        table.numbers.erase(it);
    }
    // Numbers stay positive, so a VT_I4 never looks negative to a reader.
    if (table.next <= 0)
        table.next = 1;
    while (table.windows.count(table.next))
        ++table.next;
    const LONG number = table.next++;
    table.windows[number] = widget;
    table.numbers[widget] = number;
    QObject::connect(widget, &QObject::destroyed, [number](QObject* gone) {
        Table& t = Windows();
        std::lock_guard<std::mutex> g(t.lock);
        t.windows.erase(number);
        if (auto it = t.numbers.find(gone); it != t.numbers.end() && it->second == number)
            t.numbers.erase(it);
    });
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
