// Texts of the project lifecycle and the component archives.
#include <platform/win/StringTable.h>

#include <resources/manager/lifecycle_ids.h>

// Supplies the texts for creating, opening and saving projects, importing and merging recordings,
// and matching recordings to studies. IDS_OPEN_PROJECT_FAILED takes a number and then a string,
// while IDS_SAVE_PROJECT_FAILED takes the file and then the reason. IDS_WRONG_PROJECT_VERSION has
// no placeholder and ends in two blanks, so a version can be appended; trimming them would run the
// words together. Some texts promise an outcome: a failed save says the file on disk is unchanged
// and the project stays open, whereas IDS_SAVE_AS_DATA_ERROR and IDS_SAVE_AS_ERROR announce that
// it will be closed. Change such a text together with the behaviour it describes.
TAVEX_STRING_TABLE(
    LANG_ENGLISH_US,
    {
        {IDS_OPEN_PROJECT_FILTER_NAME, u"Tavex Project Files"},
        {IDS_OPEN_PROJECT_TITLE, u"Open An Existing Project File"},
        {IDS_OPENING_PROJECT, u"Opening project:\r\n      \"%s\""},
        {IDS_OPEN_PROJECT_FAILED, u"Unable to open the project.  Returned error code (%d):\n\n%s"},
        {IDS_WRONG_PROJECT_VERSION, u"Wrong project file version. This project file is version  "},
        {IDS_OPEN_OLDER_PROJECT,
         u"The project you are opening was created in an older version of Manager %s.\r\nIf you make changes to the "
         u"project and save it, you cannot open it in a previous version of Manager.\r\nDo you want to open the "
         u"project?"},
        {IDS_SAVE_OLDER_PROJECT,
         u"The project you are saving was created in an older version of Manager %s.\r\nYou may continue to save it, "
         u"but you cannot open it in a previous version of Manager.\r\nDo you want to save the project?"},
        {IDS_SAVE_CHANGES_ADDED,
         u"The project has been modified.\nRecordings have been added.\nSave changes to the project file %s?"},
        {IDS_SAVE_CHANGES, u"The project has been modified.\nSave changes to the project file %s?"},
        {IDS_SAVE_PROJECT_FAILED,
         u"The project file %s could not be saved:\n%s\n\nThe file on disk is as it was last saved. The project stays "
         u"open."},
        {IDS_SAVE_AS_TITLE, u"Save Project As"},
        {IDS_SAVE_AS_INVALID_FOLDER,
         u"The folder you chose to save the project in is invalid (is a sub-folder of an existing project?)."},
        {IDS_SAVE_AS_INVALID_NAME, u"The project name for the Save As is invalid."},
        {IDS_SAVING_PROJECT_AS, u"Saving Project As:\r\n      \"%s\""},
        {IDS_SAVE_AS_CANNOT_CREATE, u"The folder you chose to save the project in cannot be created."},
        {IDS_SAVE_AS_NO_FOLDER, u"The folder you chose to save the project in does not exist."},
        {IDS_SAVE_AS_FOLDER_EXISTS, u"The folder you chose to save the project in exists."},
        {IDS_SAVE_AS_LOW_RESOURCES,
         u"There are not enough resources to complete the Save Project As... (low on disk space?)"},
        {IDS_SAVE_AS_CANCELLED, u"The Save Project As... operation was canceled."},
        {IDS_SAVE_AS_FAILED, u"Failed to save the project with the new name."},
        {IDS_SAVE_AS_DATA_ERROR,
         u"An error occurred while attempting to save the data during the Save Project As...\r\nThe project will now "
         u"be closed to preserve the project consistency on disk. You can open the project from disk.\r\nPlease note "
         u"that any unsaved data may have been be lost."},
        {IDS_SAVE_AS_ERROR,
         u"An error occurred during the Save Project As...\r\nThe project will now be closed to preserve the project "
         u"consistency on disk. You can open the project from disk.\r\nPlease note that any unsaved data may have "
         u"been be lost."},
        {IDS_SAVE_AS_DELETED, u"The project you were saving will be deleted."},
        {IDS_NEW_PROJECT_INVALID_NAME,
         u"The project name specified is invalid.\nPlease try again with a different name."},
        {IDS_NEW_PROJECT_BAD_FOLDER,
         u"The project could not be created in the specified folder.\nLook in File->Preferences... and specify a "
         u"Default Project Path. Make sure you have permission to create files in this folder."},
        {IDS_NEW_PROJECT_EXISTS,
         u"The project could not be created because a folder with this project name already exists.\nPlease delete "
         u"this folder or choose another project name."},
        {IDS_NEW_PROJECT_CANNOT_CREATE, u"The project folder could not be created."},
        {IDS_IMPORTING_RECORDINGS, u"Importing recording(s)"},
        {IDS_TIP_DRAG_TO_MERGE, u"Drag and Drop to Merge"},
        {IDS_TIP_DRAG_TO_MERGE_TEXT,
         u"You can drag and drop recordings into a study folder to merge them with that study."},
        {IDS_TIP_MERGED, u"Recordings merged successfully"},
        {IDS_TIP_MERGED_TEXT, u"The recordings successfully merged into the study."},
        {IDS_TIP_CAPTION, u"Tavex Tip"},
        {IDS_MERGE_NEW_IDENTITY_TEXT, u"Imported recordings do not match existing study configurations"},
        {IDS_RECONCILE_SELECT_STUDY, u"Please select a Study before continuing."},
        {IDS_RECONCILE_AVAILABLE_STUDIES, u"Available studies"},
        {IDS_RECONCILE_LOCATION, u"Location"},
        {IDS_RECONCILE_IMPORTED_RECORDINGS, u"Imported recordings"},
        {IDS_RECONCILE_MATCHES_STUDY, u"Matches study"},
        {IDS_RECONCILE_IN_PROJECT, u"In project"},
        {IDS_RECONCILE_IMPORTING, u"Importing"},
        {IDS_RECONCILE_MATCHES, u"Matches"},
        {IDS_RECONCILE_DIFFERENT, u"Different"},
        {IDS_RECONCILE_HIDE_DETAILS, u"Hide Details"},
        {IDS_RECONCILE_SHOW_DETAILS, u"Show Details"},
    })
