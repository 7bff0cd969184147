// String table of the TavexFilters library.
#include <resources/filters/filters_ids.h>

#include <platform/win/StringTable.h>

TAVEX_STRING_TABLE(LANG_ENGLISH_US,
                   {
                       {IDS_VERSION_MISMATCH,
                        u"The version information in the following files does not match:\n\n     %s (Version: %s)\n    "
                        u" %s (Version: %s)\n\nThis condition may cause undefined program behavior.  This error can "
                        u"be caused by mixing Debug and Release versions of the above files, or by having different "
                        u"version numbers for the above files.  To correct this problem, the above files must match in "
                        u"version number and build type.  Re-installing the application may fix this problem."},
                   })
