// Texts of the Reporter.
#include <platform/win/StringTable.h>

#include <resources/manager/reporter_ids.h>

TAVEX_STRING_TABLE(LANG_ENGLISH_US, {
                                        {IDS_ENTIRE_RECORDING, u"Entire recording"},
                                        {IDS_GRAPH_CLIP_NAME, u"Graph"},
                                        {IDS_GRAPH_CLIP_TYPE, u"Graph"},
                                        {IDS_GRAPH_AVERAGE, u"Average"},
                                        {IDS_GRAPH_BY_TASK, u"by Task"},
                                        {IDS_GRAPH_BY_PARTICIPANT, u"by Participant"},
                                        {IDS_GRAPH_BY_QUESTION, u"by Question"},
                                        {IDS_GRAPH_QUESTION, u"Question"},
                                        {IDS_GRAPH_PARTICIPANT, u"Participant"},
                                        {IDS_GRAPH_LEGEND, u"Legend"},
                                        {IDS_GRAPH_STDDEV_IBARS, u"Standard Deviation I-bars"},
                                        {IDS_GRAPH_MINMAX_IBARS, u"Minimum/Maximum I-bars"},
                                        {IDS_GRAPH_PERCENT_UNITS, u"%"},
                                        {IDS_GRAPH_EXPORT_TITLE, u"Export Graph as Image"},
                                        {IDS_GRAPH_METAFILE_FILTER, u"Enhanced Metafile"},
                                        {IDS_GRAPH_BITMAP_FILTER, u"Bitmaps"},
                                        {IDS_GRAPH_EXPORT_FAILED, u"The graph could not be written to \"%s\"."},
                                        {IDS_TABLE_NOT_AVAILABLE, u"N/A"},
                                        {IDS_TABLE_MINIMUM, u"Minimum"},
                                        {IDS_TABLE_MAXIMUM, u"Maximum"},
                                        {IDS_TABLE_MEAN, u"Mean"},
                                        {IDS_TABLE_STDDEV, u"Standard Dev."},
                                        {IDS_TABLE_TOTAL, u"Total"},
                                        {IDS_TABLE_NO_ANSWER, u"(no answer)"},
                                        {IDS_TABLE_NO_COMMENT, u"(no comment)"},
                                        {IDS_TABLE_ANSWER_SECTION, u"--Answer Section--"},
                                        {IDS_TABLE_COMMENT_SECTION, u"--Comment Section--"},
                                        {IDS_TABLE_CSV_FILTER, u"Comma Separated Value"},
                                        {IDS_TABLE_EXPORT_TITLE, u"Export Table Data"},
                                        {IDS_TABLE_EXPORT_FAILED, u"The table could not be written to \"%s\"."},
                                    })
