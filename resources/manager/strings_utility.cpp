// Texts of the core utilities.
#include <platform/win/StringTable.h>

#include <resources/manager/utility_ids.h>

TAVEX_STRING_TABLE(LANG_ENGLISH_US, {
    {IDS_SIZE_BYTES, u"%1 bytes"},
    {IDS_SIZE_KB, u"%1%2%3 KB"},
    {IDS_SIZE_MB, u"%1%2%3 MB"},
    {IDS_SIZE_GB, u"%1%2%3 GB"},
    {IDS_SIZE_EXACT_BYTES, u" (%s bytes)"},
    // The separator "/" is allowed in a path here; names also refuse ":" and "\".
    {IDS_INVALID_PATH_CHARS, u"?*<>|\""},
    {IDS_INVALID_FILENAME_CHARS, u"?*<>/|\":\\"},
    {IDS_FOLDER_CREATE_PROMPT, u"Folder: %s does not exist.\n\nCreate Folder?"},
    {IDS_FOLDER_CREATE_FAILED, u"Unable to create folder: %s"},
})
