// The Graph mode's menu: the main window's menu with the mode's graph
// commands in File, Create and View, and Ctrl+G for a new graph.
#include <reporter/ReporterFrame.h>

#include <resources/manager/reporter_ids.h>

#include <platform/win/ui/FrameWnd.h>
#include <platform/win/ui/WinApp.h>

#include <algorithm>
#include <string_view>

namespace {

constexpr UINT ID_FILE_SAVE_PROJECT = 57603, ID_FILE_SAVE_PROJECT_AS = 32945, ID_NEW_GRAPH = 33010;
constexpr WORD kVkG = 'G';

// Matches the whole caption, ampersand included: "File" does not find u"&File". Entries without a
// submenu are passed over, and null means no match. The result points into the given vector, so it
// must not be used after that vector grows or shrinks.
MenuItemTemplate* FindPopup(std::vector<MenuItemTemplate>& items, const char16_t* text)
{
    for (MenuItemTemplate& item : items)
        if (!item.popup.empty() && item.text && std::u16string_view(item.text) == text)
            return &item;
    return nullptr;
}

// Each group of commands hangs on a caption found in the copied main menu. Where a popup is
// missing, its commands are left out and the rest still go in.
void AddGraphCommands(std::vector<MenuItemTemplate>& bar)
{
    if (MenuItemTemplate* file = FindPopup(bar, u"&File")) {
        auto& items = file->popup;
        // The two project saves become the Save popup, with the graph's.
        auto save = std::find_if(items.begin(), items.end(),
                                 [](const MenuItemTemplate& item) { return item.id == ID_FILE_SAVE_PROJECT; });
        if (save != items.end()) {
            // The second save is folded in just when it directly follows the first; anywhere else
            // in the menu it stays as it is, beside the new popup.
            const auto next = save + 1;
            const bool pair = next != items.end() && next->id == ID_FILE_SAVE_PROJECT_AS;
            MenuItemTemplate popup{0,
                                   u"&Save",
                                   {{ID_FILE_SAVE_PROJECT, u"&Project\tCtrl+S", {}},
                                    {ID_FILE_SAVE_PROJECT_AS, u"Project &As...", {}},
                                    {0, nullptr, {}},
                                    {ID_GRAPH_SAVE, u"&Graph", {}},
                                    {ID_GRAPH_SAVE_AS, u"Graph &As...", {}},
                                    {ID_GRAPH_SAVE_AS_TEMPLATE, u"Graph as &Template...", {}}}};
            // erase returns the place where the removed entries stood, so the popup lands there:
            // New, Save, Save As, Exit becomes New, Save popup, Exit.
            save = items.erase(save, pair ? next + 1 : next);
            items.insert(save, std::move(popup));
        }
        // Looked up after the insert above, which may move the entries and would leave an earlier
        // pointer dangling.
        if (MenuItemTemplate* exportMenu = FindPopup(items, u"E&xport"))
            exportMenu->popup.push_back({ID_GRAPH_EXPORT_IMAGE, u"&Graph as Image...", {}});
    }
    if (MenuItemTemplate* create = FindPopup(bar, u"&Create"))
        create->popup.insert(create->popup.begin(), {ID_NEW_GRAPH, u"&Graph\tCtrl+G", {}});
    if (MenuItemTemplate* view = FindPopup(bar, u"&View")) {
        view->popup.push_back({0, nullptr, {}});
        view->popup.push_back({0,
                               u"&Graph",
                               {
                                   {ID_GRAPH_MEAN_BY_TASK, u"&Mean By Task", {}},
                                   {ID_GRAPH_MEAN_BY_PARTICIPANT, u"M&ean By Participant", {}},
                                   {ID_GRAPH_MEAN_BY_QUESTION, u"Mean By &Question", {}},
                                   {ID_GRAPH_DETAILS_BY_TASK, u"Details By &Task", {}},
                                   {ID_GRAPH_DETAILS_BY_PARTICIPANT, u"Details By &Participant", {}},
                                   {ID_GRAPH_DETAILS_BY_QUESTION, u"Details By Q&uestion", {}},
                                   {ID_GRAPH_DIST_BY_TASK, u"&Distribution By Task", {}},
                                   {ID_GRAPH_DIST_BY_PARTICIPANT, u"Distri&bution By Participant", {}},
                                   {ID_GRAPH_DIST_BY_QUESTION, u"Distribution By Que&stion", {}},
                               }});
    }
}

} // namespace

// Copies the main menu and its accelerators at the first call, so later changes to those templates
// do not reach the Graph mode. The templates are static because their addresses are handed to the
// registration.
void RegisterGraphModeMenu()
{
    static MenuTemplate menu{IDR_GRAPH_MODE_MENU, {}};
    static AcceleratorTemplate accelerators{IDR_GRAPH_MODE_MENU, {}};
    static bool registered = false;
    // A second pass would append Ctrl+G to the accelerators again and register both templates
    // twice.
    if (registered)
        return;
    if (const MenuTemplate* main = FindMenuTemplate(IDR_MAIN_MENU))
        menu.items = main->items;
    AddGraphCommands(menu.items);
    if (const AcceleratorTemplate* main = FindAcceleratorTemplate(IDR_MAIN_MENU))
        accelerators.entries = main->entries;
    // With FVIRTKEY the G is a key code, not a character, so Caps Lock makes no difference.
    accelerators.entries.push_back({FVIRTKEY | FCONTROL, kVkG, static_cast<WORD>(ID_NEW_GRAPH)});
    RegisterMenuTemplate(&menu);
    RegisterAcceleratorTemplate(&accelerators);
    registered = true;
}

// Swaps the menu of the application's main window, not of this frame; nothing happens when there
// is no such frame window or it is this one.
void CReporterFrame::InstallModeMenu(bool show)
{
    auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (!main || main == this)
        return;
    if (show) {
        RegisterGraphModeMenu();
        const UINT current = main->GetMenuId();
        // The old id is noted after a successful load and not while the graph menu is already up;
        // otherwise a second show would record the graph menu as the one to return to.
        if (current != IDR_GRAPH_MODE_MENU && main->LoadMenuResource(IDR_GRAPH_MODE_MENU))
            m_replacedMenu = current;
    } else if (main->GetMenuId() == IDR_GRAPH_MODE_MENU && m_replacedMenu) {
        // The other modes show the main menu; the one replaced comes back.
        main->LoadMenuResource(m_replacedMenu);
        // Zero means nothing is waiting to be restored.
        m_replacedMenu = 0;
    }
}
