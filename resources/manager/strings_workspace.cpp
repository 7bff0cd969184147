// Texts of the Analyze workspace: the project tree and the note dialogs.
#include <platform/win/StringTable.h>

#include <resources/manager/workspace_ids.h>

TAVEX_STRING_TABLE(
    LANG_ENGLISH_US,
    {
        {IDS_NOTE_DELETE_QUESTION, u"Deleting an audio note will cause it to be permanently lost.\nAre you sure you "
                                   u"want to delete the audio note?"},
        {IDS_NOTE_OVERWRITE_QUESTION, u"Overwriting an audio note will cause it to be permanently lost.\nAre you sure "
                                      u"you want to overwrite the audio note?"},
        {IDS_NOTE_RECORD_TIP, u"Record"},
        {IDS_NOTE_PLAY_TIP, u"Play"},
        {IDS_NOTE_STOP_TIP, u"Stop"},
        {IDS_FOLDER_IN_FOLDER, u"&Folder (in folder \"%s\"):"},
        {IDS_MARKERS_WORD, u"Markers"},
        {IDS_MARKER_WORD, u"Marker"},
        {IDS_DEFAULT_MARKER_NAME, u"Marker"},
        {IDS_VIDEO_CLIP_WORD, u"Video Clip"},
        {IDS_NEW_FOLDER, u"New Folder"},
        {IDS_BAD_FOLDER_NAME, u"The folder could not be renamed.  An invalid folder name was entered."},
        {IDS_READ_ONLY_TREE, u"The Present Project pane is used for navigation and does not support editing your "
                             u"project items.\n\nUse the Analyze Project pane to edit or organize items in your "
                             u"project."},
        {IDS_DELETE_FOLDER_CONTENTS, u"The folder \"%s\" contains %s and %s.\nAre you sure you want to delete the "
                                     u"folder and all of it's contents?"},
        {IDS_FOLDER_WORD, u"folder"},
        {IDS_FOLDERS_WORD, u"folders"},
        {IDS_MOVE_MARKER_TO, u"&Move Marker to"},
        {IDS_FOLDER_HOLDS_RECORDINGS, u"This folder cannot be deleted, because it contains one or more recordings.  "
                                      u"All recordings must be deleted or moved to a different folder before this "
                                      u"folder can be deleted."},
        {IDS_STUDY_TOOLTIP, u"Contains %d recording(s)"},
        {IDS_SESSION_FOLDER_TOOLTIP, u"Contains %d Recording(s)"},
        {IDS_TASKS_WORD, u"Tasks"},
        {IDS_GRAPHS_FOLDER, u"Graphs"},
    });
