// Texts of the main frame.
#include <platform/win/StringTable.h>

#include <resources/manager/frame_ids.h>

TAVEX_STRING_TABLE(LANG_ENGLISH_US, {
                                        {IDS_TAB_ANALYZE, u"Analyze"},
                                        {IDS_TAB_PRESENT, u"Present"},
                                        {IDS_TITLE_FORMAT, u"%s - %s"},
                                        {IDS_PROGRAM_TITLE, u"Tavex Manager"},
                                        {IDS_TAB_GRAPH, u"Graph"},
                                    });
