/*
 * Builds the Qt button, routes its clicks to OnShowMenu, and there runs the menu and tells the
 * parent of a choice. The chosen command is stored before the parent is notified, so the parent's
 * handler can read it.
 */
#include <platform/win/ui/MenuButton.h>

#include <platform/win/ui/ChildControl.h>
#include <platform/win/ui/Menu.h>
#include <platform/win/ui/Windowing.h>

#include <QMenu>
#include <QToolButton>

BOOL CMenuButton::Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!parent || !parent->GetWidget())
        return FALSE;
    auto* button = new QToolButton(parent->GetChildParent());
    button->setText(QString::fromUtf16(text ? text : u""));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    if (!tavex::win::CreateChildControl(*this, button, style, rect, id))
        return FALSE;
    // Connected after creation has succeeded; with the button as context, Qt drops the connection
    // when the button is destroyed.
    QObject::connect(button, &QToolButton::clicked, button, [this] { OnShowMenu(); });
    return TRUE;
}

QToolButton* CMenuButton::GetToolButton() const
{
    return qobject_cast<QToolButton*>(GetWidget());
}

void CMenuButton::OnShowMenu()
{
    // Cleared first, so a click without a menu does not leave the previous command behind.
    m_nMenuResult = 0;
    QWidget* widget = GetWidget();
    if (!m_menu || !widget || !widget->isEnabled())
        return;
    const QPoint below = widget->mapToGlobal(QPoint(0, widget->height()));
    CWnd* parent = GetParent();
    // TPM_RETURNCMD keeps the menu from sending its own WM_COMMAND; the parent gets the one below,
    // with the button's id.
    m_nMenuResult = static_cast<UINT>(
        m_menu->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, below.x(), below.y(), parent));
    if (m_nMenuResult && parent)
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), BN_CLICKED),
                            reinterpret_cast<LPARAM>(widget));
}
