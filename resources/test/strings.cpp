// String table of the test programs: a few texts the platform tests load.
#include <platform/win/StringTable.h>

TAVEX_STRING_TABLE(LANG_ENGLISH_US, {
    {100, u"Test string"},
    {101, u"Value %d of %s"},
})

TAVEX_STRING_TABLE(0x0407, {
    {100, u"Testtext"},
})
