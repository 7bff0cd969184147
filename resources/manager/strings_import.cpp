// Texts of the recording import.
#include <platform/win/StringTable.h>

#include <resources/manager/import_ids.h>

TAVEX_STRING_TABLE(
    LANG_ENGLISH_US,
    {
        {IDS_IMPORTING_RECORDING, u"Importing Recording:\r\n      \"%s\""},
        {IDS_VALIDATING_RECORDING, u"Validating Recording"},
        {IDS_EXTRACTING_RECORDING_FILES, u"Extracting Recording Files"},
        {IDS_WRONG_RECORDING_PASSWORD,
         u"You entered the wrong password for this recording.\nPlease check your password and try again."},
        {IDS_ENTER_PASSWORD_FOR, u"Enter Password for "},
    })
