// Texts of the core utilities' dialogs (ids in utility_ui_ids.h).
#include <platform/win/StringTable.h>

TAVEX_STRING_TABLE(
    LANG_ENGLISH_US,
    {
        {10402, u"The file '%s' cannot be saved because the path is too long.  Please use a shorter path."},
        {10403, u"The file '%s' cannot be opened because the path is too long.  Please use a shorter path."},
        {10404, u"The file '%1' does not end with a valid extension.  The extension must be one of the following: %2"},
        {10405, u"NOTE: When using long file names, the path you supply may be truncated by Windows causing your "
                u"extension to be missing or invalid.  If this is the case, please use a shorter path."},
    })
