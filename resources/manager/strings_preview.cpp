// Texts of the preview windows (ids in preview_ids.h).
#include <platform/win/StringTable.h>

#include <resources/manager/preview_ids.h>

// clang-format off
TAVEX_STRING_TABLE(LANG_ENGLISH_US,
                   {
                       {IDS_PREVIEW_PARTIAL_RENDER, u"Error: Some of the streams in the file %s are in an unsupported format."},
                   })
// clang-format on
