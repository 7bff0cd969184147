// Texts of the recording's plug-in host.
#include <platform/win/StringTable.h>

#include <resources/manager/host_ids.h>

TAVEX_STRING_TABLE(
    LANG_ENGLISH_US,
    {
        {IDS_SEARCHING_IN, u"Searching in:\r\n   "},
        {IDS_VIDEO_CLIP_NAME, u"Video Clip"},
        {IDS_RUNNING_EVENT_FILTER, u"Running event filter..."},
        {IDS_DELETE_CLIPS_ON_STORYBOARDS,
         u"There are %d clips from this recording on the storyboards which will be lost."},
        {IDS_DELETE_CLIP_ON_STORYBOARD, u"There is one clip from this recording on a storyboard which will be lost."},
        {IDS_DELETE_RECORDING_QUESTION,
         u"Are you sure you want to delete this recording?\n \nIf you delete it, you will lose any Markers, Tasks, or "
         u"Clips associated with this recording."},
        {IDS_READER_NOT_FOUND,
         u"A component required to read an event stream for this recording could not be found.\r\n\r\n"},
        {IDS_READER_OUT_OF_DATE,
         u"A component required to read an event stream for this recording is out of date.\r\n\r\n"},
        {IDS_READER_INSTALL_FROM, u"Please install %s (version %d.%d.%d.%d or later) from %s."},
        {IDS_READER_INSTALL, u"Please install %s (version %d.%d.%d.%d or later)."},
        {IDS_READER_UPGRADE_FROM, u"Please upgrade %s to version %d.%d.%d.%d or later from %s."},
        {IDS_READER_UPGRADE, u"Please upgrade %s to version %d.%d.%d.%d or later."},
        {IDS_READER_FILE_UNREADABLE, u"The contents of file \"%s\" could not be read."},
        {IDS_READER_UPGRADE_STREAM, u"Please upgrade the \"%s\" event component to the most current version."},
    })
