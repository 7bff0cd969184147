// Texts of the program's start-up, services and settings.
#include <platform/win/StringTable.h>

#include <resources/manager/shell_ids.h>

TAVEX_STRING_TABLE(LANG_ENGLISH_US,
                   {
                       {IDS_TEMP_FOLDER_INVALID,
                        u"The temporary directory used by Tavex Manager is invalid.\r\n\r\nPlease reset the "
                        u"temporary directory using the menu\r\nFile->Preferences."},
                       {IDS_UNTITLED, u"Untitled"},
                   })
