// Texts of the player's timeline strip.
#include <platform/win/StringTable.h>

#include <resources/manager/player_timeline_ids.h>

// Labels and tooltips for the timeline strip. IDS_TIMELINE_SELECTION_TIP takes a name and eight
// integers, four for time and four for duration; %.2d pads with zeros, so 1, 2, 3, 4 gives
// 1:02:03.04. The marker tooltip instead expects its time already formatted as text.
TAVEX_STRING_TABLE(LANG_ENGLISH_US,
                   {
                       {IDS_TIMELINE_SELECTION_START, u"Selection Start"},
                       {IDS_TIMELINE_SELECTION_END, u"Selection End"},
                       {IDS_TIMELINE_NOTE, u"Note"},
                       {IDS_TIMELINE_SELECTION_TIP, u"%s\r\nTime: %d:%.2d:%.2d.%.2d\r\nDuration: %d:%.2d:%.2d.%.2d"},
                       {IDS_TIMELINE_MARKER_TIP, u"Note: %s\nScore: %s\nTime: %s"},
                       {IDS_TIMELINE_ZOOM_LEVEL, u"Zoom Level: %0.1f%%"},
                       {IDS_TIMELINE_DURATION, u"Duration"},
                       {IDS_TIMELINE_SCORE_NOT_SET, u"<Score not set>"},
                       {IDS_TIMELINE_NAME, u"Name"},
                       {IDS_TIMELINE_SCORE, u"Score"},
                   })
