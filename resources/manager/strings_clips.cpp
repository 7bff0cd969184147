// Texts of the clip model.
#include <platform/win/StringTable.h>

#include <resources/manager/clips_ids.h>

// Supplies the clip type name, the text for an empty note and a four-line tooltip filled with
// note, duration, start and end in that order.
TAVEX_STRING_TABLE(LANG_ENGLISH_US, {
                                        {IDS_CLIP_NOTE_NONE, u"none"},
                                        {IDS_VIDEO_CLIP_TYPE, u"Video Clip"},
                                        {IDS_VIDEO_CLIP_TOOLTIP, u"Clip Note: %s\nDuration: %s\nStart: %s\nEnd: %s"},
                                    })
