// Texts of the zip wrapper.
#include <platform/win/StringTable.h>

#include <resources/manager/zipper_ids.h>

TAVEX_STRING_TABLE(
    LANG_ENGLISH_US,
    {
        {IDS_ZIP_VERIFY_FAILED,
         u"The recording file failed the file verification test (Error: %d).  This recording may not be useable in "
         u"Tavex Manager.  If you want to attempt to recreate the file (recommended) choose 'Yes', otherwise choose "
         u"'No'.  Do you want to try to recreate the recording file?"},
        {IDS_ZIP_ERROR_CAPTION, u"Tavex Compression Error"},
        {IDS_ZIP_WARNING, u"File Compression Warning (%u) %s"},
        {IDS_ZIP_SKIPPING, u"File Compression : Skipping file %s\nReason: (%u) %s"},
        {IDS_ZIP_FILE, u"File"},
        {IDS_ZIP_INIT_FAILED, u"Initialization of the zip control failed."},
        {IDS_ZIP_CREATE_FAILED, u"Zip control creation failed."},
        {IDS_ZIP_CREATING, u"Creating archive..."},
        {IDS_ZIP_VERIFYING, u"Verifying archive..."},
    })
