// The dialog's own controls by id, whether or not a class object took them
// over (GetDlgItem only finds those that did), and the test scripts of the
// project's dialogs.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/ui/Wnd.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace tavex::project {

inline void SetItemText(const CWnd& dialog, int id, const CString& text)
{
    QWidget* item = dialog.GetDlgItemWidget(id);
    if (auto* group = qobject_cast<QGroupBox*>(item))
        group->setTitle(text.qt());
    else if (item)
        SendMessage(item, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString()));
}

inline CString GetItemText(const CWnd& dialog, int id)
{
    QWidget* item = dialog.GetDlgItemWidget(id);
    if (auto* label = qobject_cast<QLabel*>(item))
        return CString(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(item))
        return CString(button->text());
    if (auto* edit = qobject_cast<QLineEdit*>(item))
        return CString(edit->text());
    if (auto* group = qobject_cast<QGroupBox*>(item))
        return CString(group->title());
    return {};
}

inline void ShowItem(const CWnd& dialog, int id, bool show)
{
    if (QWidget* item = dialog.GetDlgItemWidget(id))
        item->setVisible(show);
}

inline void EnableItem(const CWnd& dialog, int id, bool enable)
{
    if (QWidget* item = dialog.GetDlgItemWidget(id))
        item->setEnabled(enable);
}

// The script that answers a dialog class's runs instead of the screen (tests).
template <class Dialog> typename Dialog::Script& DialogScriptOf()
{
    static typename Dialog::Script script;
    return script;
}

} // namespace tavex::project
