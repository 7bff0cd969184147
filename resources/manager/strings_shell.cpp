// Texts and the main menu of the program's start-up, services and settings.
#include <platform/win/StringTable.h>
#include <platform/win/ui/MenuResources.h>

#include <resources/manager/player_ids.h>
#include <resources/manager/production_ids.h>
#include <resources/manager/shell_ids.h>

const WCHAR kManagerVersionText[] = u"2.0.1";
const WCHAR kBalloonTipsSection[] = u"1.0\\Tavex Manager\\Settings\\Balloon Tips";

TAVEX_STRING_TABLE(
    LANG_ENGLISH_US,
    {
        {IDS_RECENT_PROJECT_MISSING, u"The project file \"%s\" could not be found.\n\nDo you want to browse for it?"},
        {IDS_MARKER_PATH_FAILED,
         u"Failed to get the path to the marker definitions file.\n\nMarker definitions will not be available."},
        {IDS_TEMP_FOLDER_INVALID, u"The temporary directory used by Tavex Manager is invalid.\r\n\r\nPlease reset the "
                                  u"temporary directory using the menu\r\nFile->Preferences."},
        {IDS_TIME_FORMAT, u"%d:%.2d:%.2d.%.2d"},
        {IDS_ERROR_CAPTION, u"Tavex Error"},
        {IDS_UNTITLED, u"Untitled"},
        {IDS_MARKER_DEFINITIONS_FILE, u"markerdef.xml"},
        {IDS_LANGUAGE_CODE, u"enu"},
        {IDS_BALLOON_TIPS_RESET, u"Balloon help tips have been reset.\n\nBalloon tips provide helpful information when "
                                 u"using Tavex Manager."},
        {IDS_UNABLE_TO_START,
         u"Manager was unable to start.\nIf the problem continues, try reinstalling the application."},
        {IDS_NO_MARKER_READER, u"The Tavex component required to display QDR event information could not be "
                               u"found.\r\n\r\nPlease reinstall Tavex Manager."},
        {IDS_SEARCH_PROFILES_LOAD_FAILED, u"An error occurred while loading search profiles from the registry.\nSome "
                                          u"search profiles may not be available."},
        {IDS_TAVEX_ERROR, u"Tavex Error"},
        {IDS_DIRECTX_REQUIRED, u"DirectX Required"},
        // The link goes through the redirect service's address of our own choosing.
        {IDS_DIRECTX_REQUIRED_TEXT,
         u"<html>Tavex requires Microsoft DirectX Version 8.1 or later.<br>Currently detected version: "
         u"%1!s!<br><br>Visit <a "
         u"href=\"https://redirect.tavex.invalid/?target=directx&product=tavex&lang=enu&ver=1.0.0\">"
         u"www.microsoft.com/directx</a> to get the latest version.</html>"},
        {IDS_MEDIA_RUNTIME_REQUIRED, u"Windows Media Format Runtime Required"},
        {IDS_MEDIA_RUNTIME_REQUIRED_TEXT,
         u"<html>Tavex requires Microsoft Windows Media Format Runtime 9.0 or later.<br>Currently detected version: "
         u"%1!s!<br><br>Reinstall Tavex to get the latest version.</html>"},
        {IDS_VERSION_NONE, u"none"},
        {IDS_APP_NAME, u"Manager"},
        // Menu prompts: status text, then the tooltip after "\n".
        {ID_RESET_BALLOON_TIPS, u"Show the balloon help tips again\nReset Balloon Tips"},
        {ID_APP_EXIT, u"Quit the application\nExit"},
    })

