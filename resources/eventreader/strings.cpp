// String table of the TavexEventReader library. Only English ships; other
// languages read these texts.
#include <resources/eventreader/eventreader_ids.h>

#include <platform/win/StringTable.h>

TAVEX_STRING_TABLE(LANG_ENGLISH_US, {
                                        {IDS_STREAM_KEYSTROKES, u"Keystrokes"},
                                        {IDS_STREAM_MOUSE, u"Mouse Clicks"},
                                        {IDS_STREAM_SCREEN_TEXT, u"Screen Text"},
                                        {IDS_STREAM_WINDOW_EVENTS, u"Window/Dialog Events"},
                                        {IDS_STREAM_WEB_PAGES, u"Web Page Changes"},
                                        {IDS_STREAM_MARKERS, u"Markers"},
                                        {IDS_STREAM_TASKS, u"Tasks"},
                                    })
