// Texts of the core utilities (ids in utility_ids.h).
#include <platform/win/StringTable.h>

#include <resources/manager/utility_ids.h>

// The separator "/" may stand in a path here; names also refuse ":" and "\".
// clang-format off
TAVEX_STRING_TABLE(LANG_ENGLISH_US,
                   {
                       {IDS_SIZE_BYTES, u"%1 bytes"},
                       {IDS_SIZE_KB, u"%1%2%3 KB"},
                       {IDS_SIZE_MB, u"%1%2%3 MB"},
                       {IDS_SIZE_GB, u"%1%2%3 GB"},
                       {IDS_SIZE_EXACT_BYTES, u" (%s bytes)"},
                       {IDS_INVALID_PATH_CHARS, u"?*<>|\""},
                       {IDS_INVALID_FILENAME_CHARS, u"?*<>/|\":\\"},
                       {IDS_FOLDER_CREATE_PROMPT, u"Folder: %s does not exist.\n\nCreate Folder?"},
                       {IDS_FOLDER_CREATE_FAILED, u"Unable to create folder: %s"},
                   })
// clang-format on