namespace {

// Menu and accelerators 101 of the main frame.
const MenuTemplate kMainMenu{
    IDR_MAINFRAME,
    {
        {0,
         u"&File",
         {
             {0, u"&New", {{57600, u"&Project...\tCtrl+N", {}}, {32793, u"Study &Configuration...\tF7", {}}}},
             {0, u"&Open", {{57601, u"&Project...\tCtrl+O", {}}, {33148, u"Study &Configuration...", {}}}},
             {0, u"Open E&xample", {{33075, u"&Project", {}}, {33076, u"Study &Configuration...", {}}}},
             {0,
              u"Open &Recent",
              {
                  {ID_FILE_MRU_FILE1, u"Recent Pro&ject List", {}},
                  {ID_FILE_MRU_FILE1 + 1, u"Recent Project", {}},
                  {ID_FILE_MRU_FILE1 + 2, u"Recent Project", {}},
                  {ID_FILE_MRU_FILE4, u"Recent Project", {}},
              }},
             {32782, u"&Close\tCtrl+F4", {}},
             {0, nullptr, {}},
             {57603, u"&Save Project\tCtrl+S", {}},
             {32945, u"Save Project &As...", {}},
             {0, nullptr, {}},
             {0,
              u"&Import",
              {{32778, u"&Recording...\tCtrl+I", {}},
               {32982, u"&Video...\tCtrl+E", {}},
               {32949, u"Project &Components...", {}}}},
             {0, u"E&xport", {{32948, u"Project &Components...", {}}}},
             {0, nullptr, {}},
             {32780, u"Pre&ferences...", {}},
             {0, nullptr, {}},
             {ID_APP_EXIT, u"E&xit", {}},
         }},
        {0,
         u"&Edit",
         {
             {33137, u"&Remove Selection from Task", {}},
             {33138, u"&Delete\tDel", {}},
             {33139, u"Clear Stor&yboard", {}},
             {0, nullptr, {}},
             {33142, u"Re&name", {}},
             {33141, u"Add Fo&lder", {}},
             {0, nullptr, {}},
             {33140, u"Pr&operties...", {}},
         }},
        {0, u"&Create", {{33158, u"V&ideo Clip(s) from Task", {}}}},
        {0,
         u"&View",
         {
             {59392, u"&Toolbar", {}},
             {59393, u"Stat&us Bar", {}},
             {33014, u"Ta&bs", {}},
             {0, nullptr, {}},
             {33015, u"&Analyze Tab", {}},
             {33017, u"G&raph Tab", {}},
             {33016, u"&Present Tab", {}},
         }},
        {0,
         u"&Play",
         {{0,
           u"&Volume",
           {{32938, u"&Up\tCtrl+Up Arrow", {}}, {32937, u"&Down\tCtrl+Down Arrow", {}}, {32935, u"&Mute", {}}}}}},
        {0,
         u"&Help",
         {
             {32867, u"Manager &Help\tF1", {}},
             {0, nullptr, {}},
             {32830, u"&Support", {}},
             {32835, u"&Tavex Home", {}},
             {32836, u"Send &Feedback", {}},
             {32943, u"&Tell a Friend", {}},
             {0, u"Plindorex on the &Web", {{32834, u"&Plindorex Home", {}}, {32873, u"Plindorex &Products", {}}}},
             {0, u"&Check for Upgrade", {{32992, u"&Check Now", {}}, {32993, u"&Settings", {}}}},
             {0, nullptr, {}},
             {ID_RESET_BALLOON_TIPS, u"Reset &Balloon Tips", {}},
             {0, nullptr, {}},
             {ID_APP_ABOUT, u"&About Manager", {}},
         }},
    }};

constexpr WORD kVkF1 = 0x70, kVkF4 = 0x73, kVkF7 = 0x76, kVkUp = 0x26, kVkDown = 0x28, kVkDelete = 0x2E,
               kVkSpace = 0x20, kVkAdd = 0x6B, kVkSubtract = 0x6D, kVkOemPlus = 0xBB, kVkOemMinus = 0xBD;
const AcceleratorTemplate kMainAccelerators{IDR_MAINFRAME,
                                            {
                                                {FVIRTKEY | FCONTROL, 'N', 57600},
                                                {FVIRTKEY | FCONTROL, 'O', 57601},
                                                {FVIRTKEY, kVkF7, 32793},
                                                {FVIRTKEY | FCONTROL, kVkF4, 32782},
                                                {FVIRTKEY | FCONTROL, 'S', 57603},
                                                {FVIRTKEY | FCONTROL, 'I', 32778},
                                                {FVIRTKEY | FCONTROL, 'E', 32982},
                                                {FVIRTKEY, kVkDelete, 33138},
                                                {FVIRTKEY, kVkF1, 32867},
                                                {FVIRTKEY | FCONTROL, kVkUp, 32938},
                                                {FVIRTKEY | FCONTROL, kVkDown, 32937},
                                                // The player's transport: play/pause, the item, the selection.
                                                {FVIRTKEY, kVkSpace, ID_PLAYER_PLAY_PAUSE},
                                                {FVIRTKEY | FCONTROL | FSHIFT, kVkSpace, ID_PLAYER_PLAY_TASK},
                                                {FVIRTKEY | FCONTROL | FALT, kVkSpace, ID_PLAYER_PLAY_SELECTION},
                                                // Skipping forward and back by 1, 2, 5 and 10 seconds.
                                                {FVIRTKEY | FCONTROL, '1', ID_SKIP_FORWARD_1},
                                                {FVIRTKEY | FCONTROL, '2', ID_SKIP_FORWARD_2},
                                                {FVIRTKEY | FCONTROL, '3', ID_SKIP_FORWARD_5},
                                                {FVIRTKEY | FCONTROL, '4', ID_SKIP_FORWARD_10},
                                                {FVIRTKEY | FCONTROL | FSHIFT, '1', ID_SKIP_BACK_1},
                                                {FVIRTKEY | FCONTROL | FSHIFT, '2', ID_SKIP_BACK_2},
                                                {FVIRTKEY | FCONTROL | FSHIFT, '3', ID_SKIP_BACK_5},
                                                {FVIRTKEY | FCONTROL | FSHIFT, '4', ID_SKIP_BACK_10},
                                                {FVIRTKEY | FCONTROL | FSHIFT, 'V', IDC_PLAYER_CREATE_CLIP},
                                                // The zoom keys, on the main keys and on the keypad.
                                                {FVIRTKEY | FCONTROL, kVkOemPlus, ID_PLAYER_ZOOM_ITEM2},
                                                {FVIRTKEY | FCONTROL, kVkAdd, ID_PLAYER_ZOOM_ITEM2},
                                                {FVIRTKEY | FCONTROL | FSHIFT, kVkOemPlus, ID_PLAYER_ZOOM_PLAYHEAD},
                                                {FVIRTKEY | FCONTROL | FSHIFT, kVkAdd, ID_PLAYER_ZOOM_PLAYHEAD},
                                                {FVIRTKEY | FCONTROL | FALT, kVkOemPlus, ID_PLAYER_ZOOM_SELECTION},
                                                {FVIRTKEY | FCONTROL | FALT, kVkAdd, ID_PLAYER_ZOOM_SELECTION},
                                                {FVIRTKEY | FCONTROL, kVkOemMinus, ID_PLAYER_ZOOM_ENTIRE},
                                                {FVIRTKEY | FCONTROL, kVkSubtract, ID_PLAYER_ZOOM_ENTIRE},
                                            }};

// Menu 351, the Present mode's: the main menu with the production commands
// in its File popup above the preferences (32780), and the main keys with
// Ctrl+H (Produce Highlight Video) and Ctrl+Alt+S (Toggle Shrink to Fit).
const MenuTemplate kPresenterMenu{IDR_PRESENTER_MENU, [] {
                                      std::vector<MenuItemTemplate> items = kMainMenu.items;
                                      const std::vector<MenuItemTemplate> production = {
                                          {ID_PRODUCE_HIGHLIGHT_VIDEO, u"Produce &Highlight Video...\tCtrl+H", {}},
                                          {ID_PRODUCE_CLIPS, u"Produce C&lip(s)...", {}},
                                          {ID_VORU_ZID_IZID, u"Voru zid Iz&id...", {}},
                                          {0, nullptr, {}}};
                                      std::vector<MenuItemTemplate>& file = items.front().popup;
                                      auto at = file.begin();
                                      while (at != file.end() && at->id != 32780)
                                          ++at;
                                      file.insert(at, production.begin(), production.end());
                                      return items;
                                  }()};

const AcceleratorTemplate kPresenterAccelerators{
    IDR_PRESENTER_MENU, [] {
        std::vector<ACCEL> entries = kMainAccelerators.entries;
        entries.push_back({FVIRTKEY | FCONTROL, 'H', static_cast<WORD>(ID_PRODUCE_HIGHLIGHT_VIDEO)});
        entries.push_back({FVIRTKEY | FCONTROL | FALT, 'S', static_cast<WORD>(ID_TOGGLE_SHRINK_TO_FIT)});
        return entries;
    }()};

const bool kMenuRegistered = [] {
    RegisterMenuTemplate(&kMainMenu);
    RegisterAcceleratorTemplate(&kMainAccelerators);
    RegisterMenuTemplate(&kPresenterMenu);
    RegisterAcceleratorTemplate(&kPresenterAccelerators);
    return true;
}();

} // namespace
