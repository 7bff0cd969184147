// A dialog's controls by id, as the system's dialog helpers reach them
// (check state, enabling, texts), for dialogs whose controls come from a
// template.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/ui/Wnd.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace tavex::win {

// Null stands for no dialog, no control of that id, or a control of another type, so callers need
// a single test.
template <typename T> T* DlgControl(const CWnd* dialog, int id)
{
    return dialog ? qobject_cast<T*>(dialog->GetDlgItemWidget(id)) : nullptr;
}

inline bool IsDlgChecked(const CWnd* dialog, int id)
{
    auto* button = DlgControl<QAbstractButton>(dialog, id);
    return button && button->isChecked();
}

inline void SetDlgChecked(const CWnd* dialog, int id, bool checked)
{
    // setChecked doesn't emit clicked, so a template button sends no WM_COMMAND for a state set
    // this way.
    if (auto* button = DlgControl<QAbstractButton>(dialog, id))
        button->setChecked(checked);
}

inline void EnableDlgItem(const CWnd* dialog, int id, bool enabled)
{
    if (QWidget* widget = dialog ? dialog->GetDlgItemWidget(id) : nullptr)
        widget->setEnabled(enabled);
}

// The typed controls are tried first. Others are read through their Qt "text" property, which
// covers labels and buttons; a widget without one gives an empty string, as does a missing
// control.
inline CString DlgItemText(const CWnd* dialog, int id)
{
    if (auto* edit = DlgControl<QLineEdit>(dialog, id))
        return CString(edit->text());
    if (auto* text = DlgControl<QPlainTextEdit>(dialog, id))
        return CString(text->toPlainText());
    if (auto* combo = DlgControl<QComboBox>(dialog, id))
        return CString(combo->currentText());
    if (QWidget* widget = dialog ? dialog->GetDlgItemWidget(id) : nullptr)
        return CString(widget->property("text").toString());
    return CString();
}

// Tries the same types in the same order as DlgItemText. On a template's multi-line edit a changed
// text raises EN_CHANGE, since that one listens to textChanged; the single-line edit stays quiet.
inline void SetDlgItemText(const CWnd* dialog, int id, const CString& value)
{
    if (auto* edit = DlgControl<QLineEdit>(dialog, id))
        edit->setText(value.qt());
    else if (auto* text = DlgControl<QPlainTextEdit>(dialog, id))
        text->setPlainText(value.qt());
    else if (auto* combo = DlgControl<QComboBox>(dialog, id))
        combo->setEditText(value.qt());
    else if (QWidget* widget = dialog ? dialog->GetDlgItemWidget(id) : nullptr)
        widget->setProperty("text", value.qt());
}

} // namespace tavex::win
