/*
 * Menus of the class library kept as QMenu trees, where an action carries its command id as a
 * property and popups hang below their items. A menu is built from a template or item by item, and
 * the calls that change or read an item find it by position in the menu itself or by command
 * through the popups as well. Before a menu is shown, the owner's command target is asked for the
 * state of the commands; the choice then comes from an installed handler or from Qt, and is
 * returned or sent as WM_COMMAND. CMenu objects for popups are views that do not own their QMenu.
 */
#include <platform/win/ui/Menu.h>

#include <platform/win/ui/CmdTarget.h>
#include <platform/win/ui/Windowing.h>
#include <platform/win/ui/Wnd.h>

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace {

// Shared by all menus and made at first use. While it is empty, TrackPopupMenu shows the menu
// through Qt.
PopupMenuHandler& Handler()
{
    static PopupMenuHandler handler;
    return handler;
}

constexpr const char* kIdProperty = "tavexCommandId";

// Returns 0 for an action without the property, so 0 also means "no command".
UINT ActionId(const QAction* action)
{
    bool ok = false;
    const UINT id = action->property(kIdProperty).toUInt(&ok);
    return ok ? id : 0;
}

// The first target of the owner's chain that takes commands: the owner
// itself, else its parents up to the frame.
CCmdTarget* CommandTargetOf(CWnd* owner)
{
    for (CWnd* wnd = owner; wnd; wnd = wnd->GetParent())
        if (auto* target = dynamic_cast<CCmdTarget*>(wnd))
            return target;
    return nullptr;
}

} // namespace

// Hands the former handler back so that the caller can restore it later.
PopupMenuHandler SetPopupMenuHandler(PopupMenuHandler handler)
{
    PopupMenuHandler old = std::move(Handler());
    Handler() = std::move(handler);
    return old;
}

CMenu::CMenu() = default;

CMenu::~CMenu()
{
    DestroyMenu();
}

// Pointers that GetSubMenu gave out end here. A popup's view has m_owned false, so dropping it
// leaves the QMenu alone; the popups go with the menu that made them.
BOOL CMenu::DestroyMenu()
{
    m_subMenus.clear();
    if (m_owned && m_menu)
        delete m_menu.data();
    m_menu = nullptr;
    m_owned = false;
    return TRUE;
}

BOOL CMenu::CreatePopupMenu()
{
    DestroyMenu();
    m_menu = new QMenu;
    m_owned = true;
    return TRUE;
}

BOOL CMenu::LoadMenu(UINT resourceId)
{
    // Looked up first, so that an unknown id leaves the present menu as it is.
    const MenuTemplate* menu = FindMenuTemplate(resourceId);
    if (!menu)
        return FALSE;
    CreatePopupMenu();
    Build(m_menu, menu->items);
    return TRUE;
}

// Three kinds of entry: one with children becomes a popup and is built the same way, one with
// neither id nor text a separator, and the rest commands. An entry with text and id 0 is still a
// command.
void CMenu::Build(QMenu* menu, const std::vector<MenuItemTemplate>& items)
{
    for (const MenuItemTemplate& item : items) {
        if (!item.popup.empty()) {
            QMenu* popup = menu->addMenu(QString::fromUtf16(item.text));
            Build(popup, item.popup);
        } else if (item.id == 0 && !item.text) {
            menu->addSeparator();
        } else {
            QAction* action = menu->addAction(QString::fromUtf16(item.text ? item.text : u""));
            action->setObjectName(QString::number(item.id));
            action->setProperty(kIdProperty, item.id);
        }
    }
}

// Gives the same object for the same popup each time, made at the first request. It belongs to
// this menu and must not be deleted by the caller.
CMenu* CMenu::GetSubMenu(int position)
{
    if (!m_menu || position < 0 || position >= m_menu->actions().size())
        return nullptr;
    QMenu* popup = m_menu->actions().at(position)->menu();
    if (!popup)
        return nullptr;
    for (const auto& sub : m_subMenus)
        if (sub->m_menu == popup)
            return sub.get();
    auto sub = std::make_unique<CMenu>();
    sub->m_menu = popup; // owned by this menu's QMenu
    m_subMenus.push_back(std::move(sub));
    // The object lives on the heap, so the pointer stays good when the vector grows.
    return m_subMenus.back().get();
}

