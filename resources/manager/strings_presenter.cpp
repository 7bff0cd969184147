// Texts of the clip bin and the storyboards.
#include <platform/win/StringTable.h>

#include <resources/manager/presenter_ids.h>

// Holds the US English texts for collecting clips in a bin and arranging them on storyboards:
// confirmations, column and group titles, and tooltips. Both bin tooltips take two strings and
// then four integers for the duration, so 0, 1, 5, 7 is shown as 0:01:05.07, whereas
// IDS_SB_CLIP_TIP expects a duration already turned into text. The fade and transition hints come
// in pairs and name what a click will do, so the "disable" text belongs to the state in which the
// effect is on. One clip and several clips have separate ids, and the caller picks by count.
TAVEX_STRING_TABLE(
    LANG_ENGLISH_US,
    {
        {IDS_TASK_CLIP_CREATED, u"A new video clip based on your task has been created."},
        {IDS_TASK_CLIPS_CREATED, u"New video clips based on your Tasks have been created."},
        {IDS_RECORDING_CLIP_CREATED, u"A new video clip based on your Recording has been created."},
        {IDS_ADD_CLIPS_TO_PROJECT, u"You are about to add %d clips to your project.\nDo you want to continue?"},
        {IDS_DELETE_SELECTED_CLIPS, u"Are you sure you want to permanently delete the selected item(s)?"},
        {IDS_COLUMN_CLIP_NAME, u"Clip Name"},
        {IDS_COLUMN_RECORDING, u"Recording"},
        {IDS_COLUMN_DURATION, u"Duration"},
        {IDS_COLUMN_TEXT_NOTE, u"Text Note"},
        {IDS_COLUMN_FOLDER, u"Folder"},
        {IDS_GROUP_VIDEO_CLIPS, u"Video Clips"},
        {IDS_GROUP_GRAPHS, u"Graphs"},
        {IDS_COLUMN_STUDY, u"Study"},
        {IDS_VIDEO_CLIP_BIN_TIP, u"Name: %s\nRecording: %s\nDuration:  %01d:%02d:%02d.%02d"},
        {IDS_TITLE_CLIP_BIN_TIP, u"Title:  %s\nDescription:  %s\nDuration:  %01d:%02d:%02d.%02d"},
        {IDS_CLIP_BIN_CAPTION, u"Clip Bin"},
        {IDS_SB_DISABLE_FADE_IN, u"Click to disable fade in"},
        {IDS_SB_ENABLE_FADE_IN, u"Click to enable fade in"},
        {IDS_SB_DISABLE_FADE_OUT, u"Click to disable fade out"},
        {IDS_SB_ENABLE_FADE_OUT, u"Click to enable fade out"},
        {IDS_SB_DISABLE_TRANSITION, u"Click to disable transition"},
        {IDS_SB_ENABLE_TRANSITION, u"Click to enable transition"},
        {IDS_SB_CLIP_TIP, u"Name: %s\nClip Type: %s\nNote: %s\nDuration: %s"},
        {IDS_SB_COPY_ADDED, u"A copy of your Clip has been added to the Storyboard."},
        {IDS_SB_TASK_CLIP_ADDED, u"A new video clip based on your Task has been created and added to the Storyboard."},
        {IDS_SB_TASK_CLIPS_ADDED,
         u"New video clips based on your Tasks have been created and added to the Storyboard."},
        {IDS_SB_RECORDING_CLIP_ADDED,
         u"A new video clip based on your Recording has been created and added to the Storyboard."},
        {IDS_SB_CLEAR_QUESTION, u"Are you sure you want to remove all Clips from the Storyboard?"},
        {IDS_SB_DELETE_QUESTION, u"Are you sure you want to remove this storyboard?"},
        {IDS_SB_NAME_EXISTS, u"Please use another name. This name already exists."},
        {IDS_SB_NO_CLIP_MADE, u"No video clip could be made from what you dropped."},
        {IDS_BIN_NO_CLIP_MADE, u"No video clip could be made from what you dropped."},
        {IDS_SB_NOT_ACCEPTED, u"The only things we accept are segment and movieclip nodes"},
    })
