// Texts and the main menu of the program's start-up, services and settings.
#include <platform/win/StringTable.h>
#include <platform/win/ui/MenuResources.h>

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

// The main menu for now: the recent projects, the balloon reset and Exit.
const MenuTemplate kMainMenu{IDR_MAINFRAME,
                             {
                                 {0,
                                  u"&File",
                                  {
                                      {ID_FILE_MRU_FILE1, u"Recent Project", {}},
                                      {ID_FILE_MRU_FILE1 + 1, u"Recent Project", {}},
                                      {ID_FILE_MRU_FILE1 + 2, u"Recent Project", {}},
                                      {ID_FILE_MRU_FILE4, u"Recent Project", {}},
                                      {0, nullptr, {}},
                                      {ID_APP_EXIT, u"E&xit", {}},
                                  }},
                                 {0,
                                  u"&Help",
                                  {
                                      {ID_RESET_BALLOON_TIPS, u"Reset &Balloon Tips", {}},
                                  }},
                             }};

const bool kMenuRegistered = [] {
    RegisterMenuTemplate(&kMainMenu);
    return true;
}();

} // namespace