int CMenu::GetMenuItemCount() const
{
    return m_menu ? static_cast<int>(m_menu->actions().size()) : -1;
}

// -1 stands for a popup or a bad position, 0 for a separator.
UINT CMenu::GetMenuItemID(int position) const
{
    if (!m_menu || position < 0 || position >= m_menu->actions().size())
        return static_cast<UINT>(-1);
    const QAction* action = m_menu->actions().at(position);
    if (action->menu())
        return static_cast<UINT>(-1);
    return action->isSeparator() ? 0 : ActionId(action);
}

// A position counts in this menu alone, and one past the end gives null. A search by command
// compares no popup items, so these are found by position only. If an id occurs twice, a command
// of this menu comes before one in a popup.
QAction* CMenu::FindItem(UINT item, UINT flags) const
{
    if (!m_menu)
        return nullptr;
    if (flags & MF_BYPOSITION) {
        const auto actions = m_menu->actions();
        return item < static_cast<UINT>(actions.size()) ? actions.at(static_cast<int>(item)) : nullptr;
    }
    // By command, in the popups too, as the class library searches.
    std::vector<QMenu*> pending{m_menu.data()};
    while (!pending.empty()) {
        QMenu* menu = pending.back();
        pending.pop_back();
        for (QAction* action : menu->actions()) {
            if (action->menu())
                pending.push_back(action->menu());
            else if (!action->isSeparator() && ActionId(action) == item)
                return action;
        }
    }
    return nullptr;
}

// Returns 0 for a missing item and for an empty text alike.
int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const
{
    const QAction* action = FindItem(item, flags);
    text = action ? CString(action->text()) : CString();
    return text.GetLength();
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCWSTR text)
{
    if (!m_menu)
        return FALSE;
    if (!text) {
        m_menu->addSeparator();
        return TRUE;
    }
    QAction* action = m_menu->addAction(QString::fromUtf16(text));
    action->setObjectName(QString::number(static_cast<UINT>(id)));
    action->setProperty(kIdProperty, static_cast<UINT>(id));
    action->setEnabled(!(flags & (MF_GRAYED | MF_DISABLED)));
    // The action has to be checkable for the mark to show.
    if (flags & MF_CHECKED) {
        action->setCheckable(true);
        action->setChecked(true);
    }
    return TRUE;
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR id, LPCWSTR text)
{
    if (!m_menu)
        return FALSE;
    const auto actions = m_menu->actions();
    // Left null for a position past the end, which makes the insert calls below append.
    QAction* before = nullptr;
    if (flags & MF_BYPOSITION) {
        if (position < static_cast<UINT>(actions.size()))
            before = actions.at(static_cast<int>(position));
    } else if (!(before = FindItem(position, MF_BYCOMMAND))) {
        return FALSE;
    }
    if ((flags & MF_SEPARATOR) || !text) {
        m_menu->insertSeparator(before);
        return TRUE;
    }
    auto* action = new QAction(QString::fromUtf16(text), m_menu);
    action->setObjectName(QString::number(static_cast<UINT>(id)));
    action->setProperty(kIdProperty, static_cast<UINT>(id));
    action->setEnabled(!(flags & (MF_GRAYED | MF_DISABLED)));
    m_menu->insertAction(before, action);
    return TRUE;
}

// Returns the state before the change, or -1 for a missing item. Without a gray or disabled bit
// the item is enabled.
UINT CMenu::EnableMenuItem(UINT item, UINT enable)
{
    QAction* action = FindItem(item, enable & MF_BYPOSITION);
    if (!action)
        return static_cast<UINT>(-1);
    const UINT previous = action->isEnabled() ? MF_ENABLED : MF_GRAYED;
    action->setEnabled(!(enable & (MF_GRAYED | MF_DISABLED)));
    return previous;
}

