// Popup menus from the module's menu templates: a menu loaded by resource
// number, its popups by position, item states, and TrackPopupMenu, which asks
// the owner's update handlers for every item before it opens and sends the
// chosen command to the owner (or returns it with TPM_RETURNCMD).
// Tests: tests/test_popup_menu.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>
#include <platform/win/ui/MenuResources.h>

#include <QMenu>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class CWnd;
class QAction;

constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_SEPARATOR = 0x0800;

class CMenu
{
public:
    CMenu();
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    // The menu of that resource number: its top-level items as the menu's
    // items. FALSE when the module has no such menu.
    BOOL LoadMenu(UINT resourceId);
    // An empty popup to append to.
    BOOL CreatePopupMenu();
    BOOL DestroyMenu();
    bool IsLoaded() const { return m_menu != nullptr; }

    // The popup at that position, owned by this menu; null when the item has none.
    CMenu* GetSubMenu(int position);
    int GetMenuItemCount() const;
    // The command of the item at that position; 0 for a separator, -1 for a popup.
    UINT GetMenuItemID(int position) const;
    int GetMenuString(UINT item, CString& text, UINT flags) const;
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCWSTR text = nullptr);
    // Before the item at that position (MF_BYPOSITION; past the end appends)
    // or with that command; MF_SEPARATOR or no text inserts a separator.
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR id = 0, LPCWSTR text = nullptr);
    // The previous state (MF_GRAYED, MF_CHECKED), or -1 without the item.
    UINT EnableMenuItem(UINT item, UINT enable);
    // Removes the item (a popup with its items); FALSE without it.
    BOOL DeleteMenu(UINT item, UINT flags);
    DWORD CheckMenuItem(UINT item, UINT check);
    BOOL SetMenuItemText(UINT item, UINT flags, LPCWSTR text);
    BOOL IsItemEnabled(UINT id) const;

    // Opens the popup at the screen point with the owner's command states
    // (with TPM_NONOTIFY the items' own states).
    // With TPM_RETURNCMD answers the chosen command (0 for none) and sends
    // nothing; otherwise sends WM_COMMAND to the owner and answers TRUE when
    // an item was chosen.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect = nullptr);
    // Runs the owner's update handlers for every item (TrackPopupMenu does it).
    void UpdateItems(CWnd* owner);

    QMenu* GetQMenu() const { return m_menu; }

private:
    QAction* FindItem(UINT item, UINT flags) const;
    void Build(QMenu* menu, const std::vector<MenuItemTemplate>& items);

    QPointer<QMenu> m_menu;
    bool m_owned = false;
    std::vector<std::unique_ptr<CMenu>> m_subMenus;
};

// Tests replace the modal popup: the handler is the user's choice, called
// with the menu (its items updated) and the point; it answers the command
// chosen, 0 for none.
using PopupMenuHandler = std::function<UINT(CMenu& menu, int x, int y)>;
PopupMenuHandler SetPopupMenuHandler(PopupMenuHandler handler);
