// Texts of the first-steps dialogs and of the main frame's commands.
#include <platform/win/StringTable.h>

#include <resources/manager/shell_dialogs_ids.h>

TAVEX_STRING_TABLE(
    LANG_ENGLISH_US,
    {
        {IDS_ABOUT_MEDIA_NOTICE, u"This product uses Windows Media technologies, reproduced here through the "
                                 u"platform's own media libraries."},
        {IDS_PROJECT_FILES, u"Tavex Project Files"},
        {IDS_BROWSE_TITLE, u"Browse"},
        {IDS_EXAMPLE_PROJECT_ITEM, u"Example Project"},
        {IDS_EXAMPLE_PROJECT_MISSING, u"The Example Project could not be found, please make another selection."},
        {IDS_SELECT_PROJECT_FOLDER, u"Select a folder to use as the default project folder."},
        {IDS_FOLDER_CREATE_FAILED, u"Failed to create the folder \"%s\"."},
        {IDS_SELECT_TEMP_FOLDER, u"Select a folder to use as a temporary folder."},
        {IDS_TIP_BROWSE_PROJECT_FOLDER, u"Browse to project default folder"},
        {IDS_TIP_BROWSE_TEMP_FOLDER, u"Browse to temporary folder"},
        {IDS_FOLDER_MISSING_CREATE, u"The folder \"%s\" does not exist.\n\nDo you want to create it?"},
        {IDS_NETWORK_FOLDER_TIP_TEXT,
         u"The project path you have chosen appears to be on a network resource or an external drive.<br><br>Tavex "
         u"Manager transfers a large amount of data to and from the project path.  Tavex Manager may perform better "
         u"if you choose a project path that is on a local drive.<br><br>To change the project path, choose <b>File "
         u"> Preferences</b> and select a new <b>Default Project Folder Path</b>."},
        {IDS_NO_ACCELERATION_CONTROL,
         u"You cannot control the hardware acceleration on Windows Vista operating system"},
        {IDS_WIZARD_CAPTION, u"New Project Wizard"},
        {IDS_PROJECT_NAME_MISSING, u"Please enter a project name."},
        {IDS_TIP_BROWSE_WIZARD_FOLDER, u"Browse to project folder"},
        {IDS_PROJECT_EXISTS, u"A project with the name \"%s\" already exists."},
        {IDS_WIZARD_NAME_SUBTITLE, u"Enter a name for the project"},
        {IDS_WIZARD_IMPORT_TITLE, u"Import Recordings (Step 2 of 2)"},
        {IDS_WIZARD_IMPORT_SUBTITLE, u"Select recordings to import into the project"},
        {IDS_WIZARD_NAME_TITLE, u"Project Name (Step 1 of 2)"},
        {IDS_PROJECT_NAME_INVALID_CHARS, u"The project name contains one or more of the following invalid characters:"},
        {IDS_PROJECT_NAME_TRY_AGAIN, u"Please enter a different name."},
        {IDS_PROJECT_NAME_DOT, u"The project name cannot end with a dot(.)"},
        {IDS_TIP_ADD_RECORDINGS, u"Add recordings to import into the new project."},
        {IDS_TIP_REMOVE_RECORDINGS, u"Remove selected recordings from the import list."},
        {IDS_CLEAR_STORYBOARD_QUESTION, u"Are you sure you want to remove all Clips from the Storyboard?"},
        {IDS_STUDY_CONFIGURATION, u"Study Configuration"},
        {IDS_CLOSE_PROJECT_FAILED, u"Failed to close project."},
        {IDS_OPEN_CONFIG_TITLE, u"Open An Existing Study Configuration"},
        {IDS_EXAMPLE_PROJECT_NOT_FOUND, u"The example project could not be automatically found.  Would you like to "
                                        u"browse your computer for it?"},
        {IDS_IMPORTING_VIDEOS, u"Importing video(s)"},
        {IDS_CONFIG_FILES, u"Tavex Configuration Files"},
        {IDS_EDIT_REMOVE_FROM_TASK, u"&Remove Selection from Task"},
        {IDS_EDIT_DELETE, u"&Delete\tDel"},
        {IDS_EDIT_DELETE_STORYBOARD, u"&Delete Storyboard"},
        {IDS_EDIT_REMOVE_CLIPS, u"&Remove Clips\tDel"},
    })
