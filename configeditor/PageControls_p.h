// Small helpers of the editor's pages: string-table texts and the page's
// controls by id.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/ui/Wnd.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace tavex::configeditor {

// Loads the text anew on each call and does not report whether LoadString succeeded.
inline CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// Null if the page is null, the id has no widget, or the widget is of another class, so callers
// can test one pointer for all three.
template <typename T> T* Control(const CWnd* page, int id)
{
    return page ? qobject_cast<T*>(page->GetDlgItemWidget(id)) : nullptr;
}

// A missing button reads as unchecked.
inline bool IsChecked(const CWnd* page, int id)
{
    auto* button = Control<QAbstractButton>(page, id);
    return button && button->isChecked();
}

inline void SetChecked(const CWnd* page, int id, bool checked)
{
    if (auto* button = Control<QAbstractButton>(page, id))
        button->setChecked(checked);
}

// Works on a widget of any class, so it skips Control; page must not be null here.
inline void Enable(const CWnd* page, int id, bool enabled)
{
    if (QWidget* widget = page->GetDlgItemWidget(id))
        widget->setEnabled(enabled);
}

// Tries the three kinds of control in turn. An empty result can mean an empty field or no matching
// control.
inline QString EditText(const CWnd* page, int id)
{
    if (auto* edit = Control<QLineEdit>(page, id))
        return edit->text();
    if (auto* text = Control<QPlainTextEdit>(page, id))
        return text->toPlainText();
    if (auto* combo = Control<QComboBox>(page, id))
        return combo->currentText();
    return QString();
}

// Setting a combo box's text this way takes effect only if it is editable.
inline void SetEditText(const CWnd* page, int id, const QString& value)
{
    if (auto* edit = Control<QLineEdit>(page, id))
        edit->setText(value);
    else if (auto* text = Control<QPlainTextEdit>(page, id))
        text->setPlainText(value);
    else if (auto* combo = Control<QComboBox>(page, id))
        combo->setEditText(value);
}

} // namespace tavex::configeditor

#include <platform/win/Time.h>

#include <QDateTimeEdit>

namespace tavex::configeditor {

// Year, month and day of the date picker with the time picker's hour,
// minute and second; day of week and milliseconds 0.
inline SYSTEMTIME PickerTime(const CWnd* page, int dateId, int timeId)
{
    // Zeroed first, so a missing picker leaves its fields 0; without the date picker, month and
    // day are 0, which is no valid date.
    SYSTEMTIME time{};
    if (auto* date = Control<QDateTimeEdit>(page, dateId)) {
        time.wYear = static_cast<WORD>(date->date().year());
        time.wMonth = static_cast<WORD>(date->date().month());
        time.wDay = static_cast<WORD>(date->date().day());
    }
    if (auto* clock = Control<QDateTimeEdit>(page, timeId)) {
        time.wHour = static_cast<WORD>(clock->time().hour());
        time.wMinute = static_cast<WORD>(clock->time().minute());
        time.wSecond = static_cast<WORD>(clock->time().second());
    }
    return time;
}

} // namespace tavex::configeditor