BOOL CMenu::DeleteMenu(UINT item, UINT flags)
{
    QAction* action = FindItem(item, flags);
    if (!action)
        return FALSE;
    // The view is matched by its popup and goes together with the item, so a pointer from
    // GetSubMenu to it ends here.
    if (QMenu* popup = action->menu())
        m_subMenus.erase(std::remove_if(m_subMenus.begin(), m_subMenus.end(),
                                        [popup](const std::unique_ptr<CMenu>& sub) { return sub->m_menu == popup; }),
                         m_subMenus.end());
    // The item's own menu: this one, or a popup when found by command.
    std::vector<QMenu*> pending{m_menu.data()};
    while (!pending.empty()) {
        QMenu* menu = pending.back();
        pending.pop_back();
        if (menu->actions().contains(action)) {
            menu->removeAction(action);
            return TRUE;
        }
        for (QAction* child : menu->actions())
            if (child->menu())
                pending.push_back(child->menu());
    }
    return FALSE;
}

// Returns the former mark, or -1 for a missing item. Without MF_CHECKED the mark is taken off.
DWORD CMenu::CheckMenuItem(UINT item, UINT check)
{
    QAction* action = FindItem(item, check & MF_BYPOSITION);
    if (!action)
        return static_cast<DWORD>(-1);
    const DWORD previous = action->isChecked() ? MF_CHECKED : MF_UNCHECKED;
    action->setCheckable(true);
    action->setChecked(check & MF_CHECKED);
    return previous;
}

BOOL CMenu::SetMenuItemText(UINT item, UINT flags, LPCWSTR text)
{
    QAction* action = FindItem(item, flags);
    if (!action)
        return FALSE;
    action->setText(QString::fromUtf16(text ? text : u""));
    return TRUE;
}

BOOL CMenu::IsItemEnabled(UINT id) const
{
    const QAction* action = FindItem(id, MF_BYCOMMAND);
    return action && action->isEnabled();
}

void CMenu::UpdateItems(CWnd* owner)
{
    CCmdTarget* target = CommandTargetOf(owner);
    if (!m_menu || !target)
        return;
    // A stack of menus still to visit, so popups are updated at any depth without recursion.
    std::vector<QMenu*> pending{m_menu.data()};
    while (!pending.empty()) {
        QMenu* menu = pending.back();
        pending.pop_back();
        for (QAction* action : menu->actions()) {
            if (action->menu()) {
                pending.push_back(action->menu());
                continue;
            }
            if (action->isSeparator())
                continue;
            const UINT id = ActionId(action);
            CCmdUI ui(id);
            if (target->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr)) {
                action->setEnabled(ui.m_enabled);
                // A negative m_check means that the handler said nothing about a mark, so the item
                // is not made checkable. An empty m_text likewise leaves the text alone.
                if (ui.m_check >= 0) {
                    action->setCheckable(true);
                    action->setChecked(ui.m_check != 0);
                }
                if (!ui.m_text.IsEmpty())
                    action->setText(ui.m_text.toQString());
            } else {
                // An item nobody handles is grayed, as the frame's menus do.
                AFX_CMDHANDLERINFO info;
                // With a handler info passed in, OnCmdMsg looks for a command handler and does not
                // run it.
                action->setEnabled(target->OnCmdMsg(id, CN_COMMAND, nullptr, &info) != FALSE);
            }
        }
    }
}

// With TPM_RETURNCMD the result is the chosen id, or 0, and no message is sent. Otherwise it tells
// whether something was chosen, and the owner, if there is one, gets WM_COMMAND. The states are
// brought up to date first because the check of the handler's choice reads them.
BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect)
{
    (void)rect;
    if (!m_menu)
        return FALSE;
    // TPM_NONOTIFY: the owner is not asked, so the items keep the states
    // the menu's maker gave them.
    if (!(flags & TPM_NONOTIFY))
        UpdateItems(owner);
    UINT chosen = 0;
    if (Handler()) {
        chosen = Handler()(*this, x, y);
        // A disabled item cannot be chosen.
        if (chosen && !IsItemEnabled(chosen))
            chosen = 0;
    } else if (QAction* action = m_menu->exec(QPoint(x, y))) {
        chosen = ActionId(action);
    }
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    if (!chosen)
        return FALSE;
    // The high word 0 marks the command as coming from a menu.
    if (owner)
        owner->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
    return TRUE;
}
